#pragma once

#include <filesystem>

#include "engine/core/fields.h"

namespace ink {

class Button;
class RawImage;
class VideoPlayer;
class ServiceHub;
class SimulatedPublisher;
class Text;

/// What the simulated services show on screen: a rewarded video with its countdown and a close
/// control, a dismissable interstitial, the banner strip, and the cohort debug menu. It lives
/// in the persistent scene, over every game screen.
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
  void placeNativeAds(const SimulatedPublisher& pub);
  void playClip(bool on, const std::filesystem::path& promoFolder);

  static constexpr int kNativeSlots = 2;

  Ref<GameObject> video_;
  Ref<Text> countdown_;
  Ref<GameObject> interstitial_;
  Ref<Text> interstitialCaption_;
  Ref<GameObject> banner_;
  Ref<GameObject> cohortMenu_;
  Ref<RawImage> clip_;
  Ref<VideoPlayer> clipPlayer_;
  Ref<GameObject> native_[kNativeSlots];
  Ref<Text> nativeCaption_[kNativeSlots];
};

}  // namespace ink
