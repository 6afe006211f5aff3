// The desktop program as a user runs it: the command line, and headless runs of scripts.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "main/demo_scene.h"
#include "main/launch_options.h"
#include "engine/automation/script.h"
#include "engine/services/image_info.h"
#include "engine/services/key_value_store.h"
#include "app/build_settings.h"
#include "app/data_folder.h"
#include "tests/support/server_process.h"

// POSIX leaves this declaration to the program. quindle() hands the array to the child by default,
// and the test without a display copies from it.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The outcome of one run. The status is the exit code, 128 plus the signal number for a run ended
// by a signal, or -1 when the program never started or was killed at the time limit.
struct RunResult {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string. A dump that was never written therefore
// fails later, as a JSON parse error in the test that wanted it.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the built program as a child process. Each test has its own folder, named after the process
// id and the test, so tests running side by side do not mix their scripts, output and data.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quindle_program_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run leaves its folder behind, and process ids come round again, so start from an
    // empty one.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program; one that has not ended after `limit` is killed and reads as status -1.
  // `env`: the whole environment, else this process's.
  RunResult quindle(std::vector<std::string> args, std::optional<std::vector<std::string>> env = std::nullopt,
                    std::chrono::seconds limit = std::chrono::seconds(120)) {
    // By convention the first argument is the program itself. The vector was passed by value, so
    // the caller's list stays as it was.
    args.insert(args.begin(), QUINDLE_BIN);
    std::vector<char*> envp;
    // The pointers lead into the strings of `env`, which live until the function returns. The
    // closing null tells the child where the list ends; an empty list gives a child without any
    // variables.
    if (env) {
      for (auto& e : *env) envp.push_back(e.data());
      envp.push_back(nullptr);
    }
    // Collected only after the insertion above: inserting moves the strings, and pointers taken
    // before it would dangle.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Output goes to files and not to pipes, because nobody reads while the child runs and a full
    // pipe would block it. O_TRUNC drops what an earlier run of the same test wrote.
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    RunResult r;
    // posix_spawn returns an error number and not -1, so zero alone means a child exists;
    // otherwise the status keeps its initial -1.
    if (posix_spawn(&pid, QUINDLE_BIN, &fa, nullptr, argv.data(), env ? envp.data() : environ) == 0) {
      const auto deadline = std::chrono::steady_clock::now() + limit;
      int st = 0;
      // With WNOHANG, waitpid returns 0 as long as the child runs and its process id once it has
      // ended.
      while (waitpid(pid, &st, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          kill(pid, SIGKILL);
          // This wait blocks until the killed child is collected, so no zombie stays behind. The
          // -1 set next replaces the wait status, which would otherwise read as 137, that is 128
          // plus SIGKILL's 9.
          waitpid(pid, &st, 0);
          st = -1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      // For example, an exit with code 1 gives 1, and a crash by SIGSEGV, signal 11, gives 139.
      // Tests that expect 0 thus fail on crashes too.
      r.status = st == -1 ? -1 : WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    posix_spawn_file_actions_destroy(&fa);
    // Read only now that the child is gone, so that everything it wrote is in the files.
    r.out = readAll(out);
    r.err = readAll(err);
    return r;
  }
  // Writes the text as the test's script and returns its path for --script. There is one file per
  // test, so a second call replaces the first script.
  std::string script(const std::string& text) {
    const fs::path p = dir_ / "run.script";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // program is started.
    std::ofstream(p) << text;
    return p.string();
  }
  fs::path dir_;
};

TEST_F(Program, HelpListsEveryOptionAndVersionPrintsIt) {
  RunResult help = quindle({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* opt : {"--headless", "--demo", "--window", "--data-dir", "--config", "--seed", "--winnable-deals",
                          "--solve", "--draw", "--wild", "--script", "--renderer", "--frame-log", "--help", "--version",
                          "Ctrl+Z", "Ctrl+N", "Tab", "Space", "Escape", "key NAME"})
    EXPECT_NE(help.out.find(opt), std::string::npos) << opt;
  // Where the data is, this run's folder first, and what is kept there.
  const std::string folder = std::getenv("QUINDLE_DATA_DIR");
  // The test run has to set QUINDLE_DATA_DIR, since a string cannot be built from the null that
  // getenv returns for a missing variable.
  EXPECT_NE(help.out.find("Data folder: " + folder + "\n"), std::string::npos) << help.out;
  for (const char* text : {"$QUINDLE_DATA_DIR", "$XDG_DATA_HOME/quindle", "quindle.db", "quindle.conf", "device_id",
                           "server_url", "$QUINDLE_SERVER_URL", "$QUINDLE_ACCESS_KEY", "$QUINDLE_RENDERER"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  // Every setting of the build beside its variable, the store's encoding, and a terminal's width.
  std::vector<std::string> words;  // each line's words
  // The help split into lines and each line into words, so the comparison below does not depend on
  // how wide the columns are.
  std::vector<std::vector<std::string>> lines;
  // Each pass appends an empty string and reads the next line into it. The read that fails at the
  // end leaves one spare empty string and ends the loop without running the body.
  for (std::istringstream all(help.out); std::getline(all, words.emplace_back());) {
    std::istringstream line(words.back());
    lines.emplace_back(std::istream_iterator<std::string>(line), std::istream_iterator<std::string>());
  }
  // Some line must consist of exactly two words, the setting's key and its variable with a dollar
  // sign; any further word on that line would fail the match.
  for (const BuildSettingName& n : buildSettingNames())
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::vector<std::string>{n.key, "$" + std::string(n.envName)}),
              lines.end())
        << n.key;
  for (const char* text : {"isSFXEnabletrue", "GameMode", "WildCardMode", "TotalWildCard_", "CardFront"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  // `end - at` is the length of a line in bytes without its line break, so a line of exactly 80
  // passes and one of 81 fails.
  for (size_t at = 0, end; (end = help.out.find('\n', at)) != std::string::npos; at = end + 1)
    EXPECT_LE(end - at, 80u) << help.out.substr(at, end - at);
  // Every script command.
  using engine::automation::CommandKind;
  // Walks the enum by number, which needs the kinds to follow one another without gaps from Wait
  // to Quit. A command added between the two is checked here without a change to the test. The two
  // leading spaces ask for the indented entry and not a mention in running text.
  for (int k = int(CommandKind::Wait); k <= int(CommandKind::Quit); ++k) {
    const std::string name = engine::automation::commandName(CommandKind(k));
    EXPECT_NE(help.out.find("  " + name), std::string::npos) << name;
  }
  // The folder on the command line takes precedence over the one in the environment.
  RunResult elsewhere = quindle({"--help", "--data-dir", (dir_ / "mine").string()});
  EXPECT_NE(elsewhere.out.find("Data folder: " + (dir_ / "mine").string() + "\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "mine")) << "--help creates nothing";
  RunResult version = quindle({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can match only at the very start, so this is a test for a prefix; the
  // tests below use the same form.
  EXPECT_EQ(version.out.rfind("quindle ", 0), 0u) << version.out;
}

// The named node of a dump, or null.
const rapidjson::Value* dumpedNode(const rapidjson::Document& doc, const char* name) {
  // Returns the first match in dump order. The pointer leads into the document, so it is valid
  // only while the document lives unchanged.
  for (const auto& n : doc["nodes"].GetArray())
    if (std::string(n["name"].GetString()) == name) return &n;
  return nullptr;
}

TEST_F(Program, HeadlessScriptTouchesDumpsAndScreenshots) {
  const std::string dump = (dir_ / "state.json").string(), shot = (dir_ / "shot.png").string();
  RunResult r = quindle({"--headless", "--demo", "--seed", "7", "--window", "540x960", "--data-dir",
                         (dir_ / "data").string(), "--script",
                         script("# a short run\nwait 0.5\ntouch @demoTapCard\ntouch @demoButton\ntouch @demoButton\n"
                                "touch 700 640\ndrag 576 150 576 350\n"
                                "wait 0.25\nsync\ndump " + dump + "\nscreenshot " + shot + "\nquit\n")});
  ASSERT_EQ(r.status, 0) << r.err;
  rapidjson::Document doc;
  const std::string json = readAll(dump);
  ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
  EXPECT_EQ(doc["scene"].GetInt(), quindle::DemoScene::kSceneId) << "--demo opens the demo scene, not the splash";
  // The script's two waits, 0.5 and 0.25, add up to 0.75 s, and the touches and the drag between
  // them take time as well.
  EXPECT_GT(doc["time"].GetDouble(), 0.75);
  EXPECT_TRUE(doc["nodes"].IsArray());
  EXPECT_EQ(doc["state"]["taps"].GetInt(), 1);
  EXPECT_EQ(doc["state"]["presses"].GetInt(), 2);
  EXPECT_EQ(doc["state"]["lastRow"].GetInt(), 0) << "a drag that starts on a row's button scrolls, it does not press";
  // What the button changed is on screen: the counter label's text.
  const rapidjson::Value* counter = dumpedNode(doc, "demoCounter");
  // An assertion that stops the test, because the next line follows the pointer.
  ASSERT_TRUE(counter);
  EXPECT_STREQ((*counter)["content"].GetString(), "New games: 2");
  for (const char* name : {"demoTitle", "demoButton", "demoList", "demoRow1Label", "demoNameField", "demoShine"})
    EXPECT_TRUE(dumpedNode(doc, name)) << name;
  ASSERT_TRUE(doc["sounds"].IsArray());
  // One sound for the tap on the card and one for each of the two presses of the button.
  ASSERT_EQ(doc["sounds"].Size(), 3u);
  for (const auto& s : doc["sounds"].GetArray()) EXPECT_STREQ(s.GetString(), "sfx_btn_click.mp3");
  for (const char* section : {"sounds", "settings", "http", "urls"}) EXPECT_TRUE(doc.HasMember(section)) << section;
  // The store lives in the data folder given on the command line.
  EXPECT_TRUE(fs::exists(dir_ / "data" / "quindle.db"));
  auto size = engine::readImageSize(shot);
  ASSERT_TRUE(size);
  // The picture is 720 by 1280 although the window was asked for as 540 by 960, so its size does
  // not follow --window. The script's touch at x 700 fits this larger area too.
  EXPECT_EQ(size->width, 720);
  EXPECT_EQ(size->height, 1280);
}

TEST_F(Program, StoredBytesThatAreNotUtf8StillDumpAsValidJson) {
  {
    // The inner scope closes the store before the program opens the same file.
    engine::KeyValueStore store(dir_ / "data" / kStoreFileName);
    // The literal is split because a hex escape takes in every hex digit after it: the letter a
    // would become part of the escape. The key below needs no split, as k is no hex digit.
    store.set("playerName", "Ad\xFF" "a");
    store.set("odd\xFEkey", "1");
  }
  const std::string dump = (dir_ / "state.json").string();
  RunResult r = quindle({"--headless", "--demo", "--data-dir", (dir_ / "data").string(), "--script",
                         script("dump " + dump + "\n")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string json = readAll(dump);
  rapidjson::Document doc;
  // Without this flag RapidJSON does not check the encoding of strings, and raw bytes passed
  // through by the dump would go unnoticed.
  ASSERT_FALSE(doc.Parse<rapidjson::kParseValidateEncodingFlag>(json.c_str()).HasParseError()) << json;
  // EF BF BD is U+FFFD, the replacement character, in UTF-8. The one bad byte becomes one such
  // character and the letters around it stay.
  EXPECT_STREQ(doc["settings"]["playerName"].GetString(), "Ad\xEF\xBF\xBD" "a");
  // Keys are repaired in the same way as values.
  EXPECT_STREQ(doc["settings"]["odd\xEF\xBF\xBDkey"].GetString(), "1");
}

// Without a display SDL would open an invisible window and the game would spin unseen.
TEST_F(Program, WithoutADisplayTheWindowStopsAtOnceNamingHeadless) {
  // This process's environment without what could give the program a display. SDL_VIDEODRIVER goes
  // as well, since a driver such as dummy needs none and would let the window open.
  std::vector<std::string> base;
  for (char** e = environ; *e; ++e) {
    const std::string var = *e;
    // The equals sign belongs to the prefix, so only the variable of exactly that name is dropped
    // and not one whose name merely begins alike.
    if (var.rfind("DISPLAY=", 0) != 0 && var.rfind("WAYLAND_DISPLAY=", 0) != 0 && var.rfind("SDL_VIDEODRIVER=", 0) != 0)
      base.push_back(var);
  }
  struct Case {
    const char* what;
    std::vector<std::string> extra;
  } cases[] = {
      {"no display named", {}},
      // SDL's own libraries leak a little when the X server is not there; not ours to report.
      {"a display nobody serves", {"DISPLAY=:9999", "ASAN_OPTIONS=detect_leaks=0"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> env = base;
    // The inherited DISPLAY is already gone, so the one added here is the only one the child sees.
    env.insert(env.end(), c.extra.begin(), c.extra.end());
    // A window waiting for a display would still run when the 20 s are up.
    RunResult r = quindle({"--data-dir", (dir_ / "data").string()}, env, std::chrono::seconds(20));
    EXPECT_NE(r.status, -1) << c.what << ": still running after 20 s";
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << c.what << ": " << r.err;
  }
}

// A script of the README ("# NAME:" opens it), with the files it writes sent to the test's
// folder; the pictures it takes are listed.
std::string readmeScript(const std::string& name, const fs::path& dir, std::vector<std::string>& pictures) {
  // Takes the script out of the README itself, so the tests run what a reader would copy.
  const std::string readme = readAll(fs::path(QUINDLE_SOURCE_DIR) / "README.md");
  const size_t start = readme.find("# " + name + ":");
  // The ASSERT macros return without a value and cannot be used in a function that returns one.
  // Hence a recorded failure here and an explicit return on the next line.
  EXPECT_NE(start, std::string::npos) << "README.md has no " << name;
  if (start == std::string::npos) return {};
  // The script runs from its "# NAME:" line up to the next closing fence.
  std::istringstream lines(readme.substr(start, readme.find("```", start) - start));
  std::string text, line;
  while (std::getline(lines, line)) {
    // Cuts comments off, so the opening "# NAME:" line becomes empty. A line without a # stays
    // whole, because find then gives npos.
    line = line.substr(0, line.find('#'));
    for (const char* command : {"dump ", "screenshot "})
      if (line.rfind(command, 0) == 0) {
        // "dump game.json " is cut to "game.json" and then becomes "dump" with that file in the
        // test's folder. Cutting at the first space matters because a removed comment leaves
        // spaces behind.
        std::string file = line.substr(std::string(command).size());
        file = file.substr(0, file.find(' '));
        line = command + (dir / file).string();
        if (std::string(command) == "screenshot ") pictures.push_back((dir / file).string());
      }
    // Emptied lines are kept, so a line number in an error message still counts from the "# NAME:"
    // line of the README.
    text += line + "\n";
  }
  return text;
}

// A data folder whose quindle.conf names a game server (and probe page) at `url`.
fs::path dataFolderFor(const fs::path& dir, const std::string& url, const std::string& more = {}) {
  // `more` is appended as it is, so each further setting in it has to bring its own line break.
  fs::create_directories(dir);
  std::ofstream(dir / "quindle.conf") << "server_url = " << url << "\nprobe_url = " << url << "/\n" << more;
  return dir;
}

// The script of the README, as a newcomer runs it on a fresh data folder: the first run, the
// options' start button, the first moves of the seeded deal, the game menu, the back key. No
// server answers: the game goes on with the stored settings.
TEST_F(Program, TheReadmesFirstScriptPlays) {
  std::vector<std::string> pictures;
  const std::string text = readmeScript("first.script", dir_, pictures);
  // Nothing normally listens on port 1 of the local machine, so connections are refused at once
  // and the run needs no network.
  const fs::path data = dataFolderFor(dir_ / "q", "http://127.0.0.1:1");
  RunResult r = quindle({"--headless", "--seed", "7", "--data-dir", data.string(), "--script", script(text)});
  ASSERT_EQ(r.status, 0) << r.err;
  rapidjson::Document doc;
  // The file name comes from the README's dump command, which readmeScript pointed at this folder.
  // Renaming it there means renaming it here.
  const std::string json = readAll(dir_ / "game.json");
  ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
  EXPECT_EQ(doc["scene"].GetInt(), 4);
  // Stacks are keyed by their number written as a string, and a stack lists its cards from the
  // bottom up: the ace, 13, before the two, 14.
  const auto& foundation = doc["game"]["stacks"]["10"];
  ASSERT_EQ(foundation.Size(), 2u) << "the ace and the two of clubs";
  EXPECT_EQ(foundation[0].GetInt(), 13);
  EXPECT_EQ(foundation[1].GetInt(), 14);
  EXPECT_EQ(doc["game"]["moves"].GetInt(), 3);
  const auto& layers = doc["screen"]["layers"];
  EXPECT_FALSE(layers["9"]["visible"].GetBool()) << "the options closed by the start button";
  EXPECT_FALSE(layers["27"]["visible"].GetBool());
  EXPECT_TRUE(layers["16"]["visible"].GetBool());
  // The layer counts as visible, so only its position shows that it is out of sight: 7200 is ten
  // times the 720 width of the screenshots.
  EXPECT_EQ(layers["16"]["x"].GetInt(), 7200) << "how to play parked aside";
  EXPECT_TRUE(layers["0"]["visible"].GetBool());
  for (const std::string& p : pictures) EXPECT_TRUE(engine::readImageSize(p)) << p;
  // The loop above would pass on an empty list, so the count makes sure that the README still
  // takes its three pictures.
  EXPECT_EQ(pictures.size(), 3u);
}

// The README's script of the choice screens, headless: every shot is taken and the three pictures
// chosen are stored for the next start.
TEST_F(Program, TheReadmesChoicesScriptPlays) {
  std::vector<std::string> pictures;
  const std::string text = readmeScript("choices.script", dir_, pictures);
  const fs::path data = dataFolderFor(dir_ / "q", "http://127.0.0.1:1");
  RunResult r = quindle({"--headless", "--seed", "7", "--data-dir", data.string(), "--script", script(text)});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pictures.size(), 7u);
  for (const std::string& p : pictures) EXPECT_TRUE(engine::readImageSize(p)) << p;
  // Opened after the program has ended, so this reads what reached the disk and not what the game
  // held in memory.
  engine::KeyValueStore store(data / kStoreFileName);
  EXPECT_EQ(store.get("CurTheme"), "9");
  EXPECT_EQ(store.get("CurCardTheme"), "7");
  EXPECT_EQ(store.get("CardFront"), "2");
}

// Yes on the quit confirmation ends the program there and then, with status 0: the script's next
// line never runs.
TEST_F(Program, QuitYesEndsTheProgramWithStatusZero) {
  const fs::path data = dataFolderFor(dir_ / "q", "http://127.0.0.1:1");
  const fs::path after = dir_ / "after.json";
  // A touch on a name that is not there ends the run with an error, so status 0 also shows that
  // each button was found. The dump after the Yes is the trap: its file can exist only if the
  // script went on.
  RunResult r = quindle({"--headless", "--seed", "7", "--data-dir", data.string(), "--script",
                         script("wait 5\nsync\ntouch @btnAboutClose\ntouch @btnTutoNext\ntouch @btnTutoNext\n"
                                "touch @btnLoginClose\nkey back\ntouch @btnYes\nwait 1\ndump " +
                                after.string() + "\n")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(after)) << "the program ended at the Yes";
}

// The README's sign-in script against a real local server: a test player of the Facebook
// stand-in signs in, and the dump's account names them.
TEST_F(Program, TheReadmesSignInScriptSignsInAgainstALocalServer) {
  // Lives until the end of the test, so it is up before the program starts and still answers while
  // the script runs.
  testing_support::ServerProcess server;
  ASSERT_TRUE(server.ok()) << server.error();
  std::vector<std::string> pictures;
  const std::string text = readmeScript("signin.script", dir_, pictures);
  // The id and the name given here are the ones expected back below, in the account, the stored
  // settings and the request address.
  const fs::path data =
      dataFolderFor(dir_ / "qs", server.baseUrl(), "facebook_test_id = 1094\nfacebook_test_name = Ada Lovelace\n");
  RunResult r = quindle({"--headless", "--seed", "7", "--data-dir", data.string(), "--script", script(text)});
  ASSERT_EQ(r.status, 0) << r.err;
  rapidjson::Document doc;
  const std::string json = readAll(dir_ / "account.json");
  ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
  EXPECT_EQ(doc["scene"].GetInt(), 4);
  const auto& account = doc["account"];
  EXPECT_EQ(account["loginType"].GetInt(), 1);
  EXPECT_TRUE(account["isReady"].GetBool());
  EXPECT_EQ(std::string(account["userId"].GetString()), "1094");
  EXPECT_FALSE(account["loginFailed"].GetBool());
  EXPECT_EQ(std::string(doc["settings"]["username"].GetString()), "Ada Lovelace");
  // The game sends other requests too, so the test asks only that one of them went to the address
  // ending in the account's id.
  bool underTheAccount = false;
  for (const auto& req : doc["http"].GetArray())
    underTheAccount = underTheAccount || std::string(req["url"].GetString()) == server.baseUrl() + "/user/update/1094";
  EXPECT_TRUE(underTheAccount);
  for (const std::string& p : pictures) EXPECT_TRUE(engine::readImageSize(p)) << p;
  EXPECT_EQ(pictures.size(), 2u);
  // The server's own exit status is part of the test: trouble on its side fails here even when the
  // game noticed nothing.
  EXPECT_EQ(server.stop(), 0);
}

// The README's winning script against a real local server: the seeded deal played out by its
// moves, auto-finish, the win panel, the score stored and reported.
TEST_F(Program, TheReadmesWinScriptWinsTheSeededDealAndReportsTheScore) {
  testing_support::ServerProcess server;
  ASSERT_TRUE(server.ok()) << server.error();
  std::vector<std::string> pictures;
  const std::string text = readmeScript("win.script", dir_, pictures);
  const fs::path data = dataFolderFor(dir_ / "qw", server.baseUrl());
  RunResult r = quindle({"--headless", "--seed", "11", "--data-dir", data.string(), "--script", script(text)});
  ASSERT_EQ(r.status, 0) << r.err;
  rapidjson::Document doc;
  const std::string json = readAll(dir_ / "won.json");
  ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
  const auto& game = doc["game"];
  EXPECT_EQ(game["state"].GetInt(), 4);
  EXPECT_EQ(game["score"].GetInt(), 450);
  // Four foundations of 13 cards make 52, the whole deck.
  for (const char* f : {"10", "11", "12", "13"}) EXPECT_EQ(game["stacks"][f].Size(), 13u) << f;
  EXPECT_TRUE(doc["screen"]["layers"]["11"]["visible"].GetBool()) << "the win panel";
  // Stored when won, then taken off when the server answered that it counted them.
  EXPECT_EQ(std::string(doc["settings"]["offlinePoints"].GetString()), "0");
  // Zero by itself would also fit a game that never scored. The check of the score above and of
  // the report below show that there were 450 points and that they were sent.
  EXPECT_EQ(std::string(doc["settings"]["totalWin"].GetString()), "0");
  bool fanfare = false;
  for (const auto& sound : doc["sounds"].GetArray()) fanfare = fanfare || std::string(sound.GetString()) == "sfx_game_win.mp3";
  EXPECT_TRUE(fanfare);
  int reports = 0;
  for (const auto& req : doc["http"].GetArray()) {
    const std::string body = req["body"].GetString();
    // Only score reports carry this field, so it sorts them out from the other requests.
    if (body.find("\"lowest_move\"") == std::string::npos) continue;
    ++reports;
    // The same 450 as the score in the dump: what is reported is what the player saw.
    EXPECT_NE(body.find("\"points\":450"), std::string::npos) << body;
    EXPECT_NE(body.find("\"is_game_win\":1"), std::string::npos) << body;
    // Matches only up to the slash, because the user's id that follows is not fixed by this test.
    EXPECT_NE(std::string(req["url"].GetString()).find(server.baseUrl() + "/user/update/"), std::string::npos);
  }
  // A second report could count the same win twice.
  EXPECT_EQ(reports, 1) << "one score report";
  for (const std::string& p : pictures) EXPECT_TRUE(engine::readImageSize(p)) << p;
  EXPECT_EQ(pictures.size(), 3u);
  EXPECT_EQ(server.stop(), 0);
}

// The README's keyboard script: the seeded deal won with the cursor keys alone (no server: plain
// Klondike), every card home.
TEST_F(Program, TheReadmesKeysScriptWinsTheSeededDealByKeys) {
  std::vector<std::string> pictures;
  const std::string text = readmeScript("keys.script", dir_, pictures);
  // Checked before the run: a script that touches or drags cards could win too, but would say
  // nothing about the keys.
  ASSERT_EQ(text.find("touch @card"), std::string::npos);
  ASSERT_EQ(text.find("drag"), std::string::npos);
  const fs::path data = dataFolderFor(dir_ / "qk", "http://127.0.0.1:1");
  RunResult r = quindle({"--headless", "--seed", "11", "--data-dir", data.string(), "--script", script(text)});
  ASSERT_EQ(r.status, 0) << r.err;
  rapidjson::Document doc;
  const std::string json = readAll(dir_ / "keys-won.json");
  ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
  const auto& game = doc["game"];
  for (const char* f : {"10", "11", "12", "13"}) EXPECT_EQ(game["stacks"][f].Size(), 13u) << f;
  EXPECT_GT(game["moves"].GetInt(), 100);
  for (const std::string& p : pictures) EXPECT_TRUE(engine::readImageSize(p)) << p;
}

TEST_F(Program, MalformedScriptExitsNonZeroNamingTheLine) {
  const std::string dump = (dir_ / "never.json").string();
  RunResult r = quindle({"--headless", "--script", script("wait 1\n# ok\ntouch 1\ndump " + dump + "\n")});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dump));
}

TEST_F(Program, UnknownNodeNameExitsNonZero) {
  RunResult r = quindle({"--headless", "--script", script("touch @noSuchNode\n")});
  EXPECT_NE(r.status, 0);
  // Looked for without the @, which marks a node name in the script and is not part of the name.
  EXPECT_NE(r.err.find("noSuchNode"), std::string::npos) << r.err;
}

TEST_F(Program, BadCommandLinesAreClearErrors) {
  // Each message is only a part of what is printed, so the wording around it may change. In the
  // row with both a script and a config file, neither is provided by the test, and the expected
  // error is the one about the config file.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--window", "huge"}, "--window"},
      {{"--seed", "x"}, "--seed"},
      {{"--headless", "--script"}, "--script needs a value"},
      {{"--headless", "--script", "/nonexistent/x.script"}, "cannot read script"},
      {{"--headless", "--script", "x.script", "--config", "/nonexistent/quindle.conf"}, "cannot read config file"},
      // Without a window and a script there would be nothing to see: said, not a silent exit.
      {{"--headless"}, "--headless runs a script: give it --script FILE"},
      {{"--renderer", "vulkan"}, "--renderer wants surface, software or opengl"},
      {{"--solve", "seven"}, "--solve wants a whole number"},
      {{"--solve", "7", "--draw", "2"}, "--draw wants 1 or 3"},
      {{"--solve", "7", "--wild", "many"}, "--wild wants none, home or shuffled"},
      {{"--draw", "3"}, "go with --solve"},
  };
  for (const Case& c : cases) {
    RunResult r = quindle(c.args);
    EXPECT_NE(r.status, 0) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// --solve prints the deal it solved, the verdict and, on a win, the numbered line; the same
// seed gives the same answer, and a draw of three or wild cards name another deal.
TEST_F(Program, SolveSeedPrintsTheVerdictAndTheLine) {
  RunResult r = quindle({"--solve", "7"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("seed 7: 1 card a turn, no wild cards\n", 0), 0u) << r.out;
  // The offset just past the first line break: the start of the second line, and also the length
  // of the first line with its break.
  const size_t verdict = r.out.find('\n') + 1;
  const std::string second = r.out.substr(verdict, r.out.find('\n', verdict) - verdict);
  // All three verdicts pass, since the test is about the form of the output and not about whether
  // this deal can be won.
  ASSERT_TRUE(second.rfind("won in ", 0) == 0 || second.rfind("lost", 0) == 0 || second.rfind("unknown", 0) == 0)
      << r.out;
  if (second.rfind("won in ", 0) == 0) {
    // One numbered line per move, the last one the count the verdict gives.
    const int moves = std::atoi(second.c_str() + 7);
    char last[16], after[16];
    // Numbers are padded to four places, so move 95 is looked for as a line break, two spaces and
    // "95. ". The line break keeps the match at the start of a line.
    std::snprintf(last, sizeof last, "\n%4d. ", moves);
    // One number past the last must be missing, which catches a list longer than the verdict says.
    std::snprintf(after, sizeof after, "\n%4d. ", moves + 1);
    EXPECT_NE(r.out.find("\n   1. "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(last), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(after), std::string::npos) << r.out;
  }
  EXPECT_EQ(quindle({"--solve", "7"}).out.substr(0, verdict), r.out.substr(0, verdict));
  RunResult wild = quindle({"--solve", "7", "--draw", "3", "--wild", "home"});
  ASSERT_EQ(wild.status, 0) << wild.err;
  EXPECT_EQ(wild.out.rfind("seed 7: 3 cards a turn, 2 wild cards at home, stock 5\n", 0), 0u) << wild.out;
}

TEST(LaunchOptions, ParsesEveryOption) {
  // The array has no closing null, so the parser has to go by the count it is given.
  const char* argv[] = {"quindle", "--headless", "--demo", "--window", "720x1280", "--data-dir", "/tmp/d",
                        "--config", "/tmp/c.conf", "--seed", "-42", "--script", "s.txt", "--renderer", "software",
                        "--frame-log", "f.log", "--winnable-deals"};
  auto p = quindle::parseLaunchOptions(int(std::size(argv)), argv);
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_TRUE(p.options.headless);
  EXPECT_TRUE(p.options.demo);
  EXPECT_EQ(p.options.windowWidth, 720);
  EXPECT_EQ(p.options.windowHeight, 1280);
  EXPECT_EQ(p.options.dataDir, "/tmp/d");
  EXPECT_EQ(p.options.configFile, "/tmp/c.conf");
  // A value may begin with a dash: what follows --seed is read as its number and not as another
  // option.
  EXPECT_EQ(p.options.seed, -42);
  EXPECT_EQ(p.options.scriptFile, "s.txt");
  EXPECT_EQ(p.options.renderer, "software");
  EXPECT_EQ(p.options.frameLog, "f.log");
  EXPECT_TRUE(p.options.windowGiven) << "the player's size is kept as given";
  EXPECT_TRUE(p.options.winnableDeals);
  // Empty unless --solve was given, which keeps "no solving asked for" apart from solving seed 0.
  EXPECT_FALSE(p.options.solveSeed);
  const char* solve[] = {"quindle", "--solve", "12", "--draw", "3", "--wild", "shuffled"};
  auto s = quindle::parseLaunchOptions(int(std::size(solve)), solve);
  ASSERT_TRUE(s.ok()) << s.error;
  EXPECT_EQ(s.options.solveSeed, 12);
  EXPECT_EQ(s.options.solveDraw, 3);
  // The word is stored as a number, and "shuffled" becomes 3.
  EXPECT_EQ(s.options.solveWild, 3);
  const char* defaults[] = {"quindle"};
  // With a count of 1 there is only the program's name, so everything checked below is a default.
  auto d = quindle::parseLaunchOptions(1, defaults);
  EXPECT_EQ(d.options.windowWidth, 540);
  EXPECT_EQ(d.options.windowHeight, 960);
  EXPECT_FALSE(d.options.windowGiven) << "the default size is fitted to the display";
  EXPECT_TRUE(d.options.renderer.empty());
  EXPECT_FALSE(d.options.seed);
  EXPECT_FALSE(d.options.demo) << "the launch sequence is the default";
  EXPECT_FALSE(d.options.winnableDeals);
  // In turn: zero sides, no separator, a missing width, a missing height, a negative width, a
  // third part and a width too large. A size is taken whole or refused, so "540x960x2" is not read
  // as 540 by 960.
  for (const char* bad : {"0x0", "540", "x960", "540x", "-540x960", "540x960x2", "99999x960"}) {
    const char* a[] = {"quindle", "--window", bad};
    EXPECT_FALSE(quindle::parseLaunchOptions(3, a).ok()) << bad;
  }
}

}  // namespace
