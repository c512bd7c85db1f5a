/*
 * Passes ad requests on to the publisher service, doing nothing or answering "not ready" when
 * there is none. Interstitials and the banner are held back by the stored haveNoAD preference;
 * rewarded videos ignore it. A video runs from IsVideoReady through OpenVideo to onOpenAdCallback,
 * with a statistics event sent at each stage.
 */
#include "ads/my_ad.h"

#include <algorithm>

#include "ads/game_tj.h"
#include "ads/my_hutui.h"
#include "engine/core/engine.h"
#include "engine/timing/tweens.h"
#include "game/game_app.h"
#include "game/game_data.h"
#include "game/game_services.h"
#include "game/log_text.h"
#include "game/test_switches.h"
#include "services/publisher_service.h"

namespace ink {
namespace {

Engine& eng() {
  return GameApp::engine();
}

PublisherService* sdk() {
  return publisherOf(eng());
}

void log(const std::string& line) {
  eng().log().info(line);
}

}  // namespace

bool MyAD::haveNoAD() {
  return GameData::GetBool("haveNoAD", false);
}

void MyAD::haveNoAD(bool value) {
  GameData::SetBool("haveNoAD", value);
}

void MyAD::OpenPlaque(const std::string& adName) {
  if (adName.empty() || haveNoAD()) return;
  if (PublisherService* p = sdk()) p->openAd(adName, nullptr);
}

void MyAD::OpenPlaqueByLevel(const std::string& adName, int level) {
  // Negative levels are turned away before the publisher is asked about the level.
  if (adName.empty() || level < 0 || haveNoAD()) return;
  PublisherService* p = sdk();
  if (p && p->isAdEnabledAtLevel(adName, level)) p->openAd(adName, nullptr);
}

void MyAD::ClosePlaque(const std::string& adName) {
  // haveNoAD is not consulted here, so an ad already open can still be closed after the preference
  // is set.
  if (adName.empty()) return;
  if (PublisherService* p = sdk()) p->closeAd(adName);
}

void MyAD::OpenBanner() {
  if (haveNoAD()) return;
  if (PublisherService* p = sdk()) p->openAd(Names::Banner, nullptr);
}

void MyAD::CloseBanner() {
  if (PublisherService* p = sdk()) p->closeAd(Names::Banner);
}

void MyAD::ShowHutui() {
  if (MyHutui* h = eng().activeScene().findObjectOfType<MyHutui>(true)) h->SetVisible(true);
}

void MyAD::HideHutui() {
  if (MyHutui* h = eng().activeScene().findObjectOfType<MyHutui>(true)) h->SetVisible(false);
}

bool MyAD::IsVideoReady(const std::string& adName, bool notForUI) {
  log("MyAD " + adName + " isReady ?");
  // With the test switch on, a video counts as ready without asking the publisher, and OpenVideo
  // reports it as watched at once.
  bool ready = GameTest::isTestAd;
  if (!ready) {
    PublisherService* p = sdk();
    ready = p && p->isAdReady(adName);
  }
  log("MyAD " + adName + " isReady = " + boolText(ready));
  if (ready && !notForUI) GameTJ::VideoAD_Show(adName);
  return ready;
}

void MyAD::OpenVideo(const std::string& adName, PlayedCallback onPlayed) {
  GameTJ::VideoAD_Play(adName);
  if (GameTest::isTestAd) {
    onOpenAdCallback(adName, true, onPlayed);
    return;
  }
  PublisherService* p = sdk();
  if (!p) {
    // Without an SDK nothing can be watched; the caller still hears back once.
    onOpenAdCallback(adName, false, onPlayed);
    return;
  }
  // The name and callback are captured by value, so the answer may arrive after the caller's own
  // strings are gone.
  p->openAd(adName,
            [adName, onPlayed](bool played) { onOpenAdCallback(adName, played, onPlayed); });
}

void MyAD::onOpenAdCallback(const std::string& adName, bool played,
                            const PlayedCallback& onPlayed) {
  log("MyAD " + adName + " isPlayed = " + boolText(played));
  if (played) {
    // The statistics go out before the caller's callback runs, so they precede whatever it starts.
    GameTJ::VideoAD_Success(adName);
  } else {
    GameTJ::VideoAD_Fail(adName);
  }
  if (onPlayed) onPlayed(played);
}

void MyAD::ReadyThenOpenVideo(const std::string& adName, PlayedCallback onPlayed,
                              std::function<void()> onNotReady) {
  if (IsVideoReady(adName, false)) {
    OpenVideo(adName, std::move(onPlayed));
  } else if (onNotReady) {
    onNotReady();
  }
}

void MyAD::SubscribeOnVideoReady(const std::string& adName, PlayedCallback onReadyd,
                                 float interval) {
  // An interval of 0.2 is raised to 1 second. The call fires once, so a failed check schedules the
  // next one itself.
  eng().system<Tweens>().delayedCall(std::max(interval, 1.0f), [adName, onReadyd] {
    if (IsVideoReady(adName, false)) {
      if (onReadyd) onReadyd(true);
    } else {
      SubscribeOnVideoReady(adName, onReadyd, 5.0f);
    }
  });
}

}  // namespace ink
