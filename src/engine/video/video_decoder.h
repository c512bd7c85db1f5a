#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/image.h"

namespace ink {

/// Decodes the first video stream of a file (mp4 and whatever else FFmpeg reads) into RGBA
/// pictures, one frame at a time.
class VideoDecoder {
 public:
  /// nullptr with `error` naming the file and the cause. Only a regular file is opened.
  static std::unique_ptr<VideoDecoder> open(const std::filesystem::path& file, std::string& error);
  /// Whether the file is whole and plays: it opens, its first frame decodes and every frame its
  /// index promises is there (a download cut short fails here). false with `error` naming the
  /// file and what is wrong.
  static bool checkWhole(const std::filesystem::path& file, std::string& error);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  /// The next frame and its time in seconds from the start; false at the end or on an error.
  bool next(ImagePtr& frame, double& seconds);
  /// Back to the first frame.
  bool rewind();

 private:
  struct Impl;
  explicit VideoDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ink
