#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ink::app {

/// Frame times of the frame loop, for `--frame-stats`: how long each frame took to run and draw
/// (without the wait that holds a window to its frame rate), when the first frame of the game's
/// scene was done, and the process's peak resident memory.
class FrameStats {
 public:
  /// One frame's wall time, in milliseconds.
  void add(double ms) { frames_.push_back(ms); }
  /// The first Game frame ended this many milliseconds after the process started; later calls
  /// keep the first.
  void firstGameFrame(double msSinceStart) {
    if (!firstGame_) firstGame_ = msSinceStart;
  }
  bool seenGameFrame() const { return firstGame_.has_value(); }

  /// "frame stats: frames N, median M ms, p95 P ms, max X ms, first game frame F ms, peak rss
  /// R MB"; "none" for what the run did not reach.
  std::string line(double peakRssMb) const;

  /// Milliseconds since this process was started, as the kernel counts it (10 ms steps).
  static std::optional<double> msSinceProcessStart();
  /// The process's peak resident memory so far, in MB (2^20 bytes).
  static double peakRssMb();

 private:
  std::vector<double> frames_;
  std::optional<double> firstGame_;
};

}  // namespace ink::app
