#include "app/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "economy/offline_earnings_view.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "game/game_controller.h"
#include "levels/level_manager.h"
#include "screens/ui_manager.h"
#include "services/service_hub.h"
#include "vehicle/cart.h"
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

}  // namespace

Bot::Bot(Engine& engine, int fights, uint64_t seed, std::filesystem::path recordDir)
    : engine_(engine),
      fights_(fights),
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

// A straight stroke from wheel to wheel, halfway up from the axles to the seat so that it
// reaches both on a tall blueprint as on a low one; a little higher each retry, with the
// wobble of a hand.
void Bot::planStroke(GameController& gc, int64_t frame, ScriptPlayer& player) {
  const Camera* cam = Camera::main(engine_.activeScene());
  const Cart* cart = gc.levelManager ? gc.levelManager->player.get() : nullptr;
  if (!cam || !cart || !cart->seat) return;
  const Vec3 seat = cart->seat->transform().position();
  float axles = 0;
  int wheels = 0;
  for (const Ref<Piece>& w : cart->wheels)
    if (w) {
      axles += w->transform().position().y;
      ++wheels;
    }
  axles = wheels ? axles / static_cast<float>(wheels) : seat.y - 1.5f;
  const float y =
      (axles + seat.y) / 2 + 0.3f * static_cast<float>(strokes_) + random_.range(-0.2f, 0.2f);
  const float x0 = seat.x - random_.range(1.6f, 2.0f), x1 = seat.x + random_.range(1.6f, 2.0f);
  auto at = [&](float x) {
    const Vec3 s = cam->worldToScreenPoint({x, y + random_.range(-0.05f, 0.05f), 0});
    return screenFromPointer({s.x, s.y}, static_cast<float>(engine_.screenHeight()));
  };
  int64_t f = frame;
  pointer(ScriptEvent::Kind::PointerDown, at(x0), f++, player);
  for (float x = x0 + 0.3f; x <= x1; x += 0.3f)
    pointer(ScriptEvent::Kind::PointerMove, at(x), f++, player);
  pointer(ScriptEvent::Kind::PointerUp, at(x1), f++, player);
  ++strokes_;
  busyUntil_ = f + 30;
}

// Mostly a charge at the opponent, now and then a short retreat; held for a while.
void Bot::planSwipe(int64_t frame, ScriptPlayer& player) {
  const bool charge = random_.value() < 0.75f;
  const float dx = charge ? random_.range(200.0f, 420.0f) : -random_.range(150.0f, 300.0f);
  const float y = random_.range(1300.0f, 1700.0f);
  const float x0 = dx > 0 ? random_.range(200.0f, 400.0f) : random_.range(680.0f, 880.0f);
  int64_t f = frame;
  pointer(ScriptEvent::Kind::PointerDown, {x0, y}, f++, player);
  const int steps = 6 + random_.range(0, 8);
  for (int i = 1; i <= steps; ++i)
    pointer(ScriptEvent::Kind::PointerMove,
            {x0 + dx * static_cast<float>(i) / static_cast<float>(steps), y}, f++, player);
  f += random_.range(20, 90);
  pointer(ScriptEvent::Kind::PointerUp, {x0 + dx, y}, f++, player);
  nextSwipeAt_ = f + random_.range(3, 30);
}

void Bot::endFight(bool finished, bool won, int64_t frame) {
  Fight fight;
  fight.finished = finished;
  fight.won = won;
  fight.seconds = engine_.time().time() - fightStart_;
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
  }
  checkPositions(frame);
  // A fight's end counts when it comes, even under a swipe that is still being played.
  const bool over = gc->State == States::win || gc->State == States::gameover;
  if (inFight_ && over) endFight(true, gc->State == States::win, frame);
  // Anything new goes after the input already queued: the player feeds events in order, so a
  // click behind a swipe would land late, and a record's frames must never go back.
  if (frame < busyUntil_ || lastEventFrame_ >= frame) return true;
  const Screen on = screen(*gc);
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
      if (strokes_ > 0 && click("draw_fightBtn", frame, player)) {
        busyUntil_ = frame + 2;
      } else if (strokes_ < 4) {
        planStroke(*gc, frame, player);
      }
      break;
    case States::play:
      if (!inFight_) {
        inFight_ = true;
        fightStart_ = engine_.time().time();
        nextSwipeAt_ = frame + random_.range(10, 40);
        log_.clear();
      }
      if (engine_.time().time() - fightStart_ > kFightLimit) {
        if (click("play_restartBtn", frame, player)) endFight(false, false, frame);
        busyUntil_ = frame + 10;
        break;
      }
      // Within its limit a fight goes on by itself: the screen holds the bot only past it.
      screenName_.clear();
      if (frame >= nextSwipeAt_) planSwipe(frame, player);
      return true;
    case States::win:
    case States::gameover:
      for (const char* control : on.ways)
        if (click(control, frame, player)) {
          busyUntil_ = frame + 30;
          break;
        }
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
  return buf;
}

}  // namespace ink::app
