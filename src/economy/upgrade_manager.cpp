/*
 * Sells the four upgrades for coins or a video. Init fills the price tables and copies the levels
 * from the hub's loadedData, which has to be filled first; from then on a coroutine refreshes the
 * buttons every ten seconds. A purchase runs upgrade, which finds level, prices and button through
 * slotOf, pays, raises the level, plays the effect and ends in AfterUpgrade, which saves. When
 * coins are short, a watched video pays the price and runs upgrade again.
 */
#include "economy/upgrade_manager.h"

#include "ads/my_ad.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/render/particle_system.h"
#include "engine/timing/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "game/game_hub.h"
#include "game/game_services.h"
#include "screens/float_tip_manager.h"
#include "screens/ui_manager.h"
#include "services/analytics_service.h"
#include "sound/audio_manager.h"
#include "vehicle/cart.h"
#include "vehicle/draw.h"
#include "vehicle/piece.h"

namespace ink {
namespace {

using Types = UpgradeButton::Types;

constexpr Types kTypes[] = {Types::Ink, Types::Speed, Types::Health, Types::Offline};
constexpr int kInkPrices[] = {20,    100,   500,    2500,   10000, 20000,
                              40000, 80000, 150000, 300000, 500000};
constexpr int kInkPriceBeyond = 1000000;
constexpr int kPricePerLevel = 200;
constexpr Vec3 kPartPunch{0.25f, 0.25f, 0.25f};

}  // namespace

void UpgradeManager::Init() {
  // Entry i is the price of going from level i + 1 to i + 2. Ink costs 20 at level 1 and 500000 at
  // level 11, then kInkPriceBeyond from level 12 on.
  for (size_t i = 0; i < pricesInk.size(); ++i)
    pricesInk[i] = i < std::size(kInkPrices) ? kInkPrices[i] : kInkPriceBeyond;
  // The other three rise evenly: the step up from level 3 sits at index 2 and costs 200 * 3 = 600.
  for (std::vector<int>* table : {&pricesSpeed, &pricesHealth, &pricesOffline})
    for (size_t i = 0; i < table->size(); ++i)
      (*table)[i] = kPricePerLevel * static_cast<int>(i + 1);
  if (GameHub* gc = GameHub::current.get()) {
    lvlInk = gc->loadedData.lvlInk;
    lvlSpeed = gc->loadedData.lvlSpeed;
    lvlHealth = gc->loadedData.lvlHealth;
    lvlOffline = gc->loadedData.lvlOffline;
  }
  RefreshButtons();
  engine().system<Scheduler>().start(*this, &UpgradeManager::refreshUpdgradeBtns);
}

// Repeats because a video can become ready while the buttons are on screen, and they only look at
// that during a refresh.
Sequence UpgradeManager::refreshUpdgradeBtns() {
  while (true) {
    co_await waitRealSeconds(10);
    RefreshButtons();
  }
}

// The slot refers to the members themselves, so raising slotOf(type).level changes the real level.
// Types::None falls to the default and would act on the offline upgrade.
UpgradeManager::Slot UpgradeManager::slotOf(Types type) {
  switch (type) {
    case Types::Ink:
      return {lvlInk, pricesInk, btnInk, "upgrade_ink"};
    case Types::Speed:
      return {lvlSpeed, pricesSpeed, btnSpeed, "upgrade_speed"};
    case Types::Health:
      return {lvlHealth, pricesHealth, btnHealth, "upgrade_health"};
    default:
      return {lvlOffline, pricesOffline, btnOffline, "upgrade_offline"};
  }
}

std::optional<int> UpgradeManager::priceOf(Types type) {
  const Slot slot = slotOf(type);
  const std::vector<int>& prices = slot.prices;
  const int index = slot.level - 1;
  // Levels run from 1 to kMaxLevel; only those below the last have a next level to buy.
  if (index < 0 || index >= static_cast<int>(prices.size())) return std::nullopt;
  return prices[static_cast<size_t>(index)];
}

void UpgradeManager::RefreshButtons() {
  for (Types type : kTypes) {
    UpgradeButton* b = slotOf(type).button.get();
    if (!b) continue;
    if (const std::optional<int> price = priceOf(type)) {
      b->UpdateData(slotOf(type).level, *price);
    } else {
      b->ShowLastLevel(slotOf(type).level);
    }
  }
}

void UpgradeManager::UpgradeInk() {
  upgrade(Types::Ink);
}
void UpgradeManager::UpgradeSpeed() {
  upgrade(Types::Speed);
}
void UpgradeManager::UpgradeHealth() {
  upgrade(Types::Health);
}
void UpgradeManager::UpgradeOffline() {
  upgrade(Types::Offline);
}

void UpgradeManager::upgrade(Types type) {
  GameHub* gc = GameHub::current.get();
  if (!gc) return;
  const std::optional<int> next = priceOf(type);
  if (!next) {
    RefreshButtons();
    return;
  }
  const int price = *next;
  if (gc->Coins() < price) {
    const UpgradeButton* button = slotOf(type).button.get();
    // isNeedCoin holds the state of the last refresh: a button that showed the video look goes on
    // to try one, while one that showed the inactive look gets the tip.
    if (!button || button->isNeedCoin) {
      FloatTipManager::Show("金币不足", 1.0f);
      RefreshButtons();
      return;
    }
    // The video answers in a later frame, possibly after this scene is gone.
    Ref<UpgradeManager> self(this);
    MyAD::ReadyThenOpenVideo(
        UpgradeButton::placementFor(type),
        [self, type](bool watched) {
          UpgradeManager* um = self.get();
          GameHub* g = GameHub::current.get();
          if (!um || !g) return;
          const bool speed = type == Types::Speed;
          if (!watched) {
            if (speed) um->engine().log().info("video not complete");
            um->RefreshButtons();
            return;
          }
          // The video pays the exact price of the next level, and the second run of upgrade spends
          // it through the coin path: with 50 coins and a price of 600, the balance goes to 650
          // and back to 50.
          g->AddCoins(um->priceOf(type).value_or(0));
          um->upgrade(type);
          if (speed) um->engine().log().info("upgrade speed after RV");
        },
        [] { FloatTipManager::Show("视频未准备好", 1.0f); });
    return;
  }
  // Blocks further taps until AfterUpgrade turns the buttons on again; a return added in between
  // would leave them dead.
  setInteractable(false);
  AudioManager::PlayEvent("upgrade");
  // Uses the price read above, because priceOf answers for the following step once the level goes
  // up.
  gc->Coins(gc->Coins() - price);
  slotOf(type).level += 1;
  applyEffect(type);
  if (AnalyticsService* a = analyticsOf(engine())) a->customEvent(slotOf(type).event, {});
  AfterUpgrade(false);
}

void UpgradeManager::applyEffect(Types type) {
  switch (type) {
    case Types::Ink:
      growInkPot();
      break;
    case Types::Speed:
      engine().log().info("speed upgraded to lvl " + std::to_string(lvlSpeed));
      popWheels();
      break;
    case Types::Health:
      popSeat();
      break;
    default:
      break;
  }
}

void UpgradeManager::growInkPot() {
  GameHub* gc = GameHub::current.get();
  Draw* draw = gc ? gc->drawSystem.get() : nullptr;
  if (!draw) return;
  Tweens& tweens = engine().system<Tweens>();
  Slider* pot = draw->inkPot.get();
  if (pot) {
    tweens.punchScale(pot->transform(), {0.2f, 0.2f, 0}, 0.4f, 10, 1);
    // Makes room for the added ink: a maximum of 10 with a step of 2 becomes 12.
    pot->setMaxValue(pot->maxValue() + draw->inkStep);
  }
  // The ink itself grows even when no pot slider is set.
  draw->Ink(draw->ink + draw->inkStep);
  if (!pot) return;
  // The bar drops back and refills, so the larger pot is seen filling up; the slider stops the
  // tween at its new maximum.
  pot->setValue(pot->value() - draw->inkStep);
  // The slider may be destroyed during the one-second tween, so both callbacks test the reference
  // first.
  Ref<Slider> ref(pot);
  tweens
      .floatTo([ref] { return ref ? ref->value() : 0.0f; },
               [ref](float v) {
                 if (ref) ref->setValue(v);
               },
               draw->ink + draw->inkStep, 1.0f, pot)
      .setEase(Ease::InQuad);
}

void UpgradeManager::popWheels() {
  GameHub* gc = GameHub::current.get();
  Cart* cart = gc ? gc->playerCart() : nullptr;
  if (!cart) return;
  Tweens& tweens = engine().system<Tweens>();
  for (size_t i = 0; i < cart->wheels.size(); ++i) {
    Ref<Piece> wheel = cart->wheels[i];
    if (!wheel) continue;
    // Wheels pop one after another, the first after 0.25 seconds and the fourth after 1 second; an
    // empty slot keeps its place in the timing.
    tweens.delayedCall(
        static_cast<double>(i + 1) * 0.25,
        [wheel, &tweens] {
          Piece* w = wheel.get();
          if (!w) return;
          tweens.punchScale(w->transform(), kPartPunch, 0.5f, 10, 1);
          // Plays only the particle systems named SmokeWheels and leaves others under the wheel
          // alone.
          for (ParticleSystem* ps : w->gameObject().getComponentsInChildren<ParticleSystem>())
            if (ps->gameObject().name == "SmokeWheels") ps->play();
        },
        true, &wheel->gameObject());
  }
}

void UpgradeManager::popSeat() {
  GameHub* gc = GameHub::current.get();
  Cart* cart = gc ? gc->playerCart() : nullptr;
  if (!cart || !cart->seat) return;
  Ref<Piece> seat = cart->seat;
  Tweens& tweens = engine().system<Tweens>();
  // Same delay and punch as the first wheel.
  tweens.delayedCall(
      0.25,
      [seat, &tweens] {
        if (Piece* s = seat.get()) tweens.punchScale(s->transform(), kPartPunch, 0.5f, 10, 1);
      },
      true, &seat->gameObject());
}

void UpgradeManager::setInteractable(bool on) {
  for (Types type : kTypes)
    if (UpgradeButton* b = slotOf(type).button.get())
      if (Button* button = b->gameObject().getComponent<Button>()) button->setInteractable(on);
}

void UpgradeManager::AfterUpgrade(bool dontPlayAnim) {
  RefreshButtons();
  GameHub* gc = GameHub::current.get();
  if (gc) gc->Save(nullptr);
  // Passing true skips the particles and the hiding of the row; the refresh and the save happen
  // either way.
  if (!dontPlayAnim) {
    if (ParticleSystem* ps = upgradePS.get()) ps->play();
    // Either button serves to find the row, which is taken to be its parent.
    const UpgradeButton* any = btnInk ? btnInk.get() : btnOffline.get();
    Transform* row = any ? any->transform().parent() : nullptr;
    if (row) {
      Ref<GameObject> rowObject(&row->gameObject());
      // The row stays hidden for one second; the reference is tested again because the row may be
      // gone by then.
      rowObject->setActive(false);
      engine().system<Tweens>().delayedCall(
          1.0,
          [rowObject] {
            if (rowObject) rowObject->setActive(true);
          },
          true, this);
    }
  }
  if (gc && gc->uiManager) gc->uiManager->HideCannonPromo();
  setInteractable(true);
}

void UpgradeManager::describe(Fields<UpgradeManager>& f) {
  f("btnInk", &UpgradeManager::btnInk)("btnSpeed", &UpgradeManager::btnSpeed)(
      "btnHealth", &UpgradeManager::btnHealth)("btnOffline", &UpgradeManager::btnOffline)(
      "upgradePS", &UpgradeManager::upgradePS)("hpMultiplicator", &UpgradeManager::hpMultiplicator)(
      "playerHpMultiplicator", &UpgradeManager::playerHpMultiplicator)(
      "hpReductionMultiplicator", &UpgradeManager::hpReductionMultiplicator)(
      "playerHpReductionMultiplicator", &UpgradeManager::playerHpReductionMultiplicator);
}

template class ComponentT<UpgradeManager>;

}  // namespace ink
