#pragma once

namespace ink {

/// Counts a running pass (a frame, a load, a walk over a list) for as long as it is in scope, so
/// that what must not happen inside one (freeing a scene, compacting the list) can wait.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace ink
