#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ink {

/// One cross-promotion item record. The game reads only iconUrl (the media: a video when it
/// ends in "mp4", a picture otherwise) and showUrl (the exposure report); the rest is the SDK's.
struct PromoItem {
  std::string picture;
  std::string iconUrl;
  std::string link;
  std::string openKind;
  std::string param;
  std::string showUrl;
  std::string clickUrl;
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
  /// A positioned native ad. The rectangle is in the caller's units over a window of
  /// winWidth x winHeight of them, origin top left; the SDK scales it onto the screen.
  virtual void openPositionedAd(std::string_view placement, int width, int height, int x, int y,
                                int winWidth, int winHeight) = 0;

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

  /// The cross-promotion service is up; none of the promo calls below may be made before.
  virtual bool hasPromoService() = 0;
  /// Takes the next available item index of a list ("adlist"); -1 when none is available.
  virtual int promoNextIndex(std::string_view key) = 0;
  /// The record of an item; an empty record for an index out of the list.
  virtual PromoItem promoItem(int index, std::string_view key) = 0;
  /// Makes a taken index available again.
  virtual void promoGiveBack(std::string_view key, int index) = 0;
  virtual void promoExposure(std::string_view showUrl, std::string_view iconUrl) = 0;
  /// The player tapped the item: the SDK opens its target.
  virtual void promoClick(const PromoItem& item) = 0;
};

}  // namespace ink
