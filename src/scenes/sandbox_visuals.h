#pragma once

namespace ink {

class Scene;

/// Cameras, lights and renderers for the sandbox's objects: a perspective camera on the ground
/// and boxes, a light, meshes on "Ground", "Box0".."BoxN" and "Wheel" (any may be missing), a
/// line the pointer draws while held, and a puff of dust when a box lands on the ground.
void addSandboxVisuals(Scene& scene);

}  // namespace ink
