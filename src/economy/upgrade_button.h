#pragma once

#include <string>

#include "engine/core/component_t.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace ink {

/// One upgrade on the drawing screen: shows its level and price and whether the purchase takes
/// coins, a video, or is out of reach.
class UpgradeButton : public ComponentT<UpgradeButton> {
 public:
  static constexpr const char* kTypeName = "UpgradeButton";
  enum class Types { None = 0, Ink = 1, Speed = 2, Health = 3, Offline = 4 };
  static void describe(Fields<UpgradeButton>& f);

  Ref<RichText> levelCaption;
  Ref<RichText> priceCaption;
  Ref<UiImage> inactiveBG;
  Ref<UiImage> rewardedBG;
  Ref<Slider> levelSlider;
  Types theType = Types::None;
  /// Video placement of this upgrade, chosen from theType at creation (or at the first refresh,
  /// which may come before a hidden button wakes).
  std::string adName;
  /// The last refresh found the player short of coins with no video to offer.
  bool isNeedCoin = true;

  /// The placement that sells a type's level for a video; empty for None.
  static const char* placementFor(Types type);

  void UpdateData(int lvl, int price);
  /// The look of the last level, which has nothing more to sell.
  void ShowLastLevel(int lvl);

 protected:
  void awake() override;
};

}  // namespace ink
