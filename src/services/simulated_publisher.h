#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/publisher_service.h"
#include "services/services_config.h"

namespace ink {

class JsonlRecorder;
class PromoServer;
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
  ~SimulatedPublisher() override;

  std::string channelName() override;
  void openAd(std::string_view placement, std::function<void(bool)> onDone) override;
  void closeAd(std::string_view placement) override;
  bool isAdReady(std::string_view placement) override;
  bool isAdEnabledAtLevel(std::string_view placement, int level) override;
  void openPositionedAd(std::string_view placement, int width, int height, int x, int y,
                        int winWidth, int winHeight) override;
  void statsEvent(std::string_view eventId, std::string_view label) override;
  bool hasExitDialog() override;
  void showExitDialog() override;
  bool hasMoreGames() override;
  void showMoreGames() override;
  void showPrivacy() override;
  void quitApplication() override;
  bool handleBackKey() override;
  bool hasPromoService() override;
  int promoNextIndex(std::string_view key) override;
  PromoItem promoItem(int index, std::string_view key) override;
  void promoGiveBack(std::string_view key, int index) override;
  void promoExposure(std::string_view showUrl, std::string_view iconUrl) override;
  void promoClick(const PromoItem& item) override;

  /// The list key of the cross-promotion items.
  static constexpr std::string_view kPromoKey = "adlist";
  /// A positioned native ad on show, in the numbers it was opened with.
  struct PositionedAd {
    std::string placement;
    int width = 0, height = 0, x = 0, y = 0, winWidth = 0, winHeight = 0;
  };
  const std::vector<PositionedAd>& positionedAds() const { return positioned_; }
  /// Where the items are addressed: "http://127.0.0.1:<port>/" with the port of the config
  /// (the server's own when that is 0), even when the server had to take another port; empty
  /// when it is not running.
  std::string promoBaseUrl();
  /// Told, when the promo server starts, that it listens on servedPort while the items name
  /// host:port; it should send such requests there.
  using PromoRouter = std::function<void(std::string_view host, int port, int servedPort)>;
  void setPromoRouter(PromoRouter router) { promoRouter_ = std::move(router); }

  /// Delivers the video results that are due and records the files the promo server served.
  /// Called once per frame.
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
  /// The player closed the positioned native ad of a placement.
  void dismissPositionedAd(std::string_view placement);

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
  /// Starts the promo server on first use, when the promo folder has items.
  void ensurePromo();
  void recordServed();
  const PendingVideo* showing() const;

  ServicesConfig config_;
  const Time& time_;
  JsonlRecorder& recorder_;
  std::vector<PendingVideo> pending_;
  std::function<void()> quitHook_;
  bool bannerShown_ = false;
  std::string interstitial_;
  std::vector<PositionedAd> positioned_;
  bool promoTried_ = false;
  std::unique_ptr<PromoServer> promoServer_;
  PromoRouter promoRouter_;
  std::string promoBase_;
  std::vector<PromoItem> promoItems_;
  std::vector<bool> promoTaken_;
  int promoCursor_ = 0;
};

}  // namespace ink
