/*
 * Plays the part of an ad publisher: requests go to the recorder and answers come from the
 * configuration. openAd() with a callback queues a video in pending_, and update() later takes due
 * entries off and calls back with the result; without a callback it only changes the banner or
 * interstitial on show. Promo items are built from a folder on the first promo call that needs
 * them, then handed out by index with a taken flag for each. Results wait until update() runs, so
 * it has to be called regularly.
 */
#include "services/simulated_publisher.h"

#include <algorithm>

#include "engine/core/time.h"
#include "services/jsonl_recorder.h"
#include "services/promo_server.h"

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

// Writes out what was served since the last update(), so the recorder has to outlive this object.
SimulatedPublisher::~SimulatedPublisher() {
  recordServed();
}

std::string SimulatedPublisher::channelName() {
  recorder_.record("channel", {{"answer", config_.channel}});
  return config_.channel;
}

// The callback decides the kind of ad: with one the request is a video, whatever the placement;
// without one it is a banner or an interstitial.
void SimulatedPublisher::openAd(std::string_view placement, std::function<void(bool)> onDone) {
  const bool video = static_cast<bool>(onDone);
  recorder_.record("openAd", {{"placement", str(placement)}, {"video", video}});
  if (!video) {
    // Interstitials and banners have nothing to report back; they are only shown.
    if (placement == kBannerPlacement) {
      // The banner shows in every ads mode, None included; only interstitials and videos depend on
      // adsReady().
      bannerShown_ = true;
    } else if (adsReady()) {
      interstitial_ = str(placement);
    }
    return;
  }

  PendingVideo v;
  v.placement = str(placement);
  v.onDone = std::move(onDone);
  // Even a result that is due at once waits for a later frame, so the caller never gets its
  // callback from inside openAd(). A request in frame 10 is answered in frame 11 at the earliest.
  v.notBeforeFrame = time_.frameCount() + 1;
  const double now = time_.realtimeSinceStartup();
  // One video at a time, as on a phone: a second one while another plays fails like no fill.
  if (adsReady() && !isShowingVideo()) {
    v.showing = true;
    v.watched = config_.ads == AdsMode::Ready;
    // Opened at 10.0 s, a video is due at 13.0 with true in Ready mode and at 11.5 with false in
    // Closed mode.
    v.dueAt = now + (v.watched ? kVideoSeconds : kClosedAfterSeconds);
  } else {
    // Due now and with watched left false, so the callback gets false once the frame check passes.
    v.dueAt = now;
  }
  pending_.push_back(std::move(v));
}

// Leaves pending_ alone: closing a placement neither ends its video nor drops the callback.
void SimulatedPublisher::closeAd(std::string_view placement) {
  recorder_.record("closeAd", {{"placement", str(placement)}});
  if (placement == kBannerPlacement) bannerShown_ = false;
  if (placement == interstitial_) interstitial_.clear();
  std::erase_if(positioned_, [&](const PositionedAd& a) { return a.placement == placement; });
}

void SimulatedPublisher::dismissInterstitial() {
  if (interstitial_.empty()) return;
  recorder_.record("adDismissed", {{"placement", interstitial_}});
  interstitial_.clear();
}

void SimulatedPublisher::dismissPositionedAd(std::string_view placement) {
  const auto n =
      std::erase_if(positioned_, [&](const PositionedAd& a) { return a.placement == placement; });
  // Recorded only when an ad was removed, so dismissing a placement with nothing on show leaves no
  // trace.
  if (n > 0) recorder_.record("adDismissed", {{"placement", str(placement)}});
}

bool SimulatedPublisher::isAdReady(std::string_view placement) {
  const bool ready = adsReady();
  recorder_.record("adReady", {{"placement", str(placement)}, {"answer", ready}});
  return ready;
}

bool SimulatedPublisher::isAdEnabledAtLevel(std::string_view placement, int level) {
  // The ads mode plays no part here: level 0 and up is enabled even when no ad is ready, and a
  // negative level is not.
  const bool enabled = level >= 0;
  recorder_.record("adEnabledAtLevel",
                   {{"placement", str(placement)}, {"level", level}, {"answer", enabled}});
  return enabled;
}

void SimulatedPublisher::openPositionedAd(std::string_view placement, int width, int height, int x,
                                          int y, int winWidth, int winHeight) {
  recorder_.record("openPositionedAd", {{"placement", str(placement)},
                                        {"width", width},
                                        {"height", height},
                                        {"x", x},
                                        {"y", y},
                                        {"winWidth", winWidth},
                                        {"winHeight", winHeight}});
  // Keeps at most one positioned ad per placement: opening it again replaces the old numbers and
  // moves the entry to the end of the list.
  std::erase_if(positioned_, [&](const PositionedAd& a) { return a.placement == placement; });
  positioned_.push_back({str(placement), width, height, x, y, winWidth, winHeight});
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

void SimulatedPublisher::ensurePromo() {
  if (promoTried_) return;
  // Set before the work, so an empty folder or a failed start is not tried again on each promo
  // call. Files added to the folder afterwards are not picked up.
  promoTried_ = true;
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code, a missing folder gives an empty range instead of an exception, and the
  // function ends at the empty check below.
  for (const auto& e : std::filesystem::directory_iterator(config_.promoFolder, ec)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file(ec) && (ext == ".png" || ext == ".mp4"))
      files.push_back(e.path().filename().string());
  }
  if (files.empty()) return;
  // Directory order is unspecified; sorting gives the same files the same indices from run to run.
  std::sort(files.begin(), files.end());
  promoServer_ = std::make_unique<PromoServer>(config_.promoFolder, config_.promoPort);
  if (promoServer_->port() == 0) {
    recorder_.record("promoServerFailed", {{"folder", config_.promoFolder.string()}});
    // A null server is what hasPromoService() and promoBaseUrl() take as not running; with
    // promoItems_ still empty, promoNextIndex() answers -1.
    promoServer_.reset();
    return;
  }
  // The items keep the address of the port asked for, and with it their cache names, when
  // that port is taken and the server listens on another: requests are routed there.
  const int served = promoServer_->port();
  // If 47315 is asked for and the server got 50000, the items name 47315 and the router is told to
  // send 47315 to 50000. If 0 is asked for, both are the server's port and nothing is routed. This
  // runs once, so the router must be set before the first promo call.
  const int port = config_.promoPort > 0 ? config_.promoPort : served;
  if (port != served && promoRouter_) promoRouter_(PromoServer::kHost, port, served);
  const std::string base = PromoServer::urlOf(port);
  promoBase_ = base;
  for (const std::string& f : files) {
    PromoItem item;
    item.picture = base + f;
    item.iconUrl = base + f;
    item.link = "https://example.invalid/games/" + f;
    item.openKind = "browser";
    item.showUrl = "promo://show/" + f;
    item.clickUrl = "promo://click/" + f;
    promoItems_.push_back(std::move(item));
  }
  // Runs parallel to promoItems_: both are indexed by the item's number and must keep the same
  // size.
  promoTaken_.assign(promoItems_.size(), false);
}

std::string SimulatedPublisher::promoBaseUrl() {
  ensurePromo();
  return promoServer_ ? promoBase_ : std::string();
}

bool SimulatedPublisher::hasPromoService() {
  ensurePromo();
  return promoServer_ != nullptr;
}

int SimulatedPublisher::promoNextIndex(std::string_view key) {
  ensurePromo();
  int answer = -1;
  const int n = static_cast<int>(promoItems_.size());
  // Round robin from after the last one taken, so a given-back item is not offered at once.
  for (int k = 0; key == kPromoKey && k < n && answer < 0; ++k) {
    // The cursor may equal n after the last item was taken, and the modulo wraps it: with 3 items
    // and cursor 3 the order tried is 0, 1, 2. With no items the loop body, and so the modulo by
    // zero, is never reached.
    const int i = (promoCursor_ + k) % n;
    if (!promoTaken_[i]) answer = i;
  }
  if (answer >= 0) {
    promoTaken_[answer] = true;
    promoCursor_ = answer + 1;
  }
  recorder_.record("promoNextIndex", {{"key", str(key)}, {"answer", answer}});
  return answer;
}

PromoItem SimulatedPublisher::promoItem(int index, std::string_view key) {
  ensurePromo();
  // A wrong key or an index out of range, such as the -1 of promoNextIndex(), gives an empty item.
  if (key != kPromoKey || index < 0 || index >= static_cast<int>(promoItems_.size())) return {};
  return promoItems_[index];
}

void SimulatedPublisher::promoGiveBack(std::string_view key, int index) {
  recorder_.record("promoGiveBack", {{"key", str(key)}, {"index", index}});
  // The cursor stays where it is, so the item comes up again only when the round reaches it.
  if (key == kPromoKey && index >= 0 && index < static_cast<int>(promoTaken_.size()))
    promoTaken_[index] = false;
}

void SimulatedPublisher::promoExposure(std::string_view showUrl, std::string_view iconUrl) {
  recorder_.record("promoExposure", {{"showUrl", str(showUrl)}, {"iconUrl", str(iconUrl)}});
}

void SimulatedPublisher::promoClick(const PromoItem& item) {
  recorder_.record("promoClick", {{"iconUrl", item.iconUrl}, {"link", item.link}});
}

void SimulatedPublisher::recordServed() {
  if (!promoServer_) return;
  for (const std::string& f : promoServer_->takeServed())
    recorder_.record("promoServe", {{"file", f}});
}

void SimulatedPublisher::update() {
  recordServed();
  // One at a time, taken off the list before the call: a callback may open another ad or load
  // a scene, and one that throws leaves the others pending.
  for (;;) {
    // Clock, frame and search are all renewed on each pass, since the callback may have changed
    // pending_. A video opened by a callback waits for the next frame, so it cannot keep this loop
    // going.
    const double now = time_.realtimeSinceStartup();
    const int64_t frame = time_.frameCount();
    auto due = std::find_if(pending_.begin(), pending_.end(), [&](const PendingVideo& v) {
      // The first due entry in opening order wins, but a later one that is due does not wait for
      // an earlier one still playing.
      return frame >= v.notBeforeFrame && now + kDueTolerance >= v.dueAt;
    });
    if (due == pending_.end()) return;
    // The entry is moved to a local because erase() invalidates the iterator, and the callback
    // must stay alive while it runs even if pending_ is reallocated.
    PendingVideo v = std::move(*due);
    pending_.erase(due);
    recorder_.record("videoDone", {{"placement", v.placement}, {"watched", v.watched}});
    v.onDone(v.watched);
  }
}

const SimulatedPublisher::PendingVideo* SimulatedPublisher::showing() const {
  // At most one entry is showing, as openAd() checks before it sets the flag. The pointer is into
  // pending_, so it holds only until that list changes.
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
  // Clamped, since a video may be past its end while its result still waits for update().
  return v ? std::max(0.0, v->dueAt - time_.realtimeSinceStartup()) : 0.0;
}

void SimulatedPublisher::closeVideoEarly() {
  for (PendingVideo& v : pending_) {
    if (!v.showing) continue;
    // Frees the screen at once, so another video can open before this one's callback has run; the
    // entry itself stays in pending_ until update() delivers it.
    v.showing = false;
    v.watched = false;
    v.dueAt = time_.realtimeSinceStartup();
    // The current frame, not the next one, so an update() still to come in this frame can deliver
    // the result.
    v.notBeforeFrame = time_.frameCount();
  }
}

}  // namespace ink
