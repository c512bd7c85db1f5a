#pragma once

namespace ink {

class Scene;

/// A part of the engine that runs at fixed points of every frame (physics, scheduler, tweens,
/// rendering). Systems are owned by the engine and called in the order they were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// After the components' physics steps, once per fixed step.
  virtual void fixedStep() {}
  /// After the components' updates.
  virtual void update() {}
  /// After the components' late updates.
  virtual void lateUpdate() {}
  /// Drawing of the frame.
  virtual void render() {}
  /// At the very end of the frame, before deferred destruction.
  virtual void endOfFrame() {}
  /// The scene is about to be unloaded; drop what belongs to it.
  virtual void sceneUnloading(Scene&) {}
  /// The engine is being destroyed and its scenes go next; drop what points into them.
  virtual void engineShutdown() {}
};

}  // namespace ink
