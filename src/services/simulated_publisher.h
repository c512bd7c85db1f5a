#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/publisher_service.h"
#include "services/services_config.h"

namespace ink {

class JsonlRecorder;
class Time;

/// The publisher SDK's stand-in: answers by the ads mode, plays videos on the real-time clock and
/// records every request. Video callbacks come from update(), on the main thread, exactly once
/// per opened video; a scene load in between does not drop them.
class SimulatedPublisher : public PublisherService {
 public:
  /// Real seconds a video plays before the player has watched it (Ready).
  static constexpr double kVideoSeconds = 3.0;
  /// Real seconds before the player closes a video (Closed).
  static constexpr double kClosedAfterSeconds = 1.5;

  SimulatedPublisher(const ServicesConfig& config, const Time& time, JsonlRecorder& recorder);

  std::string channelName() override;
  void openAd(std::string_view placement, std::function<void(bool)> onDone) override;
  void closeAd(std::string_view placement) override;
  bool isAdReady(std::string_view placement) override;
  bool isAdEnabledAtLevel(std::string_view placement, int level) override;
  void openPositionedAd(std::string_view placement, float x, float y, float width,
                        float height) override;
  void statsEvent(std::string_view eventId, std::string_view label) override;
  bool hasExitDialog() override;
  void showExitDialog() override;
  bool hasMoreGames() override;
  void showMoreGames() override;
  void showPrivacy() override;
  void quitApplication() override;
  bool handleBackKey() override;
  std::vector<PromoItem> promoItems(std::string_view key) override;
  void promoExposed(std::string_view key, std::string_view itemId) override;
  void promoClicked(std::string_view key, std::string_view itemId) override;

  /// Delivers the video results that are due. Called once per frame.
  void update();

  /// A video is on screen (the windowed overlay draws it).
  bool isShowingVideo() const;
  /// Placement of the video on screen; empty when none.
  std::string showingPlacement() const;
  /// Real seconds until the video on screen ends by itself; 0 when none.
  double videoSecondsLeft() const;
  /// The player closed the video on screen: its callback gets false at the next update().
  void closeVideoEarly();

  /// The placement the stand-in shows as the banner strip.
  static constexpr std::string_view kBannerPlacement = "banner";
  bool isBannerShown() const { return bannerShown_; }
  /// Placement of the interstitial on screen; empty when none.
  const std::string& showingInterstitial() const { return interstitial_; }
  /// The player closed the interstitial.
  void dismissInterstitial();

  /// Called by quitApplication(), after it is recorded; the app ends the run there.
  void setQuitHook(std::function<void()> hook) { quitHook_ = std::move(hook); }

 private:
  struct PendingVideo {
    std::string placement;
    std::function<void(bool)> onDone;
    bool watched = false;
    bool showing = false;
    double dueAt = 0;            // real time since start
    int64_t notBeforeFrame = 0;  // never in the frame of the request
  };

  bool adsReady() const { return config_.ads != AdsMode::None; }
  const PendingVideo* showing() const;

  ServicesConfig config_;
  const Time& time_;
  JsonlRecorder& recorder_;
  std::vector<PendingVideo> pending_;
  std::function<void()> quitHook_;
  bool bannerShown_ = false;
  std::string interstitial_;
};

}  // namespace ink
