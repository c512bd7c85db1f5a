#pragma once

#include <string>
#include <vector>

#include "ads/ad_slot.h"
#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/timing/sequence.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "screens/switch_btn.h"

namespace ink {

/// The screen layers of one fight and their buttons: which layer shows when, the video offers,
/// the win and lose screens, settings, the back key. It changes the game only through the
/// controller's operations.
class UIManager : public ComponentT<UIManager> {
 public:
  static constexpr const char* kTypeName = "UIManager";
  static void describe(Fields<UIManager>& f);
  static Ref<UIManager> instance;

  /// Rank value of a number of wins: rounded down to tens, at most 310.
  static int RankValue(int wins);
  /// Colour of the rank of a number of wins, from the controller's rankColors.
  static Color RankColor(int wins);

  Ref<GameObject> btnRVCannon;
  Ref<GameObject> btnResetRV;
  Ref<GameObject> btnMoreGame;
  Ref<GameObject> GameoverLayer;
  Ref<GameObject> GameplayLayer;
  Ref<GameObject> WelcomeLayer;
  Ref<GameObject> WinLayer;
  Ref<GameObject> DrawLayer;
  Ref<GameObject> SettingsLayer;
  Ref<GameObject> OfflineEarnLayer;
  Ref<GameObject> ExitLayer;
  Ref<MyLoadMsgAd> exit_LoadMsgAd;  // the message-ad slots open and close with their layers
  Ref<Text> scoreText;
  Ref<GameObject> progressBar;
  Ref<GameObject> draw_fightBtn;
  Ref<GameObject> draw_restartBtn;
  std::vector<Ref<GameObject>> draw_RVButtons;
  Ref<RichText> draw_moneyCaption;
  Ref<GameObject> upgradePanel;
  Ref<GameObject> draw_bossBanner;
  Ref<GameObject> draw_cannonPromo;
  Ref<GameObject> win_tripleCoinParticles;
  Ref<GameObject> win_NextButton;
  Ref<GameObject> win_RvButtons;
  Ref<Slider> win_progressBarSlider;
  Ref<GameObject> win_rankUp;
  Ref<RichText> win_rankText;
  Ref<RichText> win_moneyCaption;
  Ref<MyLoadMsgAd> win_LoadMsgAd;
  Ref<GameObject> settings_GDPRBtn;
  Ref<SwitchBtn> btnSwitchSound;
  Ref<MyLoadMsgAd> settings_LoadMsgAd;
  Ref<GameObject> play_restartBtn;
  Ref<RichText> play_rankText;
  Ref<Text> play_enemyNick;
  std::vector<Ref<GameObject>> play_enemyFlags;
  Ref<RichText> play_moneyCaption;
  Ref<GameObject> play_bossBanner;
  Ref<GameObject> over_rewardedRestartBtn;
  Ref<GameObject> over_restartBtn;
  Ref<GameObject> over_centeredRestartBtn;
  Ref<GameObject> over_centeredRewardedRestartBtn;
  /// Lose screen: a video, then a new opponent; offered only while that video is ready.
  Ref<GameObject> over_skipBtn;
  Ref<MyLoadMsgAd> over_LoadMsgAd;
  bool cannonPromoShown = false;
  bool enterFlag = false;
  bool needPlaqueLevelWin = true;
  /// Seconds after the last back key that counted (or the start) before another counts.
  float DELAY_FOR_BACK_KEY = 1;
  /// Seconds since the last back key that counted.
  float delayTimeForBackKey = 0;

  // Told by the rest of the game.
  void OnStartFight();
  void OnStartGame();
  void OnWin();
  void OnLose();
  void whileDrawing();
  void AllowFight();
  void DisallowFight();
  void HideCannonPromo();
  void DisplayWinRVButtons();

  // Bound to controls.
  void ResetRV();
  void TripleCoinRV();
  void ShowSettings();
  void HideSettings();
  void SetSoundSwitch();
  void OpenPrivacy();
  void onClickExitGameBtn();
  void onCancelExitGameBtn();
  void onClickMoreGame();

  // The heads-up widgets.
  void UpdateScoreVisual(int amount);
  void UpdateCoinsVisual(int amount);
  void UpdatePlayerNickWidget(int gamesWin);
  void SetEnemyWidget(const std::string& name, int flag);

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void onDataLoadedStep();
  void TripleCoinCallback(bool rvWatched);
  Sequence refreshBtnResetRV();
  Sequence WaitAndShowWin();
  Sequence WaitAndShowNext();
  Sequence WaintAndShowLose();
  bool videoOffer(const char* placement) const;
};

}  // namespace ink
