#include "scenes/game_screens.h"

#include <cmath>
#include <string>

#include "ads/exit_panel.h"
#include "ads/my_hutui.h"
#include "ads/push_item.h"
#include "controller/game_controller.h"
#include "economy/offline_earnings_view.h"
#include "economy/test_upgrade_button.h"
#include "economy/upgrade_manager.h"
#include "engine/core/engine.h"
#include "engine/render/animation_clip.h"
#include "engine/render/animation_trigger.h"
#include "engine/render/image_library.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "game/test_switches.h"
#include "levels/level_manager.h"
#include "scenes/game_ui_kit.h"
#include "screens/switch_btn.h"
#include "screens/ui_manager.h"
#include "vehicle/draw.h"

namespace ink {
namespace {

using palette::kAccent;
using palette::kCalm;
using palette::kGo;
using palette::kInk;
using palette::kPanel;
using palette::kPaper;
using palette::kShade;
using palette::kVideo;

// The look of an upgrade the player can neither pay for nor watch a video for.
constexpr Color kDisabled{0.42f, 0.44f, 0.5f, 1};

// The pictures of content/UI by name; the engine's image library decodes each once, so every
// copy of an icon, in this build and the next, is one image (and one texture).
class Pictures {
 public:
  explicit Pictures(Scene& scene) : scene_(scene) {}
  ImagePtr operator()(const std::string& name) { return uiPicture(scene_, name); }

 private:
  Scene& scene_;
};

UiImage& addPicture(Scene& scene, const std::string& name, GameObject& parent,
                    const RectLayout& layout, const ImagePtr& image) {
  UiImage& img = addPanel(scene, name, parent, layout, {1, 1, 1, 1});
  img.setSprite(image);
  img.setPreserveAspect(true);
  img.setRaycastTarget(false);
  return img;
}

GameObject& addLayer(Scene& scene, const std::string& name, GameObject& canvas) {
  return addUiObject(scene, name, canvas, RectLayout::stretch());
}

// A full-screen dimming panel that also keeps presses from reaching what is below.
void addShade(Scene& scene, GameObject& layer) {
  addPanel(scene, "shade", layer, RectLayout::stretch(), kShade);
}

// Binds a button to an operation of a component, found again at click time so that a destroyed
// target is simply skipped.
template <class T>
void bind(Button& button, T& target, void (T::*op)()) {
  Ref<T> ref(&target);
  button.onClick().add([ref, op] {
    if (T* t = ref.get()) (t->*op)();
  });
}

// A message-ad slot along the bottom of a layer; its marker picture shows only in the layout.
MyLoadMsgAd& addMsgAdSlot(Scene& scene, const std::string& name, GameObject& layer) {
  // Above the banner strip and below every control of its screen.
  UiImage& mark =
      addPanel(scene, name, layer,
               RectLayout{{0, 0}, {1, 0}, {.5f, 0}, {0, kBannerStrip + 25}, {-80, 220}}, kShade);
  mark.setRaycastTarget(false);
  return mark.gameObject().addComponent<MyLoadMsgAd>();
}

// The cross-promotion widget: one item spot that shows pictures and video frames, a tap on it
// opens the item.
void addPromoWidget(Scene& scene, GameObject& layer) {
  GameObject& widget =
      addUiObject(scene, "MyHutui", layer, centred({0, 1}, {200, 200}, {130, -500}));
  widget.addComponent<MyHutui>();
  GameObject& spot = addUiObject(scene, "PushItem", widget, RectLayout::stretch());
  spot.addComponent<RawImage>();
  spot.addComponent<VideoPlayer>().setEnabled(false);
  Button& tap = spot.addComponent<Button>();
  clickSound(tap);
  PushItem& item = spot.addComponent<PushItem>();
  item.bindObj = &spot;
  bind(tap, item, static_cast<void (PushItem::*)()>(&PushItem::OnClick));
}

// A row of the 32 rank icons as inactive children named by rank value.
void addRankIcons(Scene& scene, Pictures& pics, GameObject& parent, Vec2 size) {
  for (int r = 0; r <= 310; r += 10)
    addPicture(scene, std::to_string(r), parent, centred({.5f, .5f}, size),
               pics("rank_" + std::to_string(r)))
        .gameObject()
        .setActive(false);
}

// Coin icon with a caption beside it, on a rounded-looking pill.
RichText& addCoinPill(Scene& scene, Pictures& pics, const std::string& name, GameObject& parent,
                      const RectLayout& layout, const std::string& captionName) {
  UiImage& pill = addCard(scene, name, parent, layout, kPanel, Shape::Pill);
  pill.setRaycastTarget(false);
  addPicture(scene, "coin", pill.gameObject(),
             RectLayout{{0, .5f}, {0, .5f}, {0, .5f}, {12, 0}, {84, 84}}, pics("coin"));
  RichText& caption =
      addRichText(scene, captionName, pill.gameObject(),
                  RectLayout{{0, 0}, {1, 1}, {.5f, .5f}, {50, 0}, {-120, 0}}, "0", 54, kAccent);
  return caption;
}

GameObject& bossBanner(Scene& scene, Pictures& pics, const std::string& name, GameObject& parent,
                       const RectLayout& layout, int fontSize) {
  UiImage& b = addPicture(scene, name, parent, layout, pics("boss_banner"));
  addText(scene, "caption", b.gameObject(), RectLayout::stretch(), "BOSS 战", fontSize, kPaper);
  b.gameObject().setActive(false);
  return b.gameObject();
}

// One upgrade card: a coloured face, the grey look when out of reach and the video look when a
// video pays for it, the name, the level, the price and a level bar.
UpgradeButton& addUpgradeButton(Scene& scene, GameObject& row, int column, const char* name,
                                const char* title, UpgradeButton::Types type) {
  const float left = static_cast<float>(column) / 4;
  Button& face = addButton(scene, name, row,
                           RectLayout{{left, 0}, {left + .25f, 1}, {.5f, .5f}, {0, 0}, {-18, 0}},
                           "", 40, kCalm);
  GameObject& card = face.gameObject();
  UpgradeButton& b = card.addComponent<UpgradeButton>();
  b.theType = type;
  UiImage& inactive =
      addCard(scene, "inactiveBG", card, RectLayout::stretch(), kDisabled, Shape::Rounded);
  inactive.setRaycastTarget(false);
  b.inactiveBG = &inactive;
  UiImage& rewarded =
      addCard(scene, "rewardedBG", card, RectLayout::stretch(), kVideo, Shape::Rounded);
  rewarded.setRaycastTarget(false);
  addText(scene, "video", rewarded.gameObject(), centred({.5f, 0}, {220, 70}, {0, 50}), "▶ 免费",
          44, kPaper);
  b.rewardedBG = &rewarded;
  addText(scene, "title", card, centred({.5f, 1}, {220, 70}, {0, -45}), title, 48, kPaper);
  b.levelCaption = &addRichText(scene, "levelCaption", card,
                                centred({.5f, .5f}, {220, 50}, {0, 20}), "LVL 1", 36, kPaper);
  b.priceCaption = &addRichText(scene, "priceCaption", card, centred({.5f, 0}, {220, 70}, {0, 50}),
                                "$0", 44, kAccent);
  addPicture(scene, "coin", b.priceCaption->gameObject(),
             RectLayout{{0, .5f}, {0, .5f}, {0, .5f}, {14, 0}, {44, 44}}, uiPicture(scene, "coin"));
  UiImage& track = addCard(scene, "levelSlider", card, centred({.5f, .5f}, {180, 14}, {0, -20}),
                           {0.1f, 0.1f, 0.15f, 1}, Shape::Rounded);
  track.setRaycastTarget(false);
  Slider& bar = track.gameObject().addComponent<Slider>();
  UiImage& fill =
      addCard(scene, "fill", track.gameObject(), RectLayout::stretch(2), kAccent, Shape::Rounded);
  fill.setRaycastTarget(false);
  bar.setFillRect(fill.gameObject().getComponent<RectTransform>());
  bar.setInteractable(false);
  b.levelSlider = &bar;
  return b;
}

// The four upgrades in one row, the row being what hides for a second after a purchase.
void addUpgradeCards(Scene& scene, GameObject& panel, UpgradeManager& um) {
  GameObject& row = addUiObject(scene, "UpgradeButtons", panel, RectLayout::stretch());
  struct Card {
    const char* name;
    const char* title;
    UpgradeButton::Types type;
    Ref<UpgradeButton> UpgradeManager::*slot;
    void (UpgradeManager::*buy)();
  };
  const Card cards[] = {
      {"btnInk", "墨水", UpgradeButton::Types::Ink, &UpgradeManager::btnInk,
       &UpgradeManager::UpgradeInk},
      {"btnSpeed", "速度", UpgradeButton::Types::Speed, &UpgradeManager::btnSpeed,
       &UpgradeManager::UpgradeSpeed},
      {"btnHealth", "生命", UpgradeButton::Types::Health, &UpgradeManager::btnHealth,
       &UpgradeManager::UpgradeHealth},
      {"btnOffline", "离线", UpgradeButton::Types::Offline, &UpgradeManager::btnOffline,
       &UpgradeManager::UpgradeOffline},
  };
  for (int i = 0; i < 4; ++i) {
    UpgradeButton& b =
        addUpgradeButton(scene, row, i, cards[i].name, cards[i].title, cards[i].type);
    um.*cards[i].slot = &b;
    bind(*b.gameObject().getComponent<Button>(), um, cards[i].buy);
  }
}

// Gold sparks from the blueprint cart in the drawing view, burst at each purchase.
void addUpgradeSparks(Scene& scene, UpgradeManager& um) {
  GameObject& sparks = scene.createObject("upgradePS");
  sparks.transform().setPosition({-2, 1, -3});
  ParticleSystem& ps = sparks.addComponent<ParticleSystem>();
  ps.setPlayOnAwake(false);
  ps.setLooping(false);
  ps.setBurstCount(40);
  ps.setStartLifetime(0.8f);
  ps.setStartSpeed(6);
  ps.setSpreadAngle(70);
  ps.setStartSizeRange(0.15f, 0.35f);
  ps.setStartColorRange(kAccent, {1, 0.95f, 0.55f, 1});
  ps.setGravity({0, -9, 0});
  ps.setSortingOrder(30);
  um.upgradePS = &ps;
}

// The tester's field that sets the health level.
void addTesterHealthField(Scene& scene, GameObject& panel) {
  UiImage& box =
      addPanel(scene, "TESTUpgradeButton", panel, centred({1, 1}, {200, 70}, {-100, 50}), kPanel);
  InputField& field = box.gameObject().addComponent<InputField>();
  field.setContentType(InputContentType::IntegerNumber);
  Text& typed = addText(scene, "text", box.gameObject(), RectLayout::stretch(), "", 40, kPaper);
  typed.setLocalized(false);
  field.setTextComponent(&typed);
  field.setPlaceholder(&addText(scene, "placeholder", box.gameObject(), RectLayout::stretch(),
                                "生命等级", 32, {0.6f, 0.62f, 0.7f, 1})
                            .gameObject());
  box.gameObject().addComponent<TESTUpgradeButton>();
}

// Coins flying out from a point and shrinking away; they play each time the burst is shown. The
// ring grows (which carries the coins outwards) while each coin pops up and then shrinks.
GameObject& addCoinBurst(Scene& scene, Pictures& pics, const std::string& name, GameObject& parent,
                         int coins, float reach, Vec2 at) {
  GameObject& burst = addUiObject(scene, name, parent, centred({.5f, .5f}, {10, 10}, at));
  auto playOnEnable = [](GameObject& go, AnimTrack track) {
    AnimationClip clip;
    clip.name = "Burst";
    clip.unscaledTime = true;
    clip.tracks.push_back(std::move(track));
    AnimationTrigger& anim = go.addComponent<AnimationTrigger>();
    anim.addClip(std::move(clip));
    anim.setPlayOnEnable("Burst");
  };
  playOnEnable(burst,
               {AnimProperty::Scale, {key(0, Vec3(0.1f)), key(0.6f, Vec3(1))}, Ease::OutQuad});
  const ImagePtr coin = pics("coin");
  for (int i = 0; i < coins; ++i) {
    const float a = 6.2832f * static_cast<float>(i) / static_cast<float>(coins);
    const float r = reach * (i % 2 ? 1.0f : 0.7f);
    UiImage& c =
        addPicture(scene, "coin" + std::to_string(i), burst,
                   centred({.5f, .5f}, {90, 90}, {r * std::cos(a), r * std::sin(a)}), coin);
    playOnEnable(c.gameObject(), {AnimProperty::Scale,
                                  {key(0, Vec3(1)), key(0.5f, Vec3(1.2f)), key(0.9f, Vec3(0))},
                                  Ease::InQuad});
  }
  burst.setActive(false);
  return burst;
}

// The offer of the coins earned away, with a plain and a video-tripled claim.
void addOfflinePopup(Scene& scene, Pictures& pics, GameObject& layer, OfflineEarningsView& v) {
  GameObject& popup = addUiObject(scene, "view", layer, RectLayout::stretch());
  addShade(scene, popup);
  GameObject& box =
      addCard(scene, "panel", popup, centred({.5f, .5f}, {820, 820}, {0, 120}), palette::kDialog)
          .gameObject();
  addText(scene, "title", box, centred({.5f, 1}, {760, 110}, {0, -80}), "离线收益", 80, kAccent);
  addText(scene, "subtitle", box, centred({.5f, 1}, {760, 70}, {0, -170}), "你不在时赚到了", 48,
          kPaper);
  // The amount follows its coin, with room for the largest sum the game keeps.
  addPicture(scene, "coin", box, centred({.5f, .5f}, {130, 130}, {-300, 40}), pics("coin"));
  v.coinsText = &addRichText(scene, "coinsText", box, centred({.5f, .5f}, {590, 130}, {85, 40}),
                             "0", 100, kAccent);
  v.coinsText->setAlignment(TextAnchor::MiddleLeft);
  Button& triple = addButton(scene, "btnClaim_x3", box, centred({.5f, 0}, {600, 150}, {0, 270}),
                             "三倍领取", 64, kVideo);
  v.btnClaim_x3 = &triple.gameObject();
  bind(triple, v, &OfflineEarningsView::TripleCoinRV);
  bind(addButton(scene, "btnClaim", box, centred({.5f, 0}, {420, 120}, {0, 100}), "领取", 56, kGo),
       v, &OfflineEarningsView::ClaimBtn);
  v.view = &popup;
  v.coinsParticles = &addCoinBurst(scene, pics, "coinsParticles", layer, 8, 260, {0, 120});
  v.bigCoinsParticles = &addCoinBurst(scene, pics, "bigCoinsParticles", layer, 16, 420, {0, 120});
}

// ---- Drawing screen.

// Coins, settings, the testers' cohort menu and the more-games page along the top.
void addDrawTopBar(Scene& scene, Pictures& pics, GameObject& draw, UIManager& ui,
                   GameController& gc) {
  ui.draw_moneyCaption = &addCoinPill(scene, pics, "draw_coins", draw,
                                      centred({0, 1}, {440, 110}, {240, -90}), "draw_moneyCaption");
  Button& settings = addButton(scene, "btnSettings", draw, centred({1, 1}, {170, 110}, {-110, -90}),
                               "设置", 40, kCalm);
  bind(settings, ui, &UIManager::ShowSettings);
  // The testers' way into the analytics service's cohort menu.
  if (GameTest::isEnabled)
    bind(addButton(scene, "btnCohorts", draw, centred({1, 1}, {130, 90}, {-110, -215}), "分组", 40,
                   kCalm),
         gc, &GameController::ShowCohorts);
  Button& more = addButton(scene, "btnMoreGame", draw, centred({0, 1}, {150, 100}, {115, -330}),
                           "更多", 40, kCalm);
  ui.btnMoreGame = &more.gameObject();
  bind(more, ui, &UIManager::onClickMoreGame);
}

// The boss banner and the promotion by the opponent's preview, and the two video offers: a new
// opponent and a cannon.
void addDrawOffers(Scene& scene, Pictures& pics, GameObject& draw, UIManager& ui) {
  // Under the opponent's preview, which sits in the drawing view and so moves with the screen's
  // centre; the hint for new players takes the same place (never both at once).
  ui.draw_bossBanner = &bossBanner(scene, pics, "draw_bossBanner", draw,
                                   centred({.5f, .5f}, {560, 140}, {0, 350}), 60);
  addPromoWidget(scene, draw);
  Button& reset = addButton(scene, "btnResetRV", draw, centred({1, .5f}, {300, 110}, {-170, 190}),
                            "换对手", 44, kVideo);
  ui.btnResetRV = &reset.gameObject();
  bind(reset, ui, &UIManager::ResetRV);
  Button& cannon = addButton(scene, "btnRVCannon", draw, centred({1, .5f}, {300, 110}, {-170, 60}),
                             "加大炮", 44, kVideo);
  ui.btnRVCannon = &cannon.gameObject();
  ui.draw_RVButtons = {ui.btnRVCannon};
  if (LevelManager* lm = scene.findObjectOfType<LevelManager>(true))
    bind(cannon, *lm, &LevelManager::AddCannonRV);
  // The promotion sits on the cannon offer and goes with it.
  Text& promo = addText(scene, "draw_cannonPromo", cannon.gameObject(),
                        centred({.5f, 0}, {300, 60}, {0, -40}), "大炮更强!", 36, kAccent);
  ui.draw_cannonPromo = &promo.gameObject();
}

// The upgrades, hidden until a saved game with wins reaches the drawing screen.
void addUpgradePanel(Scene& scene, GameObject& draw, UIManager& ui) {
  // Above the banner strip at the bottom.
  GameObject& upgrades =
      addUiObject(scene, "upgradePanel", draw,
                  RectLayout{{0, 0}, {1, 0}, {.5f, 0}, {0, kBannerStrip + 20}, {-80, 250}});
  upgrades.setActive(false);
  ui.upgradePanel = &upgrades;
  if (UpgradeManager* um = scene.findObjectOfType<UpgradeManager>(true)) {
    addUpgradeCards(scene, upgrades, *um);
    addUpgradeSparks(scene, *um);
    if (GameTest::isEnabled) addTesterHealthField(scene, upgrades);
  }
}

// Fight and redraw, which show once a cart is drawn, and the hint for new players.
void addDrawControls(Scene& scene, GameObject& draw, UIManager& ui, GameController& gc) {
  Button& fight = addButton(scene, "draw_fightBtn", draw, centred({.5f, 0}, {520, 170}, {0, 420}),
                            "开战!", 80, kGo);
  ui.draw_fightBtn = &fight.gameObject();
  bind(fight, gc, &GameController::StartFight);
  Button& redraw = addButton(scene, "draw_restartBtn", draw,
                             centred({0, 0}, {250, 130}, {150, 420}), "重画", 52, kCalm);
  ui.draw_restartBtn = &redraw.gameObject();
  if (Draw* d = scene.findObjectOfType<Draw>(true)) bind(redraw, *d, &Draw::ClrScr);
  Text& hint = addText(scene, "tutorial", draw, centred({.5f, .5f}, {600, 100}, {0, 350}),
                       "用手指画一辆战车!", 64, kInk);
  gc.tutorialObject = &hint.gameObject();
}

void buildDrawingScreen(Scene& scene, Pictures& pics, GameObject& canvas, UIManager& ui,
                        GameController& gc) {
  GameObject& draw = addLayer(scene, "DrawLayer", canvas);
  ui.DrawLayer = &draw;
  addDrawTopBar(scene, pics, draw, ui, gc);
  addDrawOffers(scene, pics, draw, ui);
  addUpgradePanel(scene, draw, ui);
  addDrawControls(scene, draw, ui, gc);
}

// ---- Fight screen.

// The player's rank icon and number, top left.
void addPlayerWidget(Scene& scene, Pictures& pics, GameObject& play, UIManager& ui) {
  GameObject& nick =
      addCard(scene, "PlayerNickWidget", play, centred({0, 1}, {440, 150}, {240, -100}), kPanel)
          .gameObject();
  GameObject& rankIcons = addUiObject(
      scene, "Rank", nick, RectLayout{{0, .5f}, {0, .5f}, {0, .5f}, {10, 0}, {120, 120}});
  addRankIcons(scene, pics, rankIcons, {120, 120});
  ui.play_rankText =
      &addRichText(scene, "play_rankText", nick,
                   RectLayout{{0, 0}, {1, 1}, {.5f, .5f}, {60, 0}, {-140, 0}}, "0", 54);
}

// The opponent's name and flags, top right.
void addEnemyWidget(Scene& scene, Pictures& pics, GameObject& play, UIManager& ui) {
  GameObject& enemy =
      addCard(scene, "EnemyWidget", play, centred({1, 1}, {520, 150}, {-280, -100}), kPanel)
          .gameObject();
  ui.play_enemyNick = &addText(scene, "play_enemyNick", enemy,
                               RectLayout{{0, 0}, {1, 1}, {.5f, .5f}, {-30, 0}, {-90, 0}}, "", 44);
  ui.play_enemyNick->setLocalized(false);  // a name
  for (int f = 0; f < 5; ++f) {
    UiImage& flag = addPicture(scene, "flag_" + std::to_string(f), enemy,
                               RectLayout{{1, .5f}, {1, .5f}, {1, .5f}, {-10, 0}, {70, 48}},
                               pics("flag_" + std::to_string(f)));
    flag.gameObject().setActive(false);
    ui.play_enemyFlags.push_back(&flag.gameObject());
  }
}

void buildFightScreen(Scene& scene, Pictures& pics, GameObject& canvas, UIManager& ui,
                      GameController& gc) {
  GameObject& play = addLayer(scene, "GameplayLayer", canvas);
  ui.GameplayLayer = &play;
  addPlayerWidget(scene, pics, play, ui);
  addEnemyWidget(scene, pics, play, ui);
  ui.play_moneyCaption =
      &addCoinPill(scene, pics, "play_coins", play, centred({.5f, 1}, {440, 100}, {0, -250}),
                   "play_moneyCaption");
  ui.scoreText =
      &addText(scene, "scoreText", play, centred({.5f, 1}, {300, 60}, {0, -330}), "0", 40);
  ui.scoreText->setLocalized(false);
  // Nothing shows a score until one is written.
  ui.scoreText->gameObject().setActive(false);
  ui.play_bossBanner = &bossBanner(scene, pics, "play_bossBanner", play,
                                   centred({.5f, 1}, {600, 150}, {0, -400}), 60);
  Button& playRestart =
      addButton(scene, "play_restartBtn", play,
                centred({1, 0}, {260, 120}, {-160, kBannerStrip + 80}), "重来", 48, kCalm);
  ui.play_restartBtn = &playRestart.gameObject();
  bind(playRestart, gc, &GameController::RestartWhilePlay);
}

// ---- Welcome overlay at the fight start.
void buildWelcomeOverlay(Scene& scene, GameObject& canvas, UIManager& ui) {
  GameObject& welcome = addLayer(scene, "WelcomeLayer", canvas);
  ui.WelcomeLayer = &welcome;
  UiImage& card = addCard(scene, "card", welcome, centred({.5f, 1}, {760, 240}, {0, -610}), kPanel);
  card.setRaycastTarget(false);
  // The layer stays up for the whole fight; its card pops in, holds, and shrinks away.
  AnimationClip greet;
  greet.name = "Welcome";
  greet.tracks.push_back({AnimProperty::Scale,
                          {key(0, Vec3(0)), key(0.25f, Vec3(1.1f)), key(0.35f, Vec3(1)),
                           key(1.8f, Vec3(1)), key(2.1f, Vec3(0))}});
  AnimationTrigger& greeter = card.gameObject().addComponent<AnimationTrigger>();
  greeter.addClip(std::move(greet));
  greeter.setPlayOnEnable("Welcome");
  addText(scene, "title", card.gameObject(),
          RectLayout{{0, .5f}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}}, "开战!", 96, kAccent);
  addText(scene, "howto", card.gameObject(),
          RectLayout{{0, 0}, {1, .5f}, {.5f, .5f}, {0, 0}, {0, 0}}, "◀ 左右滑动驾驶 ▶", 54, kPaper);
}

// ---- Win screen.

// The coins the fight won, in the middle of the screen.
void addWinReward(Scene& scene, Pictures& pics, GameObject& win) {
  GameObject& coinsPanel =
      addUiObject(scene, "CoinsPanel", win, centred({.5f, .5f}, {600, 160}, {0, 330}));
  addPicture(scene, "coin", coinsPanel,
             RectLayout{{0, .5f}, {0, .5f}, {0, .5f}, {40, 0}, {130, 130}}, pics("coin"));
  addRichText(scene, "CoinsCaption", coinsPanel,
              RectLayout{{0, 0}, {1, 1}, {.5f, .5f}, {80, 0}, {-180, 0}}, "+0", 100, kAccent);
}

// Rank progress: slider from -1 (just ranked up) to 9, the two rank ends beside it.
void addRankProgress(Scene& scene, Pictures& pics, GameObject& win, UIManager& ui) {
  GameObject& bar =
      addUiObject(scene, "progressBar", win, centred({.5f, .5f}, {900, 200}, {0, 60}));
  bar.addComponent<AnimationTrigger>().addClip(popupClip());
  ui.progressBar = &bar;
  UiImage& track = addCard(scene, "win_progressBarSlider", bar, centred({.5f, .5f}, {560, 44}),
                           {0.1f, 0.1f, 0.15f, 1}, Shape::Pill);
  track.setRaycastTarget(false);
  Slider& slider = track.gameObject().addComponent<Slider>();
  GameObject& fillArea =
      addUiObject(scene, "fill_area", track.gameObject(), RectLayout::stretch(6));
  UiImage& fill = addCard(scene, "fill", fillArea, RectLayout::stretch(), kGo, Shape::Rounded);
  fill.setRaycastTarget(false);
  slider.setFillRect(fill.gameObject().getComponent<RectTransform>());
  slider.setRange(-1, 9);
  slider.setInteractable(false);
  ui.win_progressBarSlider = &slider;
  GameObject& ranks = addUiObject(scene, "Ranks", bar, RectLayout::stretch());
  addRankIcons(scene, pics,
               addUiObject(scene, "Left", ranks, centred({0, .5f}, {150, 150}, {75, 0})),
               {150, 150});
  addRankIcons(scene, pics,
               addUiObject(scene, "Right", ranks, centred({1, .5f}, {150, 150}, {-75, 0})),
               {150, 150});
  addRichText(scene, "FirstLevel", bar, centred({0, 0}, {150, 60}, {75, -20}), "0", 48);
  addRichText(scene, "LastLevel", bar, centred({1, 0}, {150, 60}, {-75, -20}), "10", 48);
}

// The rank-up strip sits between the title and the reward, clear of every button below.
void addRankUpStrip(Scene& scene, Pictures& pics, GameObject& win, UIManager& ui) {
  GameObject& rankUp =
      addCard(scene, "win_rankUp", win, centred({.5f, 1}, {760, 200}, {0, -430}), kPanel)
          .gameObject();
  ui.win_rankUp = &rankUp;
  addRankIcons(scene, pics,
               addUiObject(scene, "Icon", rankUp, centred({0, .5f}, {170, 170}, {105, 0})),
               {170, 170});
  addText(scene, "title", rankUp, centred({.5f, 1}, {500, 90}, {95, -55}), "段位提升!", 64,
          kAccent);
  ui.win_rankText =
      &addRichText(scene, "win_rankText", rankUp, centred({.5f, 0}, {500, 90}, {95, 55}), "0", 72);
}

// The triple-coins offer with its way on, Next in its place, and a restart in the corner.
void addWinButtons(Scene& scene, GameObject& win, UIManager& ui, GameController& gc) {
  GameObject& rvButtons =
      addUiObject(scene, "win_RvButtons", win, centred({.5f, 0}, {900, 360}, {0, 600}));
  ui.win_RvButtons = &rvButtons;
  bind(addButton(scene, "win_tripleCoinBtn", rvButtons, centred({.5f, 1}, {620, 170}, {0, -85}),
                 "三倍金币", 72, kVideo),
       ui, &UIManager::TripleCoinRV);
  // The way on while the offer hides Next.
  bind(addButton(scene, "win_noThanksBtn", rvButtons, centred({.5f, 0}, {360, 100}, {0, 50}),
                 "不用了, 下一关", 44, {0.4f, 0.42f, 0.5f, 1}),
       gc, &GameController::NextLevel);
  Button& next = addButton(scene, "win_NextButton", win, centred({.5f, 0}, {520, 170}, {0, 560}),
                           "下一关", 80, kGo);
  ui.win_NextButton = &next.gameObject();
  bind(next, gc, &GameController::NextLevel);
  bind(addButton(scene, "win_restartBtn", win, centred({1, 1}, {240, 110}, {-150, -90}), "再来", 48,
                 kCalm),
       gc, &GameController::RestartAfterWin);
}

void buildWinScreen(Scene& scene, Pictures& pics, GameObject& canvas, UIManager& ui,
                    GameController& gc) {
  GameObject& win = addLayer(scene, "WinLayer", canvas);
  ui.WinLayer = &win;
  addShade(scene, win);
  addText(scene, "title", win, centred({.5f, 1}, {900, 160}, {0, -240}), "胜利!", 130, kAccent);
  ui.win_moneyCaption = &addCoinPill(scene, pics, "win_coins", win,
                                     centred({0, 1}, {440, 110}, {240, -90}), "win_moneyCaption");
  addWinReward(scene, pics, win);
  addRankProgress(scene, pics, win, ui);
  addRankUpStrip(scene, pics, win, ui);
  addWinButtons(scene, win, ui, gc);
  // Flies out from the reward and is gone before Next shows.
  ui.win_tripleCoinParticles =
      &addCoinBurst(scene, pics, "win_tripleCoinParticles", win, 12, 380, {0, 330});
  ui.win_LoadMsgAd = &addMsgAdSlot(scene, "win_LoadMsgAd", win);
}

// ---- Lose screen.

// A restart for a video and a plain one side by side, or either alone in the middle; which
// show is the UI manager's choice when the screen comes up.
void addLoseRestarts(Scene& scene, GameObject& over, UIManager& ui, GameController& gc) {
  Button& rvRestart = addButton(scene, "over_rewardedRestartBtn", over,
                                centred({.5f, .5f}, {400, 160}, {-220, -120}), "再战", 64, kVideo);
  ui.over_rewardedRestartBtn = &rvRestart.gameObject();
  bind(rvRestart, gc, &GameController::RewardedRestart);
  Button& restart = addButton(scene, "over_restartBtn", over,
                              centred({.5f, .5f}, {400, 160}, {220, -120}), "重新开始", 64, kCalm);
  ui.over_restartBtn = &restart.gameObject();
  // Fights again: in the fight-until-win cohort against the same opponent.
  bind(restart, gc, &GameController::RestartFight);
  Button& plainCentred = addButton(scene, "over_centeredRestartBtn", over,
                                   centred({.5f, .5f}, {520, 170}, {0, -120}), "重新开始", 72, kGo);
  ui.over_centeredRestartBtn = &plainCentred.gameObject();
  bind(plainCentred, gc, &GameController::RestartFight);
  Button& centredRv = addButton(scene, "over_centeredRewardedRestartBtn", over,
                                centred({.5f, .5f}, {520, 170}, {0, -120}), "再战", 72, kVideo);
  ui.over_centeredRewardedRestartBtn = &centredRv.gameObject();
  bind(centredRv, gc, &GameController::RewardedRestart);
}

void buildLoseScreen(Scene& scene, GameObject& canvas, UIManager& ui, GameController& gc) {
  GameObject& over = addLayer(scene, "GameoverLayer", canvas);
  ui.GameoverLayer = &over;
  addShade(scene, over);
  addText(scene, "title", over, centred({.5f, 1}, {900, 160}, {0, -360}), "失败", 130,
          {0.95f, 0.35f, 0.35f, 1});
  addLoseRestarts(scene, over, ui, gc);
  Button& skip = addButton(scene, "over_skipBtn", over, centred({.5f, .5f}, {400, 110}, {0, -320}),
                           "跳过对手", 48, kVideo);
  ui.over_skipBtn = &skip.gameObject();
  bind(skip, gc, &GameController::RestartSkipOpponent);
  ui.over_LoadMsgAd = &addMsgAdSlot(scene, "over_LoadMsgAd", over);
}

// ---- Settings panel.

// The look of the settings' switches.
constexpr Color kSwitchFace{0.25f, 0.27f, 0.35f, 1};

// The sound switch: its label, and the two looks of the switch on one button.
void addSoundSwitch(Scene& scene, GameObject& panel, UIManager& ui) {
  addText(scene, "soundLabel", panel, centred({.5f, .5f}, {300, 100}, {-160, 190}), "音效", 60);
  Button& soundBtn = addButton(scene, "btnSwitchSound", panel,
                               centred({.5f, .5f}, {220, 100}, {160, 190}), "", 40, kSwitchFace);
  addText(scene, "bgOn", soundBtn.gameObject(), RectLayout::stretch(), "开", 56, kGo);
  addText(scene, "markOff", soundBtn.gameObject(), RectLayout::stretch(), "关", 56,
          {0.95f, 0.35f, 0.35f, 1});
  ui.btnSwitchSound = &soundBtn.gameObject().addComponent<SwitchBtn>();
  bind(soundBtn, ui, &UIManager::SetSoundSwitch);
}

// The language switch below it: the button names the language in use in that language, so a
// player who reads only the other one still knows it for theirs.
void addLanguageSwitch(Scene& scene, GameObject& panel, UIManager& ui) {
  addText(scene, "languageLabel", panel, centred({.5f, .5f}, {300, 100}, {-160, 60}), "语言", 60);
  Button& langBtn = addButton(scene, "btnSwitchLanguage", panel,
                              centred({.5f, .5f}, {220, 100}, {160, 60}), "", 40, kSwitchFace);
  Text& chinese =
      addText(scene, "langZh", langBtn.gameObject(), RectLayout::stretch(), "中文", 56, kPaper);
  Text& english =
      addText(scene, "langEn", langBtn.gameObject(), RectLayout::stretch(), "English", 48, kPaper);
  chinese.setLocalized(false);
  english.setLocalized(false);
  SwitchBtn& sw = langBtn.gameObject().addComponent<SwitchBtn>();
  sw.objOn = &english.gameObject();
  sw.objOff = &chinese.gameObject();
  ui.btnSwitchLanguage = &sw;
  bind(langBtn, ui, &UIManager::SwitchLanguage);
}

void buildSettingsPanel(Scene& scene, GameObject& canvas, UIManager& ui) {
  GameObject& settingsLayer = addLayer(scene, "SettingsLayer", canvas);
  ui.SettingsLayer = &settingsLayer;
  addShade(scene, settingsLayer);
  GameObject& panel = addCard(scene, "panel", settingsLayer,
                              centred({.5f, .5f}, {820, 880}, {0, 180}), palette::kDialog)
                          .gameObject();
  addText(scene, "title", panel, centred({.5f, 1}, {700, 110}, {0, -80}), "设置", 80, kAccent);
  addSoundSwitch(scene, panel, ui);
  addLanguageSwitch(scene, panel, ui);
  Button& privacy = addButton(scene, "settings_GDPRBtn", panel,
                              centred({.5f, .5f}, {460, 110}, {0, -90}), "隐私政策", 52, kCalm);
  ui.settings_GDPRBtn = &privacy.gameObject();
  bind(privacy, ui, &UIManager::OpenPrivacy);
  bind(addButton(scene, "settings_closeBtn", panel, centred({.5f, 0}, {360, 120}, {0, 100}), "关闭",
                 56, kGo),
       ui, &UIManager::HideSettings);
  ui.settings_LoadMsgAd = &addMsgAdSlot(scene, "settings_LoadMsgAd", settingsLayer);
}

// ---- Offline earnings: the popup lives in this layer.
void buildOfflineLayer(Scene& scene, Pictures& pics, GameObject& canvas, UIManager& ui) {
  ui.OfflineEarnLayer = &addLayer(scene, "OfflineEarnLayer", canvas);
  if (OfflineEarningsView* v = scene.findObjectOfType<OfflineEarningsView>(true))
    addOfflinePopup(scene, pics, *ui.OfflineEarnLayer, *v);
}

// ---- Exit confirmation, above everything.
void buildExitConfirmation(Scene& scene, GameObject& canvas, UIManager& ui) {
  GameObject& exit = addLayer(scene, "ExitLayer", canvas);
  ui.ExitLayer = &exit;
  // The confirmation's buttons go through the UI manager, whose handlers do what the panel's do.
  exit.addComponent<ExitPanel>();
  addShade(scene, exit);
  GameObject& box =
      addCard(scene, "panel", exit, centred({.5f, .5f}, {820, 520}, {0, 240}), palette::kDialog)
          .gameObject();
  addText(scene, "question", box, centred({.5f, 1}, {760, 160}, {0, -130}), "退出游戏?", 80,
          kPaper);
  bind(addButton(scene, "exit_confirmBtn", box, centred({.5f, 0}, {320, 140}, {-180, 110}), "退出",
                 60, {0.9f, 0.35f, 0.35f, 1}),
       ui, &UIManager::onClickExitGameBtn);
  bind(addButton(scene, "exit_cancelBtn", box, centred({.5f, 0}, {320, 140}, {180, 110}), "继续玩",
                 60, kGo),
       ui, &UIManager::onCancelExitGameBtn);
  ui.exit_LoadMsgAd = &addMsgAdSlot(scene, "exit_LoadMsgAd", exit);
}

// Layers shown later start hidden, so that their ad slots open only when they are shown.
void hideLaterLayers(UIManager& ui) {
  for (GameObject* layer :
       {ui.WinLayer.get(), ui.GameoverLayer.get(), ui.SettingsLayer.get(), ui.ExitLayer.get()})
    layer->setActive(false);
}

}  // namespace

UIManager& buildGameScreens(Scene& scene, GameController& gc) {
  Pictures pics(scene);
  GameObject& canvas = addCanvas(scene, "UIManager", 10);
  UIManager& ui = canvas.addComponent<UIManager>();
  // In drawing order: each layer lies over those built before it.
  buildDrawingScreen(scene, pics, canvas, ui, gc);
  buildFightScreen(scene, pics, canvas, ui, gc);
  buildWelcomeOverlay(scene, canvas, ui);
  buildWinScreen(scene, pics, canvas, ui, gc);
  buildLoseScreen(scene, canvas, ui, gc);
  buildSettingsPanel(scene, canvas, ui);
  buildOfflineLayer(scene, pics, canvas, ui);
  buildExitConfirmation(scene, canvas, ui);
  hideLaterLayers(ui);
  return ui;
}

}  // namespace ink
