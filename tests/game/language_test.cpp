/*
 * Tests how the game picks its display language at start, how the settings switch changes it, and
 * whether the English captions are complete. Where the system's language matters it comes from a
 * fake environment, so the machine running the tests has no say. Tests that start a game call
 * startLanguage on the new world's engine before startGame, then read the result back through
 * captions, the switch or the store.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"
#include "game_fixture.h"
#include "screens/language.h"
#include "screens/ui_manager.h"

namespace ink {
namespace {

using test::GameWorld;

// The lambda holds its own copy of the map: callers pass temporaries, and the returned c_str()
// pointers point into that copy, so they stay valid only while the lookup lives. An unset variable
// gives nullptr, as getenv does.
EnvLookup envOf(const std::map<std::string, std::string>& env) {
  return [env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
}

struct SystemCase {
  std::map<std::string, std::string> env;
  Language language;
};

TEST(Language, FollowsTheSystemChineseForZhAndEnglishOtherwise) {
  // The later rows fix the precedence: LC_ALL and LC_MESSAGES each beat LANG, and LANGUAGE is a
  // list searched before it. "fr:zh_CN:en" skips fr and stops at Chinese; "fr:de" offers neither
  // language, so LANG decides. "zhx_YY" shows that the code must be exactly zh, not merely begin
  // with it.
  const SystemCase cases[] = {
      {{{"LANG", "zh_CN.UTF-8"}}, Language::Chinese},
      {{{"LANG", "zh_TW.UTF-8"}}, Language::Chinese},
      {{{"LANG", "en_US.UTF-8"}}, Language::English},
      {{{"LANG", "de_DE.UTF-8"}}, Language::English},
      {{{"LANG", "C.UTF-8"}}, Language::English},
      {{{"LANG", "POSIX"}}, Language::English},
      {{}, Language::English},
      {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "zh_CN.UTF-8"}}, Language::Chinese},
      {{{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, Language::English},
      {{{"LANGUAGE", "fr:zh_CN:en"}, {"LANG", "en_US.UTF-8"}}, Language::Chinese},
      {{{"LANGUAGE", "fr:de"}, {"LANG", "zh_CN.UTF-8"}}, Language::Chinese},
      {{{"LANGUAGE", "en"}, {"LANG", "zh_CN.UTF-8"}}, Language::English},
      {{{"LANG", "zhx_YY"}}, Language::English},
  };
  for (const SystemCase& c : cases) {
    std::string env;
    for (const auto& [k, v] : c.env)
      env += k + "=" + v + " ";
    EXPECT_EQ(systemLanguage(envOf(c.env)), c.language) << env;
  }
}

// The caption an object's label shows.
std::string captionOf(const GameObject& o) {
  // No Text gives an empty string, so a caption check fails instead of dereferencing null.
  const Text* t = o.getComponentInChildren<Text>(true);
  return t ? t->shownText() : "";
}

// The language asked for on the command line wins over the stored choice, which wins over the
// system's; a stored value that is no language is named and passed over.
TEST(Language, TheCommandLineThenTheStoredChoiceThenTheSystem) {
  // With a Chinese system, an English result can only come from the store or the command line.
  const EnvLookup chineseDesktop = envOf({{"LANG", "zh_CN.UTF-8"}});
  struct Case {
    const char* stored;  // nullptr: a saved game from before the choice existed
    std::optional<Language> asked;
    Language shown;
    bool warned;
  } cases[] = {
      {nullptr, std::nullopt, Language::Chinese, false},
      {nullptr, Language::English, Language::English, false},
      {"en", std::nullopt, Language::English, false},
      {"en", Language::Chinese, Language::Chinese, false},
      {"zh", Language::English, Language::English, false},
      {"klingon", std::nullopt, Language::Chinese, true},
      {"\n\"evil\"", std::nullopt, Language::Chinese, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    GameWorld w;
    LogCapture log(w->log());
    // Written in every case, so the nullptr one is a save with progress but no language key.
    w->store().setString("MySettings", "{\"gamesWin\":3}");
    if (c.stored) w->store().setString("MARLINEX_language", c.stored);
    EXPECT_EQ(startLanguage(w.engine(), INK_LOCALE_DIR, c.asked, chineseDesktop), c.shown);
    w.startGame();
    EXPECT_EQ(shownLanguage(w.engine()), c.shown);
    EXPECT_EQ(captionOf(*UIManager::instance->draw_fightBtn),
              c.shown == Language::English ? "Fight!" : "开战!");
    int warnings = 0;
    // Any warning of the run counts, and each must name the key. The value with a line break must
    // still be logged on one line.
    for (const LogEntry& e : log.entries())
      if (e.level == LogLevel::Warning) {
        ++warnings;
        EXPECT_NE(e.text.find("MARLINEX_language"), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find('\n'), std::string::npos) << "one line: " << e.text;
      }
    EXPECT_EQ(warnings, c.warned ? 1 : 0);
    // The language asked for is not saved either: "en" stored with Chinese asked stays "en".
    EXPECT_EQ(w->store().getString("MARLINEX_language", "(none)"), c.stored ? c.stored : "(none)")
        << "starting stores nothing";
  }
}

// The settings panel's switch changes every caption in the frame after the press, with no
// reload, and the next run starts in the language chosen.
TEST(Language, TheSettingsSwitchChangesEveryCaptionAtOnceAndIsKept) {
  test::TempDir shared;
  const EnvLookup chineseDesktop = envOf({{"LANG", "zh_CN.UTF-8"}});
  {
    // The block ends the first run before the second opens the same folder, which shared keeps
    // alive for both.
    GameWorld first({}, &shared);
    startLanguage(first.engine(), INK_LOCALE_DIR, std::nullopt, chineseDesktop);
    first.startGame();
    UIManager& ui = *UIManager::instance;
    const Scene* scene = &first->activeScene();
    ASSERT_TRUE(first.click("btnSettings"));
    // Off stands for Chinese and on for English.
    EXPECT_FALSE(ui.btnSwitchLanguage->isOn());
    EXPECT_EQ(captionOf(*ui.btnSwitchLanguage->objOff), "中文");
    ASSERT_TRUE(first.click("btnSwitchLanguage"));
    EXPECT_EQ(&first->activeScene(), scene) << "no reload";
    EXPECT_TRUE(ui.btnSwitchLanguage->isOn());
    EXPECT_EQ(captionOf(*ui.btnSwitchLanguage->objOn), "English");
    EXPECT_EQ(captionOf(*ui.SettingsLayer->find("panel/title")), "Settings");
    EXPECT_EQ(captionOf(*ui.draw_fightBtn), "Fight!") << "a screen not on show changes too";
    EXPECT_EQ(first->store().getString("MARLINEX_language", ""), "en");
    ASSERT_TRUE(first.click("settings_closeBtn"));
    first->loadScene("Game");  // the next fight's scene
    first.frames(2);
    // Read through instance again, because ui was bound before the scene was loaded anew.
    EXPECT_EQ(captionOf(*UIManager::instance->draw_fightBtn), "Fight!");
    first->shutdown();
  }
  GameWorld second({}, &shared);
  // The desktop is still Chinese and nothing is asked for, so English must come from the first
  // run's stored choice.
  EXPECT_EQ(startLanguage(second.engine(), INK_LOCALE_DIR, std::nullopt, chineseDesktop),
            Language::English);
  second.startGame();
  UIManager& ui = *UIManager::instance;
  ASSERT_TRUE(second.click("btnSettings"));
  EXPECT_TRUE(ui.btnSwitchLanguage->isOn()) << "the switch shows the language in use";
  ASSERT_TRUE(second.click("btnSwitchLanguage"));
  EXPECT_EQ(captionOf(*ui.draw_fightBtn), "开战!");
  EXPECT_EQ(second->store().getString("MARLINEX_language", ""), "zh");
}

// Every caption the game and the services' screens show, and the two floating tips, has an
// English entry: a caption added without one would show Chinese to an English player.
TEST(Language, EveryCaptionHasAnEnglishEntry) {
  GameWorld w;
  startLanguage(w.engine(), INK_LOCALE_DIR, Language::English);
  w->store().setString("MySettings", "{\"gamesWin\":9}");
  w.startGame();
  const Captions& captions = w->system<UiSystem>().captions();
  // Tips have no label in the scenes until they pop up, so their texts are listed by hand.
  std::vector<std::string> ids = {"金币不足", "视频未准备好"};
  for (const Scene* scene : {&w->activeScene(), &w->persistentScene()})
    for (const Text* t : scene->findObjectsOfType<Text>(true))
      if (t->localized() && !t->text().empty()) ids.push_back(t->text());
  // Without this floor, a search that found nothing would let the loop below pass.
  ASSERT_GT(ids.size(), 30u) << "the screens' captions were found";
  for (const std::string& id : ids) {
    bool chinese = false;
    // next() moves at past the character it returns, so the loop needs no step of its own. One
    // character that allows a break anywhere marks the whole id as Chinese.
    for (size_t at = 0; at < id.size() && !chinese;)
      chinese = utf8::breaksAnywhere(utf8::next(id, at));
    if (!chinese) continue;  // names, numbers, signs and Latin captions show as they are
    // A translation equal to its id counts as missing.
    EXPECT_NE(captions.translate(id), id) << "\"" << id << "\" has no English caption";
  }
}

}  // namespace
}  // namespace ink
