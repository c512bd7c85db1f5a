#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/image.h"

namespace ink {

class Button;
class RawImage;
class VideoPlayer;
class ServiceHub;
class SimulatedPublisher;
class Text;
class UiImage;

/// What the simulated services show on screen: a rewarded video with its countdown and a close
/// control, a dismissable interstitial, the banner strip, positioned native ads, and the cohort
/// debug menu. The ads show mock creatives (a picture and a title from the promo folder's
/// pictures); placement names stay in the records. It lives in the persistent scene, over every
/// game screen, native ads below the full-screen ones.
class ServiceOverlay : public ComponentT<ServiceOverlay> {
 public:
  static constexpr const char* kTypeName = "ServiceOverlay";
  static constexpr int kSortOrder = 1000;

  /// Builds the overlay's objects in the engine's persistent scene.
  static ServiceOverlay& create(Engine& engine);

 protected:
  void lateUpdate() override;

 private:
  void build();
  /// What an ad shows a player: a picture and the advertised game's title.
  struct Creative {
    ImagePtr picture;
    std::string title;
  };

  void placeNativeAds(const SimulatedPublisher& pub, const std::filesystem::path& promoFolder);
  void playClip(bool on, const std::filesystem::path& promoFolder);
  /// The promo folder's pictures, read once; an unreadable one is skipped.
  const std::vector<Creative>& creatives(const std::filesystem::path& promoFolder);
  void showCreative(size_t index, const std::filesystem::path& promoFolder, UiImage* picture,
                    Text* title);

  static constexpr int kNativeSlots = 2;

  Ref<GameObject> video_;
  Ref<Text> videoTitle_;
  Ref<Text> countdown_;
  Ref<GameObject> interstitial_;
  Ref<UiImage> interstitialPicture_;
  Ref<Text> interstitialTitle_;
  Ref<GameObject> banner_;
  Ref<GameObject> cohortMenu_;
  Ref<RawImage> clip_;
  Ref<VideoPlayer> clipPlayer_;
  Ref<GameObject> native_[kNativeSlots];
  Ref<UiImage> nativePicture_[kNativeSlots];
  Ref<Text> nativeTitle_[kNativeSlots];
  std::vector<Creative> creatives_;
  bool creativesRead_ = false;
};

}  // namespace ink
