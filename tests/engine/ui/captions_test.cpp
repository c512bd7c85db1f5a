/*
 * Checks how the caption language is chosen from the environment, how catalogs are read, and how
 * labels show the result. Captions is given a folder and a catalog name, and setLanguage() picks
 * the .mo file under that language's own subfolder. translate() returns the entry found there, or
 * the id itself when there is no language, catalog or entry. A localized Text keeps its id and
 * shows the caption for it, so a change of language reaches labels without setting their text
 * again.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/ui/captions.h"
#include "engine/ui/text.h"
#include "mo_bytes.h"
#include "support/temp_dir.h"
#include "ui_fixture.h"

namespace ink {
namespace {

using test::moBytes;
using test::moHeader;

struct EnvCase {
  const char* name;
  std::map<std::string, std::string> env;
  std::vector<std::string> languages;
};

// In "fr:zh_CN::de@euro" the empty item is skipped and "@euro" dropped; LANG then follows as
// en_GB, without its encoding. C and POSIX ask for no translation and give an empty list.
const EnvCase kEnvironments[] = {
    {"Unset", {}, {}},
    {"CLocale", {{"LANG", "C.UTF-8"}}, {}},
    {"Posix", {{"LC_ALL", "POSIX"}}, {}},
    {"Lang", {{"LANG", "en_US.UTF-8"}}, {"en_US"}},
    {"LcAllBeforeLcMessagesBeforeLang",
     {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LC_ALL", "zh_CN.UTF-8"}},
     {"zh_CN"}},
    {"LcMessagesBeforeLang", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_TW"}}, {"zh_TW"}},
    {"EmptyLcAllIsUnset", {{"LC_ALL", ""}, {"LANG", "zh_CN.UTF-8"}}, {"zh_CN"}},
    {"LanguageListFirst",
     {{"LANGUAGE", "fr:zh_CN::de@euro"}, {"LANG", "en_GB.UTF-8"}},
     {"fr", "zh_CN", "de", "en_GB"}},
    {"ModifierDropped", {{"LANG", "zh_CN.GB18030@stroke"}}, {"zh_CN"}},
};

class EnvironmentLanguages : public testing::TestWithParam<EnvCase> {};

TEST_P(EnvironmentLanguages, InGettextsOrder) {
  const auto& env = GetParam().env;
  // Answers as getenv does: null for a variable that is not set, and an empty string for one set
  // to nothing. The EmptyLcAllIsUnset case needs the two kept apart.
  const EnvLookup lookup = [&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(environmentLanguages(lookup), GetParam().languages);
}

INSTANTIATE_TEST_SUITE_P(Variables, EnvironmentLanguages, testing::ValuesIn(kEnvironments),
                         [](const testing::TestParamInfo<EnvCase>& i) { return i.param.name; });

// Catalogs in a folder laid out as the build and the installed game lay theirs.
class CaptionsTest : public testing::Test {
 protected:
  void SetUp() override {
    dir.write("en/LC_MESSAGES/game.mo", moBytes({moHeader(), {"开战!", "Fight!"}}));
    captions.setFolder(dir.path(), "game");
  }

  test::TempDir dir;
  // Declared before the capture and the captions, which are both built on it and so must be
  // destroyed before it.
  Log log;
  LogCapture logged{log};
  Captions captions{log};
};

TEST_F(CaptionsTest, ShowTheLanguageInUseAndTheIdsWithoutOne) {
  const std::string fight = "开战!", next = "下一关";
  EXPECT_EQ(captions.translate(fight), fight) << "no language yet: the ids";
  const uint64_t before = captions.revision();
  captions.setLanguage("en");
  EXPECT_GT(captions.revision(), before);
  EXPECT_EQ(captions.translate(fight), "Fight!");
  EXPECT_EQ(captions.translate(next), next) << "no entry: the id";
  captions.setLanguage("");
  EXPECT_EQ(captions.translate(fight), fight);
  // An id without an entry is ordinary and must not raise a warning.
  EXPECT_TRUE(logged.entries().empty());
}

TEST_F(CaptionsTest, AMissingOrBrokenCatalogIsNamedOnceAndTheIdsShow) {
  dir.write("xx/LC_MESSAGES/game.mo", "not a catalog at all, and long enough for a header");
  for (const char* lang : {"fr", "xx"}) {
    SCOPED_TRACE(lang);
    logged.clear();
    captions.setLanguage(lang);
    // Going to a good language and back asks for the bad catalog a second time; the failure has to
    // be remembered, or it would be logged twice.
    captions.setLanguage("en");
    captions.setLanguage(lang);
    EXPECT_EQ(captions.translate("开战!"), "开战!");
    ASSERT_EQ(logged.entries().size(), 1u) << "read once, named once";
    const std::string& line = logged.entries()[0].text;
    EXPECT_EQ(logged.entries()[0].level, LogLevel::Warning);
    EXPECT_NE(line.find(captions.catalogFile(lang).string()), std::string::npos) << line;
  }
  // The log is cleared at the start of each turn, so what remains here is the entry for "xx", the
  // file that exists but is no catalog.
  EXPECT_NE(logged.entries()[0].text.find("not a .mo file"), std::string::npos);
}

TEST_F(CaptionsTest, ANewFolderIsReadForTheLanguageInUse) {
  captions.setLanguage("en");
  test::TempDir other;
  other.write("en/LC_MESSAGES/game.mo", moBytes({moHeader(), {"开战!", "Go!"}}));
  // The language is not set again afterwards, so setFolder() itself has to drop the entries read
  // from the old folder.
  captions.setFolder(other.path(), "game");
  EXPECT_EQ(captions.translate("开战!"), "Go!");
}

class LocalizedLabel : public test::UiTest {
 protected:
  void SetUp() override {
    // The widths below come from measured text, which needs a font. Skipping in SetUp() also keeps
    // the test body from running.
    if (!ui->fonts().source()) GTEST_SKIP() << "no UI font installed";
    catalogs.write("en/LC_MESSAGES/game.mo",
                   moBytes({moHeader(), {"开", "On and on and on"}, {"关", "Off"}}));
    ui->captions().setFolder(catalogs.path(), "game");
  }
  Text& label(const std::string& id, bool localized) {
    Text& text = addUiObject(*scene, "label", *canvas, RectLayout::at({.5f, .5f}, {10, 10}))
                     .addComponent<Text>();
    text.setText(id);
    text.setLocalized(localized);
    // The label starts 10 wide and takes the width of its text at layout, so its width shows which
    // text was measured.
    text.setFit(TextFit::Width);
    return text;
  }
  static float width(const Text& t) {
    return t.gameObject().getComponent<RectTransform>()->rect().width;
  }

  test::TempDir catalogs;
};

TEST_F(LocalizedLabel, ShowsItsCaptionAndRefitsWhenTheLanguageChanges) {
  Text& caption = label("开", true);
  Text& name = label("开", false);
  t.frames(1);
  const float chinese = width(caption);
  EXPECT_EQ(caption.shownText(), "开");

  ui->captions().setLanguage("en");
  // The shown text changes at once, but the width only follows with the next frame's layout.
  EXPECT_EQ(caption.text(), "开") << "the id stays what was set";
  EXPECT_EQ(caption.shownText(), "On and on and on");
  EXPECT_EQ(name.shownText(), "开") << "a label that is not localized shows its text";
  t.frames(1);
  // Sixteen characters against one, so even narrow Latin letters leave a wide margin over four
  // times the width.
  EXPECT_GT(width(caption), 4 * chinese) << "the next frame's layout fits the caption";
  EXPECT_FLOAT_EQ(width(caption), caption.preferredWidth());
  EXPECT_FLOAT_EQ(width(name), chinese);

  ui->captions().setLanguage("zh");  // no catalog: the ids again
  t.frames(1);
  EXPECT_FLOAT_EQ(width(caption), chinese);
}

// The language belongs to the engine's UI, not to a scene: the next scene's labels show it,
// and the old scene's go with their scene.
TEST_F(LocalizedLabel, TheLanguageHoldsAcrossASceneLoad) {
  label("开", true);
  ui->captions().setLanguage("en");
  t.frames(1);
  t.addScene("next", [](Scene& s) {
    GameObject& c = addCanvas(s, "canvas");
    Text& text =
        addUiObject(s, "label", c, RectLayout::at({.5f, .5f}, {10, 10})).addComponent<Text>();
    text.setText("关");
    text.setLocalized(true);
    text.setFit(TextFit::Width);
  });
  t->loadSceneNow(t->sceneIndex("next"));
  t.frames(1);
  // The old scene's labels are gone with it, so the new one is looked up; finding exactly one
  // shows that none was left behind.
  const std::vector<Text*> labels = t->activeScene().findObjectsOfType<Text>();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->shownText(), "Off");
  EXPECT_FLOAT_EQ(width(*labels[0]), labels[0]->preferredWidth());
  // With no "zh" catalog the id shows again, which proves that the new label still follows the
  // language.
  ui->captions().setLanguage("zh");
  t.frames(1);
  EXPECT_EQ(labels[0]->shownText(), "关");
}

TEST_F(LocalizedLabel, ACopyStaysLocalized) {
  Text& original = label("关", true);
  GameObject& copy = scene->instantiate(original.gameObject(), &canvas->transform());
  // Set only after the copy is made, so the copy must have taken over the localized flag and not
  // just a caption already translated.
  ui->captions().setLanguage("en");
  EXPECT_EQ(copy.getComponent<Text>()->shownText(), "Off");
}

}  // namespace
}  // namespace ink
