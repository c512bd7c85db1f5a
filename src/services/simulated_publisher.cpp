#include "services/simulated_publisher.h"

#include <algorithm>

#include "engine/core/time.h"
#include "services/jsonl_recorder.h"

namespace ink {
namespace {

// Float accumulation of frame steps must not push a result one frame late.
constexpr double kDueTolerance = 1e-9;

std::string str(std::string_view s) {
  return std::string(s);
}

}  // namespace

SimulatedPublisher::SimulatedPublisher(const ServicesConfig& config, const Time& time,
                                       JsonlRecorder& recorder)
    : config_(config), time_(time), recorder_(recorder) {}

std::string SimulatedPublisher::channelName() {
  recorder_.record("channel", {{"answer", config_.channel}});
  return config_.channel;
}

void SimulatedPublisher::openAd(std::string_view placement, std::function<void(bool)> onDone) {
  const bool video = static_cast<bool>(onDone);
  recorder_.record("openAd", {{"placement", str(placement)}, {"video", video}});
  if (!video) {
    // Interstitials and banners have nothing to report back; they are only shown.
    if (placement == kBannerPlacement) {
      bannerShown_ = true;
    } else if (adsReady()) {
      interstitial_ = str(placement);
    }
    return;
  }

  PendingVideo v;
  v.placement = str(placement);
  v.onDone = std::move(onDone);
  v.notBeforeFrame = time_.frameCount() + 1;
  const double now = time_.realtimeSinceStartup();
  // One video at a time, as on a phone: a second one while another plays fails like no fill.
  if (adsReady() && !isShowingVideo()) {
    v.showing = true;
    v.watched = config_.ads == AdsMode::Ready;
    v.dueAt = now + (v.watched ? kVideoSeconds : kClosedAfterSeconds);
  } else {
    v.dueAt = now;
  }
  pending_.push_back(std::move(v));
}

void SimulatedPublisher::closeAd(std::string_view placement) {
  recorder_.record("closeAd", {{"placement", str(placement)}});
  if (placement == kBannerPlacement) bannerShown_ = false;
  if (placement == interstitial_) interstitial_.clear();
}

void SimulatedPublisher::dismissInterstitial() {
  if (interstitial_.empty()) return;
  recorder_.record("adDismissed", {{"placement", interstitial_}});
  interstitial_.clear();
}

bool SimulatedPublisher::isAdReady(std::string_view placement) {
  const bool ready = adsReady();
  recorder_.record("adReady", {{"placement", str(placement)}, {"answer", ready}});
  return ready;
}

bool SimulatedPublisher::isAdEnabledAtLevel(std::string_view placement, int level) {
  const bool enabled = level >= 0;
  recorder_.record("adEnabledAtLevel",
                   {{"placement", str(placement)}, {"level", level}, {"answer", enabled}});
  return enabled;
}

void SimulatedPublisher::openPositionedAd(std::string_view placement, float x, float y, float width,
                                          float height) {
  recorder_.record(
      "openPositionedAd",
      {{"placement", str(placement)}, {"x", x}, {"y", y}, {"width", width}, {"height", height}});
}

void SimulatedPublisher::statsEvent(std::string_view eventId, std::string_view label) {
  recorder_.record("stats", {{"event", str(eventId)}, {"label", str(label)}});
}

bool SimulatedPublisher::hasExitDialog() {
  recorder_.record("hasExitDialog", {{"answer", config_.exitDialogAvailable}});
  return config_.exitDialogAvailable;
}

void SimulatedPublisher::showExitDialog() {
  recorder_.record("showExitDialog");
}

bool SimulatedPublisher::hasMoreGames() {
  recorder_.record("hasMoreGames", {{"answer", config_.moreGamesAvailable}});
  return config_.moreGamesAvailable;
}

void SimulatedPublisher::showMoreGames() {
  recorder_.record("showMoreGames");
}

void SimulatedPublisher::showPrivacy() {
  recorder_.record("showPrivacy");
}

void SimulatedPublisher::quitApplication() {
  recorder_.record("quit");
  if (quitHook_) quitHook_();
}

bool SimulatedPublisher::handleBackKey() {
  // The SDK leaves the back key to the game.
  recorder_.record("backKey", {{"answer", false}});
  return false;
}

std::vector<PromoItem> SimulatedPublisher::promoItems(std::string_view key) {
  std::vector<PromoItem> items;
  if (key == "adlist") {
    static constexpr const char* kTitles[] = {"Paper Racer", "Ink Golf", "Doodle Tanks"};
    for (int i = 0; i < 3; ++i) {
      const std::string id = "promo" + std::to_string(i);
      items.push_back(
          PromoItem{id, kTitles[i], id + ".png", id + ".mp4", "https://example.invalid/" + id});
    }
  }
  recorder_.record("promoItems", {{"key", str(key)}, {"count", static_cast<int>(items.size())}});
  return items;
}

void SimulatedPublisher::promoExposed(std::string_view key, std::string_view itemId) {
  recorder_.record("promoExposed", {{"key", str(key)}, {"item", str(itemId)}});
}

void SimulatedPublisher::promoClicked(std::string_view key, std::string_view itemId) {
  recorder_.record("promoClicked", {{"key", str(key)}, {"item", str(itemId)}});
}

void SimulatedPublisher::update() {
  // One at a time, taken off the list before the call: a callback may open another ad or load
  // a scene, and one that throws leaves the others pending.
  for (;;) {
    const double now = time_.realtimeSinceStartup();
    const int64_t frame = time_.frameCount();
    auto due = std::find_if(pending_.begin(), pending_.end(), [&](const PendingVideo& v) {
      return frame >= v.notBeforeFrame && now + kDueTolerance >= v.dueAt;
    });
    if (due == pending_.end()) return;
    PendingVideo v = std::move(*due);
    pending_.erase(due);
    recorder_.record("videoDone", {{"placement", v.placement}, {"watched", v.watched}});
    v.onDone(v.watched);
  }
}

const SimulatedPublisher::PendingVideo* SimulatedPublisher::showing() const {
  auto it = std::find_if(pending_.begin(), pending_.end(),
                         [](const PendingVideo& v) { return v.showing; });
  return it == pending_.end() ? nullptr : &*it;
}

bool SimulatedPublisher::isShowingVideo() const {
  return showing() != nullptr;
}

std::string SimulatedPublisher::showingPlacement() const {
  const PendingVideo* v = showing();
  return v ? v->placement : std::string();
}

double SimulatedPublisher::videoSecondsLeft() const {
  const PendingVideo* v = showing();
  return v ? std::max(0.0, v->dueAt - time_.realtimeSinceStartup()) : 0.0;
}

void SimulatedPublisher::closeVideoEarly() {
  for (PendingVideo& v : pending_) {
    if (!v.showing) continue;
    v.showing = false;
    v.watched = false;
    v.dueAt = time_.realtimeSinceStartup();
    v.notBeforeFrame = time_.frameCount();
  }
}

}  // namespace ink
