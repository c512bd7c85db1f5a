#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game_output.h"
#include "support/temp_dir.h"

namespace ink {
namespace {

// A data folder's file, its lines that mention any of `skip` left out and the folder's own path
// written as DATA.
std::string filtered(const std::filesystem::path& file, const std::vector<std::string>& skip) {
  std::ifstream in(file);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    bool skipped = false;
    for (const std::string& s : skip)
      skipped = skipped || line.find(s) != std::string::npos;
    if (skipped) continue;
    for (size_t at; (at = line.find(file.parent_path().string())) != std::string::npos;)
      line.replace(at, file.parent_path().string().size(), "DATA");
    out += line + "\n";
  }
  return out;
}

// The same seeded bot run in either language writes the same log, records and saved game:
// what they say never depends on the captions.
TEST(LanguageRecords, TheLogAndTheRecordsDoNotChangeWithTheLanguage) {
  test::TempDir d;
  for (const char* lang : {"en", "zh"}) {
    const auto [code, out] =
        test::gameOutput(std::string("--headless --bot 3 --seed 7 --now 2026-12-20T08:00:00 ") +
                         "--lang " + lang + " --data-dir " + (d.path() / lang).string());
    ASSERT_EQ(code, 0) << lang << ": " << out;
  }
  // The cross-promotion's requests and clicks follow the promo server's real-time answers.
  const std::vector<std::string> promo = {"\"promo", "MyHutui", "PushItem", "promo"};
  const struct {
    const char* file;
    std::vector<std::string> skip;
  } files[] = {
      {"engine.log", promo},
      {"publisher.jsonl", {"\"promo"}},
      {"analytics.jsonl", {}},
      {"store.json", {}},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const std::string en = filtered(d.path() / "en" / f.file, f.skip);
    EXPECT_GT(en.size(), 100u);
    EXPECT_EQ(en, filtered(d.path() / "zh" / f.file, f.skip));
  }
}

}  // namespace
}  // namespace ink
