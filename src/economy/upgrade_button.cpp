/*
 * Draws one upgrade in one of four looks: affordable with coins, available for a video, out of
 * reach, or at its last level. UpgradeManager calls UpdateData or ShowLastLevel on each refresh,
 * and later reads isNeedCoin to choose between a video and a tip when coins are short.
 */
#include "economy/upgrade_button.h"

#include "ads/my_ad.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/game_hub.h"

namespace ink {
namespace {

template <class W>
void show(const Ref<W>& widget, bool visible) {
  if (W* w = widget.get()) w->gameObject().setActive(visible);
}

}  // namespace

const char* UpgradeButton::placementFor(Types type) {
  switch (type) {
    case Types::Ink:
      return MyAD::Names::Video_InkUpgrade;
    case Types::Speed:
      return MyAD::Names::Video_PowerUpgrade;
    case Types::Health:
      return MyAD::Names::Video_HealthUpgrade;
    case Types::Offline:
      return MyAD::Names::Video_OfflineCoinUpgrade;
    default:
      return "";
  }
}

void UpgradeButton::awake() {
  adName = placementFor(theType);
}

void UpgradeButton::UpdateData(int lvl, int price) {
  // The row is refreshed while its panel is still hidden, before awake has run.
  if (adName.empty()) adName = placementFor(theType);
  if (RichText* t = levelCaption.get()) t->setText("LVL " + std::to_string(lvl));
  isNeedCoin = false;
  if (RichText* t = priceCaption.get()) t->setText("$" + std::to_string(price));
  const GameHub* gc = GameHub::current.get();
  // Without a hub the player counts as having no coins.
  const int coins = gc ? gc->Coins() : 0;
  // Coins win over a video, and the exact amount is enough. At a price of 200, 200 coins show the
  // price, while 150 show the video look if one is ready and the inactive look if not.
  if (coins >= price) {
    show(inactiveBG, false);
    show(rewardedBG, false);
    show(priceCaption, true);
  } else if (MyAD::IsVideoReady(adName, false)) {
    show(inactiveBG, false);
    show(rewardedBG, true);
    show(priceCaption, false);
  } else {
    show(inactiveBG, true);
    show(rewardedBG, false);
    show(priceCaption, true);
    isNeedCoin = true;
  }
}

void UpgradeButton::ShowLastLevel(int lvl) {
  if (RichText* t = levelCaption.get()) t->setText("LVL " + std::to_string(lvl));
  if (RichText* t = priceCaption.get()) t->setText("MAX");
  // The inactive look does not mean short of coins here, so the flag is cleared.
  isNeedCoin = false;
  show(inactiveBG, true);
  show(rewardedBG, false);
  show(priceCaption, true);
}

void UpgradeButton::describe(Fields<UpgradeButton>& f) {
  f("levelCaption", &UpgradeButton::levelCaption)("priceCaption", &UpgradeButton::priceCaption)(
      "inactiveBG", &UpgradeButton::inactiveBG)("rewardedBG", &UpgradeButton::rewardedBG)(
      "levelSlider", &UpgradeButton::levelSlider)("theType", &UpgradeButton::theType);
}

template class ComponentT<UpgradeButton>;

}  // namespace ink
