#include "scenes/game_scene_content.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "camera/camera_fitter.h"
#include "camera/matrix_blender.h"
#include "camera/multiple_target_camera.h"
#include "camera/perspective_switcher.h"
#include "controller/game_controller.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/world_text.h"
#include "fight/cannon_launcher_script.h"
#include "fight/emoji_bubble.h"
#include "game/game_layers.h"
#include "levels/level_manager.h"
#include "levels/template_cart.h"
#include "scenes/game_ui_kit.h"
#include "screens/ui_manager.h"
#include "vehicle/coin.h"
#include "vehicle/draw.h"

namespace ink {
namespace {

// The drawing screen is framed orthographically around the player's cart at (-2, 0), as wide
// on a tall screen as on 9:16.
constexpr Vec3 kDrawingCameraAt{-2, 3, -10};
constexpr float kDrawingHalfHeight = 6.5f;
// The fight camera hangs above and behind the seats' centre, a little higher than the dolly
// ends, so that the seats sit below the fight screen's banner.
constexpr Vec3 kDollyEnd{7.25f, 13.94f, -50};
constexpr Vec3 kFightCameraOffset{0, 18, -51};
constexpr Color kSky{0.55f, 0.8f, 0.98f, 1};

const char* const kArenas[] = {"Arena_Meadow", "Arena_Dunes", "Arena_Frost"};
const char* const kBossArenas[] = {"BossArena_Forge", "BossArena_Storm"};
const char* const kBlueprints[] = {"Jouster", "Highrider", "Lowslung"};

GameObject& arenaCopy(Scene& scene, const std::string& name) {
  return scene.instantiate(scene.engine().resources().requireTemplate("Prefabs/Arenas/" + name));
}

Slider& inkGauge(Scene& scene, GameObject& parent) {
  UiImage& track = addCard(scene, "inkPot", parent, RectLayout::at({0, 1}, {520, 56}, {40, -200}),
                           palette::kPanel, Shape::Pill);
  Slider& slider = track.gameObject().addComponent<Slider>();
  slider.setInteractable(false);
  GameObject& area = addUiObject(scene, "fill_area", track.gameObject(), RectLayout::stretch(6));
  UiImage& fill =
      addCard(scene, "fill", area, RectLayout::stretch(), palette::kCalm, Shape::Rounded);
  fill.setRaycastTarget(false);
  slider.setFillRect(fill.gameObject().getComponent<RectTransform>());
  addText(scene, "InkText", track.gameObject(), RectLayout::stretch(), "墨水", 40, {1, 1, 1, 1});
  addText(scene, "OutInkText", track.gameObject(), RectLayout::stretch(), "墨水用完了", 40,
          {1, 0.35f, 0.3f, 1})
      .gameObject()
      .setActive(false);
  return slider;
}

/// Where the floor of the arena will be, on the board: the ground line the blueprint's wheels
/// stand on and a hatch below it down to the view's bottom. A stroke drawn there ends up inside
/// the floor, which throws the cart about at the fight start; the hatch shows why beforehand.
/// In front of the arena's own soil, behind the blueprint's parts and the stroke.
void groundMarks(Scene& scene, GameObject& board, Vec2 halfView) {
  constexpr float kGroundY = 0;  // world units: where the wheels' bottoms rest
  constexpr float kZ = -0.75f;   // before the soil's front face at -0.5
  constexpr float kTile = 4;     // world units, as the squared paper's
  const float left = kDrawingCameraAt.x - halfView.x - kTile / 2;
  const float right = kDrawingCameraAt.x + halfView.x + kTile / 2;
  const float bottom = kDrawingCameraAt.y - halfView.y;
  GameObject& floor = scene.createObject("GroundMarks", &board.transform());
  for (float y = kGroundY; y > bottom; y -= kTile)
    for (float x = left; x < right; x += kTile) {
      GameObject& tile = scene.createObject("floor", &floor.transform());
      tile.transform().setPosition({x + kTile / 2, y - kTile / 2, kZ});
      SpriteRenderer& s = tile.addComponent<SpriteRenderer>();
      s.setSpritePath("Sprites/floor");
      s.setPixelsPerUnit(16);
      s.setSortingOrder(-5);
    }
  GameObject& line = scene.createObject("GroundLine", &floor.transform());
  line.transform().setPosition({kDrawingCameraAt.x, kGroundY, kZ - 0.01f});
  line.transform().setLocalScale({right - left, 0.08f, 1});
  SpriteRenderer& s = line.addComponent<SpriteRenderer>();
  s.setSpritePath("Sprites/groundline");
  s.setPixelsPerUnit(8);
  s.setSortingOrder(-4);
}

/// Squared paper behind the blueprint, in tiles of four world units, enough of them to fill the
/// drawing view (halfView: its half width and half height) on any screen shape.
void drawingBoard(Scene& scene, GameObject& parent, Vec2 halfView) {
  constexpr float kTile = 4;
  auto reach = [](float half) { return static_cast<int>(std::ceil((half - kTile / 2) / kTile)); };
  const int nx = reach(halfView.x), ny = reach(halfView.y);
  GameObject& board = scene.createObject("DrawingBoard", &parent.transform());
  for (int ty = -ny; ty <= ny; ++ty)
    for (int tx = -nx; tx <= nx; ++tx) {
      GameObject& tile = scene.createObject("tile", &board.transform());
      tile.transform().setPosition({kDrawingCameraAt.x + kTile * static_cast<float>(tx),
                                    kDrawingCameraAt.y + kTile * static_cast<float>(ty), 1.5f});
      SpriteRenderer& s = tile.addComponent<SpriteRenderer>();
      s.setSpritePath("Sprites/board");
      s.setPixelsPerUnit(32);
      s.setSortingOrder(-10);
    }
  groundMarks(scene, board, halfView);
}

/// The holder of the opponent's still preview and its four named children.
GameObject& previewHolder(Scene& scene) {
  GameObject& thumb = scene.createObject("EnemyThumb");
  thumb.transform().setPosition({0.2f, 6.2f, 0});
  scene.createObject("EnemyCart", &thumb.transform());
  scene.createObject("EnemyCartTop", &thumb.transform()).transform().setLocalPosition({0, 1.6f, 0});
  GameObject& loading = scene.createObject("Loading", &thumb.transform());
  loading.transform().setLocalPosition({0, 1, 0});
  loading.transform().setLocalScale(Vec3(0.5f));
  loading.addComponent<MeshRenderer>().setMesh(MeshKind::Sphere);
  loading.getComponent<MeshRenderer>()->material().color = {0.6f, 0.6f, 0.65f, 1};
  GameObject& name = scene.createObject("OpponentName", &thumb.transform());
  // Below the lowest wheel a preview cart can have, so that the two never meet.
  name.transform().setLocalPosition({0, -0.1f, 0});
  WorldText& text = name.addComponent<WorldText>();
  text.setText("Loading");
  text.setFontSize(64);
  text.setPixelsPerUnit(260);
  text.setColor({0.85f, 0.15f, 0.15f, 1});
  text.setSortingOrder(30);
  return thumb;
}

/// The drawing camera is the main one while drawing (the pointer is read through it): flat, then
/// blended towards perspective and flown out and back in by the fight-start rig until it is
/// hidden. The fight camera below it waits where that flight ends and takes over from there.
/// Returns the drawing view's half width and half height in world units.
Vec2 fightCameras(Scene& scene, GameController& gc) {
  const float aspect = static_cast<float>(scene.engine().screenWidth()) /
                       static_cast<float>(scene.engine().screenHeight());
  const float halfHeight = kDrawingHalfHeight * std::max(1.0f, CameraFitter::fitFactor(aspect));

  GameObject& drawing = *gc.drawingCamera;
  drawing.setTag("MainCamera");
  drawing.transform().setPosition(kDrawingCameraAt);
  Camera& drawView = drawing.addComponent<Camera>();
  drawView.setOrthographic(true);
  drawView.setOrthographicSize(halfHeight);
  drawView.setDepth(1);
  drawView.setBackgroundColor(kSky);
  // The board hides the backdrop whole while drawing: drawing it there only costs fill.
  drawView.setCullingMask(~(1u << GameLayers::Backdrop));
  drawing.addComponent<MatrixBlender>();
  drawing.addComponent<PerspectiveSwitcher>().orthographicSize = halfHeight;
  drawing.addComponent<CameraFitter>();

  MultipleTargetCamera& rig = *scene.findObjectOfType<MultipleTargetCamera>(true);
  GameObject& fight = rig.gameObject();
  // Main once the drawing camera is hidden, for whatever reads the screen after that.
  fight.setTag("MainCamera");
  fight.transform().setPosition(kDollyEnd);
  fight.transform().setEulerAngles({15, 0, 0});
  rig.offset = kFightCameraOffset;
  Camera& fightView = fight.addComponent<Camera>();
  fightView.setFieldOfView(60);
  fightView.setBackgroundColor(kSky);
  fight.addComponent<ABTESTDynamicCamera>();
  return {halfHeight * aspect, halfHeight};
}

GameObject& solid(Scene& scene, const char* name, Transform* parent, MeshKind kind, Vec3 size,
                  Color color) {
  GameObject& go = scene.createObject(name, parent);
  go.transform().setLocalScale(size);
  MeshRenderer& mr = go.addComponent<MeshRenderer>();
  mr.setMesh(kind);
  mr.material().color = color;
  return go;
}

/// The coin that broken opponent pieces turn into; it waits hidden in the scene.
GameObject& coinTemplate(Scene& scene) {
  GameObject& coin = scene.createObject("Coin");
  coin.setLayer(GameLayers::Coins);
  Rigidbody2D& rb = coin.addComponent<Rigidbody2D>();
  rb.setMass(0.1f);
  coin.addComponent<CircleCollider2D>().setRadius(0.3f);
  coin.addComponent<Coin>();
  solid(scene, "face", &coin.transform(), MeshKind::Cylinder, {0.6f, 0.6f, 0.12f},
        {1, 0.82f, 0.18f, 1});
  coin.setActive(false);
  return coin;
}

/// The rewarded cannon: a hidden piece with its shooter, a muzzle flash and the shot.
GameObject& rewardedCannon(Scene& scene) {
  GameObject& cannon = scene.createObject("RVCannon");
  cannon.setLayer(GameLayers::PlayerLayer);
  Rigidbody2D& rb = cannon.addComponent<Rigidbody2D>();
  rb.setKinematic(true);
  rb.setMass(0.8f);
  cannon.addComponent<BoxCollider2D>().setSize({1.2f, 0.5f});
  Piece& piece = cannon.addComponent<Piece>();
  piece.hp = 300;
  solid(scene, "barrel", &cannon.transform(), MeshKind::Cylinder, {0.45f, 0.45f, 1.2f},
        {0.2f, 0.22f, 0.28f, 1})
      .transform()
      .setLocalEulerAngles({0, 90, 0});
  GameObject& point = scene.createObject("ShootingPoint", &cannon.transform());
  point.transform().setLocalPosition({0.9f, 0, 0});
  ParticleSystem& flash = point.addComponent<ParticleSystem>();
  flash.setBurstCount(16);
  flash.setStartLifetime(0.2f);
  flash.setStartSpeed(5);
  flash.setStartSizeRange(0.1f, 0.22f);
  flash.setStartColorRange({1, 0.6f, 0.1f, 1}, {1, 0.95f, 0.6f, 1});
  flash.setSpreadAngle(40);
  flash.setSortingOrder(30);
  // The shot hits as a piece of the player's weapons, not as a lance: it never ends a fight.
  GameObject& shot = scene.createObject("CannonBall");
  shot.setLayer(GameLayers::PlayerWeaponLayer);
  shot.addComponent<Rigidbody2D>().setMass(0.3f);
  shot.addComponent<CircleCollider2D>().setRadius(0.18f);
  shot.addComponent<Piece>().damage = 8;
  solid(scene, "ball", &shot.transform(), MeshKind::Sphere, Vec3(0.36f), {0.1f, 0.1f, 0.12f, 1});
  shot.setActive(false);
  CannonLauncherScript& launcher = cannon.addComponent<CannonLauncherScript>();
  launcher.projectile = &shot;
  launcher.shootingPoint = &point;
  launcher.muzzle = &flash;
  cannon.setActive(false);
  return cannon;
}

/// The opponent's face at the end of a fight, shown by the controller.
void emojiBubble(Scene& scene, GameObject& bubble) {
  EmojiBubble& e = bubble.addComponent<EmojiBubble>();
  e.winEmojis = {"Sprites/emoji_win"};
  e.loseEmojis = {"Sprites/emoji_lose"};
  GameObject& face = scene.createObject("face", &bubble.transform());
  face.transform().setLocalPosition({0, 1.6f, -0.5f});
  SpriteRenderer& sprite = face.addComponent<SpriteRenderer>();
  sprite.setPixelsPerUnit(48);
  sprite.setSortingOrder(25);
  e.emoji = &sprite;
}

struct EffectLook {
  const char* name;
  float lifetime, speed, minSize, maxSize, gravity;
  Color from, to;
};

/// A scene-level burst the fight's leaves emit where something happens; on its own random
/// stream, so that it takes nothing from the game's seeded numbers.
ParticleSystem& fightEffect(Scene& scene, const EffectLook& look) {
  ParticleSystem& ps = scene.createObject(look.name).addComponent<ParticleSystem>();
  ps.setOwnRandom(true);
  ps.setBurstCount(0);
  ps.setStartLifetime(look.lifetime);
  ps.setStartSpeed(look.speed);
  ps.setStartSizeRange(look.minSize, look.maxSize);
  ps.setStartColorRange(look.from, look.to);
  ps.setGravity({0, look.gravity, 0});
  ps.setSpreadAngle(180);
  ps.setMaxParticles(400);
  ps.setSortingOrder(35);
  return ps;
}

void fightEffects(Scene& scene, GameController& gc) {
  gc.hitEffect = &fightEffect(
      scene, {"HitSparks", 0.35f, 9, 0.12f, 0.3f, -12, {1, 0.72f, 0.2f, 1}, {1, 1, 0.85f, 1}});
  gc.breakEffect = &fightEffect(scene, {"BreakDebris",
                                        0.8f,
                                        6,
                                        0.18f,
                                        0.42f,
                                        -16,
                                        {0.35f, 0.32f, 0.3f, 1},
                                        {0.85f, 0.8f, 0.72f, 1}});
  gc.coinEffect = &fightEffect(
      scene, {"CoinGlints", 0.55f, 4, 0.12f, 0.3f, 3, palette::kAccent, {1, 0.97f, 0.7f, 1}});
}

}  // namespace

void addFightContent(Scene& scene, GameController& gc, UIManager& ui) {
  Engine& engine = scene.engine();
  Resources& resources = engine.resources();

  GameObject& sun = scene.createObject("Light");
  sun.transform().setEulerAngles({40, -25, 0});
  sun.addComponent<Light>();

  const Vec2 drawingView = fightCameras(scene, gc);

  // The screens are built already: the ink gauge goes on the drawing screen.
  GameObject& drawLayer = *ui.DrawLayer;

  Draw& draw = *scene.findObjectOfType<Draw>();
  GameObject& lineObject = scene.createObject("StrokeLine");
  LineRenderer& line = lineObject.addComponent<LineRenderer>();
  line.setWidth(0.14f);
  line.setColor({0.1f, 0.2f, 0.55f, 1});
  line.setSortingOrder(10);
  draw.line = &line;
  GameObject& cursor = scene.createObject("Cursor");
  cursor.transform().setLocalScale(Vec3(0.6f));
  SpriteRenderer& cursorSprite = cursor.addComponent<SpriteRenderer>();
  cursorSprite.setSpritePath("Sprites/cursor");
  cursorSprite.setPixelsPerUnit(32);
  cursorSprite.setSortingOrder(20);
  draw.cursor = &cursor;
  draw.inkPot = &inkGauge(scene, drawLayer);

  LevelManager& lm = *scene.findObjectOfType<LevelManager>();
  GameObject& decor = scene.createObject("EditorDecor");
  drawingBoard(scene, decor, drawingView);
  lm.editorDecor = &decor;
  lm.enemyThumb = &previewHolder(scene);
  for (const char* name : kArenas)
    lm.arenas.emplace_back(&arenaCopy(scene, name));
  for (const char* name : kBossArenas)
    lm.bossArenas.emplace_back(&arenaCopy(scene, name));
  for (const char* name : kBlueprints)
    lm.blueprints.emplace_back(
        &requireTemplateCart(resources, std::string("Prefabs/Blueprints/PlayerCart_") + name));
  for (int i = 0; i < 3; ++i)
    lm.bosses.emplace_back(
        &requireTemplateCart(resources, "Prefabs/Bosses/Boss_" + std::to_string(i)));
  // The openers: each blueprint in turn against gentle carts, one flag each.
  for (int i = 0; i < 5; ++i) {
    PairPlayerEnemy pair;
    pair.player = lm.blueprints[static_cast<size_t>(i % 3)];
    pair.enemy = &requireTemplateCart(resources, "Prefabs/Scripted/Opener_" + std::to_string(i));
    pair.flag = i;
    lm.predefinedPairs.push_back(pair);
  }
  lm.enemyMaterial = std::make_shared<Material>(Material{{0.85f, 0.2f, 0.2f, 1}});
  lm.coin = &coinTemplate(scene);
  lm.RVCannon = &rewardedCannon(scene);
  if (gc.emojiBubble) emojiBubble(scene, *gc.emojiBubble);
  fightEffects(scene, gc);
}

}  // namespace ink
