#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "fight_fixture.h"
#include "game/forced_flags.h"
#include "game/game_layers.h"
#include "game_fixture.h"
#include "levels/level_manager.h"
#include "screens/ui_manager.h"
#include "sound/audio_manager.h"
#include "support/temp_dir.h"
#include "vehicle/cart.h"
#include "vehicle/draw.h"
#include "vehicle/piece.h"

namespace ink {
namespace {

using States = GameController::States;

// Every event the game makes a sound for, by the name it plays.
const char* const kEventSounds[] = {"draw", "place", "link", "noink", "fight", "hit",    "break",
                                    "down", "coin",  "win",  "lose",  "click", "upgrade"};

AudioManager& manager() {
  return *AudioManager::instance;
}

// The sources of a named sound that are playing.
int sounding(const char* name) {
  const Sound* s = manager().find(name);
  if (!s) return -1;
  int n = s->source && s->source->isPlaying() ? 1 : 0;
  for (const Ref<AudioSource>& more : s->moreSources)
    n += more && more->isPlaying() ? 1 : 0;
  return n;
}

// How many plays of each event sound were asked for.
std::map<std::string, int> requests() {
  std::map<std::string, int> out;
  for (const char* name : kEventSounds)
    out[name] = manager().requests(name);
  return out;
}

std::map<std::string, int> minus(std::map<std::string, int> a,
                                 const std::map<std::string, int>& b) {
  for (auto& [name, n] : a)
    n -= b.at(name);
  return a;
}

// Each event sound, asked for by name: heard with the sound on; with it off nothing sounds, not
// then and not when the sound comes back.
TEST(GameSounds, EachEventSoundPlaysByNameOnlyWithTheSoundOn) {
  test::GameWorld w;
  w.startGame();
  for (const char* name : kEventSounds) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(manager().find(name));
    const int asked = manager().requests(name);
    AudioManager::setSoundEnable(true);
    AudioManager::PlayEvent(name);
    EXPECT_EQ(sounding(name), 1);
    EXPECT_EQ(manager().requests(name), asked + 1);

    AudioManager::setSoundEnable(false);
    EXPECT_EQ(sounding(name), 0) << "switching off silences what sounds";
    AudioManager::PlayEvent(name);
    EXPECT_EQ(manager().requests(name), asked + 2);
    EXPECT_EQ(sounding(name), 0);
    AudioManager::setSoundEnable(true);
    w.frames(1);
    EXPECT_EQ(sounding(name), 0) << "nothing asked for while off sounds later";
  }
  EXPECT_TRUE(sounding("bgm") == 1) << "the music pauses and goes on";
}

// The settings panel's switch is the same switch: its presses sound only while the sound is
// on, and the switch's own press is heard on the way off and not on the way back.
TEST(GameSounds, TheSettingsSwitchSilencesButtonPresses) {
  test::GameWorld w;
  w.startGame();
  AudioSystem& audio = w->system<AudioSystem>();
  ASSERT_TRUE(w.click("btnSettings"));
  EXPECT_EQ(sounding("click"), 1);
  w.seconds(1);
  ASSERT_TRUE(w.click("btnSwitchSound"));
  EXPECT_FALSE(AudioManager::soundEnable());
  EXPECT_TRUE(audio.paused());
  EXPECT_EQ(sounding("click"), 0);
  ASSERT_TRUE(w.click("settings_closeBtn"));
  ASSERT_TRUE(w.click("btnSettings"));
  EXPECT_EQ(sounding("click"), 0);
  EXPECT_EQ(manager().requests("click"), 4);
  ASSERT_TRUE(w.click("btnSwitchSound"));
  EXPECT_TRUE(AudioManager::soundEnable());
  EXPECT_FALSE(audio.paused());
  EXPECT_EQ(sounding("click"), 0);
  EXPECT_EQ(sounding("bgm"), 1);
}

// A missing manager or an unknown name is harmless: nothing plays, the name is only warned of.
TEST(GameSounds, NoManagerOrAnUnknownNamePlaysNothing) {
  test::GameWorld w;
  ASSERT_FALSE(AudioManager::instance);
  AudioManager::PlayEvent("coin");
  w.startGame();
  LogCapture log(w->log());
  const size_t playing = [&] {
    size_t n = 0;
    for (const AudioSource* s : w->system<AudioSystem>().sources())
      n += s->isPlaying() ? 1 : 0;
    return n;
  }();
  AudioManager::PlayEvent("Coin");
  EXPECT_EQ(log.entries(), std::vector<LogEntry>({{LogLevel::Warning, "Sound: Coin not found!"}}));
  size_t now = 0;
  for (const AudioSource* s : w->system<AudioSystem>().sources())
    now += s->isPlaying() ? 1 : 0;
  EXPECT_EQ(now, playing);
}

// Sounds of quick runs overlap up to their voices; beyond that a play is dropped, and no voice
// is cut short to make room.
TEST(GameSounds, QuickRunsOverlapUpToTheSoundsVoices) {
  test::GameWorld w;
  w.startGame();
  for (const char* name : {"coin", "hit", "break", "win"}) {
    SCOPED_TRACE(name);
    const Sound& s = *manager().find(name);
    ASSERT_GE(s.voices, 1);
    EXPECT_EQ(static_cast<int>(s.moreSources.size()), s.voices - 1);
    for (int i = 0; i < s.voices + 2; ++i)
      AudioManager::PlayEvent(name);
    EXPECT_EQ(sounding(name), s.voices);
    EXPECT_EQ(s.source->playCount(), 1) << "the first is not restarted";
  }
  EXPECT_GT(manager().find("coin")->voices, 1);
}

// The cart's own parts (seat, wheels, lance) that a stroke holds: what the link marks show.
int linkedParts(const Cart& cart) {
  std::vector<const Piece*> parts{cart.seat.get()};
  for (const auto* list : {&cart.wheels, &cart.weapons})
    for (const Ref<Piece>& p : *list)
      parts.push_back(p.get());
  int n = 0;
  for (const Piece* p : parts)
    n += p && p->check ? 1 : 0;
  return n;
}

// Drawing: one draw sound per stroke, at its start; one place per stroke that became pieces;
// one link per part a stroke takes hold of; one "out of ink" when the pot runs dry, however
// often the player then presses; a click for the redraw button.
TEST(GameSounds, DrawingSoundsOncePerStrokeLinkAndEmptyPot) {
  test::GameWorld w;
  GameController& gc = w.startGame();
  const auto before = requests();
  Cart& cart = *gc.levelManager->player;
  const float seatX = cart.seat->transform().position().x;
  w.drawStroke(seatX - 1.8f, seatX + 1.8f, 1.1f);
  auto d = minus(requests(), before);
  EXPECT_EQ(d["draw"], 1);
  EXPECT_EQ(d["place"], 1);
  const int links = linkedParts(cart);
  EXPECT_EQ(links, 4) << "seat, wheels and lance";
  EXPECT_EQ(d["link"], links);
  EXPECT_EQ(d["noink"], 0);

  ASSERT_TRUE(w.click("draw_restartBtn"));
  d = minus(requests(), before);
  EXPECT_EQ(d["click"], 1);
  EXPECT_EQ(linkedParts(cart), 0);

  // Back and forth high above the cart until the pot is dry, then presses with no ink; in the
  // middle of the board, clear of the promo item that shows at its left once its download is in.
  Draw& draw = *gc.drawSystem;
  const Camera& cam = *Camera::main(w->activeScene());
  auto at = [&](float x) {
    const Vec3 p = cam.worldToScreenPoint({seatX + x, 6, 0});
    return screenFromPointer({p.x, p.y}, static_cast<float>(w->screenHeight()));
  };
  Input& in = w->input();
  in.pushPointerDown(at(-1.5f));
  w.frames(1);
  for (int i = 0; i < 400 && draw.Ink() > 0; ++i) {
    in.pushPointerMove(at(i % 20 < 10 ? -1.5f + 0.3f * (i % 10) : 1.5f - 0.3f * (i % 10)));
    w.frames(1);
  }
  EXPECT_EQ(draw.Ink(), 0);
  in.pushPointerUp();
  w.frames(1);
  for (int i = 0; i < 3; ++i) {
    in.pushPointerDown(at(0));
    w.frames(1);
    in.pushPointerUp();
    w.frames(1);
  }
  w.seconds(1);
  d = minus(requests(), before);
  EXPECT_EQ(d["draw"], 2);
  EXPECT_EQ(d["place"], 2);
  EXPECT_EQ(d["noink"], 1);
  EXPECT_EQ(d["link"], links) << "nothing near a part";
}

// Pieces broken so far: each on the dead parts' layer, seen while it still exists.
class BreakWatch {
 public:
  void look(Scene& scene) {
    for (Piece* p : scene.findObjectsOfType<Piece>(true)) {
      if (p->gameObject().layer() != GameLayers::DeadParts) continue;
      const bool known = std::any_of(seen_.begin(), seen_.end(),
                                     [p](const Ref<Piece>& s) { return s.get() == p; });
      if (!known) seen_.emplace_back(p);
    }
  }
  int count() const { return static_cast<int>(seen_.size()); }

 private:
  std::vector<Ref<Piece>> seen_;
};

// A whole fight played with input events: a stroke, the fight button, a drag held towards the
// opponent (or away from it) until the fight ends, the result screen's button and, after a
// win, an upgrade. Each event is asked for once: the fight start, each lance hit and broken
// piece, the rider down when the fight ends by ground or fall (not by a lance's strike), each
// coin that arrives, the result and each button press.
TEST(GameSounds, AScriptedFightSoundsEachEventOnce) {
  for (const float dx : {300.0f, -300.0f}) {
    SCOPED_TRACE(dx);
    test::GameWorld w;
    w->addSystem<ForcedFlags>(std::vector<std::string>{"coins"});  // broken parts drop coins
    LogCapture log(w->log());
    GameController& gc = w.startGame();
    const float seatX = gc.levelManager->player->seat->transform().position().x;
    w.drawStroke(seatX - 1.8f, seatX + 1.8f, 1.1f);
    const auto before = requests();
    ASSERT_TRUE(w.click("draw_fightBtn"));
    auto d = minus(requests(), before);
    EXPECT_EQ(d["fight"], 1);
    EXPECT_EQ(d["click"], 1);

    BreakWatch breaks;
    w.pressAndDrag({dx > 0 ? 300.0f : 780.0f, 1500}, dx);
    for (int f = 0; f < 60 * 60 && gc.State == States::play; ++f) {
      w.frames(1);
      breaks.look(w->activeScene());
    }
    w->input().pushPointerUp();
    const States end = gc.State;
    ASSERT_NE(end, States::play);
    const int coinsAtEnd = gc.Coins();
    // The coins of broken parts drop and fly to the seat; the result screen adds its own coins
    // without a coin sound.
    for (int f = 0; f < 5 * 60; ++f) {
      w.frames(1);
      breaks.look(w->activeScene());
    }
    d = minus(requests(), before);
    const int reward = end == States::win ? 50 : 0;
    const int coinsArrived = gc.Coins() - coinsAtEnd - reward;
    EXPECT_EQ(d["win"], end == States::win ? 1 : 0);
    EXPECT_EQ(d["lose"], end == States::gameover ? 1 : 0);
    const bool struck = log.count("headshot WIN!") + log.count("headshot LOSE!") > 0;
    EXPECT_EQ(d["down"], struck ? 0 : 1);
    EXPECT_EQ(d["break"], breaks.count());
    EXPECT_EQ(d["coin"], coinsArrived);
    EXPECT_EQ(d["fight"], 1);
    EXPECT_EQ(d["draw"] + d["place"] + d["link"] + d["noink"] + d["upgrade"], 0);
    EXPECT_EQ(d["click"], 1);
    if (end != States::win) continue;

    EXPECT_GE(d["hit"], 1) << "the charge lands the lance";
    // A lanced rider's cart loses its lance; a cart pushed off the arena keeps its parts.
    if (struck) {
      EXPECT_GE(breaks.count(), 1) << "the loser's lance breaks";
      EXPECT_GE(coinsArrived, 1);
    }
    ASSERT_TRUE(w.click("win_NextButton") || w.click("win_noThanksBtn"));
    w.frames(2);
    GameController& next = w.controller();
    ASSERT_EQ(next.State, States::draw);
    // Next shows an interstitial first; the services' own controls make no game sound.
    ASSERT_TRUE(w.click("ad_dismissBtn"));
    next.Coins(1000);
    ASSERT_TRUE(w.click("btnInk"));
    d = minus(requests(), before);
    EXPECT_EQ(d["click"], 3);
    EXPECT_EQ(d["upgrade"], 1);
    EXPECT_EQ(manager().requests("bgm"), 1) << "the music started once";
  }
}

#ifdef INKCART_SYNTH_TOOL
std::string bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The committed sounds are the synth's output byte for byte (it writes the same bytes every
// run), and each decodes whole: the music its eight bars, every effect short.
TEST(GameSounds, CommittedSoundsAreWhatTheSynthWritesAndDecodeWhole) {
  test::TempDir dir;
  const std::filesystem::path out = dir.path() / "out";
  const std::string cmd = std::string(INKCART_SYNTH_TOOL) + " " + out.string() + " > /dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::filesystem::path committed = std::filesystem::path(INK_SOURCE_DIR) / "content/Audio";
  std::set<std::string> written, kept;
  for (const auto& e : std::filesystem::directory_iterator(out))
    written.insert(e.path().filename().string());
  for (const auto& e : std::filesystem::directory_iterator(committed))
    kept.insert(e.path().filename().string());
  EXPECT_EQ(written, kept);
  std::set<std::string> effects(std::begin(kEventSounds), std::end(kEventSounds));
  effects.insert("bgm");
  for (const std::string& name : effects) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = out / (name + ".ogg");
    EXPECT_TRUE(bytes(file) == bytes(committed / file.filename())) << "differs from the synth's";
    std::string error;
    const AudioClipPtr clip = loadAudioClip(file, error);
    ASSERT_TRUE(clip) << error;
    if (name == "bgm") {
      EXPECT_EQ(clip->frames(), 22050 * 15) << "32 beats at 128 a minute";
    } else {
      EXPECT_GT(clip->length(), 0.1);
      EXPECT_LT(clip->length(), 1.0);
    }
  }
}
#endif

}  // namespace
}  // namespace ink
