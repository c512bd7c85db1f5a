#pragma once

namespace ink {

class GameController;
class Scene;
class UIManager;

/// The screens of the game scene on one canvas: drawing, fight, welcome, win, lose, settings,
/// exit and the offline-earnings layer, every control bound to its operation. Object names are
/// the UIManager field names; README lists the names chosen for the unnamed controls.
UIManager& buildGameScreens(Scene& scene, GameController& controller);

}  // namespace ink
