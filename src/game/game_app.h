#pragma once

namespace ink {

class Engine;

/// The engine the game runs on, for the game's static helpers (GameData, MyAD, GameTJ), which
/// have no scene object to reach it through. Bound by the application (or a test) for the
/// lifetime of an engine.
class GameApp {
 public:
  static Engine& engine();
  static bool isBound() { return engine_ != nullptr; }

  /// Binds an engine while it lives.
  class Binding {
   public:
    explicit Binding(Engine& engine);
    ~Binding();
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

   private:
    Engine* previous_;
  };

 private:
  static Engine* engine_;
};

}  // namespace ink
