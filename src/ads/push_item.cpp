#include "ads/push_item.h"

#include "engine/base/files.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/web_requests.h"
#include "engine/render/image_io.h"
#include "game/game_services.h"

namespace ink {
namespace {

// Lets the request go when the download ends, however it ends.
struct RequestRelease {
  WebRequest request;
  ~RequestRelease() { request.abort(); }
};

}  // namespace

bool PushItem::IsVideoLink(std::string_view url) {
  return url.ends_with("mp4");
}

int32_t PushItem::UrlHash(std::string_view url) {
  uint32_t h = 2166136261u;
  for (unsigned char c : url) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

std::filesystem::path PushItem::videoCachePath() const {
  return engine().def().dataDir / "VideoCache";
}

std::filesystem::path PushItem::imageCachePath() const {
  return engine().def().dataDir / "ImageCache";
}

std::filesystem::path PushItem::cacheFileFor(std::string_view url, bool video) const {
  const std::string name = std::to_string(UrlHash(url)) + (video ? ".mp4" : ".png");
  return (video ? videoCachePath() : imageCachePath()) / name;
}

void PushItem::awake() {
  if (bindObj) showScaleV3 = bindObj->transform().localScale();
}

void PushItem::start() {
  videoPlayer = gameObject().getComponent<VideoPlayer>();
  rawImage = gameObject().getComponent<RawImage>();
  std::error_code ec;
  std::filesystem::create_directories(videoCachePath(), ec);
  std::filesystem::create_directories(imageCachePath(), ec);
  OnClick(true);
  heartbeat_.value = engine().system<Scheduler>().repeating(
      1, 1, [this] { HeatBeat(); }, TimeMode::Game, this);
}

void PushItem::OnClick(bool isHandleClick) {
  cLoopTime = 0;
  ++serial_;
  PublisherService* sdk = publisherOf(engine());
  if (!sdk || !sdk->hasPromoService()) {
    if (bindObj) bindObj->setActive(false);
    return;
  }
  if (dataIndex >= 0) {
    if (isHandleClick) HandleClick();
    sdk->promoGiveBack(pushKey, dataIndex);
    dataIndex = -1;
  }
  const int i = sdk->promoNextIndex(pushKey);
  if (i < 0) {
    if (bindObj) bindObj->setActive(false);
    return;
  }
  dataIndex = i;
  xyxItem = sdk->promoItem(i, pushKey);
  SetVisible(false);
  const std::string& media = xyxItem.iconUrl;
  isVideo = IsVideoLink(media);
  const std::filesystem::path cached = cacheFileFor(media, isVideo);
  std::error_code ec;
  const bool present = std::filesystem::exists(cached, ec);
  Scheduler& scheduler = engine().system<Scheduler>();
  if (present) engine().log().info("PushItem OnClick : " + cached.string());
  if (isVideo && present) {
    if (videoPlayer) {
      videoPlayer->setEnabled(true);
      videoPlayer->setUrl(cached.string());
    }
    exposed();
    isVisible = true;
  } else if (present) {
    scheduler.start(*this, &PushItem::DownLoad, "file:///" + cached.string(),
                    Completion::CachedPicture, serial_);
  } else {
    scheduler.start(*this, &PushItem::DownLoad, media, Completion::Network, serial_);
  }
}

Sequence PushItem::DownLoad(std::string url, Completion completion, int serial) {
  RequestRelease r{engine().system<WebRequests>().get(url)};
  co_await waitUntil([&r] { return r.request.isDone(); });
  if (!r.request.succeeded()) {
    engine().log().info("www error  =>   " + r.request.error());
    co_return;
  }
  if (serial != serial_) co_return;
  if (completion == Completion::Network) {
    onNetwork(r.request.bytes());
  } else {
    onCachedPicture(r.request.bytes());
  }
}

void PushItem::onNetwork(const std::string& bytes) {
  const std::string& media = xyxItem.iconUrl;
  engine().log().info("PushItem OnClick22 : " + media);
  const std::filesystem::path file = cacheFileFor(media, isVideo);
  std::string error;
  // Whole or not at all: a file cut off half-way would pass for a good copy next time.
  if (!writeFileAtomically(file, bytes, &error)) engine().log().warning(error);
  if (isVideo) {
    if (videoPlayer) {
      videoPlayer->setUrl(file.string());
      videoPlayer->setEnabled(true);
    }
  } else {
    showPicture(bytes, media);
  }
  exposed();
  isVisible = true;
}

void PushItem::onCachedPicture(const std::string& bytes) {
  showPicture(bytes, xyxItem.iconUrl);
  exposed();
  isVisible = true;
}

void PushItem::showPicture(const std::string& bytes, const std::string& what) {
  std::string error;
  ImagePtr image = decodeImage(bytes, "promo picture " + what, error);
  if (!image) engine().log().warning(error);
  if (rawImage) rawImage->setTexture(std::move(image));
  if (videoPlayer) videoPlayer->setEnabled(false);
}

void PushItem::exposed() {
  if (PublisherService* sdk = publisherOf(engine()))
    sdk->promoExposure(xyxItem.showUrl, xyxItem.iconUrl);
}

void PushItem::update() {
  if (!videoPlayer || !videoPlayer->isActiveAndEnabled() || !videoPlayer->texture()) return;
  if (videoPlayer->isPrepared() && isVisible) SetVisible(true);
  if (rawImage) rawImage->setTexture(videoPlayer->texture());
}

void PushItem::HeatBeat() {
  if (!isVisible) return;
  ++cLoopTime;
  if (cLoopTime >= loopTime && isVideo) OnClick(false);
}

void PushItem::HandleClick() {
  engine().log().info("handleClick : " + std::to_string(dataIndex));
  if (PublisherService* sdk = publisherOf(engine())) sdk->promoClick(xyxItem);
}

void PushItem::SetVisible(bool visible) {
  isVisible = visible;
  if (bindObj) bindObj->transform().setLocalScale(visible ? Vec3{1, 1, 1} : Vec3{0, 0, 0});
}

void PushItem::onDestroy() {
  if (dataIndex < 0) return;
  PublisherService* sdk = publisherOf(engine());
  if (sdk && sdk->hasPromoService()) sdk->promoGiveBack(pushKey, dataIndex);
  dataIndex = -1;
}

void PushItem::onApplicationQuit() {
  dataIndex = -1;
}

}  // namespace ink
