#pragma once

#include <memory>
#include <string>

#include "engine/core/component_t.h"
#include "engine/core/image.h"

namespace ink {

class VideoDecoder;

/// Plays a video file by path into a texture, in step with game time: each update shows the
/// last frame due at the time played so far. Opens the file at the first update after the
/// source is set; stops (and lets the file go) when switched off or destroyed. A clip whose
/// frames all sit at time 0 shows its last frame as a still.
class VideoPlayer final : public ComponentT<VideoPlayer> {
 public:
  static constexpr const char* kTypeName = "VideoPlayer";
  static void describe(Fields<VideoPlayer>& f);

  VideoPlayer();
  VideoPlayer(const VideoPlayer& other);
  ~VideoPlayer() override;

  const std::string& url() const { return url_; }
  /// A new source starts from its first frame.
  void setUrl(std::string path);
  bool isLooping() const { return isLooping_; }
  void setLooping(bool on) { isLooping_ = on; }

  /// The file is open and its first frame decoded.
  bool isPrepared() const { return prepared_; }
  /// The frame on show; null before the first one.
  const ImagePtr& texture() const { return texture_; }
  /// Seconds played of the current loop.
  double time() const { return time_; }
  /// Why the source could not be played; empty when it plays.
  const std::string& error() const { return error_; }

 protected:
  void update() override;
  void onDisable() override;

 private:
  void close();
  bool open();

  std::string url_;
  bool isLooping_ = true;
  std::unique_ptr<VideoDecoder> decoder_;
  std::string openedUrl_;
  bool prepared_ = false;
  ImagePtr texture_;
  ImagePtr pending_;  // decoded ahead, not yet due
  double pendingAt_ = 0;
  double time_ = 0;
  double loopEnd_ = 0;  // time of the latest frame decoded in this loop
  bool still_ = false;  // a clip that lasts no time: its one picture stays

  std::string error_;
};

}  // namespace ink
