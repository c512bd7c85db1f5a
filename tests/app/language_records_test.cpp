#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_output.h"
#include "support/temp_dir.h"

namespace ink {
namespace {

// A data folder's file, its lines that mention any of `skip` left out and the folder's own path
// written as DATA.
std::vector<std::string> filtered(const std::filesystem::path& file,
                                  const std::vector<std::string>& skip) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    bool skipped = false;
    for (const std::string& s : skip)
      skipped = skipped || line.find(s) != std::string::npos;
    if (skipped) continue;
    for (size_t at; (at = line.find(file.parent_path().string())) != std::string::npos;)
      line.replace(at, file.parent_path().string().size(), "DATA");
    out.push_back(line);
  }
  return out;
}

// The same seeded bot run on an English and on a Chinese desktop (captions and process locale)
// writes the same log, records and saved game: what they say never depends on the language.
TEST(LanguageRecords, TheLogAndTheRecordsDoNotChangeWithTheLanguage) {
  test::TempDir d;
  for (const char* lang : {"en", "zh"}) {
    const auto [code, out] =
        test::gameOutput("--headless --bot 3 --seed 7 --now 2026-12-20T08:00:00 --data-dir " +
                             (d.path() / lang).string(),
                         std::string("-u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=") +
                             (lang == std::string("en") ? "en_US.UTF-8" : "zh_CN.UTF-8"));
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
    const std::vector<std::string> en = filtered(d.path() / "en" / f.file, f.skip);
    const std::vector<std::string> zh = filtered(d.path() / "zh" / f.file, f.skip);
    ASSERT_FALSE(en.empty());
    const auto [e, z] = std::mismatch(en.begin(), en.end(), zh.begin(), zh.end());
    EXPECT_TRUE(e == en.end() && z == zh.end())
        << "line " << (e - en.begin() + 1) << ":\n  en: " << (e == en.end() ? "(end)" : *e)
        << "\n  zh: " << (z == zh.end() ? "(end)" : *z);
  }
}

}  // namespace
}  // namespace ink
