/*
 * Sets up a fight and starts it. awake() fills the name lists, which must happen before Init()
 * passes them to chooseOpponent(). Init() then copies the two chosen template carts into the
 * scene, turns on an arena, builds a preview of the opponent and hands the carts to the drawing
 * and camera parts. The player and enemy references set by copyCarts() carry the fight from there:
 * OnStartFight() activates both carts, and AddCannon() fixes an extra piece to the player's seat.
 */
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
#include "game/game_hub.h"
#include "game/game_services.h"
#include "levels/boss.h"
#include "levels/opponent_choice.h"
#include "levels/template_cart.h"
#include "screens/ui_manager.h"
#include "services/analytics_service.h"
#include "vehicle/draw.h"
#include "vehicle/weapon.h"

namespace ink {
namespace {

// The source is itself a Cart on the object being copied, so the copy has one to return.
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

// The last bossCount lines are boss names and the ones before them are opponents. With bossCount
// 2, the lines A, B, C, D give A and B as opponents, C and D as bosses. With two lines or fewer,
// all of them go to the bosses. A newline at the very end of the text counts as starting one more,
// empty line.
void LevelManager::splitNames(std::string_view text, size_t bossCount,
                              std::vector<std::string>& names,
                              std::vector<std::string>& bossNames) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Runs one step past the last character, so the final line is closed without needing a newline.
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
  // Three scripted fights and two bosses need five lines. With four, the split leaves only two
  // opponent names, and 2 < 3 throws.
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
  GameHub* gc = GameHub::current.get();
  if (!gc || !fightListsGiven()) return;
  // Cleared first, so that a throw from the steps below leaves no pair from an earlier fight
  // behind. It is filled again only after copyCarts() has set the carts that chosenPair() reads.
  gc->currEnemy = PairPlayerEnemy{};
  const OpponentChoice choice = choose(gc->loadedData);
  copyCarts(choice);
  place(choice);
  gc->currEnemy = chosenPair(choice);
  // Copied from the opponent before wireFight() switches that cart off.
  buildPreview(choice.enemyName);
  wireFight();
}

bool LevelManager::fightListsGiven() const {
  if (!blueprints.empty() && !arenas.empty()) return true;
  engine().log().error("LevelManager \"" + gameObject().name +
                       "\": the scene gives no blueprints or no arenas; no fight is set up");
  return false;
}

// A bad kept opponent is only dropped with a warning, and the choice made without it stands. A
// fault in the choice itself throws, before any cart is copied.
OpponentChoice LevelManager::choose(SaveGame& saved) {
  OpponentChoice choice = chooseOpponent(choiceInput(saved), engine().random());
  if (!choice.keptDropped.empty()) {
    engine().log().warning("saved game: the kept opponent's " + choice.keptDropped +
                           "; dropped it");
    // This clears the hub's loaded data itself, since saved is a reference to it.
    saved.enemyData.reset();
  }
  if (!choice.fault.empty()) throw ResourceError("LevelManager: " + choice.fault);
  return choice;
}

OpponentChoiceInput LevelManager::choiceInput(const SaveGame& saved) const {
  OpponentChoiceInput in;
  in.gamesWin = saved.gamesWin;
  in.kept = saved.enemyData;
  in.arenas = static_cast<int>(arenas.size());
  in.blueprints = static_cast<int>(blueprints.size());
  in.bossArenas = static_cast<int>(bossArenas.size());
  for (const PairPlayerEnemy& pair : predefinedPairs)
    in.pairFlags.push_back(pair.flag);
  for (const Ref<Cart>& boss : bosses) {
    const Boss* b = boss ? boss->gameObject().getComponent<Boss>() : nullptr;
    // Each boss gets an entry, even an empty one, so that positions here match those in bosses.
    in.bossArenaIDs.push_back(b ? std::optional(b->arenaID) : std::nullopt);
  }
  in.names = nameList;
  in.bossNames = bossNameList;
  return in;
}

void LevelManager::copyCarts(const OpponentChoice& choice) {
  const Cart* playerTemplate = nullptr;
  const Cart* enemyTemplate = nullptr;
  // enemyIndex means something different for each kind: a position in predefinedPairs, a position
  // in bosses, or the number that ends a template's resource name. The at() calls throw on an
  // index outside the list.
  switch (choice.kind) {
    case OpponentChoice::Kind::scripted: {
      const PairPlayerEnemy& pair = predefinedPairs.at(static_cast<size_t>(choice.enemyIndex));
      playerTemplate = pair.player.get();
      enemyTemplate = pair.enemy.get();
      break;
    }
    case OpponentChoice::Kind::boss:
      playerTemplate = blueprints.at(static_cast<size_t>(choice.playerIndex)).get();
      enemyTemplate = bosses.at(static_cast<size_t>(choice.enemyIndex)).get();
      break;
    case OpponentChoice::Kind::drawn:
      enemyTemplate = &requireTemplateCart(
          engine().resources(), kEnemyTemplatePrefix + std::to_string(choice.enemyIndex));
      playerTemplate = blueprints.at(static_cast<size_t>(choice.playerIndex)).get();
      break;
  }
  Scene& scene = *gameObject().scene();
  Cart& playerCart = copyCart(scene, *playerTemplate, kPlayerStart);
  Cart& enemyCart = copyCart(scene, *enemyTemplate, kEnemyStart);
  player = &playerCart;
  enemy = &enemyCart;
}

void LevelManager::place(const OpponentChoice& choice) {
  const auto& list = choice.bossArena ? bossArenas : arenas;
  arena = list.at(static_cast<size_t>(choice.arena));
  // An empty entry in the list is accepted: the fight then goes on with no arena turned on.
  if (arena) arena->setActive(true);
  if (UIManager* ui = UIManager::instance.get()) ui->SetEnemyWidget(choice.enemyName, choice.flag);
  // Facing the player.
  enemy->transform().setLocalScale({-1, 1, 1});
}

PairPlayerEnemy LevelManager::chosenPair(const OpponentChoice& choice) const {
  PairPlayerEnemy e;
  e.player = player;
  e.playerIndex = choice.playerIndex;
  e.enemy = enemy;
  e.enemyIndex = choice.enemyIndex;
  e.enemyName = choice.enemyName;
  e.flag = choice.flag;
  return e;
}

void LevelManager::wireFight() {
  Scene& scene = *gameObject().scene();
  if (Draw* draw = scene.findObjectOfType<Draw>(true)) {
    draw->cart = player;
    draw->Init();
  }
  if (CameraPoint* cp = scene.findObjectOfType<CameraPoint>(true)) {
    cp->player = player;
    cp->enemy = enemy;
    cp->Init();
  }
  // Switched off last, so Draw and CameraPoint are initialised while the opponent is still active.
  enemy->gameObject().setActive(false);
}

// The preview is a second copy of the opponent, stripped of its riders, weapons, pieces and
// physics so that it is only looked at. The negative x scale mirrors it the same way as the cart
// in the arena.
void LevelManager::buildPreview(const std::string& name) {
  if (!enemyThumb || !enemy) return;
  Engine& eng = engine();
  GameObject& thumb =
      gameObject().scene()->instantiate(enemy->gameObject(), &enemyThumb->transform());
  thumb.name = "EnemyPreview";
  thumb.transform().setLocalScale({-0.75f, 0.75f, 0.75f});
  thumb.transform().setLocalRotation(kQuatIdentity);
  thumb.transform().setLocalPosition({0, 1.5f, 0});
  // The Cart component stays on the copy, but disabled, so the preview does not act as a third
  // cart.
  if (Cart* c = thumb.getComponent<Cart>()) c->setEnabled(false);
  // Riders first: they hold on to their seat's piece.
  destroyAll<Rider>(eng, thumb);
  destroyAll<Weapon>(eng, thumb);
  destroyAll<Piece>(eng, thumb);
  // Joints go before the bodies they connect, so none is left holding a body that is gone.
  destroyAll<FixedJoint2D>(eng, thumb);
  destroyAll<Rigidbody2D>(eng, thumb);
  destroyAll<Collider2D>(eng, thumb);

  if (GameObject* loading = enemyThumb->find("Loading")) loading->setActive(false);
  if (GameObject* label = enemyThumb->find("OpponentName"))
    if (WorldText* text = label->getComponent<WorldText>()) text->setText(name);
  eng.log().info("enemy name: " + name);
  scaleEnemy(thumb);
}

// Shrinks the preview to fit between the two marker objects, and never enlarges it. d is the
// distance between the markers and h that of the farthest direct child from the lower one: d = 3
// and h = 4 scale the anchor to 0.75, while h = 2 leaves it at 1. Only the children's positions
// count, not their size.
void LevelManager::scaleEnemy(GameObject& thumb) {
  Transform* parent = thumb.transform().parent();
  Transform* anchor = parent ? parent->find("EnemyCart") : nullptr;
  Transform* top = parent ? parent->find("EnemyCartTop") : nullptr;
  if (!anchor || !top) return;
  // Back to full size before measuring, so an earlier shrink does not enter the new one.
  anchor->setLocalScale({1, 1, 1});
  thumb.transform().setParent(anchor, true);
  const Vec3 a = anchor->position();
  const float d = glm::distance(top->position(), a);
  float h = 0;
  for (int i = 0; i < thumb.transform().childCount(); ++i)
    h = std::max(h, glm::distance(a, thumb.transform().child(i).position()));
  // h is above zero here, because a distance d is never negative, so the division is defined.
  if (h > d) anchor->setLocalScale(Vec3(d / h));
}

void LevelManager::OnStartFight() {
  if (GameHub* gc = GameHub::current.get()) gc->State = GameHub::States::play;
  if (player) player->Activate();
  if (enemy) enemy->Activate();
  // The preview hangs below this object and goes with it.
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
  // Without a watched video, a cannon in the scene and a player's cart with a seat, nothing
  // changes and no event is sent.
  if (!rvWatched || !RVCannon || !player || !player->seat) return;
  const Piece& seat = *player->seat;
  // A seat with a physics body is located by that body's transform, otherwise by its own.
  const Transform& seatBody = seat.body ? seat.body->transform() : seat.transform();
  GameObject& cannon = *RVCannon;
  // Placed in world space first; the parent is set afterwards with the flag that keeps this
  // position.
  cannon.transform().setPosition(seatBody.position() + Vec3(0, kCannonLift, 0));
  cannon.transform().setParent(&player->transform(), true);
  cannon.setActive(true);
  if (Piece* piece = cannon.getComponent<Piece>()) {
    // Listed among the cart's pieces as well as joined to the seat, so that code walking the
    // pieces finds the cannon too.
    player->pieces.emplace_back(piece);
    piece->Join(*player->seat);
  }
  if (UIManager* ui = UIManager::instance.get())
    if (!ui->draw_RVButtons.empty() && ui->draw_RVButtons[0])
      ui->draw_RVButtons[0]->setActive(false);
  if (AnalyticsService* a = analyticsOf(engine()))
    a->customEvent("rvWatched", {{"type", std::string("addCannon")}});
}

// The order inside the lists matters: the choice refers to arenas, blueprints and bosses by
// position, and the boss names follow the order of bosses.
void LevelManager::describe(Fields<LevelManager>& f) {
  f("editorDecor", &LevelManager::editorDecor)("enemyThumb", &LevelManager::enemyThumb)(
      "arenas", &LevelManager::arenas)("bossArenas", &LevelManager::bossArenas)(
      "blueprints", &LevelManager::blueprints)("bosses", &LevelManager::bosses)(
      "coin", &LevelManager::coin)("RVCannon", &LevelManager::RVCannon);
}

template class ComponentT<LevelManager>;

}  // namespace ink
