#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

/// One cross-promotion entry offered by the publisher.
struct PromoItem {
  std::string id;
  std::string title;
  std::string imageUrl;
  std::string videoUrl;
  std::string targetUrl;
};

/// The publisher services SDK as the game sees it: ads by placement name, the exit dialog,
/// more games, privacy, back-key handling, statistics events, cross-promotion and the
/// distribution channel. Callbacks arrive on the main thread, during a later frame.
class PublisherService {
 public:
  virtual ~PublisherService() = default;

  virtual std::string channelName() = 0;

  /// Opens the ad of a placement. For rewarded videos onDone(true) means watched to the end;
  /// it is called exactly once per opened video. Interstitials and banners may pass no callback.
  virtual void openAd(std::string_view placement, std::function<void(bool)> onDone) = 0;
  virtual void closeAd(std::string_view placement) = 0;
  virtual bool isAdReady(std::string_view placement) = 0;
  virtual bool isAdEnabledAtLevel(std::string_view placement, int level) = 0;
  /// A positioned native ad (screen rectangle in pixels, origin top left).
  virtual void openPositionedAd(std::string_view placement, float x, float y, float width,
                                float height) = 0;

  /// Statistics service: a custom event with an id and a label.
  virtual void statsEvent(std::string_view eventId, std::string_view label) = 0;

  virtual bool hasExitDialog() = 0;
  virtual void showExitDialog() = 0;
  virtual bool hasMoreGames() = 0;
  virtual void showMoreGames() = 0;
  virtual void showPrivacy() = 0;
  virtual void quitApplication() = 0;
  /// Lets the SDK handle the back key; true when it did.
  virtual bool handleBackKey() = 0;

  /// Cross-promotion items under a key ("adlist"), with exposure and click reports.
  virtual std::vector<PromoItem> promoItems(std::string_view key) = 0;
  virtual void promoExposed(std::string_view key, std::string_view itemId) = 0;
  virtual void promoClicked(std::string_view key, std::string_view itemId) = 0;
};

}  // namespace ink
