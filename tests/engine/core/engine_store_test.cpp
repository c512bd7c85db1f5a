/*
 * Runs an engine over a prepared data folder to check that the store's warning on opening reaches
 * the log file, that a stored value survives a scene change, and that the saved file keeps only
 * the valid value.
 */
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "support/temp_dir.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(EngineStore, WhatTheStoreFindsOnOpeningIsInTheLogFileAndItsValuesOutliveSceneLoads) {
  test::TempDir dir;
  // "volume" is tagged int but holds 0.5, which makes it malformed; "coins" is valid.
  dir.write("data/store.json",
            R"({"version": 1, "values": {"coins": {"int": 9}, "volume": {"int": 0.5}}})");
  EngineDef def;
  def.dataDir = dir.path() / "data";
  def.logFile = dir.path() / "data" / "engine.log";
  {
    Engine engine(def);
    EXPECT_NE(readAll(def.logFile)
                  .find("warning: key-value store \"" + (def.dataDir / "store.json").string() +
                        "\": dropped malformed values \"volume\""),
              std::string::npos)
        << readAll(def.logFile);

    engine.addScene({"a", [](Scene& s) { s.createObject("a"); }});
    engine.addScene({"b", [](Scene& s) { s.createObject("b"); }});
    engine.loadSceneNow(0);
    engine.runFrame(1.0f / 60);
    // The request is carried out by the runFrame that follows.
    ASSERT_TRUE(engine.loadScene("b"));
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(engine.activeScene().name(), "b");
    EXPECT_EQ(engine.store().getInt("coins", 0), 9);
    engine.shutdown();
  }

  const std::string saved = dir.read("data/store.json");
  EXPECT_NE(saved.find("\"coins\""), std::string::npos) << saved;
  // The name was in the file at the start, so its absence shows the file was rewritten.
  EXPECT_EQ(saved.find("\"volume\""), std::string::npos) << saved;
}

}  // namespace
}  // namespace ink
