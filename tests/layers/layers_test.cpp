/*
 * Checks the one-way include order of the source folders, once on the real tree and once on small
 * hand-made graphs with known results. Both routes are the same: a FolderGraph is filled, by
 * readFolderGraph from disk or by addInclude, and passed with a LayerRules to layerFaults and
 * uncheckedCycles. The lines that come back are joined into one string and compared whole, so the
 * wording and order of the messages are part of what is tested. The real-tree tests depend on
 * INK_SOURCE_DIR naming the source root, and a README test holds the documented layout to the same
 * folder list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>

#include "layers/folder_graph.h"
#include "layers/layer_rules.h"
#include "layers/source_layers.h"
#include "support/readme_section.h"
#include "support/temp_dir.h"

namespace ink::test {
namespace {

namespace fs = std::filesystem;

// Ends each entry with a newline and gives an empty string for an empty list. Comparing joined
// text rather than a count makes a failed check print the faults themselves.
std::string lines(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v)
    out += s + "\n";
  return out;
}

TEST(SourceLayers, EveryFolderIncludesOnlyLowerLevels) {
  const FolderGraph graph = readFolderGraph(fs::path(INK_SOURCE_DIR) / "src");
  std::cout << "Folders under src/ and the folders they include (how many includes):\n"
            << graph.describe();
  // These cycles are printed for the record and not asserted, so a knot among unchecked folders
  // does not fail the test.
  const std::vector<std::string> knots = uncheckedCycles(graph, sourceLayerRules());
  std::cout << "Cycles among folders not checked yet:\n"
            << (knots.empty() ? "none\n" : lines(knots));
  EXPECT_EQ(lines(layerFaults(graph, sourceLayerRules())), "");
}

// The tree as it was before the field-of-view tween stopped naming the camera.
TEST(SourceLayers, TimingIncludingTheRendererFails) {
  FolderGraph graph = readFolderGraph(fs::path(INK_SOURCE_DIR) / "src");
  // The include added below is a meaningful breach only while engine/timing is a real folder of
  // the tree.
  ASSERT_TRUE(graph.folders.count("engine/timing"));
  graph.addInclude("engine/timing/tweens.cpp", "engine/render/camera.h");
  // The exact match also needs the rest of the real tree to be free of faults. No cycle line is
  // expected, because the renderer does not include its way back to engine/timing.
  EXPECT_EQ(lines(layerFaults(graph, sourceLayerRules())),
            "engine/timing (level 2) includes engine/render (level 3): "
            "engine/timing/tweens.cpp includes engine/render/camera.h\n");
}

// The README's layout has one line per folder under src/, and no line for a folder that is gone.
TEST(SourceLayers, ReadmeLayoutListsEveryFolder) {
  const fs::path root(INK_SOURCE_DIR);
  std::set<std::string> tree;
  // "." stands for files directly in src/, which have a level but no line of their own in the
  // layout.
  for (const std::string& f : readFolderGraph(root / "src").folders)
    if (f != ".") tree.insert(f);
  const std::string layout = readmeSection("## Layout");
  // Stops here on an empty section, which would otherwise look like a README that misses every
  // folder.
  ASSERT_FALSE(layout.empty());
  // An entry must follow a newline, so one at the very start of the section would not match. For
  // "- `src/engine/core/`:" the group captures "engine/core". The match stops at the colon and
  // leaves the next newline for the entry after it.
  static const std::regex entry(R"re(\n- `src/([^`]+)/`:)re");
  std::set<std::string> listed;
  for (std::sregex_iterator it(layout.begin(), layout.end(), entry), end; it != end; ++it)
    listed.insert((*it)[1].str());
  // Comparing sets ignores the README's order and repeated lines, but catches both a missing
  // folder and a stale one.
  EXPECT_EQ(listed, tree);
}

// One hand-made graph and the complete text expected from it. Both expected strings are compared
// in full, so each line in them must end with a newline.
struct FaultCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> includes;  // file, included
  std::string faults;
  std::string notes;  // cycles not checked
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// FaultCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class LayerFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(LayerFaults, NamesEachFaultOfTheCheckedFolders) {
  // The single root covers everything under engine/, so engine/extra is checked yet has no level,
  // while game, vehicle and fight are unchecked. Render and timing share level 2 to show that
  // neighbours may not include each other.
  const LayerRules rules{
      {"engine"},
      {{"engine/base", 0}, {"engine/core", 1}, {"engine/render", 2}, {"engine/timing", 2}}};
  FolderGraph graph;
  for (const auto& [file, included] : GetParam().includes)
    graph.addInclude(file, included);
  EXPECT_EQ(lines(layerFaults(graph, rules)), GetParam().faults);
  EXPECT_EQ(lines(uncheckedCycles(graph, rules)), GetParam().notes);
}

// An include within one folder is no fault, as c.cpp with d.h shows. In "Cycle", core to render
// climbs from level 1 to 2, so it adds a level line to the cycle line; the second such include, in
// b.cpp, adds nothing, since a folder pair is reported once with one example. In the last case the
// pair going both ways is vehicle and fight; game joins the knot through one-way includes, fight
// to game and game to vehicle.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerFaults,
    testing::Values(FaultCase{"OneWay",
                              {{"engine/core/a.cpp", "engine/base/b.h"},
                               {"engine/render/c.cpp", "engine/core/a.h"},
                               {"engine/render/c.cpp", "engine/render/d.h"}},
                              "",
                              ""},
                    FaultCase{"SameLevel",
                              {{"engine/timing/t.cpp", "engine/render/camera.h"}},
                              "engine/timing (level 2) includes engine/render (level 2): "
                              "engine/timing/t.cpp includes engine/render/camera.h\n",
                              ""},
                    FaultCase{"WebHalfCountsAsItsFolder",
                              {{"engine/timing/web/t.cpp", "engine/render/camera.h"},
                               {"engine/render/web/w.cpp", "engine/render/camera.h"}},
                              "engine/timing (level 2) includes engine/render (level 2): "
                              "engine/timing/web/t.cpp includes engine/render/camera.h\n",
                              ""},
                    FaultCase{"Upwards",
                              {{"engine/base/log.cpp", "engine/core/engine.h"}},
                              "engine/base (level 0) includes engine/core (level 1): "
                              "engine/base/log.cpp includes engine/core/engine.h\n",
                              ""},
                    FaultCase{
                        "Cycle",
                        {{"engine/core/a.cpp", "engine/render/r.h"},
                         {"engine/core/b.cpp", "engine/render/s.h"},
                         {"engine/render/r.cpp", "engine/core/a.h"}},
                        "cycle among engine/core, engine/render: engine/core -> engine/render "
                        "(engine/core/a.cpp includes engine/render/r.h) -> engine/core "
                        "(engine/render/r.cpp includes engine/core/a.h)\n"
                        "engine/core (level 1) includes engine/render (level 2): "
                        "engine/core/a.cpp includes engine/render/r.h\n",
                        ""},
                    FaultCase{"CheckedFolderWithoutLevel",
                              {{"engine/extra/x.cpp", "engine/core/a.h"}},
                              "engine/extra has no level in the layer table\n",
                              ""},
                    FaultCase{"IncludeOfAnUncheckedFolder",
                              {{"engine/core/a.cpp", "game/game_controller.h"}},
                              "engine/core includes game, which has no level below it: "
                              "engine/core/a.cpp includes game/game_controller.h\n",
                              ""},
                    FaultCase{"UncheckedCyclesAreNotes",
                              {{"game/g.cpp", "vehicle/v.h"},
                               {"vehicle/v.cpp", "fight/f.h"},
                               {"fight/f.cpp", "game/g.h"},
                               {"fight/f.cpp", "vehicle/v.h"},
                               {"vehicle/v.cpp", "engine/core/a.h"}},
                              "",
                              "3 folders, 1 pairs both ways: fight, game, vehicle\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Folder a counts two includes of b, through y.h and z.h. Its own x.h, the angle-bracket include
// and generated.h, which is nowhere in the tree, add nothing. The commented-out include leaves b
// with one, and notes.txt is not read as source, so c is listed without includes.
TEST(FolderGraph, ReadsQuotedIncludesFromTheRootOrTheFilesFolder) {
  TempDir d;
  d.write("a/x.cpp",
          "#include \"a/x.h\"\n"
          "#include <vector>\n"
          "  #  include \"b/y.h\"  // spaced\n"
          "#include \"b/z.h\"\n"
          "#include \"generated.h\"\n");
  d.write("a/x.h", "");
  d.write("b/y.h", "#include \"../a/x.h\"\n");
  d.write("b/z.h", "// #include \"c/w.h\"\n");
  d.write("c/w.h", "");
  d.write("c/notes.txt", "#include \"a/x.h\"\n");
  const FolderGraph g = readFolderGraph(d.path());
  EXPECT_EQ(g.describe(),
            "a: b (2)\n"
            "b: a (1)\n"
            "c:\n");
  ASSERT_EQ(folderCycles(g), (std::vector<std::vector<std::string>>{{"a", "b"}}));
  // Starting from "b" turns the same cycle round, and each step cites one include even where a
  // folder pair has several.
  EXPECT_EQ(describeCycle(g, "b"), "b -> a (b/y.h includes a/x.h) -> b (a/x.cpp includes b/y.h)");
}

}  // namespace
}  // namespace ink::test
