/*
 * Runs LevelManager in a scene built by code and checks which carts, arena, name and flag it sets
 * up for a number of wins, a kept opponent and a list of scripted pairs. LevelWorld writes the
 * templates and the names file to a temporary content directory, and its manager() fills an
 * inactive LevelManager and then activates it. Tests put the saved game into GameController's
 * loadedData before they call Init(), then read the manager, currEnemy and the log. Random choices
 * are checked by replaying a second generator from the same seed. The later tests cover error
 * texts, the opponent's preview and the start of the fight.
 */
#include <gtest/gtest.h>

#include <optional>

#include "camera/camera_point.h"
#include "controller/game_controller.h"
#include "engine/base/random.h"
#include "engine/core/resources.h"
#include "engine/timing/tweens.h"
#include "engine/ui/world_text.h"
#include "fight/rider.h"
#include "levels/boss.h"
#include "levels/level_manager.h"
#include "support/temp_dir.h"
#include "vehicle/draw.h"
#include "vehicle/weapon.h"
#include "vehicle_fixture.h"

namespace ink {
namespace {

// The last `bosses` lines go to the boss list and the lines before them to the ordinary names. A
// line feed at the end leaves an empty last line that counts as well: "Ann\nBob\nCid\n" with one
// boss gives the boss name "" and makes Cid an ordinary name. A carriage return stays part of its
// name.
TEST(LevelManager, SplitsNamesAtLineFeedsWithTheBossesLast) {
  using Names = std::vector<std::string>;
  const struct {
    const char* text;
    size_t bosses;
    Names names, bossNames;
  } cases[] = {
      {"Ann\nBob\nCid", 1, {"Ann", "Bob"}, {"Cid"}},
      {"Ann\nBob\nCid\n", 1, {"Ann", "Bob", "Cid"}, {""}},
      {"Ann\nBob\nCid\n", 2, {"Ann", "Bob"}, {"Cid", ""}},
      {"Ann\r\nBob", 0, {"Ann\r", "Bob"}, {}},
  };
  for (const auto& c : cases) {
    Names names, bossNames;
    LevelManager::splitNames(c.text, c.bosses, names, bossNames);
    EXPECT_EQ(names, c.names) << c.text;
    EXPECT_EQ(bossNames, c.bossNames) << c.text;
  }
}

/// A fight set-up over templates built in code: three blueprints, three bosses, two scripted
/// pairs, every opponent template, two arenas and three boss arenas.
class LevelWorld : public test::VehicleWorld {
 public:
  // The content directory has to be set before the first templ() call, because templ() loads each
  // file right after writing it.
  LevelWorld() {
    // Four ordinary names and three boss names. There is no line feed at the end, as it would add
    // an empty line and shift the split by one.
    content.write("content/names.txt", "N0\nN1\nN2\nN3\nBoss0\nBoss1\nBoss2");
    engine().resources().setContentDir(content.path() / "content");
    // A random fight can pick any template number, so each number needs a file of its own.
    for (int n = 0; n < LevelManager::kEnemyTemplates; ++n)
      templ("Prefabs/Enemies/EnemyCart_" + std::to_string(n), 1);
    for (int i = 0; i < 3; ++i) {
      blueprints.push_back(templ("Blueprint" + std::to_string(i), 1));
      bosses.push_back(templ("Boss" + std::to_string(i), 1));
      // Boss 0 gets arena 2, boss 1 arena 1 and boss 2 arena 0. Because the numbers run backwards,
      // using a boss's index in place of its arenaID shows up as the wrong arena for bosses 0 and
      // 2.
      const_cast<Boss*>(bosses.back()->gameObject().getComponent<Boss>())->arenaID = 2 - i;
    }
    for (int i = 0; i < 2; ++i) {
      PairPlayerEnemy pair;
      pair.player = templ("PairPlayer" + std::to_string(i), 1);
      pair.enemy = templ("PairEnemy" + std::to_string(i), 1);
      // Flags 3 and 4 differ from the 2 that kept() gives by default, so a test can tell whether a
      // flag came from the pair or from the kept opponent.
      pair.flag = 3 + i;
      pairs.push_back(pair);
    }
    gc = &scene().createObject("GameController").addComponent<GameController>();
    draw = &scene().createObject("Draw").addComponent<Draw>();
    cameraPoint = &scene().createObject("CameraPoint").addComponent<CameraPoint>();
    frames(1);
  }

  /// A cart template: a seat with its rider and a lance whose height is `reach`.
  Cart* templ(const std::string& path, float reach) {
    // Takes what follows the last slash: "Prefabs/Enemies/EnemyCart_7" gives "EnemyCart_7".
    // Without a slash rfind() returns npos, and npos + 1 wraps round to 0, so the whole path
    // becomes the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    // The component array is left open on purpose: each child below adds its own components to the
    // shared ones and then closes the brackets.
    const std::string part = R"(, "components": [{"type": "Rigidbody2D", "bodyType": 1},
        {"type": "BoxCollider2D"}, {"type": "Piece"})";
    // Every template also has a Boss component, so one builder serves players, opponents and
    // bosses. The constructor then changes arenaID on the boss templates alone.
    content.write("content/" + path + ".json", R"({"name": ")" + name + R"(",
      "components": [{"type": "Cart", "seat": "Seat", "weapons": ["Lance"]},
                     {"type": "Boss", "arenaID": 0}],
      "children": [
        {"name": "Seat", "position": [0, 0.5, 0])" +
                                                   part + R"(, {"type": "Rider", "isEnemy": true}]},
        {"name": "Lance", "position": [1, )" + std::to_string(reach) +
                                                   R"(, 0])" + part +
                                                   R"(, {"type": "Weapon"},
            {"type": "FixedJoint2D", "connectedBody": "Seat"}]}]})");
    const GameObject& t = engine().resources().requireTemplate(path);
    // The pointer leads into the loaded template itself, so a change made through it, such as a
    // new arenaID, is what the manager reads later.
    return const_cast<Cart*>(t.getComponent<Cart>());
  }

  /// A level manager with the lists above, named from the "names" text.
  LevelManager& manager(size_t pairCount) {
    GameObject& go = scene().createObject("LevelManager");
    // The object stays inactive while the lists are filled, since activating it is what reads and
    // splits the names file. That split needs the number of bosses; done earlier, with an empty
    // list, it would count the boss names as ordinary ones.
    go.setActive(false);
    LevelManager& lm = go.addComponent<LevelManager>();
    for (int i = 0; i < 2; ++i)
      lm.arenas.emplace_back(&hidden("Arena" + std::to_string(i)));
    for (int i = 0; i < 3; ++i)
      lm.bossArenas.emplace_back(&hidden("BossArena" + std::to_string(i)));
    for (Cart* b : blueprints)
      lm.blueprints.emplace_back(b);
    for (Cart* b : bosses)
      lm.bosses.emplace_back(b);
    // Takes the first pairCount pairs. The count must not exceed the two pairs built by the
    // constructor, or the range would run past the end of the vector.
    lm.predefinedPairs.assign(pairs.begin(), pairs.begin() + static_cast<long>(pairCount));
    go.setActive(true);
    return lm;
  }
  // Arenas start out inactive, so that a test can see Init() switch on the one it chose.
  GameObject& hidden(const std::string& name) {
    GameObject& go = scene().createObject(name);
    go.setActive(false);
    return go;
  }

  test::TempDir content;
  // The position in each list is the index the tests expect in playerIndex, and for boss fights in
  // enemyIndex, so the order of creation matters.
  std::vector<Cart*> blueprints, bosses;
  std::vector<PairPlayerEnemy> pairs;
  GameController* gc = nullptr;
  Draw* draw = nullptr;
  CameraPoint* cameraPoint = nullptr;
};

// Builds an opponent as a saved game would hold it. The two cart references are left unset, so the
// carts have to be found again from the indexes.
PairPlayerEnemy kept(int playerIndex, int enemyIndex, std::string name = "Kept", int flag = 2) {
  PairPlayerEnemy k;
  k.playerIndex = playerIndex;
  k.enemyIndex = enemyIndex;
  k.enemyName = std::move(name);
  k.flag = flag;
  return k;
}

// Each row: the wins so far, a kept opponent, the scripted pairs, and the draws of the seeded
// generator it must make, in order, to give the expected choice.
TEST(LevelManager, ChoosesTheOpponentRowByRow) {
  // These values index the table of bounds in the loop below, so both must keep the same order and
  // a new kind of draw needs an entry in each. Inside this test the enum hides the Draw component
  // of the same name.
  enum Draw { Arena, Blueprint, BossIndex, Template, NameIndex, Flag };
  struct Expect {
    std::string player, enemy, arena, name;
    int playerIndex, enemyIndex, flag;
  };
  // Arena, blueprint, template, name and flag all drawn.
  const auto randomFight = [](const std::vector<int>& v) {
    // For example, draws of {1, 2, 57, 0, 4} must give Blueprint2 against EnemyCart_57 in Arena1,
    // with the name N0 and flag 4.
    return Expect{"Blueprint" + std::to_string(v[1]),
                  "EnemyCart_" + std::to_string(v[2]),
                  "Arena" + std::to_string(v[0]),
                  "N" + std::to_string(v[3]),
                  v[1],
                  v[2],
                  v[4]};
  };
  const struct Case {
    const char* what;
    int wins;
    std::optional<PairPlayerEnemy> keptEnemy;
    size_t pairs;
    // The list fixes the order as well as the number of draws: the position of an entry here is
    // the position of its value in the vector that `expect` gets.
    std::vector<Draw> draws;
    // From the drawn values (in order) to what the set-up must show.
    std::function<Expect(const std::vector<int>&)> expect;
  } cases[] = {
      {"first scripted fight ignores a kept opponent",
       0,
       kept(1, 5),
       2,
       {Arena},
       [](const std::vector<int>& v) {
         // Only the arena is drawn. Carts, name and flag come from pair 0, and nothing of the kept
         // opponent (indexes 1 and 5, flag 2) may show.
         return Expect{"PairPlayer0", "PairEnemy0", "Arena" + std::to_string(v[0]), "N0", 0, 0, 3};
       }},
      {"second scripted fight",
       1,
       std::nullopt,
       2,
       {Arena},
       [](const std::vector<int>& v) {
         return Expect{"PairPlayer1", "PairEnemy1", "Arena" + std::to_string(v[0]), "N1", 1, 1, 4};
       }},
      {"boss 0 at 9 wins",
       9,
       std::nullopt,
       2,
       {Arena, Blueprint},
       [](const std::vector<int>& v) {
         // With 9 wins this is the tenth fight, the first one with a boss. The ordinary arena is
         // drawn even though the boss's own arena replaces it, which is why the blueprint is v[1]
         // and not v[0].
         return Expect{
             "Blueprint" + std::to_string(v[1]), "Boss0", "BossArena2", "Boss0", v[1], 0, -1};
       }},
      {"boss 1 at 19 wins",
       19,
       std::nullopt,
       2,
       {Arena, Blueprint},
       [](const std::vector<int>& v) {
         return Expect{
             "Blueprint" + std::to_string(v[1]), "Boss1", "BossArena1", "Boss1", v[1], 1, -1};
       }},
      {"k = 4 above three bosses draws the boss",
       39,
       std::nullopt,
       2,
       {Arena, Blueprint, BossIndex},
       [](const std::vector<int>& v) {
         // The fortieth fight would belong to a fourth boss, but there are three, so the boss
         // becomes a third draw. Its arena is 2 minus its index: v[2] = 0 means Boss0 in
         // BossArena2.
         return Expect{"Blueprint" + std::to_string(v[1]),
                       "Boss" + std::to_string(v[2]),
                       "BossArena" + std::to_string(2 - v[2]),
                       "Boss" + std::to_string(v[2]),
                       v[1],
                       v[2],
                       -1};
       }},
      {"boss fight keeps blueprint and boss",
       39,
       kept(2, 0),
       2,
       {Arena, Blueprint, BossIndex},
       [](const std::vector<int>&) {
         // The kept indexes win over the drawn ones, yet all three draws still take place. Leaving
         // them out would shift every value the generator gives afterwards.
         return Expect{"Blueprint2", "Boss0", "BossArena2", "Boss0", 2, 0, -1};
       }},
      {"10 wins is ordinary again",
       10,
       std::nullopt,
       2,
       {Arena, Blueprint, Template, NameIndex, Flag},
       randomFight},
      {"kept opponent with indexes",
       5,
       kept(1, 17, "Kept", 2),
       2,
       {Arena},
       [](const std::vector<int>& v) {
         // Both indexes can be used, so the arena is the one draw left. "Kept" is not in the names
         // file, which shows that the name came from the saved game.
         return Expect{
             "Blueprint1", "EnemyCart_17", "Arena" + std::to_string(v[0]), "Kept", 1, 17, 2};
       }},
      {"kept opponent without indexes",
       5,
       kept(-2, -2, "Kept", 1),
       2,
       {Arena, Blueprint, Template},
       [](const std::vector<int>& v) {
         // Negative indexes leave the blueprint and the template to the generator, while name and
         // flag are still taken from the kept opponent and so are not drawn.
         return Expect{"Blueprint" + std::to_string(v[1]),
                       "EnemyCart_" + std::to_string(v[2]),
                       "Arena" + std::to_string(v[0]),
                       "Kept",
                       v[1],
                       v[2],
                       1};
       }},
      {"no scripted pairs: random from the first fight",
       0,
       std::nullopt,
       0,
       {Arena, Blueprint, Template, NameIndex, Flag},
       randomFight},
  };
  for (const Case& c : cases) {
    for (uint64_t seed : {3u, 11u, 29u}) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      // Each seed gets a world of its own, so that carts and saved data from the run before cannot
      // affect the result.
      LevelWorld lw;
      LevelManager& lm = lw.manager(c.pairs);
      // Seven lines less three bosses leave four ordinary names, the same 4 that bounds the
      // NameIndex draw below.
      ASSERT_EQ(lm.nameList.size(), 4u);
      lw.gc->loadedData.gamesWin = c.wins;
      lw.gc->loadedData.enemyData = c.keptEnemy;
      // Reseeding comes last before Init(), so that draws made while the scene was being built do
      // not count.
      lw.engine().random().reseed(seed);
      lm.Init();

      Random replay(seed);
      std::vector<int> v;
      for (Draw d : c.draws) {
        // Indexed by Draw: two arenas, three blueprints, three bosses, the opponent templates,
        // four ordinary names and five flags. The replay stays in step with the engine's generator
        // only while each bound equals the size of the list drawn from.
        const int bound[] = {2, 3, 3, LevelManager::kEnemyTemplates, 4, 5};
        v.push_back(replay.range(0, bound[d]));
      }
      const Expect e = c.expect(v);
      ASSERT_TRUE(lm.player && lm.enemy);
      EXPECT_EQ(lm.player->gameObject().name, e.player);
      EXPECT_EQ(lm.enemy->gameObject().name, e.enemy);
      ASSERT_TRUE(lm.arena);
      EXPECT_EQ(lm.arena->name, e.arena);
      EXPECT_TRUE(lm.arena->activeSelf());
      const PairPlayerEnemy& cur = lw.gc->currEnemy;
      EXPECT_EQ(cur.enemyName, e.name);
      EXPECT_EQ(cur.playerIndex, e.playerIndex);
      EXPECT_EQ(cur.enemyIndex, e.enemyIndex);
      EXPECT_EQ(cur.flag, e.flag);
      // Compares addresses because names would not do: a copied cart and its template carry the
      // same name.
      EXPECT_EQ(cur.player.get(), lm.player.get());
      EXPECT_EQ(cur.enemy.get(), lm.enemy.get());
      // The generator has made exactly these draws: the next value matches the replay's.
      EXPECT_EQ(lw.engine().random().range(0, 1000000), replay.range(0, 1000000));

      EXPECT_EQ(lm.player->transform().position(), Vec3(-2, 0, 0));
      EXPECT_EQ(lm.enemy->transform().position(), Vec3(17, 0, 1));
      // The negative x scale mirrors the enemy so that it faces the player on its left.
      EXPECT_EQ(lm.enemy->transform().localScale(), Vec3(-1, 1, 1));
      // The enemy waits inactive until OnStartFight() switches it on.
      EXPECT_FALSE(lm.enemy->gameObject().activeSelf());
      EXPECT_EQ(lw.draw->cart.get(), lm.player.get());
      EXPECT_EQ(lw.cameraPoint->enemy.get(), lm.enemy.get());
    }
  }
}

// Two scripted pairs and three bosses need five lines; fewer used to end in a range check.
TEST(LevelManager, ANamesFileTooShortForTheFightsNamesItselfAtOnce) {
  // Both four-line texts fail alike, one with too few ordinary names and one with too few bosses,
  // because it is the number of lines that counts and not what they say.
  for (const char* text : {"", "OnlyOne", "N0\nBoss0\nBoss1\nBoss2", "N0\nN1\nBoss0\nBoss1"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    LevelWorld lw;
    // Replaces the file written by the constructor. This works because the names are read in
    // manager() and not while the world is being built.
    const auto file = lw.content.write("content/names.txt", text);
    try {
      // The error has to come from here, when the manager is activated, and not wait for Init().
      lw.manager(2);
      FAIL() << "no error";
    } catch (const ResourceError& e) {
      EXPECT_NE(std::string(e.what()).find("names file \"" + file.string() + "\""),
                std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find("at least 5"), std::string::npos) << e.what();
    }
  }
  // Five lines are the exact minimum: two ordinary names for the two pairs and three names for the
  // bosses.
  LevelWorld lw;
  lw.content.write("content/names.txt", "N0\nN1\nBoss0\nBoss1\nBoss2");
  EXPECT_EQ(lw.manager(2).bossNameList.size(), 3u);
}

// A template number past the last (an old or hand-edited save) is no missing resource: the
// kept opponent is dropped and a new one drawn.
TEST(LevelManager, AKeptTemplateNumberPastTheLastIsDroppedNotMissing) {
  LevelWorld lw;
  LevelManager& lm = lw.manager(0);
  lw.gc->loadedData.gamesWin = 3;
  // Blueprint 0 is valid and only the template number is not, yet the whole opponent is dropped,
  // its name included.
  lw.gc->loadedData.enemyData = kept(0, 400);
  // The capture must exist before Init() runs, since that is when the note is logged.
  LogCapture log(lw.engine().log());
  lm.Init();
  EXPECT_TRUE(
      log.contains("saved game: the kept opponent's enemyIndex 400 is out of range (0 to "
                   "233); dropped it"));
  // The opponent is removed from the loaded data itself, not just passed over for this fight.
  EXPECT_FALSE(lw.gc->loadedData.enemyData);
  EXPECT_NE(lw.gc->currEnemy.enemyName, "Kept");
  EXPECT_LT(lw.gc->currEnemy.enemyIndex, LevelManager::kEnemyTemplates);
  EXPECT_TRUE(lm.enemy);
}

// What the scene lacks for a boss fight stops the game naming it, after the kept opponent's
// note; a boss arena number past the list used to end in a bare range check.
TEST(LevelManager, ABossFightTheSceneCannotStageStopsTheGameNamingWhy) {
  const struct {
    const char* what;
    int bossArenaID;
    bool noBosses;
    const char* error;
    // The last valid boss index as the note prints it. With no bosses that is 0 - 1 = -1, so the
    // note reads "0 to -1".
    const char* lastBoss;
  } cases[] = {
      {"no bosses", 0, true, "LevelManager: a boss fight at 9 wins, but the scene gives no bosses",
       "-1"},
      {"arena past the last", 3, false, "LevelManager: boss 0's arenaID 3 is out of range (0 to 2)",
       "2"},
      {"negative arena", -1, false, "LevelManager: boss 0's arenaID -1 is out of range (0 to 2)",
       "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LevelWorld lw;
    LevelManager& lm = lw.manager(2);
    // Changing the template this late still works, because arenaID is read during Init().
    const_cast<Boss*>(lw.bosses[0]->gameObject().getComponent<Boss>())->arenaID = c.bossArenaID;
    if (c.noBosses) lm.bosses.clear();
    lw.gc->loadedData.gamesWin = 9;
    // Index 5 would be a valid template in an ordinary fight, but in a boss fight enemyIndex
    // counts bosses and 2 is the last of three.
    lw.gc->loadedData.enemyData = kept(0, 5);
    LogCapture log(lw.engine().log());
    try {
      lm.Init();
      // ADD_FAILURE() lets the checks below and the remaining cases go on, whereas FAIL() would
      // leave the test function.
      ADD_FAILURE() << "no error";
    } catch (const ResourceError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    EXPECT_TRUE(log.contains(std::string("saved game: the kept opponent's enemyIndex 5 "
                                         "is out of range (0 to ") +
                             c.lastBoss + "); dropped it"));
    // The kept opponent is dropped before the error is thrown, so even a failed Init() leaves the
    // loaded data without it, and no cart has been set up.
    EXPECT_FALSE(lw.gc->loadedData.enemyData);
    EXPECT_FALSE(lm.player) << "nothing copied";
  }
}

/// A preview holder as the drawing screen has it, anchor at (0, 10) and its top marker `reach`
/// above.
GameObject& thumbHolder(LevelWorld& lw, LevelManager& lm, float reach) {
  // The tests look these children up by name: EnemyCart is the anchor that receives the preview,
  // Loading is switched off and OpponentName shows the name. The anchor has no offset of its own,
  // so the marker's local height `reach` is also its distance from the anchor.
  GameObject& thumb = lw.scene().createObject("EnemyThumb");
  thumb.transform().setPosition({0, 10, 0});
  lw.scene().createObject("EnemyCart", &thumb.transform());
  GameObject& top = lw.scene().createObject("EnemyCartTop", &thumb.transform());
  top.transform().setLocalPosition({0, reach, 0});
  lw.scene().createObject("Loading", &thumb.transform());
  lw.scene().createObject("OpponentName", &thumb.transform()).addComponent<WorldText>();
  lm.enemyThumb = &thumb;
  return thumb;
}

TEST(LevelManager, PreviewIsAStillPictureFittedUnderItsTopMarker) {
  const struct {
    float partHeight, topMarker;
    // 1 means that the anchor must keep its full size. 0 is not an expected scale: it marks the
    // case that is checked by distance instead.
    float scale;
  } cases[] = {{1, 3, 1}, {7.5f, 3, 0}};
  // A lance at (1, 1) is about 1.4 from the cart's origin and fits below a marker at 3. One at (1,
  // 7.5) is about 7.6 away and has to be shrunk.
  for (const auto& c : cases) {
    LevelWorld lw;
    LevelManager& lm = lw.manager(0);
    lw.pairs[0].enemy = lw.templ("Tall", c.partHeight);
    // One pair and no wins make this a scripted fight, so the previewed cart is Tall whatever the
    // generator gives.
    lm.predefinedPairs = {lw.pairs[0]};
    GameObject& holder = thumbHolder(lw, lm, c.topMarker);
    lm.Init();
    lw.frames(1);
    GameObject* anchor = holder.find("EnemyCart");
    ASSERT_EQ(anchor->transform().childCount(), 1);
    GameObject& preview = anchor->transform().child(0).gameObject();
    EXPECT_FALSE(preview.getComponent<Cart>()->enabled());
    // Physics, joint and fighting components must be gone from the cart and both of its children.
    // The Cart component itself stays but is disabled.
    for (const char* kind :
         {"Piece", "Rider", "Weapon", "Rigidbody2D", "BoxCollider2D", "FixedJoint2D"})
      for (GameObject* o : {&preview, preview.find("Seat"), preview.find("Lance")})
        for (const auto& comp : o->components())
          EXPECT_NE(comp->typeInfo().name, kind) << o->name;
    EXPECT_FALSE(holder.find("Loading")->activeSelf());
    EXPECT_EQ(holder.find("OpponentName")->getComponent<WorldText>()->text(), "N0");
    // The farthest part is no farther from the anchor than the top marker.
    const Vec3 a = anchor->transform().position();
    // Positions are compared in world space, so the anchor's scale and the preview's own are both
    // included.
    float farthest = 0;
    for (int i = 0; i < preview.transform().childCount(); ++i)
      farthest = std::max(farthest, glm::distance(a, preview.transform().child(i).position()));
    EXPECT_LE(farthest, c.topMarker + 1e-4f);
    // The upper limit alone would also pass for a preview shrunk to almost nothing, so the second
    // case must end right at the marker.
    if (c.scale == 1) {
      EXPECT_EQ(anchor->transform().localScale(), Vec3(1));
    } else {
      EXPECT_NEAR(farthest, c.topMarker, 1e-4f) << "shrunk just enough";
    }
    EXPECT_EQ(preview.transform().localScale().x, -0.75f) << "mirrored to face the player";
  }
}

TEST(LevelManager, FightStartSetsBothCartsLooseAndClearsTheDrawingScreen) {
  LevelWorld lw;
  LevelManager& lm = lw.manager(1);
  GameObject& holder = thumbHolder(lw, lm, 3);
  GameObject& decor = lw.scene().createObject("editorDecor");
  lm.editorDecor = &decor;
  lm.Init();
  // The Ref turns empty once its object is destroyed, so it can still be tested afterwards, when
  // the plain reference `holder` would dangle.
  Ref<GameObject> thumb(&holder);
  lm.OnStartFight();
  EXPECT_EQ(lw.gc->State, GameController::States::play);
  for (Cart* c : {lm.player.get(), lm.enemy.get()}) {
    EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_FALSE(c->seat->gameObject().getComponent<Rigidbody2D>()->isKinematic());
  }
  // The holder's removal and the move of the decoration take time, so they are checked only after
  // a little over a second.
  lw.w.seconds(1.1);
  EXPECT_FALSE(thumb);
  EXPECT_NEAR(decor.transform().position().y, 55, 1e-4f);
}

}  // namespace
}  // namespace ink
