#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/timing/scheduler.h"
#include "engine/timing/sequence.h"
#include "engine/ui/ui_image.h"
#include "engine/video/video_player.h"
#include "services/publisher_service.h"

namespace ink {

/// One cross-promotion spot: shows the SDK's items under pushKey one after another, each
/// fetched once and then read from the device cache; a tap reports the click and moves on, a
/// video moves on by itself after loopTime heartbeats of being visible.
class PushItem : public ComponentT<PushItem> {
 public:
  static constexpr const char* kTypeName = "PushItem";
  static void describe(Fields<PushItem>& f);

  std::string pushKey = "adlist";
  Ref<GameObject> bindObj;
  Ref<VideoPlayer> videoPlayer;
  Ref<RawImage> rawImage;
  PromoItem xyxItem;
  int dataIndex = -1;
  Vec3 showScaleV3{1, 1, 1};
  int loopTime = 15;  // heartbeats
  int cLoopTime = 0;
  bool isVideo = false;
  bool isVisible = true;

  /// Ends in "mp4", case and all.
  static bool IsVideoLink(std::string_view url);
  /// The cache name of an address: a 32-bit FNV-1a hash, the same in every run.
  static int32_t UrlHash(std::string_view url);
  std::filesystem::path videoCachePath() const;
  std::filesystem::path imageCachePath() const;
  /// Where an item's media is kept on the device.
  std::filesystem::path cacheFileFor(std::string_view url, bool video) const;

  void OnClick() { OnClick(true); }
  /// Reports a click on the item on show when asked, then shows the next item.
  void OnClick(bool isHandleClick);
  void SetVisible(bool visible);

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void onApplicationQuit() override;

 private:
  enum class Completion { Network, CachedPicture };
  Sequence DownLoad(std::string url, Completion completion, int serial);
  void onNetwork(const std::string& bytes);
  void onCachedPicture(const std::string& bytes);
  void showPicture(ImagePtr picture);
  void failedDownload(const std::string& error);
  /// Removes the cache file of the item on show, which cannot be used, saying why; the caller
  /// fetches the item again.
  void dropCached(const std::string& why);
  void exposed();
  void HeatBeat();
  void HandleClick();

  NotCopied<TimerHandle> heartbeat_;
  int serial_ = 0;  // a download of an item no longer on show is dropped
};

}  // namespace ink
