#include "levels/level_manager.h"

#include <algorithm>

#include "ads/my_ad.h"
#include "camera/camera_point.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/resources.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/timing/tweens.h"
#include "engine/ui/world_text.h"
#include "fight/rider.h"
#include "game/game_controller.h"
#include "game/game_services.h"
#include "levels/boss.h"
#include "levels/template_cart.h"
#include "screens/ui_manager.h"
#include "services/analytics_service.h"
#include "vehicle/draw.h"
#include "vehicle/weapon.h"

namespace ink {
namespace {

Cart& copyCart(Scene& scene, const Cart& source, const Vec3& position) {
  GameObject& copy = scene.instantiate(source.gameObject(), position, kQuatIdentity);
  return *copy.getComponent<Cart>();
}

// Disabled first, so that physics lets go of them now rather than at the end of the frame.
template <class T>
void destroyAll(Engine& engine, GameObject& root) {
  for (T* c : root.getComponentsInChildren<T>(true)) {
    c->setEnabled(false);
    engine.destroy(*c);
  }
}

}  // namespace

void LevelManager::splitNames(std::string_view text, size_t bossCount,
                              std::vector<std::string>& names,
                              std::vector<std::string>& bossNames) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  const size_t split = lines.size() > bossCount ? lines.size() - bossCount : 0;
  for (size_t i = 0; i < lines.size(); ++i)
    (i < split ? names : bossNames).push_back(std::move(lines[i]));
}

void LevelManager::awake() {
  Resources& resources = engine().resources();
  splitNames(resources.requireText("names"), bosses.size(), nameList, bossNameList);
  // The fights index these lists: a short file must stop the game here, naming itself.
  const size_t ordinary = std::max<size_t>(1, predefinedPairs.size());
  if (nameList.size() < ordinary || bossNameList.size() < bosses.size()) {
    const std::string file = resources.fileFor("names", ".txt").value_or("names").string();
    throw ResourceError(
        "names file \"" + file + "\" has " + std::to_string(nameList.size() + bossNameList.size()) +
        " lines; it needs at least " + std::to_string(ordinary + bosses.size()) + ": " +
        std::to_string(ordinary) + " opponent names (one per scripted " +
        "fight, at least one), then one name per boss (" + std::to_string(bosses.size()) + ")");
  }
}

void LevelManager::Init() {
  GameController* gc = GameController::inst.get();
  if (!gc) return;
  Engine& eng = engine();
  if (blueprints.empty() || arenas.empty()) {
    eng.log().error("LevelManager \"" + gameObject().name +
                    "\": the scene gives no blueprints or no arenas; no fight is set up");
    return;
  }
  Random& random = eng.random();
  Scene& scene = *gameObject().scene();
  const int w = gc->loadedData.gamesWin;
  const std::optional<PairPlayerEnemy>& kept = gc->loadedData.enemyData;
  const auto count = [](const auto& list) { return static_cast<int>(list.size()); };
  const bool bossFight = w >= 1 && (w + 1) % 10 == 0;
  if (kept && (bossFight || w >= count(predefinedPairs))) {
    // A hand-edited or stale save must not stop every later start: fight someone new instead.
    if (const std::string why = keptOutOfRange(*kept, bossFight); !why.empty()) {
      eng.log().warning("saved game: the kept opponent's " + why + "; dropped it");
      gc->loadedData.enemyData.reset();
    }
  }

  arena = arenas.empty() ? nullptr : arenas[static_cast<size_t>(random.range(0, count(arenas)))];
  gc->currEnemy = PairPlayerEnemy{};

  int p = 0;
  int enemyIndex = 0;
  int flag = 0;
  std::string name;
  Cart* playerCart = nullptr;
  Cart* enemyCart = nullptr;
  if (bossFight) {
    p = random.range(0, count(blueprints));
    if (kept && kept->playerIndex != -1) p = kept->playerIndex;
    if (bosses.empty())
      throw ResourceError("LevelManager: a boss fight at " + std::to_string(w) +
                          " wins, but the scene gives no bosses");
    const int k = (w + 1) / 10;
    int b = k <= count(bosses) ? k - 1 : random.range(0, count(bosses));
    if (kept && kept->enemyIndex != -1) b = kept->enemyIndex;
    playerCart = &copyCart(scene, *blueprints.at(static_cast<size_t>(p)), kPlayerStart);
    enemyCart = &copyCart(scene, *bosses.at(static_cast<size_t>(b)), kEnemyStart);
    name = bossNameList.at(static_cast<size_t>(b));
    flag = -1;
    enemyIndex = b;
    if (const Boss* boss = enemyCart->gameObject().getComponent<Boss>())
      arena = bossArenas.at(static_cast<size_t>(boss->arenaID));
  } else if (w < count(predefinedPairs)) {
    const PairPlayerEnemy& pair = predefinedPairs[static_cast<size_t>(w)];
    p = w;
    playerCart = &copyCart(scene, *pair.player, kPlayerStart);
    enemyCart = &copyCart(scene, *pair.enemy, kEnemyStart);
    name = nameList.at(static_cast<size_t>(w));
    flag = pair.flag;
    enemyIndex = w;
  } else {
    if (kept) {
      p = kept->playerIndex < 0 ? random.range(0, count(blueprints)) : kept->playerIndex;
      enemyIndex = kept->enemyIndex < 0 ? random.range(0, kEnemyTemplates) : kept->enemyIndex;
      name = kept->enemyName;
      flag = kept->flag;
    } else {
      p = random.range(0, count(blueprints));
      enemyIndex = random.range(0, kEnemyTemplates);
      name = nameList.at(static_cast<size_t>(random.range(0, count(nameList))));
      flag = random.range(0, kFlags);
    }
    const Cart& enemyTemplate =
        requireTemplateCart(eng.resources(), kEnemyTemplatePrefix + std::to_string(enemyIndex));
    playerCart = &copyCart(scene, *blueprints.at(static_cast<size_t>(p)), kPlayerStart);
    enemyCart = &copyCart(scene, enemyTemplate, kEnemyStart);
  }
  player = playerCart;
  enemy = enemyCart;

  if (arena) arena->setActive(true);
  if (UIManager* ui = UIManager::instance.get()) ui->SetEnemyWidget(name, flag);
  PairPlayerEnemy& e = gc->currEnemy;
  e.player = player;
  e.playerIndex = p;
  e.enemy = enemy;
  e.enemyIndex = enemyIndex;
  e.enemyName = name;
  e.flag = flag;
  enemyCart->transform().setLocalScale({-1, 1, 1});
  buildPreview(name);

  if (Draw* draw = scene.findObjectOfType<Draw>(true)) {
    draw->cart = player;
    draw->Init();
  }
  if (CameraPoint* cp = scene.findObjectOfType<CameraPoint>(true)) {
    cp->player = player;
    cp->enemy = enemy;
    cp->Init();
  }
  enemyCart->gameObject().setActive(false);
}

std::string LevelManager::keptOutOfRange(const PairPlayerEnemy& kept, bool bossFight) const {
  // In an ordinary fight a negative index means "draw one"; a boss fight takes the boss index
  // as it stands, and a blueprint of -1 as "draw one".
  const auto outside = [bossFight](const char* field, int value, int lowest, int highest) {
    if ((value < 0 && !bossFight) || (value >= lowest && value <= highest)) return std::string();
    return std::string(field) + " " + std::to_string(value) + " is out of range (" +
           std::to_string(lowest) + " to " + std::to_string(highest) + ")";
  };
  const int lastBlueprint = static_cast<int>(blueprints.size()) - 1;
  if (bossFight) {
    std::string why = outside("playerIndex", kept.playerIndex, -1, lastBlueprint);
    if (why.empty())
      why = outside("enemyIndex", kept.enemyIndex, 0, static_cast<int>(bosses.size()) - 1);
    return why;
  }
  std::string why = outside("playerIndex", kept.playerIndex, 0, lastBlueprint);
  if (why.empty()) why = outside("enemyIndex", kept.enemyIndex, 0, kEnemyTemplates - 1);
  if (why.empty() && (kept.flag < -1 || kept.flag >= kFlags))
    why = "flag " + std::to_string(kept.flag) + " is out of range (-1 to " +
          std::to_string(kFlags - 1) + ")";
  return why;
}

void LevelManager::buildPreview(const std::string& name) {
  if (!enemyThumb || !enemy) return;
  Engine& eng = engine();
  GameObject& thumb =
      gameObject().scene()->instantiate(enemy->gameObject(), &enemyThumb->transform());
  thumb.name = "EnemyPreview";
  thumb.transform().setLocalScale({-0.75f, 0.75f, 0.75f});
  thumb.transform().setLocalRotation(kQuatIdentity);
  thumb.transform().setLocalPosition({0, 1.5f, 0});
  if (Cart* c = thumb.getComponent<Cart>()) c->setEnabled(false);
  // Riders first: they hold on to their seat's piece.
  destroyAll<Rider>(eng, thumb);
  destroyAll<Weapon>(eng, thumb);
  destroyAll<Piece>(eng, thumb);
  destroyAll<FixedJoint2D>(eng, thumb);
  destroyAll<Rigidbody2D>(eng, thumb);
  destroyAll<Collider2D>(eng, thumb);

  if (GameObject* loading = enemyThumb->find("Loading")) loading->setActive(false);
  if (GameObject* label = enemyThumb->find("OpponentName"))
    if (WorldText* text = label->getComponent<WorldText>()) text->setText(name);
  eng.log().info("enemy name: " + name);
  scaleEnemy(thumb);
}

void LevelManager::scaleEnemy(GameObject& thumb) {
  Transform* parent = thumb.transform().parent();
  Transform* anchor = parent ? parent->find("EnemyCart") : nullptr;
  Transform* top = parent ? parent->find("EnemyCartTop") : nullptr;
  if (!anchor || !top) return;
  anchor->setLocalScale({1, 1, 1});
  thumb.transform().setParent(anchor, true);
  const Vec3 a = anchor->position();
  const float d = glm::distance(top->position(), a);
  float h = 0;
  for (int i = 0; i < thumb.transform().childCount(); ++i)
    h = std::max(h, glm::distance(a, thumb.transform().child(i).position()));
  if (h > d) anchor->setLocalScale(Vec3(d / h));
}

void LevelManager::OnStartFight() {
  if (GameController* gc = GameController::inst.get()) gc->State = GameController::States::play;
  if (player) player->Activate();
  if (enemy) enemy->Activate();
  if (enemyThumb) engine().destroy(*enemyThumb);
  if (editorDecor) engine().system<Tweens>().moveY(editorDecor->transform(), kDecorOutY, 1);
}

}  // namespace ink

namespace ink {

void LevelManager::AddCannonRV() {
  // The video answers in a later frame, possibly after this scene is gone.
  Ref<LevelManager> self(this);
  MyAD::OpenVideo(MyAD::Names::Video_AddCannon, [self](bool watched) {
    if (self) self->AddCannon(watched);
  });
}

void LevelManager::AddCannon(bool rvWatched) {
  if (!rvWatched || !RVCannon || !player || !player->seat) return;
  const Piece& seat = *player->seat;
  const Transform& seatBody = seat.body ? seat.body->transform() : seat.transform();
  GameObject& cannon = *RVCannon;
  cannon.transform().setPosition(seatBody.position() + Vec3(0, kCannonLift, 0));
  cannon.transform().setParent(&player->transform(), true);
  cannon.setActive(true);
  if (Piece* piece = cannon.getComponent<Piece>()) {
    player->pieces.emplace_back(piece);
    piece->Join(*player->seat);
  }
  if (UIManager* ui = UIManager::instance.get())
    if (!ui->draw_RVButtons.empty() && ui->draw_RVButtons[0])
      ui->draw_RVButtons[0]->setActive(false);
  if (AnalyticsService* a = analyticsOf(engine()))
    a->customEvent("rvWatched", {{"type", std::string("addCannon")}});
}

void LevelManager::describe(Fields<LevelManager>& f) {
  f("editorDecor", &LevelManager::editorDecor)("enemyThumb", &LevelManager::enemyThumb)(
      "arenas", &LevelManager::arenas)("bossArenas", &LevelManager::bossArenas)(
      "blueprints", &LevelManager::blueprints)("bosses", &LevelManager::bosses)(
      "coin", &LevelManager::coin)("RVCannon", &LevelManager::RVCannon);
}

template class ComponentT<LevelManager>;

}  // namespace ink
