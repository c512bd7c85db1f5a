#include "app/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "controller/game_controller.h"
#include "economy/offline_earnings_view.h"
#include "economy/upgrade_manager.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "levels/level_manager.h"
#include "screens/ui_manager.h"
#include "services/service_hub.h"
#include "vehicle/cart.h"
#include "vehicle/draw.h"
#include "vehicle/piece.h"

namespace ink::app {
namespace {

using States = GameController::States;

// The controls that lead on from the end of a fight, in the order a player would press them.
const std::vector<const char*> kGoOn = {"win_NextButton", "win_noThanksBtn", "over_restartBtn",
                                        "over_centeredRestartBtn"};

bool shown(const Ref<GameObject>& o) {
  return o && o->activeInHierarchy();
}

nlohmann::json line(const ScriptEvent& e) {
  nlohmann::json j;
  j["frame"] = e.frame;
  switch (e.kind) {
    case ScriptEvent::Kind::PointerDown:
    case ScriptEvent::Kind::PointerMove:
    case ScriptEvent::Kind::PointerUp:
      j["pointer"] = e.kind == ScriptEvent::Kind::PointerDown   ? "down"
                     : e.kind == ScriptEvent::Kind::PointerMove ? "move"
                                                                : "up";
      if (e.hasPosition) {
        j["x"] = e.position.x;
        j["y"] = e.position.y;
      }
      break;
    case ScriptEvent::Kind::Click:
      j["click"] = e.control;
      break;
    default:
      j["quit"] = true;
      break;
  }
  return j;
}

// Ink left aside for a hand's wobble, which lengthens a line a little.
constexpr float kInkShare = 0.9f;
// Longest step of the finger between two frames while drawing, in world units.
constexpr float kDrawStep = 0.3f;

float height(const BotBlueprint& b) {
  return (b.backAxle.y + b.frontAxle.y) / 2;
}

// Halfway up from the axles to the seat: a line there reaches the wheels and the seat alike on a
// tall blueprint as on a low one.
float middle(const BotBlueprint& b) {
  return (height(b) + b.seat.y) / 2;
}

std::vector<Vec2> plank(const BotBlueprint& b, float raise, Random& random) {
  const float y = middle(b) + raise + random.range(-0.2f, 0.2f);
  return {{b.seat.x - random.range(1.6f, 2.0f), y}, {b.seat.x + random.range(1.6f, 2.0f), y}};
}

// Most of the ink from the back wheel on, from one random point over the blueprint to the next.
std::vector<Vec2> scribble(const BotBlueprint& b, float ink, Random& random) {
  const float left = b.backAxle.x - 0.3f, right = b.frontAxle.x + 0.6f;
  const float bottom = height(b), top = b.seat.y + 1.0f;
  float left_ink = ink * random.range(0.75f, 0.85f);
  std::vector<Vec2> line{{b.backAxle.x, middle(b)}};
  while (left_ink > 0) {
    const Vec2 to{random.range(left, right), random.range(bottom, top)};
    const float d = glm::distance(line.back(), to);
    if (d < 0.3f) continue;
    line.push_back(d <= left_ink ? to : line.back() + (to - line.back()) * (left_ink / d));
    left_ink -= d;
  }
  return line;
}

// Cut at the ink a player has: the rest of the drawing is never drawn.
void keepWithin(std::vector<std::vector<Vec2>>& strokes, float ink) {
  for (auto s = strokes.begin(); s != strokes.end(); ++s) {
    for (size_t i = 1; i < s->size(); ++i) {
      const float d = glm::distance((*s)[i - 1], (*s)[i]);
      if (d <= ink) {
        ink -= d;
        continue;
      }
      (*s)[i] = (*s)[i - 1] + ((*s)[i] - (*s)[i - 1]) * (ink / d);
      s->resize(i + 1);
      strokes.erase(s + 1, strokes.end());
      return;
    }
  }
}

}  // namespace

const char* nameOf(BotDraw draw) {
  static constexpr const char* kNames[] = {"plank", "frame",    "wedge", "tower",
                                           "spear", "scribble", "mixed"};
  return kNames[static_cast<size_t>(draw)];
}

const char* nameOf(BotDrive drive) {
  static constexpr const char* kNames[] = {"hold", "swipe", "mixed"};
  return kNames[static_cast<size_t>(drive)];
}

float lengthOf(const std::vector<Vec2>& line) {
  float length = 0;
  for (size_t i = 1; i < line.size(); ++i)
    length += glm::distance(line[i - 1], line[i]);
  return length;
}

std::vector<std::vector<Vec2>> drawingOf(BotDraw shape, const BotBlueprint& b, float ink,
                                         Random& random) {
  auto jitter = [&](float r) { return random.range(-r, r); };
  const float low = height(b) + 0.1f;
  std::vector<std::vector<Vec2>> strokes;
  switch (shape) {
    case BotDraw::Frame: {
      // A box through both axles up to just under the seat, its ends meeting.
      const float l = b.backAxle.x + jitter(0.15f), r = b.frontAxle.x + jitter(0.15f);
      const float bottom = low + jitter(0.1f), top = b.seat.y - 0.45f + jitter(0.1f);
      strokes.push_back({{l, bottom}, {r, bottom}, {r, top}, {l, top}, {l, bottom}});
      break;
    }
    case BotDraw::Wedge: {
      // Flat along the axles, high at the front, the slope back down to the start.
      const Vec2 back{b.backAxle.x - 0.2f + jitter(0.1f), low};
      const float front = b.frontAxle.x + 0.7f + jitter(0.15f);
      strokes.push_back({back, {front, low}, {front, b.seat.y + 0.3f + jitter(0.15f)}, back});
      break;
    }
    case BotDraw::Tower: {
      // A plank, and a post standing on it behind the rider.
      strokes.push_back(plank(b, 0, random));
      const float x = b.seat.x - 0.8f + jitter(0.15f);
      strokes.push_back({{x, strokes[0][0].y}, {x, b.seat.y + 3.5f + jitter(0.3f)}});
      break;
    }
    case BotDraw::Spear: {
      // From the back wheel far out past the front one, as far as the board goes.
      const float y = middle(b);
      strokes.push_back({{b.backAxle.x - 0.1f, y + jitter(0.1f)},
                         {std::min(b.frontAxle.x + 4.5f, b.boardMax.x) - random.range(0.f, 0.3f),
                          y + jitter(0.1f)}});
      break;
    }
    case BotDraw::Scribble:
      strokes.push_back(scribble(b, ink, random));
      break;
    default:
      strokes.push_back(plank(b, 0, random));
      break;
  }
  for (std::vector<Vec2>& stroke : strokes)
    for (Vec2& p : stroke)
      p = glm::clamp(p, b.boardMin, b.boardMax);
  keepWithin(strokes, ink * kInkShare);
  return strokes;
}

Bot::Bot(Engine& engine, int fights, uint64_t seed, std::filesystem::path recordDir, BotStyle style)
    : engine_(engine),
      fights_(fights),
      style_(style),
      random_(seed ^ 0xb07b07b07ull),
      recordDir_(std::move(recordDir)),
      log_(engine.log()) {
  if (!recordDir_.empty()) std::filesystem::create_directories(recordDir_);
}

void Bot::emit(ScriptEvent e, ScriptPlayer& player) {
  lastEventFrame_ = e.frame;
  ++eventsSent_;
  if (!recordDir_.empty()) unrecorded_.push_back(line(e).dump());
  player.append(std::move(e));
}

void Bot::pointer(ScriptEvent::Kind kind, Vec2 at, int64_t frame, ScriptPlayer& player) {
  ScriptEvent e;
  e.kind = kind;
  e.frame = frame;
  e.position = {std::round(at.x), std::round(at.y)};
  e.hasPosition = true;
  emit(std::move(e), player);
}

bool Bot::click(const char* control, int64_t frame, ScriptPlayer& player) {
  if (!engine_.input().controlCentre(control)) return false;
  ScriptEvent e;
  e.kind = ScriptEvent::Kind::Click;
  e.frame = frame;
  e.control = control;
  emit(std::move(e), player);
  return true;
}

std::optional<BotBlueprint> Bot::blueprint(const GameController& gc) const {
  const Cart* cart = gc.levelManager ? gc.levelManager->player.get() : nullptr;
  if (!cart || !cart->seat) return std::nullopt;
  const Vec3 seat = cart->seat->transform().position();
  BotBlueprint b{{seat.x, seat.y}, {seat.x - 1.6f, seat.y - 1.5f}, {seat.x + 1.6f, seat.y - 1.5f}};
  // The screen less a finger's margin at its sides and top; below, the floor ends it anyway.
  if (const Camera* cam = Camera::main(engine_.activeScene())) {
    const float w = static_cast<float>(engine_.screenWidth());
    const std::optional<Vec3> topLeft = cam->pointerToWorld({0.04f * w, 0.04f * w}, 0);
    const std::optional<Vec3> right =
        cam->pointerToWorld({0.96f * w, static_cast<float>(engine_.screenHeight())}, 0);
    if (topLeft && right) {
      b.boardMin = {topLeft->x, -1e6f};
      b.boardMax = {right->x, topLeft->y};
    }
  }
  bool any = false;
  // The opponent stands to the right: the rightmost wheel is the front one.
  for (const Ref<Piece>& w : cart->wheels)
    if (w) {
      const Vec3 p = w->transform().position();
      if (!any || p.x < b.backAxle.x) b.backAxle = {p.x, p.y};
      if (!any || p.x > b.frontAxle.x) b.frontAxle = {p.x, p.y};
      any = true;
    }
  return b;
}

// One step of the finger a frame, with the wobble of a hand.
void Bot::planStroke(const std::vector<Vec2>& stroke, int64_t frame, ScriptPlayer& player) {
  const Camera* cam = Camera::main(engine_.activeScene());
  if (!cam || stroke.size() < 2) return;
  auto at = [&](Vec2 p) {
    const Vec3 s = cam->worldToScreenPoint({p.x, p.y + random_.range(-0.05f, 0.05f), 0});
    return screenFromPointer({s.x, s.y}, static_cast<float>(engine_.screenHeight()));
  };
  int64_t f = frame;
  pointer(ScriptEvent::Kind::PointerDown, at(stroke[0]), f++, player);
  for (size_t i = 1; i < stroke.size(); ++i) {
    const Vec2 from = stroke[i - 1], to = stroke[i];
    const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(from, to) / kDrawStep)));
    for (int k = 1; k <= steps; ++k)
      pointer(ScriptEvent::Kind::PointerMove,
              at(from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps))), f++,
              player);
  }
  pointer(ScriptEvent::Kind::PointerUp, at(stroke.back()), f++, player);
  // The pieces of a finished stroke appear one after another: let them all be there.
  busyUntil_ = f + 30 + static_cast<int64_t>(lengthOf(stroke) * 3);
}

bool Bot::buyUpgrade(const GameController& gc, int64_t frame, ScriptPlayer& player) {
  const UpgradeManager* shop = gc.upgradeManager.get();
  if (!shop || bought_ >= 3) return false;
  std::vector<std::string> affordable;
  for (const Ref<UpgradeButton>& b :
       {shop->btnInk, shop->btnSpeed, shop->btnHealth, shop->btnOffline}) {
    // Priced in coins the player has: neither greyed out nor offered for a video.
    if (!b || !b->gameObject().activeInHierarchy()) continue;
    if ((b->inactiveBG && b->inactiveBG->gameObject().activeInHierarchy()) ||
        (b->rewardedBG && b->rewardedBG->gameObject().activeInHierarchy()))
      continue;
    if (engine_.input().controlCentre(b->gameObject().name))
      affordable.push_back(b->gameObject().name);
  }
  if (affordable.empty()) return false;
  const std::string& pick =
      affordable[static_cast<size_t>(random_.range(0, static_cast<int>(affordable.size())))];
  if (!click(pick.c_str(), frame, player)) return false;
  ++bought_;
  return true;
}

void Bot::onDrawing(GameController& gc, int64_t frame, ScriptPlayer& player) {
  if (!drawn_) {
    // Shopping first, while the board is empty; the row comes back a second after a purchase.
    if (buyUpgrade(gc, frame, player)) {
      busyUntil_ = frame + 75;
      return;
    }
    const std::optional<BotBlueprint> b = blueprint(gc);
    if (!b || !gc.drawSystem) return;
    toDraw_ = drawingOf(draw_, *b, gc.drawSystem->Ink(), random_);
    drawn_ = true;
  }
  if (!toDraw_.empty()) {
    planStroke(toDraw_.front(), frame, player);
    toDraw_.erase(toDraw_.begin());
    return;
  }
  if (click("draw_fightBtn", frame, player)) {
    busyUntil_ = frame + 2;
    return;
  }
  // The drawing reached neither wheel nor seat: a plank, a little higher each time, on a clean
  // board when the ink runs short.
  if (strokes_ >= 4) return;
  const std::optional<BotBlueprint> b = blueprint(gc);
  if (!b || !gc.drawSystem) return;
  std::vector<Vec2> line = plank(*b, 0.3f * static_cast<float>(strokes_), random_);
  if (gc.drawSystem->Ink() < lengthOf(line) + 1 && click("draw_restartBtn", frame, player)) {
    busyUntil_ = frame + 30;
    return;
  }
  planStroke(line, frame, player);
  ++strokes_;
}

// A finger put down at `from` and moved dx pixels sideways, a step a frame; still down after.
// Returns the frame after the last move.
int64_t Bot::drag(Vec2 from, float dx, int64_t frame, ScriptPlayer& player) {
  int64_t f = frame;
  pointer(ScriptEvent::Kind::PointerDown, from, f++, player);
  const int steps = 6 + random_.range(0, 8);
  for (int i = 1; i <= steps; ++i)
    pointer(ScriptEvent::Kind::PointerMove,
            {from.x + dx * static_cast<float>(i) / static_cast<float>(steps), from.y}, f++, player);
  return f;
}

// Mostly a charge at the opponent, now and then a short retreat; held for a while.
void Bot::planSwipe(int64_t frame, ScriptPlayer& player) {
  const bool charge = random_.value() < 0.75f;
  const float dx = charge ? random_.range(200.0f, 420.0f) : -random_.range(150.0f, 300.0f);
  const float y = random_.range(1300.0f, 1700.0f);
  const float x0 = dx > 0 ? random_.range(200.0f, 400.0f) : random_.range(680.0f, 880.0f);
  int64_t f = drag({x0, y}, dx, frame, player);
  f += random_.range(20, 90);
  pointer(ScriptEvent::Kind::PointerUp, {x0 + dx, y}, f++, player);
  nextSwipeAt_ = f + random_.range(3, 30);
}

// One drag towards the opponent, and the finger stays down.
void Bot::planHold(int64_t frame, ScriptPlayer& player) {
  const float y = random_.range(1300.0f, 1700.0f);
  const float x0 = random_.range(200.0f, 400.0f), dx = random_.range(250.0f, 450.0f);
  drag({x0, y}, dx, frame, player);
  holding_ = true;
}

bool Bot::release(int64_t frame, ScriptPlayer& player) {
  if (!holding_) return false;
  ScriptEvent e;
  e.kind = ScriptEvent::Kind::PointerUp;
  e.frame = frame;
  emit(std::move(e), player);
  holding_ = false;
  busyUntil_ = frame + 2;
  return true;
}

void Bot::onEndScreen(const GameController& gc, const Screen& on, int64_t frame,
                      ScriptPlayer& player) {
  const bool won = gc.State == States::win;
  const std::vector<const char*> videos =
      won ? std::vector<const char*>{"win_tripleCoinBtn"}
          : std::vector<const char*>{"over_rewardedRestartBtn", "over_centeredRewardedRestartBtn"};
  for (const char* video : videos) {
    if (!engine_.input().controlCentre(video)) continue;
    // Decided once, when first offered; a video closed early is not tried again.
    if (!takeVideo_)
      takeVideo_ = random_.value() < (won ? kTripleCoinsShare : kRewardedRestartShare);
    if (*takeVideo_ && click(video, frame, player)) {
      takeVideo_ = false;
      busyUntil_ = frame + 30;
      return;
    }
  }
  for (const char* control : on.ways)
    if (click(control, frame, player)) {
      busyUntil_ = frame + 30;
      break;
    }
}

void Bot::endFight(bool finished, bool won, int64_t frame) {
  Fight fight;
  fight.finished = finished;
  fight.won = won;
  fight.seconds = engine_.time().time() - fightStart_;
  fight.draw = draw_;
  fight.boss = boss_;
  if (finished) {
    if (log_.contains("WIN!") || log_.contains("LOSE!"))
      fight.ending = Ending::Ground;
    else if (log_.contains("headshot WIN!") || log_.contains("headshot LOSE!"))
      fight.ending = Ending::Strike;
    else
      fight.ending = Ending::Fall;
  }
  played_.push_back(fight);
  inFight_ = false;
  record(frame);
  if (static_cast<int>(played_.size()) == fights_) {
    quitAt_ = quitFrame(frame);
    engine_.log().info(details());
  }
}

void Bot::checkPositions(int64_t frame) {
  PhysicsWorld2D* world = engine_.findSystem<PhysicsWorld2D>();
  if (!world) return;
  // Once per body and frame, named by its object when it has one.
  for (const Rigidbody2D* rb : world->nonFiniteBodies()) {
    ++nonFinite_;
    engine_.log().warning("bot: non-finite position of " +
                          (rb ? "'" + rb->gameObject().name + "'" : std::string("a body")) +
                          " at frame " + std::to_string(frame));
  }
}

std::string Bot::details() const {
  int within = 0;
  double longest = 0;
  for (const Fight& f : played_)
    if (f.finished) {
      within += f.seconds <= kQuickFight;
      longest = std::max(longest, f.seconds);
    }
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "bot: %d of %zu fights ended within %.0f s of game time, longest finished %.1f s; "
                "non-finite body positions %lld",
                within, played_.size(), kQuickFight, longest, static_cast<long long>(nonFinite_));
  return buf;
}

int64_t Bot::quitFrame(int64_t lastFrame) const {
  return std::max<int64_t>(lastFrame, std::max<int64_t>(lastEventFrame_, 0)) + kAfterLastFight;
}

void Bot::record(int64_t lastFrame) {
  if (recordDir_.empty()) return;
  // The whole run up to this fight's end: with the same seed on a fresh data folder the
  // script plays it again, then quits a few seconds after the end.
  const std::filesystem::path file =
      recordDir_ / ("fight_" + std::to_string(played_.size()) + ".jsonl");
  if (!writeRecord(file, quitFrame(lastFrame)))
    engine_.log().warning("bot: could not write " + file.string() + " whole");
}

bool Bot::writeRecord(const std::filesystem::path& file, int64_t quit) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  bool whole = true;
  if (recordedBytes_ > 0) {
    // The run so far is the previous record without its quit line.
    const std::filesystem::path previous =
        recordDir_ / ("fight_" + std::to_string(played_.size() - 1) + ".jsonl");
    std::ifstream in(previous, std::ios::binary);
    std::vector<char> buf(size_t{1} << 16);
    std::uintmax_t left = recordedBytes_;
    while (left > 0 && in) {
      in.read(buf.data(), static_cast<std::streamsize>(std::min<std::uintmax_t>(left, buf.size())));
      out.write(buf.data(), in.gcount());
      left -= static_cast<std::uintmax_t>(in.gcount());
    }
    if (left > 0) {
      engine_.log().warning("bot: " + previous.string() +
                            " is shorter than the run it recorded; the next record misses " +
                            std::to_string(left) + " bytes of it");
      recordedBytes_ -= left;
      whole = false;
    }
  }
  for (const std::string& l : unrecorded_) {
    out << l << '\n';
    recordedBytes_ += l.size() + 1;
  }
  unrecorded_.clear();
  ScriptEvent end;
  end.frame = quit;
  out << line(end).dump() << '\n';
  return whole && static_cast<bool>(out);
}

Bot::Screen Bot::screen(const GameController& gc) const {
  // Topmost first: the services' overlays lie above the game's popups, which lie above the
  // screen of the game's state.
  if (ServiceHub* hub = engine_.findSystem<ServiceHub>()) {
    const SimulatedPublisher& pub = hub->simulatedPublisher();
    if (pub.isShowingVideo()) return {"rewarded video", {}, true};  // it ends by itself
    if (!pub.showingInterstitial().empty()) return {"interstitial", {"ad_dismissBtn"}, true};
    if (hub->simulatedAnalytics().isCohortMenuOpen()) return {"cohort menu", {}, true};
  }
  const UIManager* ui = UIManager::instance.get();
  if (ui && shown(ui->ExitLayer)) return {"exit confirmation", {"exit_cancelBtn"}, true};
  if (const OfflineEarningsView* v = OfflineEarningsView::inst.get(); v && shown(v->view))
    return {"offline-earnings popup", {"btnClaim"}, true};
  if (ui && shown(ui->SettingsLayer)) return {"settings panel", {"settings_closeBtn"}, true};
  switch (gc.State) {
    case States::draw:
      return {"drawing screen", {"draw_fightBtn"}};
    case States::play:
      return {"fight screen", {"play_restartBtn"}};
    case States::win:
      return {"win screen", kGoOn};
    case States::gameover:
      return {"lose screen", kGoOn};
    default:
      return {"start screen", {}};
  }
}

bool Bot::stillHopeful(const Screen& s, int64_t frame) {
  const double now = engine_.time().realtimeSinceStartup();
  if (s.name != screenName_) {
    screenName_ = s.name;
    screenSince_ = now;
    return true;
  }
  if (now - screenSince_ <= kScreenLimit) return true;
  // A screen that holds the bot would hold the run for ever: say so and stop.
  stuck_ = "bot: nothing to press on the " + s.name + " for " +
           std::to_string(static_cast<int>(kScreenLimit)) + " s at frame " + std::to_string(frame);
  if (s.ways.empty()) {
    stuck_ += " (it has no control to press)";
  } else {
    stuck_ += " (tried the controls";
    for (const char* control : s.ways)
      stuck_ += std::string(" ") + control;
    stuck_ += ")";
  }
  return false;
}

bool Bot::step(int64_t frame, ScriptPlayer& player) {
  // After the last fight the run goes on as its record does, then ends where the record quits.
  if (quitAt_ >= 0) return frame <= quitAt_;
  GameController* gc = GameController::inst.get();
  if (!gc) {
    // A scene without the game (the loader for a moment, or another scene) for too long.
    const std::string scene = engine_.hasActiveScene() ? engine_.activeScene().name() : "no";
    return stillHopeful({"'" + scene + "' scene, without the game,", {}}, frame);
  }
  if (scene_.get() != gc) {
    // A new life of the game scene: a new fight to draw for.
    scene_ = gc;
    screenName_.clear();
    strokes_ = 0;
    inFight_ = false;
    busyUntil_ = frame + 30;
    draw_ = style_.draw != BotDraw::Mixed
                ? style_.draw
                : kBotShapes[random_.range(0, static_cast<int>(std::size(kBotShapes)))];
    drive_ = style_.drive != BotDrive::Mixed ? style_.drive
             : random_.value() < 0.5f        ? BotDrive::Hold
                                             : BotDrive::Swipe;
    toDraw_.clear();
    drawn_ = false;
    bought_ = 0;
    takeVideo_.reset();
  }
  checkPositions(frame);
  // A fight's end counts when it comes, even under a swipe that is still being played.
  const bool over = gc->State == States::win || gc->State == States::gameover;
  if (inFight_ && over) endFight(true, gc->State == States::win, frame);
  // Anything new goes after the input already queued: the player feeds events in order, so a
  // click behind a swipe would land late, and a record's frames must never go back.
  if (frame < busyUntil_ || lastEventFrame_ >= frame) return true;
  const Screen on = screen(*gc);
  // A finger held through the fight lifts before anything else is pressed.
  if ((on.popup || gc->State != States::play) && release(frame, player)) return true;
  if (on.popup) {
    // Whatever the state, a popup takes the input: it goes first, as a player's finger would.
    for (const char* control : on.ways)
      if (click(control, frame, player)) {
        busyUntil_ = frame + 10;
        break;
      }
    return stillHopeful(on, frame);
  }
  switch (gc->State) {
    case States::draw:
      onDrawing(*gc, frame, player);
      break;
    case States::play:
      if (!inFight_) {
        inFight_ = true;
        fightStart_ = engine_.time().time();
        nextSwipeAt_ = frame + random_.range(10, 40);
        boss_ = gc->levelManager && gc->levelManager->enemy && gc->levelManager->enemy->isBoss;
        log_.clear();
      }
      if (engine_.time().time() - fightStart_ > kFightLimit) {
        if (release(frame, player)) break;
        if (click("play_restartBtn", frame, player)) endFight(false, false, frame);
        busyUntil_ = frame + 10;
        break;
      }
      // Within its limit a fight goes on by itself: the screen holds the bot only past it.
      screenName_.clear();
      if (frame >= nextSwipeAt_ && !holding_) {
        if (drive_ == BotDrive::Hold)
          planHold(frame, player);
        else
          planSwipe(frame, player);
      }
      return true;
    case States::win:
    case States::gameover:
      onEndScreen(*gc, on, frame, player);
      break;
    default:
      break;
  }
  return stillHopeful(on, frame);
}

std::string Bot::summary(double realSeconds) const {
  int won = 0, lost = 0, unfinished = 0, ground = 0, strike = 0, fall = 0;
  // Drawing and the screens between fights count too: the whole run's game time.
  const double game = engine_.time().time();
  std::vector<double> lengths;
  for (const Fight& f : played_) {
    if (!f.finished) {
      ++unfinished;
      continue;
    }
    (f.won ? won : lost) += 1;
    ground += f.ending == Ending::Ground;
    strike += f.ending == Ending::Strike;
    fall += f.ending == Ending::Fall;
    lengths.push_back(f.seconds);
  }
  std::sort(lengths.begin(), lengths.end());
  double median = 0;
  if (!lengths.empty()) {
    const size_t n = lengths.size();
    median = n % 2 ? lengths[n / 2] : (lengths[n / 2 - 1] + lengths[n / 2]) / 2;
  }
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "fights %zu, won %d, lost %d, unfinished %d, median %.1f s, ground %d, strike %d, "
                "fall %d, speed %.0f\xC3\x97 real time",
                played_.size(), won, lost, unfinished, median, ground, strike, fall,
                realSeconds > 0 ? game / realSeconds : 0.0);
  return buf + ("\n" + stylesLine());
}

std::string Bot::stylesLine() const {
  std::string out = "styles";
  for (BotDraw shape : kBotShapes) {
    int won = 0, all = 0;
    for (const Fight& f : played_)
      if (f.draw == shape) {
        ++all;
        won += f.won;
      }
    out += std::string(shape == kBotShapes[0] ? " " : ", ") + nameOf(shape) + " " +
           std::to_string(won) + "/" + std::to_string(all);
  }
  int bossWon = 0, bosses = 0;
  std::vector<double> lengths;
  for (const Fight& f : played_) {
    bosses += f.boss;
    bossWon += f.boss && f.won;
    // An unfinished fight lasted at least its limit.
    lengths.push_back(f.seconds);
  }
  std::sort(lengths.begin(), lengths.end());
  // The nearest rank: the shortest length at least 95% of the fights do not exceed.
  const double p95 =
      lengths.empty()
          ? 0
          : lengths[static_cast<size_t>(std::ceil(0.95 * static_cast<double>(lengths.size()))) - 1];
  char buf[64];
  std::snprintf(buf, sizeof buf, "; bosses %d/%d; p95 %.1f s", bossWon, bosses, p95);
  return out + buf;
}

}  // namespace ink::app
