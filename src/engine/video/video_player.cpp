#include "engine/video/video_player.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/video/video_decoder.h"

namespace ink {

VideoPlayer::VideoPlayer() = default;
// A copy plays its own source from the start.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : ComponentT(other), url_(other.url_), isLooping_(other.isLooping_) {}
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::setUrl(std::string path) {
  if (path == url_ && decoder_) return;
  url_ = std::move(path);
  close();
}

void VideoPlayer::close() {
  decoder_.reset();
  openedUrl_.clear();
  prepared_ = false;
  texture_.reset();
  pending_.reset();
  time_ = 0;
  loopEnd_ = 0;
  still_ = false;
  error_.clear();
}

bool VideoPlayer::open() {
  openedUrl_ = url_;
  decoder_ = VideoDecoder::open(url_, error_);
  if (!decoder_) {
    engine().log().warning(error_);
    return false;
  }
  double at = 0;
  if (!decoder_->next(texture_, at)) {
    error_ = "video " + url_ + ": no frame could be decoded";
    engine().log().warning(error_);
    decoder_.reset();
    return false;
  }
  prepared_ = true;
  time_ = 0;
  loopEnd_ = 0;
  still_ = false;
  return true;
}

void VideoPlayer::update() {
  if (url_.empty()) return;
  if (openedUrl_ != url_ && !open()) return;
  if (!decoder_ || still_) return;
  time_ += engine().time().deltaTime();
  // Frames due by now replace each other; the first one not yet due waits for a later update.
  bool rewound = false;
  for (;;) {
    if (!pending_) {
      double at = 0;
      if (!decoder_->next(pending_, at)) {
        pending_.reset();
        if (!isLooping_) return;
        if (loopEnd_ <= 0) {
          // Every frame sits at 0 (a picture saved as a clip): rewinding would bring back the
          // same frame forever.
          still_ = true;
          engine().log().info("video " + url_ + ": its frames all sit at time 0; shown as a still");
          return;
        }
        // One rewind an update: the frame it brings back waits for the next one.
        if (rewound || !decoder_->rewind()) return;
        rewound = true;
        time_ = 0;
        loopEnd_ = 0;
        if (!decoder_->next(pending_, at)) return;
      }
      pendingAt_ = at;
      loopEnd_ = std::max(loopEnd_, at);
    }
    if (pendingAt_ > time_) return;
    texture_ = std::move(pending_);
  }
}

void VideoPlayer::onDisable() {
  close();
}

void VideoPlayer::describe(Fields<VideoPlayer>& f) {
  f("url", &VideoPlayer::url_)("isLooping", &VideoPlayer::isLooping_);
}

template class ComponentT<VideoPlayer>;

}  // namespace ink
