#pragma once

#include <cstddef>
#include <string>
#include <tuple>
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

/// One member of a screen's objects with the name it is stored and looked up under.
template <class Group, class M>
struct NamedMember {
  const char* name;
  M Group::*member;
};
// Spelled out for compilers without deduction for aggregates (the browser build's).
template <class Group, class M>
NamedMember(const char*, M Group::*) -> NamedMember<Group, M>;

namespace detail {
// Deduces only from a member of Group: a member of another group in the list does not compile.
template <class Group, class M>
constexpr std::size_t memberSize(const NamedMember<Group, M>&) {
  return sizeof(M);
}
}  // namespace detail

/// Adds every member of a group (a struct whose static `members()` lists them all, in order) to
/// the description of T, a type that derives from the group.
template <class Group, class T>
void describeGroup(Fields<T>& f) {
  constexpr auto table = Group::members();
  // A member missing from the list would be skipped by templates and copies: the listed
  // members must fill the whole group.
  constexpr std::size_t listed = std::apply(
      [](auto... m) { return (detail::memberSize<Group>(m) + ... + std::size_t{0}); }, table);
  static_assert(listed == sizeof(Group), "a member of the group is not in its members()");
  std::apply([&](auto... m) { (f(m.name, m.member), ...); }, table);
}

// The objects of each screen, each named as the scene object it holds (the game screens'
// builder makes them; README lists them).

/// The drawing screen.
struct DrawScreenObjects {
  Ref<GameObject> DrawLayer;
  Ref<RichText> draw_moneyCaption;
  Ref<GameObject> btnMoreGame;
  Ref<GameObject> draw_bossBanner;
  Ref<GameObject> btnResetRV;
  Ref<GameObject> btnRVCannon;
  /// The video offers that the rv_OnlyCannon cohort shows from the start.
  std::vector<Ref<GameObject>> draw_RVButtons;
  Ref<GameObject> draw_cannonPromo;
  Ref<GameObject> upgradePanel;
  Ref<GameObject> draw_fightBtn;
  Ref<GameObject> draw_restartBtn;

  static constexpr auto members() {
    using S = DrawScreenObjects;
    return std::tuple{NamedMember{"DrawLayer", &S::DrawLayer},
                      NamedMember{"draw_moneyCaption", &S::draw_moneyCaption},
                      NamedMember{"btnMoreGame", &S::btnMoreGame},
                      NamedMember{"draw_bossBanner", &S::draw_bossBanner},
                      NamedMember{"btnResetRV", &S::btnResetRV},
                      NamedMember{"btnRVCannon", &S::btnRVCannon},
                      NamedMember{"draw_RVButtons", &S::draw_RVButtons},
                      NamedMember{"draw_cannonPromo", &S::draw_cannonPromo},
                      NamedMember{"upgradePanel", &S::upgradePanel},
                      NamedMember{"draw_fightBtn", &S::draw_fightBtn},
                      NamedMember{"draw_restartBtn", &S::draw_restartBtn}};
  }
};

/// The fight's heads-up screen.
struct FightScreenObjects {
  Ref<GameObject> GameplayLayer;
  Ref<RichText> play_rankText;
  Ref<Text> play_enemyNick;
  std::vector<Ref<GameObject>> play_enemyFlags;
  Ref<RichText> play_moneyCaption;
  Ref<Text> scoreText;
  Ref<GameObject> play_bossBanner;
  Ref<GameObject> play_restartBtn;

  static constexpr auto members() {
    using S = FightScreenObjects;
    return std::tuple{NamedMember{"GameplayLayer", &S::GameplayLayer},
                      NamedMember{"play_rankText", &S::play_rankText},
                      NamedMember{"play_enemyNick", &S::play_enemyNick},
                      NamedMember{"play_enemyFlags", &S::play_enemyFlags},
                      NamedMember{"play_moneyCaption", &S::play_moneyCaption},
                      NamedMember{"scoreText", &S::scoreText},
                      NamedMember{"play_bossBanner", &S::play_bossBanner},
                      NamedMember{"play_restartBtn", &S::play_restartBtn}};
  }
};

/// The greeting at the fight's start.
struct WelcomeScreenObjects {
  Ref<GameObject> WelcomeLayer;

  static constexpr auto members() {
    return std::tuple{NamedMember{"WelcomeLayer", &WelcomeScreenObjects::WelcomeLayer}};
  }
};

/// The win screen.
struct WinScreenObjects {
  Ref<GameObject> WinLayer;
  Ref<RichText> win_moneyCaption;
  Ref<GameObject> progressBar;
  Ref<Slider> win_progressBarSlider;
  Ref<GameObject> win_rankUp;
  Ref<RichText> win_rankText;
  Ref<GameObject> win_RvButtons;
  Ref<GameObject> win_NextButton;
  Ref<GameObject> win_tripleCoinParticles;
  Ref<MyLoadMsgAd> win_LoadMsgAd;  // the message-ad slots open and close with their layers

  static constexpr auto members() {
    using S = WinScreenObjects;
    return std::tuple{NamedMember{"WinLayer", &S::WinLayer},
                      NamedMember{"win_moneyCaption", &S::win_moneyCaption},
                      NamedMember{"progressBar", &S::progressBar},
                      NamedMember{"win_progressBarSlider", &S::win_progressBarSlider},
                      NamedMember{"win_rankUp", &S::win_rankUp},
                      NamedMember{"win_rankText", &S::win_rankText},
                      NamedMember{"win_RvButtons", &S::win_RvButtons},
                      NamedMember{"win_NextButton", &S::win_NextButton},
                      NamedMember{"win_tripleCoinParticles", &S::win_tripleCoinParticles},
                      NamedMember{"win_LoadMsgAd", &S::win_LoadMsgAd}};
  }
};

/// The lose screen.
struct LoseScreenObjects {
  Ref<GameObject> GameoverLayer;
  Ref<GameObject> over_rewardedRestartBtn;
  Ref<GameObject> over_restartBtn;
  Ref<GameObject> over_centeredRestartBtn;
  Ref<GameObject> over_centeredRewardedRestartBtn;
  /// A video, then a new opponent; offered only while that video is ready.
  Ref<GameObject> over_skipBtn;
  Ref<MyLoadMsgAd> over_LoadMsgAd;

  static constexpr auto members() {
    using S = LoseScreenObjects;
    return std::tuple{
        NamedMember{"GameoverLayer", &S::GameoverLayer},
        NamedMember{"over_rewardedRestartBtn", &S::over_rewardedRestartBtn},
        NamedMember{"over_restartBtn", &S::over_restartBtn},
        NamedMember{"over_centeredRestartBtn", &S::over_centeredRestartBtn},
        NamedMember{"over_centeredRewardedRestartBtn", &S::over_centeredRewardedRestartBtn},
        NamedMember{"over_skipBtn", &S::over_skipBtn},
        NamedMember{"over_LoadMsgAd", &S::over_LoadMsgAd}};
  }
};

/// The settings panel.
struct SettingsScreenObjects {
  Ref<GameObject> SettingsLayer;
  Ref<SwitchBtn> btnSwitchSound;
  /// The language switch: on shows English, off Chinese.
  Ref<SwitchBtn> btnSwitchLanguage;
  Ref<GameObject> settings_GDPRBtn;
  Ref<MyLoadMsgAd> settings_LoadMsgAd;

  static constexpr auto members() {
    using S = SettingsScreenObjects;
    return std::tuple{NamedMember{"SettingsLayer", &S::SettingsLayer},
                      NamedMember{"btnSwitchSound", &S::btnSwitchSound},
                      NamedMember{"btnSwitchLanguage", &S::btnSwitchLanguage},
                      NamedMember{"settings_GDPRBtn", &S::settings_GDPRBtn},
                      NamedMember{"settings_LoadMsgAd", &S::settings_LoadMsgAd}};
  }
};

/// The layer of the offline-earnings popup.
struct OfflineScreenObjects {
  Ref<GameObject> OfflineEarnLayer;

  static constexpr auto members() {
    return std::tuple{NamedMember{"OfflineEarnLayer", &OfflineScreenObjects::OfflineEarnLayer}};
  }
};

/// The exit confirmation.
struct ExitScreenObjects {
  Ref<GameObject> ExitLayer;
  Ref<MyLoadMsgAd> exit_LoadMsgAd;

  static constexpr auto members() {
    using S = ExitScreenObjects;
    return std::tuple{NamedMember{"ExitLayer", &S::ExitLayer},
                      NamedMember{"exit_LoadMsgAd", &S::exit_LoadMsgAd}};
  }
};

/// The screen layers of one fight and their buttons: which layer shows when, the video offers,
/// the win and lose screens, settings, the back key. It changes the game only through the
/// controller's operations.
class UIManager : public ComponentT<UIManager>,
                  public DrawScreenObjects,
                  public FightScreenObjects,
                  public WelcomeScreenObjects,
                  public WinScreenObjects,
                  public LoseScreenObjects,
                  public SettingsScreenObjects,
                  public OfflineScreenObjects,
                  public ExitScreenObjects {
 public:
  static constexpr const char* kTypeName = "UIManager";
  static void describe(Fields<UIManager>& f);
  static Ref<UIManager> instance;

  /// Rank value of a number of wins: rounded down to tens, at most 310.
  static int RankValue(int wins);
  /// Colour of the rank of a number of wins, from the controller's rankColors.
  static Color RankColor(int wins);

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
  void SwitchLanguage();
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
