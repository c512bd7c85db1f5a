#pragma once

namespace ink::detail {

/// Counts a pass over a list of entries while it runs. Callbacks inside a pass may add to the
/// list or end entries, so ended entries are only erased when no pass is running.
class PassDepth {
 public:
  explicit PassDepth(int& depth) : depth_(depth) { ++depth_; }
  ~PassDepth() { --depth_; }
  PassDepth(const PassDepth&) = delete;
  PassDepth& operator=(const PassDepth&) = delete;

 private:
  int& depth_;
};

}  // namespace ink::detail
