/*
 * Checks how the app's settings are gathered and where its data folder is looked for. A settings
 * test writes a small config file into a temporary folder, may set environment variables for its
 * own scope, calls loadBuildSettings and then looks at both parts of the result: the settings and
 * the list of errors. Together the tests fix the precedence, environment over file over defaults,
 * and how much of a file still counts after a bad line. The data folder tests run a table of
 * environments through resolveGameDataDir and compare the path chosen.
 */
#include "app/build_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/data_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// Keeps the machine's own variables out of every test here.
class WithoutEnvironment : public ::testing::Test {
 protected:
  // An empty optional stands for a variable that is not set. A test may set the same name again
  // with a local ScopedEnv: the local is destroyed at the end of the test body, before these
  // members, so the two nest.
  ScopedEnv server_{"QUINDLE_SERVER_URL", std::nullopt};
  ScopedEnv key_{"QUINDLE_ACCESS_KEY", std::nullopt};
  ScopedEnv probe_{"QUINDLE_PROBE_URL", std::nullopt};
  ScopedEnv store_{"QUINDLE_STORE_URL", std::nullopt};
  ScopedEnv contact_{"QUINDLE_SUPPORT_CONTACT", std::nullopt};
  TempDir dir_;

  // Binary mode keeps the line ends exactly as the test spells them, which the CRLF case needs.
  // The stream is a temporary, so the file is flushed and closed before the path is returned.
  // Writing the same name again replaces the old text; some tests do so to load twice.
  fs::path write(const std::string& name, const std::string& text) {
    const fs::path p = dir_.path() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
};

using BuildSettingsTest = WithoutEnvironment;

TEST_F(BuildSettingsTest, DefaultsWithoutAnyFile) {
  const BuildSettingsLoad load = loadBuildSettings({}, dir_.path());
  EXPECT_TRUE(load.errors.empty());
  EXPECT_TRUE(load.file.empty());
  // The default key is spelled out, so changing it fails here, while the addresses below are
  // compared with BuildSettings{} and follow any change of the defaults.
  EXPECT_EQ(load.settings.accessKey, "tprxmvazqhondkuyb513");
  EXPECT_EQ(load.settings.serverUrl, BuildSettings{}.serverUrl);
  EXPECT_EQ(load.settings.probeUrl, BuildSettings{}.probeUrl);
}

// Comment lines and blank lines are skipped, and blanks around a key or its value are cut off: "
// access_key=...   " gives the bare key. A '#' starts a comment only at the front of a line.
TEST_F(BuildSettingsTest, DataFolderFileOverridesDefaults) {
  write("quindle.conf",
        "# build settings\n"
        "\n"
        "server_url = https://game.test:8443/\n"
        "   access_key=abcdefghijklmnopqrst   \n"
        "probe_url = http://probe.test/page#fragment\n"
        "support_contact = Help Desk <help@maker.test>\n");
  const BuildSettingsLoad load = loadBuildSettings({}, dir_.path());
  // The streamed message is evaluated only when the check fails, that is when there is an error,
  // so front() is not called on an empty list.
  EXPECT_TRUE(load.errors.empty()) << load.errors.front();
  EXPECT_EQ(load.file, dir_.path() / "quindle.conf");
  EXPECT_EQ(load.settings.serverUrl, "https://game.test:8443") << "paths are appended: no trailing slash";
  EXPECT_EQ(load.settings.accessKey, "abcdefghijklmnopqrst");
  EXPECT_EQ(load.settings.probeUrl, "http://probe.test/page#fragment") << "'#' inside a value is kept";
  EXPECT_EQ(load.settings.supportContact, "Help Desk <help@maker.test>");
  EXPECT_EQ(load.settings.storeUrl, BuildSettings{}.storeUrl);
}

TEST_F(BuildSettingsTest, ConfigArgumentWinsOverTheDataFolder) {
  write("quindle.conf", "server_url = http://from-data-folder.test\n");
  const fs::path other = write("other.conf", "server_url = http://from-argument.test\n");
  EXPECT_EQ(loadBuildSettings(other, dir_.path()).settings.serverUrl, "http://from-argument.test");

  // quindle.conf still lies in the data folder at this point, yet a named file that cannot be
  // found does not fall back to it: the result is one error and the default address.
  const BuildSettingsLoad missing = loadBuildSettings(dir_.path() / "nope.conf", dir_.path());
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_NE(missing.errors[0].find("nope.conf"), std::string::npos);
  EXPECT_EQ(missing.settings.serverUrl, BuildSettings{}.serverUrl) << "a missing named file falls back to defaults";
}

// Precedence is decided setting by setting. The server address is in both places and comes from
// the environment, the store address is only in the file and stays. Values from the environment
// are tidied like those from the file: the trailing slash goes here too.
TEST_F(BuildSettingsTest, EnvironmentOverridesTheFile) {
  write("quindle.conf", "server_url = http://from-file.test\nstore_url = http://store-from-file.test\n");
  ScopedEnv server("QUINDLE_SERVER_URL", "http://127.0.0.1:9000/");
  ScopedEnv key("QUINDLE_ACCESS_KEY", "ENVKEY00000000000000");
  ScopedEnv contact("QUINDLE_SUPPORT_CONTACT", "");  // empty: not set
  const BuildSettingsLoad load = loadBuildSettings({}, dir_.path());
  EXPECT_TRUE(load.errors.empty());
  EXPECT_EQ(load.settings.serverUrl, "http://127.0.0.1:9000");
  EXPECT_EQ(load.settings.accessKey, "ENVKEY00000000000000");
  EXPECT_EQ(load.settings.storeUrl, "http://store-from-file.test");
  EXPECT_EQ(load.settings.supportContact, BuildSettings{}.supportContact);
}

// The sign-in stand-ins' players: names may hold spaces and any letters, ids may not.
TEST_F(BuildSettingsTest, TestIdentitiesOfTheSignInStandIns) {
  // The Play Games id comes from the environment and its title from the file, so one player's
  // details can be put together from both sources.
  ScopedEnv games("QUINDLE_PLAYGAMES_TEST_ID", "pg-from-env");
  write("quindle.conf",
        "facebook_test_id = 1094\n"
        "facebook_test_name = Ada Lovelace\n"
        "facebook_test_first_name = Ada\n"
        "facebook_test_last_name = Lovelace\n"
        "facebook_test_email = ada@example.org\n"
        "google_test_id = g-2207\n"
        "google_test_display_name = Zoë Ünal\n"
        "playgames_test_title = Codebreaker\n");
  const BuildSettingsLoad load = loadBuildSettings({}, dir_.path());
  EXPECT_TRUE(load.errors.empty()) << load.errors.front();
  EXPECT_EQ(load.settings.facebookTestId, "1094");
  EXPECT_EQ(load.settings.facebookTestName, "Ada Lovelace");
  EXPECT_EQ(load.settings.facebookTestLastName, "Lovelace");
  EXPECT_EQ(load.settings.facebookTestEmail, "ada@example.org");
  EXPECT_EQ(load.settings.googleTestDisplayName, "Zoë Ünal");
  // The file gives a display name for Google but no first name; the missing part stays empty and
  // is not derived from the display name.
  EXPECT_EQ(load.settings.googleTestFirstName, "");
  EXPECT_EQ(load.settings.playGamesTestId, "pg-from-env");
  EXPECT_EQ(load.settings.playGamesTestTitle, "Codebreaker");
  EXPECT_EQ(BuildSettings{}.facebookTestId, "") << "every service is off by default";

  write("quindle.conf", "google_test_id = g 2207\n");
  EXPECT_FALSE(loadBuildSettings({}, dir_.path()).errors.empty()) << "an id goes into request paths: no spaces";
}

// The ad networks' stand-ins are each on unless turned off, in any of the usual spellings; a
// word that is neither is reported and the network keeps its default.
TEST_F(BuildSettingsTest, EachAdNetworkIsOnUnlessTurnedOff) {
  // Spellings are reduced to "on" or "off" while loading: "No", "off" and "FALSE" become "off" and
  // "1" becomes "on". Code that reads the settings sees just these two words.
  ScopedEnv colony("QUINDLE_ADS_ADCOLONY", "No");
  const BuildSettings defaults;
  for (const std::string* v : {&defaults.adsAdMob, &defaults.adsChartboost, &defaults.adsUnityAds, &defaults.adsAdColony})
    EXPECT_EQ(*v, "on");
  write("quindle.conf", "ads_admob = off\nads_chartboost = FALSE\nads_unityads = 1\n");
  BuildSettingsLoad load = loadBuildSettings({}, dir_.path());
  EXPECT_TRUE(load.errors.empty()) << load.errors.front();
  EXPECT_EQ(load.settings.adsAdMob, "off");
  EXPECT_EQ(load.settings.adsChartboost, "off");
  EXPECT_EQ(load.settings.adsUnityAds, "on");
  EXPECT_EQ(load.settings.adsAdColony, "off") << "from the environment";
  EXPECT_FALSE(BuildSettings::isOn(load.settings.adsAdMob));

  write("quindle.conf", "ads_admob = maybe\n");
  load = loadBuildSettings({}, dir_.path());
  ASSERT_EQ(load.errors.size(), 1u);
  EXPECT_NE(load.errors[0].find("quindle.conf:1"), std::string::npos) << load.errors[0];
  EXPECT_EQ(load.settings.adsAdMob, "on");
}

// Bad variables are skipped one by one: two bad values give two errors, and both settings keep
// their defaults. The checks go by position, so they also rely on the server address being
// examined before the key.
TEST_F(BuildSettingsTest, BadEnvironmentValueIsReportedAndSkipped) {
  ScopedEnv server("QUINDLE_SERVER_URL", "ftp://127.0.0.1/");
  ScopedEnv key("QUINDLE_ACCESS_KEY", "secret with spaces");
  const BuildSettingsLoad load = loadBuildSettings({}, dir_.path());
  ASSERT_EQ(load.errors.size(), 2u);
  EXPECT_NE(load.errors[0].find("QUINDLE_SERVER_URL"), std::string::npos);
  EXPECT_NE(load.errors[1].find("QUINDLE_ACCESS_KEY"), std::string::npos);
  EXPECT_EQ(load.errors[1].find("secret"), std::string::npos) << "the key must never be printed";
  EXPECT_EQ(load.settings.serverUrl, BuildSettings{}.serverUrl);
  EXPECT_EQ(load.settings.accessKey, BuildSettings{}.accessKey);
}

struct BadFile {
  const char* name;
  std::string text;
  int line;
  const char* mentions;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadFile.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

// WithoutEnvironment already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MalformedFileTest : public WithoutEnvironment, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MalformedFileTest, IsRejectedWholeNamingFileAndLine) {
  const BadFile& bad = GetParam();
  const fs::path p = write("bad.conf", "server_url = http://custom.test\n" + bad.text);
  const BuildSettingsLoad load = loadBuildSettings(p, dir_.path());
  ASSERT_EQ(load.errors.size(), 1u);
  const std::string& e = load.errors[0];
  // rfind with start 0 can match only at the very front, so a result of 0 means that the message
  // begins with path, line and colon.
  EXPECT_EQ(e.rfind(p.string() + ":" + std::to_string(bad.line) + ": ", 0), 0u) << e;
  EXPECT_NE(e.find(bad.mentions), std::string::npos) << e;
  EXPECT_NE(e.find("ignored"), std::string::npos) << e;
  EXPECT_EQ(e.find("hunter2"), std::string::npos) << "the key must never be printed: " << e;
  // The good line before it is not used either: defaults throughout.
  EXPECT_EQ(load.settings.serverUrl, BuildSettings{}.serverUrl);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedFileTest,
    ::testing::Values(BadFile{"noEquals", "# fine\nserver_url http://x.test\n", 3, "key = value"},
                      BadFile{"noKey", "= value\n", 2, "no key"},
                      BadFile{"badScheme", "\nprobe_url = file:///etc/passwd\n", 3, "probe_url"},
                      BadFile{"noHost", "store_url = https://\n", 2, "host"},
                      BadFile{"queryInBase", "server_url = http://x.test/?a=1\n", 2, "server_url"},
                      BadFile{"spaceInKey", "access_key = hunter2 hunter2\n", 2, "access_key"},
                      BadFile{"controlInContact", "support_contact = a\x01z\n", 2, "support_contact"},
                      BadFile{"emptyValue", "access_key =\n", 2, "empty"},
                                            BadFile{"lastLineWithoutNewline", "\n\nbroken", 4, "key = value"}),
    [](const auto& p) { return std::string(p.param.name); });

// An unknown key is treated more mildly than a malformed line: it is reported with its line, and
// the good line after it still takes effect.
TEST_F(BuildSettingsTest, UnknownKeyIsReportedButTheRestApplies) {
  const fs::path p = write("quindle.conf", "server_ulr = http://typo.test\r\nserver_url = http://right.test\r\n");
  const BuildSettingsLoad load = loadBuildSettings(p, {});
  ASSERT_EQ(load.errors.size(), 1u);
  EXPECT_NE(load.errors[0].find(":1: unknown key 'server_ulr'"), std::string::npos) << load.errors[0];
  EXPECT_EQ(load.settings.serverUrl, "http://right.test") << "CRLF line ends are accepted";
}

// Winnable deals are off unless the file turns them on.
TEST_F(BuildSettingsTest, WinnableDealsAreOffByDefault) {
  EXPECT_EQ(BuildSettings{}.winnableDeals, "off");
  const fs::path p = write("quindle.conf", "winnable_deals = Yes\n");
  const BuildSettingsLoad load = loadBuildSettings(p, {});
  EXPECT_TRUE(load.errors.empty());
  EXPECT_TRUE(BuildSettings::isOn(load.settings.winnableDeals));
}

// The optionals tell a variable that is not set (nullopt) from one that is set but empty; both
// must lead on to the next source.
struct DataDirCase {
  const char* name;
  std::string arg;
  std::optional<std::string> quindleDataDir, xdgDataHome, home;
  std::string expected;
};

void PrintTo(const DataDirCase& c, std::ostream* os) { *os << c.name; }

class DataDirTest : public ::testing::TestWithParam<DataDirCase> {};

// The order is the argument, QUINDLE_DATA_DIR, XDG_DATA_HOME, then HOME. The first two are taken
// as they are; the third gets "/quindle" appended and the last "/.local/share/quindle".
TEST_P(DataDirTest, ResolvesInOrder) {
  const DataDirCase& c = GetParam();
  ScopedEnv a("QUINDLE_DATA_DIR", c.quindleDataDir);
  ScopedEnv b("XDG_DATA_HOME", c.xdgDataHome);
  ScopedEnv h("HOME", c.home);
  EXPECT_EQ(resolveGameDataDir(c.arg), fs::path(c.expected));
}

// In the first row all four sources are filled, and the next two rows take the winner away in
// turn. A relative XDG_DATA_HOME is passed over as if it were not set, so "rel/xdg" ends at HOME.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataDirTest,
    ::testing::Values(DataDirCase{"argumentFirst", "/arg", "/env", "/xdg", "/home/p", "/arg"},
                      DataDirCase{"thenQuindleDataDir", "", "/env", "/xdg", "/home/p", "/env"},
                      DataDirCase{"thenXdg", "", std::nullopt, "/xdg", "/home/p", "/xdg/quindle"},
                      DataDirCase{"emptyValuesSkipped", "", "", "", "/home/p", "/home/p/.local/share/quindle"},
                      DataDirCase{"relativeXdgIgnored", "", std::nullopt, "rel/xdg", "/home/p",
                                  "/home/p/.local/share/quindle"},
                      DataDirCase{"home", "", std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/quindle"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
