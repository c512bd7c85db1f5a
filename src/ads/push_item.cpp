/*
 * Cycles through promo items taken from the publisher by index. OnClick gives back the old index,
 * takes the next and chooses by the cache: a whole clip goes straight to the player, a cached
 * picture is read through DownLoad, and anything else is fetched and stored by onNetwork. A
 * dataIndex of zero or more means an index is held and has to be given back. serial_ ties a
 * download to the OnClick that started it, while xyxItem and isVideo describe the current item and
 * are read by the later steps.
 */
#include "ads/push_item.h"

#include "engine/base/files.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/net/web_requests.h"
#include "engine/render/image_io.h"
#include "engine/video/video_decoder.h"
#include "game/game_services.h"

namespace ink {
namespace {

// Lets the request go when the download ends, however it ends.
struct RequestRelease {
  WebRequest request;
  ~RequestRelease() { request.abort(); }
};

}  // namespace

// The very end of the address decides: "a.mp4?x=1" counts as a picture.
bool PushItem::IsVideoLink(std::string_view url) {
  return url.ends_with("mp4");
}

int32_t PushItem::UrlHash(std::string_view url) {
  uint32_t h = 2166136261u;
  // Bytes are taken as unsigned so that those above 127 are not sign-extended before the XOR; the
  // multiplication wraps modulo 2^32.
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

// The hash is signed, so a name can start with a minus: a clip hashing to -5 is kept as
// VideoCache/-5.mp4.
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
  for (const std::filesystem::path& folder : {videoCachePath(), imageCachePath()}) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // What a write killed half-way left behind; nothing else removes it.
    if (std::string error; !removeStaleTemporariesIn(folder, &error))
      engine().log().warning("PushItem: " + error);
  }
  // No index is held yet on a fresh item, so this shows the first one without reporting a click.
  OnClick(true);
  heartbeat_.value = engine().system<Scheduler>().repeating(
      1, 1, [this] { HeatBeat(); }, TimeMode::Game, this);
}

void PushItem::OnClick(bool isHandleClick) {
  cLoopTime = 0;
  // Raised before the early returns, so a download still running is dropped even when no new item
  // follows.
  ++serial_;
  PublisherService* sdk = publisherOf(engine());
  if (!sdk || !sdk->hasPromoService()) {
    if (bindObj) bindObj->setActive(false);
    return;
  }
  if (dataIndex >= 0) {
    // Must precede the replacement of xyxItem below, because the click is reported with the item
    // still held there.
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
  // Hidden until the new media is ready; the paths below set isVisible again.
  SetVisible(false);
  const std::string& media = xyxItem.iconUrl;
  // Set together with xyxItem before any cache work, since dropCached rebuilds the file name from
  // both.
  isVideo = IsVideoLink(media);
  const std::filesystem::path cached = cacheFileFor(media, isVideo);
  std::error_code ec;
  bool present = std::filesystem::exists(cached, ec);
  Scheduler& scheduler = engine().system<Scheduler>();
  if (present) {
    engine().log().info("PushItem OnClick : " + cached.string());
    // Only a regular file is opened (a FIFO would block), and a clip only when it is whole.
    std::string why;
    if (!isRegularFile(cached, &why) || (isVideo && !VideoDecoder::checkWhole(cached, why))) {
      dropCached(why);
      // Sends the item down the network path below, as if it had never been cached.
      present = false;
    }
  }
  if (isVideo && present) {
    if (videoPlayer) {
      videoPlayer->setEnabled(true);
      videoPlayer->setUrl(cached.string());
    }
    exposed();
    isVisible = true;
  } else if (present) {
    scheduler.start(*this, &PushItem::DownLoad, fileUrl(cached), Completion::CachedPicture,
                    serial_);
  } else {
    scheduler.start(*this, &PushItem::DownLoad, media, Completion::Network, serial_);
  }
}

// url is taken by value so that it lives in the coroutine's own frame across the wait.
Sequence PushItem::DownLoad(std::string url, Completion completion, int serial) {
  RequestRelease r{engine().system<WebRequests>().get(url)};
  co_await waitUntil([&r] { return r.request.isDone(); });
  if (!r.request.succeeded()) {
    engine().log().info("www error  =>   " + r.request.error());
    co_return;
  }
  // A download started with serial 4 is dropped if another OnClick has made it 5. Without this the
  // handlers would file its bytes under the new item's address.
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
  // Kept only when it decodes, and written whole or not at all: a server that just hangs up
  // (HTTP/1.0 without a length) hands over a cut body as if it were all, and a cut copy would
  // be taken for a good one from then on.
  ImagePtr picture = isVideo ? nullptr : decodeImage(bytes, "promo picture " + media, error);
  if (!isVideo && !picture) return failedDownload(error);
  // A picture that cannot be stored is still shown, as it is already decoded in memory.
  if (!writeFileAtomically(file, bytes, &error)) {
    engine().log().warning(error);
    if (isVideo) return failedDownload(error);  // the player reads the clip from its file
  } else if (isVideo && !VideoDecoder::checkWhole(file, error)) {
    std::error_code ec;
    // Removed so that the next lookup does not find the broken clip.
    std::filesystem::remove(file, ec);
    return failedDownload(media + ": " + error);
  }
  if (isVideo) {
    if (videoPlayer) {
      videoPlayer->setUrl(file.string());
      videoPlayer->setEnabled(true);
    }
  } else {
    showPicture(std::move(picture));
  }
  exposed();
  isVisible = true;
}

void PushItem::onCachedPicture(const std::string& bytes) {
  std::string error;
  ImagePtr picture = decodeImage(bytes, "cached promo picture", error);
  if (!picture) {
    dropCached(error);
    // The retry ends in onNetwork, which does not come back to the cache, so a bad file cannot
    // cause a loop.
    engine().system<Scheduler>().start(*this, &PushItem::DownLoad, xyxItem.iconUrl,
                                       Completion::Network, serial_);
    return;
  }
  showPicture(std::move(picture));
  exposed();
  isVisible = true;
}

void PushItem::showPicture(ImagePtr picture) {
  if (rawImage) rawImage->setTexture(std::move(picture));
  // With the player off, update returns early and does not overwrite the picture with a video
  // frame.
  if (videoPlayer) videoPlayer->setEnabled(false);
}

void PushItem::failedDownload(const std::string& error) {
  // As any failed download: a line, and the item stays hidden until the next one.
  engine().log().info("www error  =>   " + error);
}

void PushItem::dropCached(const std::string& why) {
  const std::filesystem::path file = cacheFileFor(xyxItem.iconUrl, isVideo);
  std::error_code ec;
  std::filesystem::remove(file, ec);
  engine().log().warning("PushItem: cached " + quoted(file) + " cannot be used (" + why + "); " +
                         (ec ? "could not remove it (" + ec.message() + ")" : "removed it") +
                         ", fetching it again");
}

void PushItem::exposed() {
  if (PublisherService* sdk = publisherOf(engine()))
    sdk->promoExposure(xyxItem.showUrl, xyxItem.iconUrl);
}

void PushItem::update() {
  if (!videoPlayer || !videoPlayer->isActiveAndEnabled() || !videoPlayer->texture()) return;
  // isVisible set by a load is only a request for a clip; its scale is restored here once the
  // player is prepared.
  if (videoPlayer->isPrepared() && isVisible) SetVisible(true);
  if (rawImage) rawImage->setTexture(videoPlayer->texture());
}

// Counts beats only while isVisible is set. With loopTime 15, the fifteenth such beat moves a
// video on without reporting a click; a picture stays until tapped. OnClick restarts the count.
void PushItem::HeatBeat() {
  if (!isVisible) return;
  ++cLoopTime;
  if (cLoopTime >= loopTime && isVideo) OnClick(false);
}

void PushItem::HandleClick() {
  engine().log().info("handleClick : " + std::to_string(dataIndex));
  if (PublisherService* sdk = publisherOf(engine())) sdk->promoClick(xyxItem);
}

// Hiding scales bindObj to zero and leaves it active, unlike OnClick, which deactivates it when
// there is nothing to show.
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
  // Forgets the index without giving it back, so an onDestroy that follows makes no call to the
  // publisher.
  dataIndex = -1;
}

void PushItem::describe(Fields<PushItem>& f) {
  f("pushKey", &PushItem::pushKey)("bindObj", &PushItem::bindObj)("loopTime", &PushItem::loopTime);
}

template class ComponentT<PushItem>;

}  // namespace ink
