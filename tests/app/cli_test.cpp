/*
 * Starts the built game as a child process and judges it from outside: by its exit code, its
 * standard error, and the files it leaves in a data folder. A test prepares a temporary folder
 * with a store, script or content as needed, builds a command line that points into it, and passes
 * that to inkcart(), which hands back an Outcome. The expected codes are 0 for a completed run, 1
 * for a screenshot that was never reached, 2 for a refused option, 3 for a bad script and 4 for
 * content or data that cannot be used. Tests that start the game twice on one folder depend on the
 * order, as the second run reads what lies there after the first.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "ads/push_item.h"
#include "engine/render/image_io.h"
#include "game_output.h"
#include "support/temp_dir.h"

namespace ink {
namespace {

// What one finished run left to check. An exitCode of -1 means the command did not exit by itself,
// for instance because a signal ended it, so it matches none of the codes the tests expect.
struct Outcome {
  int exitCode = -1;
  std::string err;
};

// The child's exit code when it cannot give up root. It lies apart from the game's codes used
// here, 0 to 4, and from the 127 of a failed exec, so a test can tell "could not try" from a real
// result.
constexpr int kCannotDropPrivileges = 125;

// Runs a shell command as the unprivileged user when the tests run as root, who may write
// anywhere; the wait status.
int systemAsNobody(const std::string& cmd) {
  // The user is changed in a forked child, because the test process could not take root back
  // afterwards and the later tests share it.
  const pid_t child = ::fork();
  if (child == 0) {
    // The order matters: groups and group id go first, while the process is still root, since
    // after setuid it may no longer change them. When the tests do not run as root the condition
    // ends at geteuid, and the command runs as the present user.
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(kCannotDropPrivileges);
    }
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Stays -1 if fork fails. WIFEXITED is false for that value, so the caller reports exitCode -1
  // rather than a made-up success.
  int status = -1;
  if (child > 0) ::waitpid(child, &status, 0);
  return status;
}

// Runs the real executable with a shell command line tail (and environment assignments before
// it), capturing standard error.
Outcome inkcart(const test::TempDir& dir, const std::string& args, const std::string& env = "",
                bool asNobody = false) {
  // One fixed name per temporary folder: a second run in the same folder overwrites the first
  // one's text, so it has to be read before the next run, as is done below.
  const auto errFile = dir.path() / "stderr.txt";
  // A shell parses this line, so '' in args arrives as an empty argument, and env may be any
  // prefix that is valid before a command, including "cd folder &&". Paths go in unquoted, so a
  // temporary folder with a space in its name would split. Standard output is thrown away.
  const std::string cmd = env + " " + std::string(INKCART_EXE) + " " + args + " 2> " +
                          errFile.string() + " > /dev/null";
  // The shell opens the error file after the change of user, and that user may have no right to
  // create files in the folder. So the file is made beforehand and opened to all.
  if (asNobody) {
    std::ofstream{errFile};
    std::filesystem::permissions(errFile, std::filesystem::perms::all);
  }
  const int status = asNobody ? systemAsNobody(cmd) : std::system(cmd.c_str());
  Outcome r;
  // A wait status packs the exit code together with the way the process ended. Taking it as the
  // code directly would be wrong: exit code 2 is usually held as 512.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

// The folder need not exist yet: many tests pass it without making it and then read engine.log or
// store.json from it.
std::string dataArg(const test::TempDir& d) {
  return "--data-dir " + (d.path() / "data").string();
}

// Every "@" becomes the temporary folder.
std::string at(const test::TempDir& d, std::string text) {
  // The search goes on behind the inserted path, so an "@" inside the folder's own name is not
  // replaced again, which would never end. With the folder /tmp/a, "@/x @/y" becomes "/tmp/a/x
  // /tmp/a/y".
  for (size_t p = 0; (p = text.find('@', p)) != std::string::npos; p += d.path().string().size())
    text.replace(p, 1, d.path().string());
  return text;
}

// The numeric cases sit just outside the limits: 1001 for --fps, 8193 for a screen side, and for
// --seed one more than the largest 64-bit value. The message is sought as a part of standard
// error, so a case may give only its beginning. The last cases end with 4 instead of 2, as there
// the options are well formed and the content folder is at fault.
TEST(Cli, BadValuesAreRefusedNamingTheOptionAndWhatItTakes) {
  test::TempDir d;
  // "file" stands wherever a case needs an existing path that is not a folder. "empty" is a
  // content folder that exists but holds nothing, so the run passes the folder check and fails on
  // the first picture it wants.
  d.write("file", "");
  std::filesystem::create_directory(d.path() / "empty");
  struct Case {
    const char* args;
    int exitCode;
    const char* message;  // "@" is the temporary folder
    // Assignments put before the command; the cases that leave it out run with the environment of
    // the tests.
    const char* env = "";
  } cases[] = {
      {"--bogus", 2, "--bogus"},
      {"--frames 1 --frames 2", 2, "--frames"},
      {"--frames -1", 2, "--frames: \"-1\" is not a whole number from 0 to 9223372036854775807"},
      {"--frames 9223372036854775808", 2, "--frames: \"9223372036854775808\" is not a whole"},
      {"--frames ''", 2, "--frames: \"\" is not a whole number"},
      {"--frames 1e3", 2, "--frames: \"1e3\" is not a whole number"},
      {"--fps 0", 2, "--fps: \"0\" is not a whole number from 1 to 1000"},
      {"--fps 1001", 2, "--fps: \"1001\" is not a whole number from 1 to 1000"},
      {"--fps 2.5", 2, "--fps: \"2.5\" is not a whole number from 1 to 1000"},
      {"--seed 18446744073709551616", 2,
       "--seed: \"18446744073709551616\" is not a whole number from 0 to 18446744073709551615"},
      {"--seed ''", 2, "--seed: \"\" is not a whole number"},
      {"--seed -1", 2, "--seed: \"-1\" is not a whole number"},
      {"--seed ' 7'", 2, "--seed: \" 7\" is not a whole number"},
      {"--screen 12", 2,
       "--screen: \"12\" is not WIDTHxHEIGHT such as 1080x1920, each side from 1 "
       "to 8192"},
      {"--screen 0x10", 2, "--screen: \"0x10\" is not WIDTHxHEIGHT"},
      {"--screen 99999x99999 --screenshot 1:@/x.png", 2, "--screen: \"99999x99999\" is not"},
      {"--screen 8193x100", 2, "--screen: \"8193x100\" is not"},
      {"--bot 0", 2, "--bot: \"0\" is not a whole number from 1 to 100000"},
      {"--bot 2 --script @/file", 2, "--bot: plays its own input; leave out --script"},
      {"--bot-record @/rec", 2, "--bot-record: goes with --bot"},
      {"--bot 2 --bot-record @/file", 2, "--bot-record: \"@/file\" is not a folder"},
      {"--bot 2 --bot-draw circle", 2,
       "--bot-draw: \"circle\" is not one of plank, frame, wedge, tower, spear, scribble, mixed"},
      {"--bot 2 --bot-draw Plank", 2, "--bot-draw: \"Plank\" is not one of plank,"},
      {"--bot 2 --bot-draw ''", 2, "--bot-draw: \"\" is not one of plank,"},
      {"--bot-draw plank", 2, "--bot-draw: goes with --bot"},
      {"--bot 2 --bot-drive fast", 2, "--bot-drive: \"fast\" is not one of hold, swipe, mixed"},
      {"--bot-drive hold", 2, "--bot-drive: goes with --bot"},
      {"--now yesterday", 2, "--now: \"yesterday\" is not an ISO-8601 date-time"},
      {"--now ''", 2, "--now: \"\" is not an ISO-8601 date-time"},
      {"--ads sometimes", 2, "--ads: \"sometimes\" is not one of ready, closed, none"},
      {"--exit-dialog maybe", 2, "--exit-dialog: \"maybe\" is not one of yes, no"},
      {"--more-games 1", 2, "--more-games: \"1\" is not one of yes, no"},
      {"--lang zh_CN", 2, "--lang: \"zh_CN\" is not one of en, zh"},
      {"--ab-flag DynamicResolutionCamera", 2,
       "--ab-flag: \"DynamicResolutionCamera\" is not one of rewardedVideos, visualUpgrades"},
      {"--render-scale 4", 2, "--render-scale: \"4\" is not a whole number from 5 to 100"},
      {"--render-scale 0.5", 2, "--render-scale: \"0.5\" is not a whole number from 5 to 100"},
      {"--scene nowhere --frames 1", 2, "--scene: no scene named \"nowhere\""},
      {"--scene ''", 2, "--scene: needs a scene name"},
      {"--data-dir ''", 2, "--data-dir: needs a folder"},
      {"--data-dir @/file", 2, "--data-dir: \"@/file\" is not a folder"},
      {"--script @/none.jsonl", 2, "--script: no file \"@/none.jsonl\""},
      {"--log @/missing/x.log", 2,
       "--log: the folder \"@/missing\" of \"@/missing/x.log\" does not exist"},
      {"--log @/file/x.log", 2, "--log: \"@/file\" is not a folder"},
      {"--log @", 2, "--log: \"@\" is a folder"},
      {"--log ''", 2, "--log: needs a file name"},
      {"--log /dev/full", 2, "--log: cannot write \"/dev/full\": No space left on device"},
      {"--screenshot x.png", 2, "--screenshot: \"x.png\" is not FRAME:FILE such as 119:shot.png"},
      {"--screenshot -1:x.png", 2, "--screenshot: \"-1:x.png\" is not FRAME:FILE"},
      {"--screenshot 1:", 2, "--screenshot: needs a file name"},
      {"--screenshot 1:@/missing/x.png", 2,
       "--screenshot: the folder \"@/missing\" of \"@/missing/x.png\" does not exist"},
      {"--frames 1", 4, "content folder \"@/nowhere\" (INKCART_CONTENT_DIR) does not exist",
       "INKCART_CONTENT_DIR=@/nowhere"},
      {"--frames 1", 4, "content folder \"@/file\" (INKCART_CONTENT_DIR) is not a folder",
       "INKCART_CONTENT_DIR=@/file"},
      // The game scene, which the loader opens, reads its sounds.
      {"--frames 120", 4, "picture \"UI/", "INKCART_CONTENT_DIR=@/empty"},
  };
  for (const Case& c : cases) {
    std::string args = at(d, std::string("--headless ") + c.args);
    // A case about --data-dir brings its own. Adding a second would make it a repeated option,
    // which the --frames case shows to be an error of its own, and the wrong message would come
    // out.
    if (args.find("--data-dir") == std::string::npos) args += " " + dataArg(d);
    const Outcome r = inkcart(d, args, at(d, c.env));
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(at(d, c.message)), std::string::npos) << c.args << ": " << r.err;
    // The first line break must also be the last character. This holds only for text with the
    // game's own prefix; other output is judged by the message alone.
    if (r.err.starts_with("inkcart: ")) {
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.args << ": one line, not " << r.err;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(d.path() / "missing"));  // folders are never made
}

// The accepted side of the limits refused above: the largest seed, the smallest seed, the highest
// frame rate, and a screen with one side at each limit. The seed must come back digit for digit in
// the log, which a detour through a signed or floating number would spoil. The last case fixes no
// seed, so only the start of that line is expected.
TEST(Cli, EdgeValuesAreTakenAsGiven) {
  test::TempDir d;
  struct Case {
    const char* args;
    const char* logLine;
  } cases[] = {
      {"--seed 18446744073709551615", "inkcart seed = 18446744073709551615"},
      {"--seed 0", "inkcart seed = 0"},
      {"--fps 1000 --screen 1x8192", "inkcart seed = "},
  };
  for (const Case& c : cases) {
    const Outcome r = inkcart(d, "--headless --frames 2 " + std::string(c.args) + " --log " +
                                     (d.path() / "run.log").string() + " " + dataArg(d));
    EXPECT_EQ(r.exitCode, 0) << c.args << ": " << r.err;
    EXPECT_NE(d.read("run.log").find(c.logLine), std::string::npos) << c.args;
  }
}

// Under the sanitizer build this is also the check that the driver's leftovers are not
// reported as leaks of the game.
TEST(Cli, HeadlessScreenshotWritesThePictureAndExitsCleanly) {
  test::TempDir d;
  const auto shot = d.path() / "shot.png";
  // Frames count from 0, so 29 is the last of 30 and the latest that can still be pictured.
  const Outcome r = inkcart(d,
                            "--headless --scene sandbox --screen 270x480 --frames 30 "
                            "--screenshot 29:" +
                                shot.string() + " " + dataArg(d));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // A low bar that an empty or barely begun file would miss; what the picture shows is not checked
  // here. A missing file makes file_size throw, which also fails the test.
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

// A screenshot asked of a frame the run never reaches fails the run, after the quit-time save:
// the frames that ran were played as usual.
TEST(Cli, AScreenshotPastTheEndFailsAfterTheSave) {
  // Two ways to end too soon: the frame count, where 30 frames end at frame 29, and a script that
  // quits at frame 10 although 30 were allowed. The message must name the frame really reached,
  // not the one asked for.
  struct Case {
    const char* args;  // "@" is the temporary folder
    const char* message;
  } cases[] = {
      {"--frames 30 --screenshot 40:@/late.png",
       "inkcart: --screenshot 40:@/late.png: the run ended at frame 29, before it\n"},
      {"--frames 30 --script @/quit.jsonl --screenshot 20:@/late.png",
       "inkcart: --screenshot 20:@/late.png: the run ended at frame 10, before it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    test::TempDir d;
    d.write("quit.jsonl", R"({"frame":10,"quit":true})");
    const Outcome r = inkcart(d, "--headless --screen 270x480 " + at(d, c.args) + " " + dataArg(d));
    EXPECT_EQ(r.exitCode, 1);
    // The whole of standard error is compared, so one additional warning would fail this.
    EXPECT_EQ(r.err, at(d, c.message));
    EXPECT_FALSE(std::filesystem::exists(d.path() / "late.png"));
    EXPECT_NE(d.read("data/store.json").find("\"lastTimeOpened\""), std::string::npos)
        << "kept at quit";
  }
}

// Sum of squared differences between neighbouring pixels' green in rows [top, bottom): what
// drawing at a lower resolution and scaling up smooths away.
double sharpness(const Image& img, int top, int bottom) {
  // Four bytes to a pixel, green at offset 1. It is returned as double so that differences can be
  // negative; unsigned bytes are not subtracted in place.
  auto g = [&](int x, int y) { return double(img.rgba[size_t((y * img.width + x) * 4 + 1)]); };
  double sum = 0;
  // Both loops stop one short, because each pixel is compared with its right and lower neighbours.
  // Row bottom is never read.
  for (int y = top; y + 1 < bottom; ++y)
    for (int x = 0; x + 1 < img.width; ++x) {
      // Squaring is what makes smoothing show. A hard edge of 100 adds 100 * 100 = 10000, while
      // the same edge spread over two steps of 50 adds 2 * 2500 = 5000, though the total change is
      // equal.
      const double dx = g(x + 1, y) - g(x, y), dy = g(x, y + 1) - g(x, y);
      sum += dx * dx + dy * dy;
    }
  return sum;
}

// The fight camera draws at the scale asked for once its flag is on; the drawing camera, which
// does not allow it, is untouched.
TEST(Cli, RenderScaleShowsOnTheFightCameraOnlyWhenItsFlagIsOn) {
  // Three runs with the same seed and script differ only in their options, so a difference between
  // pictures comes from those. Each is pictured at frame 30, after the stroke and before the fight
  // is clicked, and at frame 150, the last of 151, well into the fight.
  test::TempDir d;
  {
    // The inner block closes the stream, which writes out its buffer, before the first run opens
    // the script.
    std::ofstream script(d.path() / "fight.jsonl");
    script << R"({"frame":10,"pointer":"down","x":68,"y":307})"
           << "\n";
    // One move a frame from frame 11 to 24, ten pixels each: x goes from 78 to 208, so with the
    // press at 68 the stroke is 140 pixels long and level at y 307.
    for (int i = 1; i < 15; ++i)
      script << R"({"frame":)" << 10 + i << R"(,"pointer":"move","x":)" << 68 + 10 * i
             << R"(,"y":307})"
             << "\n";
    script << R"({"frame":25,"pointer":"up"})"
           << "\n"
           << R"({"frame":50,"click":"draw_fightBtn"})"
           << "\n";
  }
  // "full" is the measure for the other two. "unflagged" asks for the scale without the flag and
  // must therefore come out like "full".
  struct Run {
    const char* name;
    const char* args;
  } runs[] = {{"full", ""},
              {"scaled", "--ab-flag dynamicResolutionCamera --render-scale 25"},
              {"unflagged", "--render-scale 25"}};
  std::map<std::string, std::pair<ImagePtr, ImagePtr>> shots;  // drawing, fight
  for (const Run& run : runs) {
    const std::string name = run.name;
    // A new data folder for each run, as a save from the one before could change the next fight.
    // The pictures go to d, which outlives the loop.
    test::TempDir data;
    const Outcome r =
        inkcart(d, "--headless --seed 7 --screen 270x480 --frames 151 --script " +
                       (d.path() / "fight.jsonl").string() + " --data-dir " + data.path().string() +
                       " --screenshot 30:" + at(d, "@/" + name + "-draw.png") +
                       " --screenshot 150:" + at(d, "@/" + name + "-fight.png") + " " + run.args);
    ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
    std::string error;
    shots[name] = {loadImage(d.path() / (name + "-draw.png"), error),
                   loadImage(d.path() / (name + "-fight.png"), error)};
    // Stops here if a picture could not be loaded; the comparisons below dereference both
    // pointers.
    ASSERT_TRUE(shots[name].first && shots[name].second) << error;
  }
  // The band between the fight screen's banner and the ad holds the arena and the carts.
  const double full = sharpness(*shots["full"].second, 190, 360);
  // Scaling up from a quarter of the size blurs edges without removing them, so the test asks for
  // a clear drop below 60% rather than an exact value.
  EXPECT_LT(sharpness(*shots["scaled"].second, 190, 360), 0.6 * full);
  // Byte for byte equality also shows that two runs with the same seed and script draw the same
  // fight, without which the comparison above would say little.
  EXPECT_EQ(shots["unflagged"].second->rgba, shots["full"].second->rgba);
  EXPECT_EQ(shots["scaled"].first->rgba, shots["full"].first->rgba);
}

// The one version a package, the binary and the build all show: the CMake project's.
TEST(Cli, VersionIsTheProjectsVersion) {
  const auto [code, text] = test::gameOutput("--version");
  EXPECT_EQ(code, 0);
  // INK_VERSION is joined to its neighbours as a string literal, so the build has to define it
  // with its quotes.
  EXPECT_EQ(text, "inkcart " INK_VERSION "\n");
}

TEST(Cli, SandboxRunsHeadlessAndEnds) {
  test::TempDir d;
  const Outcome r = inkcart(d, "--headless --scene sandbox --frames 600 " + dataArg(d));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(d.path() / "data" / "engine.log"));
}

TEST(Cli, BadScriptsStopWithThreeSayingWhereWhyAndWhenAndLeaveTheStoreAlone) {
  test::TempDir d;
  const std::string store =
      R"({"values": {"MySettings": {"string": "{\"Coins\":12}"}}, "version": 1})";
  // Compared byte for byte afterwards, so even a save with the same values in another layout would
  // be noticed.
  const auto storeFile = d.write("data/store.json", store);
  // Long enough that echoing it would flood the terminal; the messages must cut it to 80
  // characters and give its length. In the unclosed case 20 characters come before the name, so
  // the line has 5000020 and the error is at column 5000021. The opening quote counts as read too,
  // hence 79 x's and 5000001 bytes.
  const std::string longName(5'000'000, 'x');
  struct Case {
    std::string script;
    std::string message;
  } cases[] = {
      {"{\"frame\":1,\"quit\":true}\n{\"frame\":2,\"pointer\":\"down\"}\n",
       "line 2: \"x\" and \"y\" go together (the whole script is checked before the run; nothing "
       "was played)"},
      {"{\"frame\":1,\"quit\":true}\n{\"frame\":2,,}\n",
       "line 2, column 12: not valid JSON: syntax error while parsing object key"},
      {"{\"frame\":30,\"click\":\"no_such_button\"}\n",
       "line 1: no visible, active control named \"no_such_button\" at frame 30 (clicks are "
       "checked at their frame); the run stops here without saving"},
      {"\n{\"frame\":3,\"click\":\"" + longName + "\"}\n",
       "line 2: no visible, active control named \"" + std::string(80, 'x') +
           "\"... (5000000 bytes) at frame 3"},
      {"{\"frame\":3,\"click\":\"" + longName + "\n",
       "line 1, column 5000021: not valid JSON: syntax error while parsing value - invalid string: "
       "missing closing quote; last read: '\"" +
           std::string(79, 'x') + "... (5000001 bytes)'"},
  };
  for (const Case& c : cases) {
    const auto file = d.write("script.jsonl", c.script);
    const Outcome r =
        inkcart(d, "--headless --frames 100 --script " + file.string() + " " + dataArg(d));
    // Keeps a failing test from printing megabytes, should the message not be cut.
    const std::string shown = r.err.substr(0, 300);
    EXPECT_EQ(r.exitCode, 3) << shown;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown;
    EXPECT_LT(r.err.size(), 600u) << shown;
    EXPECT_EQ(d.read(storeFile), store) << shown;
  }
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Cli, AStoreThatCannotBeReadStopsWithFourAndIsLeftAlone) {
  struct Case {
    const char* what;
    // Puts something that is not a regular file at the store's path; the parent folder must
    // already exist for mkfifo. A plain open of a FIFO for reading waits until a writer comes, so
    // the game has to look at the type first or this test would hang.
    std::function<void(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
      {"a folder", [](const auto& f) { std::filesystem::create_directories(f / "inside"); }},
      {"a FIFO", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    test::TempDir d;
    const auto store = d.path() / "data" / "store.json";
    std::filesystem::create_directories(store.parent_path());
    c.make(store);
    // Taken before the run and compared after it, to show that a save did not put a regular file
    // in its place. symlink_status looks at the entry itself and follows no link.
    const auto type = std::filesystem::symlink_status(store).type();

    const Outcome r = inkcart(d, "--headless --frames 10 " + dataArg(d));
    EXPECT_EQ(r.exitCode, 4) << c.what << ": " << r.err;
    EXPECT_TRUE(contains(r.err, "\"" + store.string() + "\" is " + c.what)) << r.err;
    EXPECT_EQ(std::filesystem::symlink_status(store).type(), type) << c.what;
    EXPECT_TRUE(contains(d.read("data/engine.log"), "will not save over it")) << c.what;
  }
}

TEST(Cli, ADataFolderThatCannotBeWrittenStopsWithFour) {
  test::TempDir d;
  const auto data = d.path() / "data";
  std::filesystem::create_directories(data);
  // Other users may pass through the temporary folder but not list or change it; without the
  // execute right they could not reach the data folder at all, and the failure would be a
  // different one.
  std::filesystem::permissions(d.path(), std::filesystem::perms::owner_all |
                                             std::filesystem::perms::group_exec |
                                             std::filesystem::perms::others_exec);
  // Not even the owner may write, so the test also holds when it is run by an ordinary user and no
  // change of user takes place.
  std::filesystem::permissions(
      data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                std::filesystem::perms::group_exec | std::filesystem::perms::others_exec);
  const std::string args = "--headless --frames 10 --log - " + dataArg(d);
  const Outcome r = inkcart(d, args, "", /*asNobody=*/true);
  // Comes before the checks, since the game was never started in that case.
  if (r.exitCode == kCannotDropPrivileges) GTEST_SKIP() << "cannot run as an unprivileged user";
  EXPECT_EQ(r.exitCode, 4) << r.err;
  EXPECT_TRUE(contains(r.err, "data folder " + data.string() + " cannot be written")) << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(data));
}

TEST(Cli, ABadValueInTheStoreIsLoggedAndTheSavedGameStillLoads) {
  test::TempDir d;
  // 0.5 is no whole number, so that one entry is malformed while the file is still valid JSON.
  // Only the entry may be lost, not the saved game beside it.
  d.write("data/store.json",
          R"({"values": {"MARLINEX_sound": {"int": 0.5}, )"
          R"("MySettings": {"string": "{\"Coins\":77,\"gamesWin\":3,\"gamesPlayed\":5}"}}, )"
          R"("version": 1})");
  const Outcome r = inkcart(d, "--headless --frames 60 " + dataArg(d));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string log = d.read("data/engine.log");
  EXPECT_TRUE(contains(log, "dropped malformed values \"MARLINEX_sound\"")) << log;
  EXPECT_TRUE(contains(log, "loaded; gamesPlayed: 5, gamesWin: 3")) << log;
}

TEST(Cli, GameStartsThroughTheLoaderAndReadsTheSaveOfAnEarlierProcess) {
  test::TempDir d;
  // No store exists yet, so this run has to log a first launch with zero counts. The later search
  // for 5 and 3 can then not be met by a line of this run.
  const Outcome first = inkcart(d, "--headless --frames 120 --channel store " + dataArg(d));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string log1 = d.read("data/engine.log");
  EXPECT_NE(log1.find("GetChannel = store"), std::string::npos);
  EXPECT_NE(log1.find("isTestEnabled = False"), std::string::npos);
  EXPECT_NE(log1.find("isTestAd = False"), std::string::npos);
  EXPECT_NE(log1.find("first launch, gamesPlayed: 0, gamesWin: 0"), std::string::npos);
  EXPECT_NE(d.read("data/analytics.jsonl").find("\"gameStarted\""), std::string::npos);

  // A save another run left behind is what the next process loads.
  const auto stored =
      R"({"values": {"MySettings": {"string": "{\"Coins\":77,\"gamesWin\":3,\"gamesPlayed\":5}"}}, "version": 1})";
  // Replaces what the first run saved, so the numbers loaded next can only come from this file.
  d.write("data/store.json", stored);
  const Outcome second = inkcart(d, "--headless --frames 120 " + dataArg(d));
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(d.read("data/engine.log").find("loaded; gamesPlayed: 5, gamesWin: 3"),
            std::string::npos);
}

// Broken content stops the run with 4 and a message naming the file, never a raw error.
TEST(Cli, BrokenContentStopsWithFourNamingTheFile) {
  namespace fs = std::filesystem;
  // Here only for its read(), which fetches the intact sound that is cut below.
  const test::TempDir scratch;
  const std::string bgm = scratch.read(fs::path(INK_SOURCE_DIR) / "content/Audio/bgm.ogg");
  // An empty names.txt is reported as having 1 lines, the same as one with a single name, so both
  // cases expect the same words. A third of the sound file keeps its beginning and lacks the rest,
  // so it is found damaged rather than missing.
  const struct {
    const char* file;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"names.txt", "", "has 1 lines; it needs at least"},
      {"names.txt", "Only One", "has 1 lines; it needs at least"},
      {"Audio/bgm.ogg", bgm.substr(0, bgm.size() / 3), "is cut short or damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    test::TempDir d;
    // A complete copy with one file overwritten, so nothing else can be the cause of the stop and
    // the project's own content stays as it is.
    fs::copy(fs::path(INK_SOURCE_DIR) / "content", d.path() / "content",
             fs::copy_options::recursive);
    const fs::path broken = d.write(fs::path("content") / c.file, c.bytes);
    const Outcome r = inkcart(d, "--headless --frames 60 " + dataArg(d),
                              "INKCART_CONTENT_DIR=" + (d.path() / "content").string());
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_TRUE(contains(r.err, broken.string())) << r.err;
    EXPECT_TRUE(contains(r.err, c.why)) << r.err;
  }
}

// A relative data folder once made the cached picture's address file:///rel/..., which names
// another file: the widget stayed empty on every run after the first.
TEST(Cli, ARelativeDataFolderFindsTheCachedPicture) {
  test::TempDir d;
  namespace fs = std::filesystem;
  fs::copy(fs::path(INK_SOURCE_DIR) / "content", d.path() / "content", fs::copy_options::recursive);
  for (const auto& e : fs::directory_iterator(d.path() / "content" / "promo"))
    if (e.path().extension() != ".png") fs::remove(e.path());
  // What an earlier run cached of the one item.
  const std::string url = "http://127.0.0.1:47315/2_ink_golf.png";
  // The cache names a picture by the hash of its address, so the address above has to match the
  // one the game asks for exactly; otherwise the picture is not found and has to be fetched.
  d.write("rel/data/ImageCache/" + std::to_string(PushItem::UrlHash(url)) + ".png",
          d.read("content/promo/2_ink_golf.png"));
  // The folder change goes in through the env argument, ahead of the assignment, so that
  // "rel/data" is resolved inside the temporary folder. The assignment must follow the "&&" to
  // reach the game's own process.
  const Outcome r = inkcart(
      d, "--headless --frames 240 --data-dir rel/data",
      "cd " + d.path().string() + " && INKCART_CONTENT_DIR=" + (d.path() / "content").string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string log = d.read("rel/data/engine.log");
  // The logged path has to be absolute although the option was relative.
  EXPECT_TRUE(contains(log, "PushItem OnClick : " + (d.path() / "rel/data/ImageCache/").string()))
      << log;
  EXPECT_FALSE(contains(log, "www error")) << log;
  const std::string record = d.read("rel/data/publisher.jsonl");
  // An exposure without a serve request means the picture was shown and not downloaded.
  EXPECT_TRUE(contains(record, R"("request":"promoExposure")")) << record;
  EXPECT_FALSE(contains(record, R"("request":"promoServe")")) << "read from the cache";
}

TEST(Cli, TimeAwayBetweenTwoRunsIsOfferedAndClaimed) {
  test::TempDir d;
  d.write("data/store.json",
          R"({"values": {"MySettings": {"string": "{\"Coins\":5,\"lvlOffline\":1}"}}, )"
          R"("version": 1})");
  // The first run is there to store the time of leaving. Both runs get a fixed clock, so the time
  // between them does not depend on how long the test takes.
  const Outcome first =
      inkcart(d, "--headless --frames 60 --now 2026-12-22T05:30:00+08:00 " + dataArg(d));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_TRUE(contains(d.read("data/store.json"), "\"lastTimeOpened\"")) << "kept at quit";
  // Three hours later on the same clock: six half hours at five coins each.
  d.write("script.jsonl", R"({"frame":40,"click":"btnClaim"})");
  // The click falls at frame 40, within the 60 frames. Were the popup not up by then, the script
  // would stop the run with code 3, so the exit code 0 below already shows that the offer was
  // made.
  const Outcome second = inkcart(d, "--headless --frames 60 --now 2026-12-22T08:30:00+08:00 " +
                                        at(d, "--script @/script.jsonl ") + dataArg(d));
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_TRUE(contains(d.read("data/engine.log"), "coins: 35")) << d.read("data/engine.log");
}

}  // namespace
}  // namespace ink
