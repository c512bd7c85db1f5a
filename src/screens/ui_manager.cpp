/*
 * Switches the screen layers and their buttons as a fight moves from drawing through play to a win
 * or a loss. The game calls the On... methods; delays run as coroutines or delayed calls on this
 * component, so the result screens appear some time after the event. Video buttons follow what
 * MyAD reports as ready, and rewards are granted in the callbacks once a video was watched. Game
 * data comes from the current GameHub, which is checked for null before use, as are the scene
 * objects.
 */
#include "screens/ui_manager.h"

#include <algorithm>

#include "ads/my_ad.h"
#include "engine/base/saturating.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/render/animation_trigger.h"
#include "engine/timing/tweens.h"
#include "game/game_data.h"
#include "game/game_hub.h"
#include "game/game_services.h"
#include "screens/language.h"
#include "services/analytics_service.h"
#include "services/publisher_service.h"
#include "sound/audio_manager.h"

namespace ink {
namespace {

// Empty refs are skipped, so callers can name objects that a scene may lack.
void show(const Ref<GameObject>& o, bool visible) {
  if (GameObject* g = o.get()) g->setActive(visible);
}

// "{0}" with the number, in a colour.
void setColoured(RichText* label, int number, Color c) {
  if (!label) return;
  label->setText(std::to_string(number));
  label->setColor(c);
}

}  // namespace

Ref<UIManager> UIManager::instance;

void UIManager::describe(Fields<UIManager>& f) {
  describeGroup<DrawScreenObjects>(f);
  describeGroup<FightScreenObjects>(f);
  describeGroup<WelcomeScreenObjects>(f);
  describeGroup<WinScreenObjects>(f);
  describeGroup<LoseScreenObjects>(f);
  describeGroup<SettingsScreenObjects>(f);
  describeGroup<OfflineScreenObjects>(f);
  describeGroup<ExitScreenObjects>(f);
  f("cannonPromoShown", &UIManager::cannonPromoShown)(
      "needPlaqueLevelWin", &UIManager::needPlaqueLevelWin)("DELAY_FOR_BACK_KEY",
                                                            &UIManager::DELAY_FOR_BACK_KEY);
}

int UIManager::RankValue(int wins) {
  // Integer division drops the last digit: 47 wins give 40, 325 give 310, and a negative count
  // gives 0.
  return std::min(std::max(wins, 0) / 10 * 10, 310);
}

Color UIManager::RankColor(int wins) {
  GameHub* gc = GameHub::current.get();
  // White stands in when there is no hub or no colour list.
  if (!gc || gc->rankColors.empty()) return {1, 1, 1, 1};
  // One colour covers 40 wins, so 85 wins use entry 2. From 310 on the entry stays 7, and the next
  // line limits it to the last colour of a shorter list.
  const size_t entry = wins >= 310 ? 7 : static_cast<size_t>(std::max(wins, 0) / 40);
  return gc->rankColors[std::min(entry, gc->rankColors.size() - 1)];
}

void UIManager::awake() {
  // One pointer is all the game tracks; the engine's input has no second touch to switch off.
  if (instance && instance.get() != this) {
    // A second manager removes itself and leaves instance pointing at the first.
    engine().destroy(gameObject());
    return;
  }
  instance = this;
}

bool UIManager::videoOffer(const char* placement) const {
  // enterFlag stays false for the first manager ever started on a save, so that one makes no
  // offers through this method.
  return enterFlag && MyAD::IsVideoReady(placement, false);
}

void UIManager::start() {
  if (GameHub* gc = GameHub::current.get()) {
    // The save may be ready already or still loading; in the second case the step waits for the
    // hub's event. The captured ref keeps the callback from using a manager that no longer exists.
    if (gc->dataLoaded) {
      onDataLoadedStep();
    } else {
      Ref<UIManager> self(this);
      gc->onDataLoaded.add([self] {
        if (self) self->onDataLoadedStep();
      });
    }
  }
  PublisherService* sdk = publisherOf(engine());
  show(btnMoreGame, sdk && sdk->hasMoreGames());
  // Read before it is stored as true below, and before the two offers that depend on it. Swapping
  // the read and the write would lose the first-run case.
  enterFlag = GameData::GetBool("enterFlag", false);
  show(btnResetRV, videoOffer(MyAD::Names::Video_Reset));
  show(btnRVCannon, videoOffer(MyAD::Names::Video_AddCannon));
  GameData::SetBool("enterFlag", true);
  engine().system<Scheduler>().start(*this, &UIManager::refreshBtnResetRV);

  show(OfflineEarnLayer, true);
  show(ExitLayer, false);
  show(GameoverLayer, false);
  show(GameplayLayer, false);
  show(WelcomeLayer, false);
  show(WinLayer, false);
  show(DrawLayer, true);
  show(SettingsLayer, false);
  show(draw_fightBtn, false);
  show(draw_restartBtn, false);

  MyAD::OpenBanner();
  MyAD::ShowHutui();
  engine().system<Tweens>().delayedCall(
      3,
      [this] {
        if (PublisherService* p = publisherOf(engine())) p->handleBackKey();
      },
      true, this);
  AnalyticsService* analytics = analyticsOf(engine());
  if (analytics && analytics->cohortName() == "rv_OnlyCannon")
    for (const auto& b : draw_RVButtons)
      show(b, true);
}

void UIManager::onDataLoadedStep() {
  GameHub* gc = GameHub::current.get();
  // The banners are only ever switched on here, and only once the number of wins is known.
  if (gc && SaveGame::isBossFight(gc->loadedData.gamesWin)) {
    show(draw_bossBanner, true);
    show(play_bossBanner, true);
  }
}

Sequence UIManager::refreshBtnResetRV() {
  // Runs without end, because a video can become ready or run out at any time. It counts real
  // seconds, so the game's time scale does not matter.
  while (true) {
    show(btnResetRV, videoOffer(MyAD::Names::Video_Reset));
    co_await waitRealSeconds(10);
  }
}

void UIManager::whileDrawing() {
  show(draw_restartBtn, true);
  show(upgradePanel, false);
  MyAD::HideHutui();
}

void UIManager::AllowFight() {
  show(draw_fightBtn, true);
  show(draw_restartBtn, true);
  show(upgradePanel, false);
}

// Goes back to the state before a drawing is usable: the fight and restart buttons hide, and the
// cannon offer is checked afresh.
void UIManager::DisallowFight() {
  show(draw_fightBtn, false);
  show(draw_restartBtn, false);
  show(btnRVCannon, videoOffer(MyAD::Names::Video_AddCannon));
  HideCannonPromo();
  GameHub* gc = GameHub::current.get();
  // Upgrades appear only after a first win, and not while the save is still loading.
  show(upgradePanel, gc && gc->dataLoaded && gc->loadedData.gamesWin > 0);
}

void UIManager::HideCannonPromo() {
  show(draw_cannonPromo, false);
}

void UIManager::OnStartFight() {
  show(DrawLayer, false);
  show(WelcomeLayer, true);
  show(GameplayLayer, true);
  show(play_restartBtn, false);
  // The restart button comes 15 seconds into the fight, and only if the fight's layer is still
  // showing by then.
  engine().system<Tweens>().delayedCall(
      15,
      [this] {
        if (GameplayLayer && play_restartBtn && GameplayLayer->activeSelf())
          play_restartBtn->setActive(true);
      },
      true, this);
}

void UIManager::OnStartGame() {
  show(WelcomeLayer, false);
  show(GameplayLayer, true);
}

void UIManager::OnWin() {
  // Set again for each win; TripleCoinCallback clears it when the player has watched the video.
  needPlaqueLevelWin = true;
  engine().system<Scheduler>().start(*this, &UIManager::WaitAndShowWin);
}

Sequence UIManager::WaitAndShowWin() {
  GameHub* gc = GameHub::current.get();
  // The number of wins is taken before the wait, so the whole screen describes the same count.
  const int g = gc ? gc->loadedData.gamesWin : 0;
  co_await waitSeconds(1);
  show(WinLayer, true);
  show(GameplayLayer, false);
  // The slider follows the last digit less one: 13 wins give 2.
  if (win_progressBarSlider) win_progressBarSlider->setValue(static_cast<float>(g % 10 - 1));
  show(win_rankUp, false);
  // Each full ten is a new rank. The icon and text are prepared now, while win_rankUp is hidden,
  // and the object is revealed 0.9 seconds later, after the bar's animation has started.
  if (g % 10 == 0) {
    if (progressBar)
      if (auto* anim = progressBar->getComponent<AnimationTrigger>()) anim->play("Popup");
    engine().system<Tweens>().delayedCall(
        0.9, [this] { show(win_rankUp, true); }, true, this);
    if (win_rankUp)
      if (GameObject* icon = win_rankUp->find("Icon/" + std::to_string(RankValue(g))))
        icon->setActive(true);
    // The text goes on counting in tens beyond 310, while the icon stops there.
    setColoured(win_rankText.get(), g / 10 * 10, RankColor(g));
  }
  // The plain win sets 1; a watched video later replaces it with 2 in TripleCoinCallback.
  if (gc) gc->SetExtraCoins(1);
  DisplayWinRVButtons();
  if (progressBar) {
    // The bar spans the current ten. With 23 wins its ends read 20 and 30, coloured for 23 and 33
    // wins, and the icons are 20 on the left and 30 on the right.
    const int first = g - g % 10;
    if (GameObject* o = progressBar->find("FirstLevel"))
      setColoured(o->getComponent<RichText>(), first, RankColor(g));
    if (GameObject* o = progressBar->find("LastLevel"))
      setColoured(o->getComponent<RichText>(), first + 10, RankColor(g + 10));
    if (GameObject* o = progressBar->find("Ranks/Left/" + std::to_string(RankValue(g))))
      o->setActive(true);
    // Limits the right icon to the highest rank: 305 and 320 wins both give 310.
    const int right = g + 10 >= 310 ? 310 : first + 10;
    if (GameObject* o = progressBar->find("Ranks/Right/" + std::to_string(right)))
      o->setActive(true);
  }
}

void UIManager::DisplayWinRVButtons() {
  // Exactly one of the two is shown, so the player can go on even when no video is ready.
  const bool ready = MyAD::IsVideoReady(MyAD::Names::Video_LevelWin, false);
  show(win_RvButtons, ready);
  show(win_NextButton, !ready);
}

void UIManager::TripleCoinRV() {
  Ref<UIManager> self(this);
  MyAD::OpenVideo(MyAD::Names::Video_LevelWin, [self](bool watched) {
    if (self) self->TripleCoinCallback(watched);
  });
}

void UIManager::TripleCoinCallback(bool rvWatched) {
  // A video that was not watched changes nothing, so the offer stays on screen.
  if (!rvWatched) return;
  needPlaqueLevelWin = false;
  if (GameHub* gc = GameHub::current.get()) gc->SetExtraCoins(2);
  AudioManager::PlayEvent("coin");
  show(win_tripleCoinParticles, true);
  show(win_RvButtons, false);
  if (AnalyticsService* a = analyticsOf(engine()))
    a->customEvent("rvWatched", {{"type", std::string("tripleCoinWin")}});
  // DisplayWinRVButtons hid the next button in favour of the offer; it returns after a delay that
  // leaves time for the coin effect.
  engine().system<Scheduler>().start(*this, &UIManager::WaitAndShowNext);
}

Sequence UIManager::WaitAndShowNext() {
  co_await waitSeconds(1.5);
  show(win_NextButton, true);
}

void UIManager::OnLose() {
  engine().system<Scheduler>().start(*this, &UIManager::WaintAndShowLose);
}

Sequence UIManager::WaintAndShowLose() {
  co_await waitSeconds(2);
  show(GameoverLayer, true);
  show(over_centeredRestartBtn, false);
  show(over_centeredRewardedRestartBtn, false);
  // Readiness is asked once, after the wait, and decides the whole layout. With a video, the
  // rewarded restart and skip buttons show, and the plain restart follows 3 seconds later. Without
  // one, the centred restart shows at once.
  const bool v = MyAD::IsVideoReady(MyAD::Names::Video_LevelFail, false);
  show(over_rewardedRestartBtn, v);
  show(over_restartBtn, false);
  show(over_centeredRestartBtn, !v);
  show(over_skipBtn, v);
  if (v)
    engine().system<Tweens>().delayedCall(
        3, [this] { show(over_restartBtn, true); }, true, this);
}

void UIManager::ResetRV() {
  Ref<UIManager> self(this);
  MyAD::OpenVideo(MyAD::Names::Video_Reset, [self](bool watched) {
    // Restarts only after a watched video, and only if this manager still exists.
    if (!watched || !self) return;
    if (GameHub* gc = GameHub::current.get()) gc->Restart();
    if (AnalyticsService* a = analyticsOf(self->engine()))
      a->customEvent("rvWatched", {{"type", std::string("reroll")}});
  });
}

void UIManager::ShowSettings() {
  show(SettingsLayer, true);
  // Both switches are set from the real settings on each opening, since a SwitchBtn starts off
  // whatever the settings say.
  if (btnSwitchSound) btnSwitchSound->setIsOn(AudioManager::soundEnable());
  if (btnSwitchLanguage) btnSwitchLanguage->setIsOn(shownLanguage(engine()) == Language::English);
}

void UIManager::HideSettings() {
  show(SettingsLayer, false);
}

void UIManager::SetSoundSwitch() {
  if (!btnSwitchSound) return;
  // Flips the switch first and then reads it back, so the sound setting follows what the switch
  // shows.
  btnSwitchSound->setIsOn(!btnSwitchSound->isOn());
  AudioManager::setSoundEnable(btnSwitchSound->isOn());
}

void UIManager::SwitchLanguage() {
  // The next language comes from the captions, not from the switch, so it works without a switch
  // in the scene.
  const Language next =
      shownLanguage(engine()) == Language::English ? Language::Chinese : Language::English;
  chooseLanguage(engine(), next);
  if (btnSwitchLanguage) btnSwitchLanguage->setIsOn(next == Language::English);
}

void UIManager::OpenPrivacy() {
  if (PublisherService* p = publisherOf(engine())) p->showPrivacy();
}

void UIManager::update() {
  delayTimeForBackKey += engine().time().deltaTime();
  // A press that comes too early is dropped without restarting the timer, so repeated presses
  // cannot postpone the next one that counts.
  if (!engine().input().keyDown(Key::Escape) || delayTimeForBackKey < DELAY_FOR_BACK_KEY) return;
  delayTimeForBackKey = 0;
  PublisherService* sdk = publisherOf(engine());
  // The publisher's own exit dialog takes precedence over the game's exit layer.
  if (sdk && sdk->hasExitDialog()) {
    sdk->showExitDialog();
    return;
  }
  // With the layer already open, a further press is only logged, so no second exit ad is
  // requested.
  if (ExitLayer && ExitLayer->activeSelf()) {
    engine().log().info("Exit win opened");
    return;
  }
  // These two ads are closed before the exit layer and its own ad open.
  if (sdk) {
    sdk->closeAd(MyAD::Names::Yuansheng);
    sdk->closeAd(MyAD::Names::LoadMsg);
  }
  show(ExitLayer, true);
  MyAD::OpenPlaque(MyAD::Names::Plaque_Exit);
}

void UIManager::onClickExitGameBtn() {
  if (PublisherService* p = publisherOf(engine())) p->quitApplication();
}

void UIManager::onCancelExitGameBtn() {
  show(ExitLayer, false);
}

void UIManager::onClickMoreGame() {
  if (PublisherService* p = publisherOf(engine())) p->showMoreGames();
}

void UIManager::UpdateScoreVisual(int amount) {
  if (!scoreText) return;
  scoreText->setText(std::to_string(amount));
  // The label waits hidden until a score is first written.
  scoreText->gameObject().setActive(true);
}

void UIManager::UpdateCoinsVisual(int amount) {
  if (DrawLayer && draw_moneyCaption) draw_moneyCaption->setText(std::to_string(amount));
  if (GameplayLayer && play_moneyCaption) play_moneyCaption->setText(std::to_string(amount));
  GameHub* gc = GameHub::current.get();
  // The hub's present coins are the starting point of the roll towards amount.
  const int current = gc ? gc->Coins() : 0;
  // Gains of up to 10 are not animated: from 100 coins, 110 returns here and 111 rolls over 4
  // seconds. The saturating sum keeps the comparison right near the largest int.
  if (!WinLayer || saturatingAdd(current, 10) >= amount) return;
  // Each roll drives its own buffer; a later roll does not stop an earlier one.
  auto buffer = std::make_shared<int>(current);
  // Copied so that the update callback needs only its own captures, and checks the label before
  // each write.
  Ref<RichText> caption = win_moneyCaption;
  engine()
      .system<Tweens>()
      .intTo([buffer] { return *buffer; }, [buffer](int v) { *buffer = v; }, amount, 4, this)
      .onUpdate([buffer, caption] {
        if (caption) caption->setText(std::to_string(*buffer));
      });
}

void UIManager::UpdatePlayerNickWidget(int gamesWin) {
  // The icon is chosen by rank but the text gives the exact count: 47 wins light icon 40 and read
  // 47.
  if (GameplayLayer)
    if (GameObject* icon =
            GameplayLayer->find("PlayerNickWidget/Rank/" + std::to_string(RankValue(gamesWin))))
      icon->setActive(true);
  setColoured(play_rankText.get(), gamesWin, RankColor(gamesWin));
}

void UIManager::SetEnemyWidget(const std::string& name, int /*flag*/) {
  if (play_enemyNick) play_enemyNick->setText(name);
  // Every flag is hidden whatever the second argument is.
  for (const auto& f : play_enemyFlags)
    show(f, false);
}

template class ComponentT<UIManager>;

}  // namespace ink
