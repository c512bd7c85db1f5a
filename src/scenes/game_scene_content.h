#pragma once

namespace ink {

class GameController;
class Scene;
class UIManager;

/// The drawing screen and the arena of the game scene: cameras and light, the drawing board
/// with the stroke line, cursor and ink gauge, the opponent preview holder, the level set-up's
/// arenas, blueprints, bosses and scripted pairs, and the drawing screen's buttons.
void addFightContent(Scene& scene, GameController& controller, UIManager& ui);

}  // namespace ink
