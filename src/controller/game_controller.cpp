/*
 * Runs a round from loading the save to the reload that begins the next one. start() finds the
 * scene's other systems and loads the record; after that `State` tells what the round is doing,
 * and the cameras read it through GameHub. `loadedData` holds the win and game counts while
 * `coins` holds the live balance, and Save() builds a new record from both plus the upgrade
 * levels. The prefab methods swap the drawn cart while time stands still, or turn it into an
 * opponent.
 */
#include "controller/game_controller.h"

#include <algorithm>

#include "ads/my_ad.h"
#include "camera/camera_point.h"
#include "camera/multiple_target_camera.h"
#include "camera/perspective_switcher.h"
#include "economy/offline_earnings_view.h"
#include "economy/upgrade_manager.h"
#include "engine/base/saturating.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/animation_trigger.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/timing/tweens.h"
#include "fight/enemy_controller.h"
#include "fight/player_controller.h"
#include "fight/rider.h"
#include "game/ab_test_manager.h"
#include "game/game_layers.h"
#include "game/game_services.h"
#include "levels/level_manager.h"
#include "screens/float_tip_manager.h"
#include "screens/labels.h"
#include "screens/ui_manager.h"
#include "services/analytics_service.h"
#include "sound/audio_manager.h"
#include "vehicle/cart.h"
#include "vehicle/draw.h"
#include "vehicle/piece.h"
#include "vehicle/weapon.h"

namespace ink {

Ref<GameController> GameController::inst;

namespace {
std::string format3(const PairPlayerEnemy& e) {
  return std::to_string(e.enemyIndex) + ", " + e.enemyName + ", " + std::to_string(e.flag);
}
}  // namespace

void GameController::log(const std::string& line) {
  engine().log().info(line);
}

void GameController::awake() {
  engine().time().setTargetFrameRate(60);
  // A second controller destroys its own object and returns before touching `inst` or `current`,
  // so both stay with the first one.
  if (inst && inst.get() != this) {
    engine().destroy(gameObject());
    return;
  }
  inst = this;
  current = this;
}

void GameController::start() {
  Scene& scene = engine().activeScene();
  // Has to come before Load(), which shows the loaded balance through `uiManager`. The lines after
  // Load() depend on the win count it reads.
  uiManager = UIManager::instance;
  Load();
  // Shown with 0 or 1 wins on record, hidden from the second win on.
  if (tutorialObject) tutorialObject->setActive(loadedData.gamesWin < 2);
  drawSystem = scene.findObjectOfType<Draw>();
  levelManager = scene.findObjectOfType<LevelManager>();
  if (levelManager) levelManager->Init();
  upgradeManager = scene.findObjectOfType<UpgradeManager>();
  // Upgrades open with the first win. Until then the manager is found but not initialised, and its
  // panel stays hidden.
  if (loadedData.gamesWin > 0) {
    if (upgradeManager) upgradeManager->Init();
    if (uiManager && uiManager->upgradePanel) uiManager->upgradePanel->setActive(true);
  } else if (uiManager && uiManager->upgradePanel) {
    uiManager->upgradePanel->setActive(false);
  }
  multiCamera = scene.findObjectOfType<MultipleTargetCamera>();
  perspectiveSwitcher = scene.findObjectOfType<PerspectiveSwitcher>();
  if (uiManager) uiManager->UpdatePlayerNickWidget(loadedData.gamesWin);
  State = States::draw;
  if (AnalyticsService* a = analyticsOf(engine())) a->reportGameStarted();
}

void GameController::update() {
  if (engine().input().pointerDown() && State == States::start) StartGame();
}

std::string GameController::playerCartName() const {
  return levelManager && levelManager->player ? levelManager->player->gameObject().name : "";
}

void GameController::StartGame() {
  if (uiManager) uiManager->OnStartGame();
  State = States::play;
}

// Sets the balance, not an increment, and writes the save each time. AddCoins() ends up here too,
// so a payment is stored at once.
void GameController::Coins(int value) {
  if (uiManager) uiManager->UpdateCoinsVisual(value);
  coins = value;
  log("coins: " + std::to_string(coins));
  Save(nullptr);
}

void GameController::AddCoins(int amount) {
  Coins(saturatingAdd(coins, amount));
}

// Like Coins() but without a save. Load() uses this one: `upgradeManager` is not found yet at that
// point, and a save would store levels of 1 in place of the player's.
void GameController::SetCoins(int value) {
  if (uiManager) uiManager->UpdateCoinsVisual(value);
  coins = value;
}

void GameController::Score(int value) {
  score = value;
  if (uiManager) uiManager->UpdateScoreVisual(value);
}

// True just on the frame of a press or release that lands on the UI. With a touch present only its
// Began phase counts, so lifting a finger gives false. Pointer id -1 is passed when there is no
// touch.
bool GameController::isUIClicked() {
  Input& in = engine().input();
  if (!in.pointerDown() && !in.pointerUp()) return false;
  int pointerId = -1;
  if (in.touchCount() > 0) {
    pointerId = in.touch(0).fingerId;
    if (in.touch(0).phase != TouchPhase::Began) return false;
  }
  if (in.isPointerOverUi(pointerId)) {
    UIClicked = true;
    return true;
  }
  return false;
}

// StartFight() enables the animations of weapons marked `animatePoke` alone, while Win() and
// Lose() disable them on every weapon that has one.
void GameController::setPokeAnims(bool enabled, bool onlyAnimated) {
  for (Weapon* w : engine().activeScene().findObjectsOfType<Weapon>()) {
    if (!w->pokeAnim) continue;
    if (onlyAnimated && !w->animatePoke) continue;
    w->pokeAnim->setEnabled(enabled);
  }
}

void GameController::StartFight() {
  AudioManager::PlayEvent("fight");
  if (perspectiveSwitcher) perspectiveSwitcher->EnableSwitch();
  // The flight out shows the arena whole, its backdrop too.
  if (Camera* view = drawingCamera ? drawingCamera->getComponent<Camera>() : nullptr)
    view->setCullingMask(~0u);
  Tweens& tweens = engine().system<Tweens>();
  Ref<GameController> self(this);
  // The scene may be reloaded within these 0.7 s, so the callback tests its handle before using
  // the controller. The same holds for the second delayed call below.
  tweens.delayedCall(0.7f, [self] {
    if (self && self->drawingCamera) self->drawingCamera->setActive(false);
  });
  if (uiManager) uiManager->OnStartFight();
  if (drawSystem) drawSystem->Activate();
  if (levelManager) levelManager->OnStartFight();
  ABTestManager* ab = ABTestManager::instance.get();
  if (ab && ab->pokeyWeapons) setPokeAnims(true, true);
  tweens.delayedCall(0.7f, [self] {
    if (self && self->multiCamera) self->multiCamera->Init();
  });
}

void GameController::Win() {
  // A repeated call stops here, before the counters, the save and the analytics, so that one win
  // is not counted twice.
  if (State == States::win) return;
  State = States::win;
  AudioManager::PlayEvent("win");
  // Both counters rise before Save() and the analytics event, which therefore carry the new
  // totals.
  loadedData.gamesWin = SaveGame::oneMore(loadedData.gamesWin);
  loadedData.gamesPlayed = SaveGame::oneMore(loadedData.gamesPlayed);
  ABTestManager* ab = ABTestManager::instance.get();
  if (emojiBubble) emojiBubble->setActive(ab && ab->emojiBubble);
  if (ab && ab->pokeyWeapons) setPokeAnims(false, false);
  if (uiManager) uiManager->OnWin();
  // Passing null leaves the opponent out of the record, so the next Load() finds none to bring
  // back.
  Save(nullptr);
  if (AnalyticsService* a = analyticsOf(engine())) {
    a->reportGameFinished(true, 0);
    const std::string playerName = playerCartName();
    a->customEvent("win_event", {{"gamesplayed", loadedData.gamesPlayed},
                                 {"gameswin", loadedData.gamesWin},
                                 {"playerwin", playerName}});
  }
}

void GameController::Lose() {
  if (State == States::gameover) return;
  State = States::gameover;
  AudioManager::PlayEvent("lose");
  if (uiManager && uiManager->GameplayLayer) uiManager->GameplayLayer->setActive(false);
  // Lose() does not save by itself: the new count stays in `loadedData` until a later Save(), such
  // as the one in RestartAfterLose().
  loadedData.gamesPlayed = SaveGame::oneMore(loadedData.gamesPlayed);
  const std::string playerName = playerCartName();
  log("playerlose_" + playerName);
  if (uiManager) uiManager->OnLose();
  ABTestManager* ab = ABTestManager::instance.get();
  if (ab && ab->pokeyWeapons) setPokeAnims(false, false);
  if (AnalyticsService* a = analyticsOf(engine())) {
    a->reportGameFinished(false, 0);
    a->customEvent("lose_event", {{"gamesplayed", loadedData.gamesPlayed},
                                  {"gameswin", loadedData.gamesWin},
                                  {"playerlose", playerName}});
  }
  if (emojiBubble) emojiBubble->setActive(ab && ab->emojiBubble);
}

// Pays a base prize times the multiplier times a bonus that grows by one every ten wins. With 23
// wins, `oldMoney` off and a multiplier of 2, a is 50 and b is 3, so r is 300. The win count
// already includes the current fight if Win() ran first.
void GameController::SetExtraCoins(int multiplier) {
  const int m = multiplier;
  ABTestManager* ab = ABTestManager::instance.get();
  const int a = ab && ab->oldMoney ? 100 : 50;
  const int b = loadedData.gamesWin / 10 + 1;
  const int r = saturatingMul(saturatingMul(a, m), b);
  if (uiManager && uiManager->WinLayer) {
    if (GameObject* caption = uiManager->WinLayer->find("CoinsPanel/CoinsCaption")) {
      // Above a multiplier of 1 the caption counts one share more than is paid here. In the
      // example it shows 50 * 3 * 3 = 450, which is the 300 paid now plus a single prize of 150
      // from an earlier call with 1.
      const int shown = m <= 1 ? r : saturatingMul(saturatingMul(a, saturatingAdd(m, 1)), b);
      SetLabelText(*caption, "+" + std::to_string(shown));
    }
  }
  AddCoins(r);
}

void GameController::AllowFight() {
  if (uiManager) uiManager->AllowFight();
  HideDrawTutor();
  MyAD::HideHutui();
}

void GameController::HideDrawTutor() {
  if (tutorialObject) tutorialObject->setActive(false);
}

void GameController::ShowInterstitial() {
  log("Show interstitial");
  MyAD::OpenPlaque(MyAD::Names::Plaque_LevelWin);
}

// Loads the scene under its own name. Whatever must outlast this has to be saved first, since
// Load() replaces `loadedData` with what the store holds.
void GameController::reload() {
  engine().loadScene(engine().activeScene().name());
}

void GameController::NextLevel() {
  Save(nullptr);
  if (uiManager && uiManager->needPlaqueLevelWin) MyAD::OpenPlaque(MyAD::Names::Plaque_LevelWin);
  reload();
}

void GameController::Restart() {
  log("restart");
  reload();
}

void GameController::RestartAfterWin() {
  Restart();
}

void GameController::RestartAfterLose() {
  MyAD::OpenPlaque(MyAD::Names::Plaque_LevelFail);
  Save(nullptr);
  Restart();
}

void GameController::RestartWhilePlay() {
  MyAD::OpenPlaque(MyAD::Names::Plaque_Restart);
  Save(nullptr);
  Restart();
}

void GameController::RestartFight() {
  ABTestManager* ab = ABTestManager::instance.get();
  // The `fightUntilWin` cohort meets the same opponent again; the others go through a plain
  // restart, which stores no opponent.
  if (ab && ab->fightUntilWin) {
    RestartSameOpponent();
  } else {
    Restart();
  }
}

void GameController::RestartSameOpponent() {
  log("restart same");
  // Must precede the reload: the stored opponent is how the next Load() learns whom to bring back.
  Save(&currEnemy);
  reload();
  ShowInterstitial();
}

// Offers the same opponent again in return for a watched video. Only a full view saves and
// reloads; a video broken off or not ready leaves the round as it is.
void GameController::RewardedRestart() {
  log("RewardedRestart requested");
  // The video answers in a later frame, possibly after this scene is gone.
  Ref<GameController> self(this);
  MyAD::ReadyThenOpenVideo(
      MyAD::Names::Video_LevelFail,
      [self](bool watched) {
        GameController* gc = self.get();
        if (!gc) return;
        if (watched) {
          gc->log("RewardedRestart");
          gc->Save(&gc->currEnemy);
          gc->reload();
        } else {
          gc->log("RewardedRestart failed");
        }
      },
      [self] {
        FloatTipManager::Show("视频未准备好", 1.0f);
        if (self) self->log("RewardedRestart N/A");
      });
}

// Unlike RewardedRestart(), the reload after the video is not preceded by a save of `currEnemy`,
// so the present opponent is not written to the record here.
void GameController::RestartSkipOpponent() {
  if (!MyAD::IsVideoReady(MyAD::Names::Video_LevelFail, true)) {
    log("RewardedRestart N/A");
    return;
  }
  Ref<GameController> self(this);
  MyAD::OpenVideo(MyAD::Names::Video_LevelFail, [self](bool watched) {
    GameController* gc = self.get();
    if (!gc) return;
    if (watched) {
      gc->log("Restart skip");
      if (AnalyticsService* a = analyticsOf(gc->engine()))
        a->customEvent("rvWatched", {{"type", std::string("skipOpponent")}});
      gc->reload();
    } else {
      gc->log("Restart skip failed");
    }
  });
}

void GameController::ShowCohorts() {
  if (AnalyticsService* a = analyticsOf(engine())) a->showCohortMenu();
}

// Ends in one of three ways. Text that reads gives a record, with unreadable or out-of-range
// values repaired. Text that does not read, or a value of another type, starts as a first launch
// after the original is set aside. An empty or absent value is a first launch with no warning.
void GameController::Load() {
  KeyValueStore& store = engine().store();
  const std::string text = store.getString(kSaveKey, "");
  std::optional<SaveGame> record;
  std::vector<std::string> problems;
  std::string original;  // what a repair keeps aside
  // Tested before the text itself, so that a value stored under another type is reported and kept
  // instead of passing for an empty save.
  if (const std::string_view type = store.typeOf(kSaveKey); !type.empty() && type != "string") {
    original = store.storedForm(kSaveKey);
    problems.push_back("stored as " + original + ", not as text");
  } else if (!text.empty()) {
    original = text;
    SaveGame read;
    if (json::readLeniently(text, read, problems)) {
      // Values brought back into range count as problems too, so such a save is also copied aside
      // although its record is used.
      for (std::string& change : read.keepInRange())
        problems.push_back(std::move(change));
      record = std::move(read);
    }
  }
  if (!problems.empty()) {
    // Keep the original where a later save cannot overwrite it.
    std::string message = "saved game \"" + std::string(kSaveKey) + "\": ";
    for (size_t i = 0; i < problems.size(); ++i)
      message += (i ? "; " : "") + problems[i];
    message += record ? "; the values that do not read take their construction values, the "
                        "others are kept"
                      : "; starting as a first launch";
    engine().log().warning(message + "; the whole text kept as \"" + kSaveKey + ".corrupt\"");
    store.setString(std::string(kSaveKey) + ".corrupt", original);
    store.save();
  }
  log("=============loaded; gamesPlayed: " + text);
  std::string summary;
  if (record) {
    loadedData = std::move(*record);
    SetCoins(loadedData.Coins);
    // An index of -1 means no opponent. Dropping it here lets later code take a filled `enemyData`
    // as a real one.
    if (loadedData.enemyData && loadedData.enemyData->enemyIndex == -1)
      loadedData.enemyData.reset();
    if (loadedData.enemyData) log("loading saved oppenent: " + format3(*loadedData.enemyData));
    summary = "loaded; gamesPlayed: ";
  } else {
    loadedData = SaveGame{};
    SetCoins(INIT_COINS);
    summary = "first launch, gamesPlayed: ";
  }
  log(summary + std::to_string(loadedData.gamesPlayed) +
      ", gamesWin: " + std::to_string(loadedData.gamesWin));
  // Listeners run with the record and the balance in place but `dataLoaded` still false. The
  // offline earnings check comes after the flag is set.
  if (!onDataLoaded.empty()) onDataLoaded.invoke();
  dataLoaded = true;
  if (OfflineEarningsView* v = OfflineEarningsView::inst.get()) v->CheckGetEarn();
}

// Builds the record anew instead of editing the stored one, so a field not copied here falls back
// to its default. A new field of SaveGame therefore needs a line here to survive a save. The
// balance comes from `coins`, not from `loadedData.Coins`, which is as old as the last load.
void GameController::Save(const PairPlayerEnemy* enemyData) {
  SaveGame r;
  r.Coins = coins;
  r.muted = loadedData.muted;
  r.gamesPlayed = loadedData.gamesPlayed;
  r.gamesWin = loadedData.gamesWin;
  // The upgrade manager's levels as they stand (1 each before its Init); none in the scene
  // leaves the record's own 1s.
  if (const UpgradeManager* um = upgradeManager.get()) {
    r.lvlInk = um->lvlInk;
    r.lvlSpeed = um->lvlSpeed;
    r.lvlHealth = um->lvlHealth;
    r.lvlOffline = um->lvlOffline;
  }
  // The argument only decides whether an opponent is stored; the values are taken from
  // `currEnemy`, which is also what the callers here point to.
  if (enemyData) {
    r.enemyData = currEnemy;
    log("saving oppenent: " + format3(currEnemy));
  }
  log("save gamesPlayed: " + std::to_string(r.gamesPlayed) +
      ", gamesWin: " + std::to_string(r.gamesWin));
  const std::string text = json::dump(r);
  KeyValueStore& store = engine().store();
  store.setString(kSaveKey, text);
  store.save();
  log("============ Save; gamesPlayed: " + text);
}

// Freezes game time and removes the old cart. AfterPutPrefab() has to follow, because it sets the
// time scale back to 1.
void GameController::BeforePutPrefab() {
  engine().time().setTimeScale(0);
  if (drawSystem && drawSystem->cart) engine().destroy(drawSystem->cart->gameObject());
}

void GameController::AfterPutPrefab() {
  // Time resumes even when no cart was put in place, or the game stays frozen.
  engine().time().setTimeScale(1);
  if (!drawSystem || !drawSystem->cart) return;
  drawSystem->cart->transform().setPosition({-2, 0, 0});
  drawSystem->Init();
  if (levelManager) {
    // The level's player must be the new cart before the camera rig is set up: CameraPoint::Init()
    // takes the seats from `player` and `enemy` at the moment it is called.
    levelManager->player = drawSystem->cart;
    if (CameraPoint* cp = engine().activeScene().findObjectOfType<CameraPoint>()) {
      cp->player = levelManager->player;
      cp->enemy = levelManager->enemy;
      cp->Init();
    }
  }
}

// Turns the drawn cart into an opponent: mirrored along x, repainted with the enemy material,
// moved to the enemy layers and given an EnemyController in place of the player's. Parts that are
// not found are skipped one by one.
void GameController::PostprocessPrefab() {
  Cart* cart = drawSystem ? drawSystem->cart.get() : nullptr;
  if (!cart) return;
  const std::shared_ptr<Material> material =
      levelManager ? levelManager->enemyMaterial : std::shared_ptr<Material>();
  auto paint = [&](GameObject* go) {
    if (!go) return;
    if (MeshRenderer* mr = go->getComponentInChildren<MeshRenderer>())
      mr->setSharedMaterial(material);
  };
  auto makeKinematic = [](Piece& p) {
    if (Rigidbody2D* rb = p.gameObject().getComponent<Rigidbody2D>()) rb->setKinematic(true);
  };
  GameObject& root = cart->gameObject();
  root.transform().setLocalScale({-1, 1, 1});
  // Runs over all pieces first; the wheel and weapon loops below then move theirs on to
  // EnemyWeaponLayer. In the reverse order this loop would undo that.
  for (Piece* p : root.getComponentsInChildren<Piece>())
    p->gameObject().setLayer(GameLayers::EnemyLayer);
  for (const Ref<Piece>& p : cart->pieces)
    paint(p ? &p->gameObject() : nullptr);
  if (Piece* seat = cart->seat.get()) {
    makeKinematic(*seat);
    if (Rider* rider = seat->gameObject().getComponent<Rider>()) rider->isEnemy = true;
    seat->gameObject().setTag("Player");
    for (const char* path : {"GameObject/Cube", "GameObject/Cube (1)"})
      if (GameObject* part = seat->gameObject().find(path))
        if (MeshRenderer* mr = part->getComponent<MeshRenderer>()) mr->setSharedMaterial(material);
  }
  for (const Ref<Piece>& w : cart->wheels) {
    if (!w) continue;
    makeKinematic(*w);
    w->gameObject().setLayer(GameLayers::EnemyWeaponLayer);
    if (GameObject* tire = w->gameObject().find("wheel2/Cylinder.001"))
      if (MeshRenderer* mr = tire->getComponent<MeshRenderer>()) mr->setSharedMaterial(material);
  }
  for (const Ref<Piece>& w : cart->weapons) {
    if (!w) continue;
    makeKinematic(*w);
    w->gameObject().setLayer(GameLayers::EnemyWeaponLayer);
    w->gameObject().setTag("PlayerSpear");
  }
  root.addComponent<EnemyController>();
  if (PlayerController* pc = root.getComponent<PlayerController>()) root.removeComponent(*pc);
}

void GameController::describe(Fields<GameController>& f) {
  f("rankColors", &GameController::rankColors)("tutorialObject", &GameController::tutorialObject)(
      "emojiBubble", &GameController::emojiBubble)("drawingCamera", &GameController::drawingCamera);
}

template class ComponentT<GameController, GameHub>;

}  // namespace ink

namespace ink {

// Returns a copy of the levels and multipliers, so later upgrades do not show in it. The values
// are matched by position and must keep the order of UpgradeState's members. An empty result means
// that there is no upgrade manager, which differs from levels of 1.
std::optional<UpgradeState> GameController::upgrades() const {
  const UpgradeManager* um = upgradeManager.get();
  if (!um) return std::nullopt;
  return UpgradeState{um->lvlInk,
                      um->lvlSpeed,
                      um->lvlHealth,
                      um->lvlOffline,
                      um->hpMultiplicator,
                      um->playerHpMultiplicator,
                      um->hpReductionMultiplicator,
                      um->playerHpReductionMultiplicator};
}

// Null until start() has found the level manager, or while it has no player cart.
// MultipleTargetCamera::Init() relies on this and skips a null cart.
Cart* GameController::playerCart() const {
  return levelManager ? levelManager->player.get() : nullptr;
}

Cart* GameController::enemyCart() const {
  return levelManager ? levelManager->enemy.get() : nullptr;
}

const GameObject* GameController::coinTemplate() const {
  return levelManager ? levelManager->coin.get() : nullptr;
}

}  // namespace ink
