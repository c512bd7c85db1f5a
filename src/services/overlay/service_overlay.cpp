/*
 * Builds the widgets of the simulated ads and the cohort menu once, all hidden, and then copies
 * the state of the simulated services onto them in each lateUpdate(). Control runs the other way
 * only through the buttons: they call the publisher or the analytics and change no widget
 * themselves, so the effect of a press appears at the next lateUpdate(). Pictures and the video
 * clip come from the promo folder when an ad first needs them and are kept for later ads.
 */
#include "services/overlay/service_overlay.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/render/image_io.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "engine/video/video_player.h"
#include "services/service_hub.h"

namespace ink {
namespace {

UiImage& panel(Scene& s, const std::string& name, GameObject& parent, const RectLayout& layout,
               Color color) {
  UiImage& image = addUiObject(s, name, parent, layout).addComponent<UiImage>();
  image.setColor(color);
  return image;
}

Text& label(Scene& s, const std::string& name, GameObject& parent, const RectLayout& layout,
            const std::string& text, int size, Color color = {1, 1, 1, 1}) {
  Text& t = addUiObject(s, name, parent, layout).addComponent<Text>();
  t.setText(text);
  // The SDK speaks the player's language: its captions are message ids of the game's catalogs
  // (titles, names and numbers have no entry there and show as they are).
  t.setLocalized(true);
  t.setFontSize(size);
  t.setColor(color);
  // Captions take no raycasts, so a press on a button's caption reaches the button beneath it.
  t.setRaycastTarget(false);
  return t;
}

Button& button(Scene& s, const std::string& name, GameObject& parent, const RectLayout& layout,
               const std::string& caption, Color color) {
  UiImage& image = panel(s, name, parent, layout, color);
  // The button shares one object with its background image, so callers can show, hide or place
  // both together.
  Button& b = image.gameObject().addComponent<Button>();
  label(s, "caption", image.gameObject(), RectLayout::stretch(), caption, 44);
  return b;
}

// "2_ink_golf" -> "Ink Golf": the promo file's name without its order number, in words.
std::string promoTitle(std::string stem) {
  // Only the leading digits and underscores are dropped: "3_level_2" becomes "Level 2". A name
  // made of nothing else, such as "12_", has no start position and gives an empty title.
  const size_t from = stem.find_first_not_of("0123456789_");
  stem = from == std::string::npos ? std::string() : stem.substr(from);
  bool wordStart = true;
  for (char& ch : stem) {
    if (ch == '_') ch = ' ';
    // Only the letters a to z are raised, so the bytes of UTF-8 names pass through unchanged.
    if (wordStart && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    wordStart = ch == ' ';
  }
  return stem;
}

// The promo folder's files of one kind, in their order; what is no regular file is passed over.
std::vector<std::filesystem::path> promoFiles(const std::filesystem::path& folder,
                                              std::string_view extension) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error code passed in, a folder that cannot be opened yields an end iterator instead
  // of an exception, and the list stays empty.
  for (const auto& f : std::filesystem::directory_iterator(folder, ec))
    if (f.path().extension() == extension && f.is_regular_file(ec)) files.push_back(f.path());
  // Directory order is unspecified, so sorting keeps the choice of clip and the numbering of
  // creatives stable. Paths compare as text: "10_a.png" comes before "2_b.png".
  std::sort(files.begin(), files.end());
  return files;
}

// What a picture shows before its creative is known, and the title then.
constexpr Color kNoPicture{0.85f, 0.82f, 0.75f, 1};
constexpr const char* kNoTitle = "精彩游戏";

ServiceHub& hubOf(Engine& e) {
  return e.system<ServiceHub>();
}

}  // namespace

ServiceOverlay& ServiceOverlay::create(Engine& engine) {
  Scene& scene = engine.persistentScene();
  GameObject& canvas = addCanvas(scene, "ServiceOverlay", kSortOrder);
  ServiceOverlay& overlay = canvas.addComponent<ServiceOverlay>();
  // build() hangs the widgets under gameObject(), so it has to run after the component is attached
  // to the canvas.
  overlay.build();
  return overlay;
}

// Creates each group under the canvas, keeps references to the parts that change later, and leaves
// the group inactive. Moving a block also changes which group covers which.
void ServiceOverlay::build() {
  Scene& s = *gameObject().scene();
  GameObject& root = gameObject();
  Engine& e = engine();

  // Drawn in this order: the banner and the native ads under the full-screen ads.
  // The banner: a strip along the bottom edge.
  UiImage& banner =
      panel(s, "ad_banner", root, RectLayout{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}},
            {0.15f, 0.15f, 0.18f, 1});
  label(s, "ad_banner_text", banner.gameObject(), RectLayout::stretch(), "横幅广告", 44,
        {0.8f, 0.8f, 0.8f, 1});
  banner_ = &banner.gameObject();
  banner.gameObject().setActive(false);

  // Native ads: a card per positioned placement, placed where the SDK maps it: the creative's
  // picture, its title under an ad mark, and a close control.
  for (int i = 0; i < kNativeSlots; ++i) {
    // The top left anchors and pivot matter to placeNativeAds(), which sets the position as an
    // offset from that corner. The size of 100 by 100 is a start value that it replaces before the
    // card shows.
    UiImage& card =
        panel(s, "ad_native" + std::to_string(i), root,
              RectLayout{{0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100}}, {0.98f, 0.95f, 0.86f, 1});
    GameObject& c = card.gameObject();
    UiImage& picture =
        panel(s, "ad_picture", c, RectLayout{{0, 0}, {0.3f, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -16}},
              kNoPicture);
    picture.setPreserveAspect(true);
    picture.setRaycastTarget(false);
    nativePicture_[i] = &picture;
    label(s, "ad_mark", c, RectLayout{{0.3f, 1}, {0.3f, 1}, {0, 1}, {12, -8}, {90, 44}}, "广告", 30,
          {0.55f, 0.5f, 0.4f, 1});
    nativeTitle_[i] =
        &label(s, "ad_title", c, RectLayout{{0.3f, 0}, {1, 1}, {0, 0.5f}, {12, -20}, {-110, -120}},
               "", 48, {0.2f, 0.18f, 0.12f, 1});
    Button& close =
        button(s, "ad_nativeCloseBtn", c, RectLayout{{1, 1}, {1, 1}, {1, 1}, {-8, -8}, {72, 72}},
               "×", {0.55f, 0.52f, 0.45f, 1});
    // The slot is looked up in positionedAds() at the time of the press, because the list can
    // change after the card is built; a press whose ad has gone does nothing. The placement is
    // passed as a copy, so the argument stays valid even if the call removes the list entry.
    close.onClick().add([&e, i] {
      SimulatedPublisher& pub = hubOf(e).simulatedPublisher();
      const auto& ads = pub.positionedAds();
      if (i < static_cast<int>(ads.size())) pub.dismissPositionedAd(std::string(ads[i].placement));
    });
    native_[i] = &c;
    c.setActive(false);
  }

  // An interstitial: a creative over a dimmed screen, closed with its button.
  UiImage& inter = panel(s, "ad_interstitial", root, RectLayout::stretch(), {0, 0, 0, 0.75f});
  UiImage& card = panel(s, "ad_card", inter.gameObject(), RectLayout::at({0.5f, 0.5f}, {860, 1200}),
                        {0.95f, 0.95f, 0.9f, 1});
  UiImage& picture = panel(s, "ad_picture", card.gameObject(),
                           RectLayout::at({0.5f, 1}, {780, 680}, {0, -80}), kNoPicture);
  picture.setPreserveAspect(true);
  picture.setRaycastTarget(false);
  interstitialPicture_ = &picture;
  label(s, "ad_mark", card.gameObject(), RectLayout::at({0, 1}, {110, 50}, {16, -10}), "广告", 34,
        {0.55f, 0.5f, 0.4f, 1});
  interstitialTitle_ =
      &label(s, "ad_title", card.gameObject(), RectLayout::at({0.5f, 0}, {800, 120}, {0, 320}), "",
             64, {0.1f, 0.1f, 0.1f, 1});
  Button& dismiss =
      button(s, "ad_dismissBtn", card.gameObject(), RectLayout::at({0.5f, 0}, {420, 140}, {0, 120}),
             "关闭", {0.2f, 0.6f, 1, 1});
  dismiss.onClick().add([&e] { hubOf(e).simulatedPublisher().dismissInterstitial(); });
  interstitial_ = &inter.gameObject();
  inter.gameObject().setActive(false);

  // The rewarded video: the whole screen, so nothing of the game can be pressed through it.
  UiImage& video = panel(s, "ad_video", root, RectLayout::stretch(), {0.05f, 0.05f, 0.08f, 0.97f});
  // The advertised game's title once its clip is chosen.
  videoTitle_ = &label(s, "ad_title", video.gameObject(),
                       RectLayout::at({0.5f, 0.5f}, {900, 160}, {0, 120}), kNoTitle, 72);
  countdown_ =
      &label(s, "ad_countdown", video.gameObject(),
             RectLayout::at({0.5f, 0.5f}, {600, 120}, {0, -40}), "", 56, {1, 0.85f, 0.2f, 1});
  Button& close =
      button(s, "ad_closeBtn", video.gameObject(), RectLayout::at({1, 1}, {150, 150}, {-40, -60}),
             "X", {0.3f, 0.3f, 0.35f, 1});
  // One of the promo clips plays above the caption, as a real video ad would.
  GameObject& clip = addUiObject(s, "ad_clip", video.gameObject(),
                                 RectLayout::at({0.5f, 0.5f}, {480, 480}, {0, 480}));
  clip_ = &clip.addComponent<RawImage>();
  clip_->setRaycastTarget(false);
  clipPlayer_ = &clip.addComponent<VideoPlayer>();
  // The player stays disabled until playClip() has a clip for it and a video ad is showing.
  clipPlayer_->setEnabled(false);
  close.onClick().add([&e] { hubOf(e).simulatedPublisher().closeVideoEarly(); });
  video_ = &video.gameObject();
  video.gameObject().setActive(false);

  // The cohort debug menu: one button per cohort, and one for none.
  UiImage& menu = panel(s, "cohort_menu", root, RectLayout::stretch(), {0, 0, 0, 0.85f});
  label(s, "cohort_title", menu.gameObject(), RectLayout::at({0.5f, 1}, {900, 140}, {0, -200}),
        "Cohort (next scene load)", 56);
  // Steps of 170 leave a gap of 40 between buttons 130 high: they sit at -400, -570, -740 and so
  // on.
  float y = -400;
  auto addChoice = [&](const std::string& name, const std::string& caption) {
    Button& b =
        button(s, "cohort_" + (name.empty() ? std::string("none") : name), menu.gameObject(),
               RectLayout::at({0.5f, 1}, {760, 130}, {0, y}), caption, {0.25f, 0.45f, 0.8f, 1});
    // The name is captured by value because the parameter no longer exists when the button is
    // pressed. The empty name stands for no cohort.
    b.onClick().add([&e, name] { hubOf(e).simulatedAnalytics().pickCohort(name); });
    y -= 170;
  };
  for (std::string_view c : kDebugMenuCohorts)
    addChoice(std::string(c), std::string(c));
  addChoice("", "none");
  cohortMenu_ = &menu.gameObject();
  menu.gameObject().setActive(false);
}

void ServiceOverlay::lateUpdate() {
  // Without a hub there is no state to copy, so the widgets stay as they were.
  ServiceHub* hub = engine().findSystem<ServiceHub>();
  if (!hub) return;
  const SimulatedPublisher& pub = hub->simulatedPublisher();
  const bool video = pub.isShowingVideo();
  if (video_) video_->setActive(video);
  // Called when no video shows as well, because that call is what disables the player and clears
  // its texture.
  playClip(video, hub->config().promoFolder);
  if (video && countdown_)
    countdown_->setText(std::to_string(static_cast<int>(std::ceil(pub.videoSecondsLeft()))) + " s");
  const std::string& inter = pub.showingInterstitial();
  // A video hides an open interstitial without closing it, so the interstitial returns after the
  // video if the publisher still reports it.
  if (interstitial_) interstitial_->setActive(!inter.empty() && !video);
  if (!inter.empty())
    showCreative(1, hub->config().promoFolder, interstitialPicture_.get(),
                 interstitialTitle_.get());
  if (banner_) banner_->setActive(pub.isBannerShown());
  if (cohortMenu_) cohortMenu_->setActive(hub->simulatedAnalytics().isCohortMenuOpen());
  placeNativeAds(pub, hub->config().promoFolder);
}

// The flag is set before the folder is read, so an empty folder is not scanned again and a broken
// picture gives one warning instead of one per frame. Pictures added after the first call are not
// seen, nor is a different folder argument.
const std::vector<ServiceOverlay::Creative>& ServiceOverlay::creatives(
    const std::filesystem::path& promoFolder) {
  if (creativesRead_) return creatives_;
  creativesRead_ = true;
  for (const auto& f : promoFiles(promoFolder, ".png")) {
    std::string error;
    ImagePtr picture = loadImage(f, error);
    if (!picture) {
      engine().log().warning("ad creative skipped: " + error);
      continue;
    }
    creatives_.push_back({std::move(picture), promoTitle(f.stem().string())});
  }
  return creatives_;
}

// Picks a creative by index, wrapping at the end of the list: index 1 takes the second of three
// pictures, but the first if there is just one. With no creatives it restores the placeholder
// color and title, which also avoids a remainder by zero. Either target may be null and is then
// skipped.
void ServiceOverlay::showCreative(size_t index, const std::filesystem::path& promoFolder,
                                  UiImage* picture, Text* title) {
  const auto& all = creatives(promoFolder);
  const Creative* c = all.empty() ? nullptr : &all[index % all.size()];
  if (picture) {
    picture->setSprite(c ? c->picture : nullptr);
    picture->setColor(c ? Color{1, 1, 1, 1} : kNoPicture);
  }
  if (title) title->setText(c ? c->title : kNoTitle);
}

// Takes the first .mp4 in sorted order and keeps its url in the player, so later videos reuse the
// same clip. While no clip is found the url stays empty, the search is repeated on the next call
// with a video showing, and the default title remains.
void ServiceOverlay::playClip(bool on, const std::filesystem::path& promoFolder) {
  if (!clipPlayer_ || !clip_) return;
  if (on && clipPlayer_->url().empty()) {
    const std::vector<std::filesystem::path> clips = promoFiles(promoFolder, ".mp4");
    if (!clips.empty()) {
      clipPlayer_->setUrl(clips.front().string());
      if (videoTitle_) videoTitle_->setText(promoTitle(clips.front().stem().string()));
    }
  }
  clipPlayer_->setEnabled(on && !clipPlayer_->url().empty());
  // The texture is fetched on each call because the player may not have one yet. The image is
  // enabled only once there is a texture to draw.
  clip_->setTexture(clipPlayer_->isActiveAndEnabled() ? clipPlayer_->texture() : nullptr);
  clip_->setEnabled(static_cast<bool>(clip_->texture()));
}

// Pairs ads with cards by list position. Ads past kNativeSlots get no card, and cards past the end
// of the list are hidden.
void ServiceOverlay::placeNativeAds(const SimulatedPublisher& pub,
                                    const std::filesystem::path& promoFolder) {
  const auto& ads = pub.positionedAds();
  const Vec2 screen{static_cast<float>(engine().screenWidth()),
                    static_cast<float>(engine().screenHeight())};
  const auto* canvas = gameObject().getComponent<Canvas>();
  const float perUnit = canvas ? canvas->scaleFactor() : 1.0f;
  for (int i = 0; i < kNativeSlots; ++i) {
    if (!native_[i]) continue;
    // The index test comes first so that ads[i] is never read past the end. The window sizes are
    // divisors below, so an ad without positive ones stays hidden.
    const bool shown =
        i < static_cast<int>(ads.size()) && ads[i].winWidth > 0 && ads[i].winHeight > 0;
    native_[i]->setActive(shown);
    if (!shown) continue;
    const auto& ad = ads[i];
    // The game's numbers are in its own units over its window; scale them to screen pixels.
    const float sx = screen.x / ad.winWidth, sy = screen.y / ad.winHeight;
    if (auto* r = native_[i]->getComponent<RectTransform>()) {
      // Screen pixels are divided by the canvas scale to get canvas units. On a screen 1080 wide
      // with winWidth 540 and scale 1.5, sx is 2 and x = 90 lands at 90 * 2 / 1.5 = 120. The game
      // measures y downward and the canvas upward, hence the minus sign.
      r->setAnchoredPosition({ad.x * sx / perUnit, -ad.y * sy / perUnit});
      r->setSizeDelta({ad.width * sx / perUnit, ad.height * sy / perUnit});
    }
    showCreative(static_cast<size_t>(i), promoFolder, nativePicture_[i].get(),
                 nativeTitle_[i].get());
  }
}

template class ComponentT<ServiceOverlay>;

}  // namespace ink
