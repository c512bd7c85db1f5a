#pragma once

#include <optional>
#include <vector>

#include "economy/upgrade_button.h"
#include "engine/core/component_t.h"
#include "engine/render/particle_system.h"
#include "engine/timing/sequence.h"
#include "game/save_game.h"

namespace ink {

/// Keeps the four upgrade levels and their prices, and sells a level for coins, or for a
/// rewarded video when the player cannot afford it.
class UpgradeManager : public ComponentT<UpgradeManager> {
 public:
  static constexpr const char* kTypeName = "UpgradeManager";
  static void describe(Fields<UpgradeManager>& f);

  /// The last level: the table's last price buys it, and nothing is sold past it.
  static constexpr int kMaxLevel = SaveGame::kLastLevel;
  /// Entries of each price table: levels 1 to kPriceEntries have a price.
  static constexpr int kPriceEntries = kMaxLevel - 1;

  Ref<UpgradeButton> btnInk;
  Ref<UpgradeButton> btnSpeed;
  Ref<UpgradeButton> btnHealth;
  Ref<UpgradeButton> btnOffline;
  Ref<ParticleSystem> upgradePS;
  int lvlInk = 1;
  int lvlSpeed = 1;
  int lvlHealth = 1;
  int lvlOffline = 1;
  /// Entry L - 1 is the price of going from level L to L + 1; all 0 until Init.
  std::vector<int> pricesInk = std::vector<int>(kPriceEntries, 0);
  std::vector<int> pricesSpeed = std::vector<int>(kPriceEntries, 0);
  std::vector<int> pricesHealth = std::vector<int>(kPriceEntries, 0);
  std::vector<int> pricesOffline = std::vector<int>(kPriceEntries, 0);
  int hpMultiplicator = 25;
  int playerHpMultiplicator = 5;
  int hpReductionMultiplicator = 10;
  int playerHpReductionMultiplicator = 5;

  /// Fills the price tables, takes the levels from the loaded saved game and keeps the buttons
  /// current.
  void Init();
  void UpgradeInk();
  void UpgradeSpeed();
  void UpgradeHealth();
  void UpgradeOffline();
  /// The common end of a purchase: refresh, save, and unless dontPlayAnim the burst and the row
  /// hidden for a second.
  void AfterUpgrade(bool dontPlayAnim);
  void RefreshButtons();

 private:
  /// One purchase step of a type; a watched video pays the price and calls it again.
  void upgrade(UpgradeButton::Types type);
  /// What one type of upgrade keeps here, and its analytics event.
  struct Slot {
    int& level;
    std::vector<int>& prices;
    Ref<UpgradeButton>& button;
    const char* event;
  };
  Slot slotOf(UpgradeButton::Types type);
  /// The price of the next level, in coins; none at the last level.
  std::optional<int> priceOf(UpgradeButton::Types type);
  void setInteractable(bool on);
  void applyEffect(UpgradeButton::Types type);
  void growInkPot();
  void popWheels();
  void popSeat();
  Sequence refreshUpdgradeBtns();
};

}  // namespace ink
