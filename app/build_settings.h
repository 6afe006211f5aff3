#pragma once
// Settings of the build: the game server's base address and access key, the connectivity-probe
// page, the store page and the support contact. Read from the --config file, else quindle.conf
// in the data folder, else built-in defaults; environment variables override either.
//
// The file holds "key = value" lines (the engine's config reader: '#' comments, a malformed
// file ignored as a whole, unknown keys reported and skipped, messages that never hold the
// access key).
//
//   key              environment variable
//   server_url       QUINDLE_SERVER_URL      http:// or https:// base, no query; a trailing / is dropped
//   access_key       QUINDLE_ACCESS_KEY      printable ASCII, no spaces (it goes into a header)
//   probe_url        QUINDLE_PROBE_URL       http:// or https:// address
//   store_url        QUINDLE_STORE_URL       http:// or https:// address
//   support_contact  QUINDLE_SUPPORT_CONTACT any text without control characters
//   winnable_deals   QUINDLE_WINNABLE_DEALS  on or off (also true/false, yes/no, 1/0): a new game
//                                            deals only a seed the solver proved won
//
// The desktop's sign-in stand-ins (plugins/social.h) are off unless given a test identity; a
// service is on when its *_id is set. Ids: printable ASCII without spaces; the rest: text.
//
//   facebook_test_id, facebook_test_name, facebook_test_first_name,      QUINDLE_FACEBOOK_TEST_ID, ...
//     facebook_test_last_name, facebook_test_email                       (the Graph API's fields)
//   google_test_id, google_test_display_name, google_test_first_name,    QUINDLE_GOOGLE_TEST_ID, ...
//     google_test_last_name, google_test_email                           (the activity's five strings)
//   playgames_test_id, playgames_test_display_name, playgames_test_name, QUINDLE_PLAYGAMES_TEST_ID, ...
//     playgames_test_title                                               (the player id, account fields)
//
// The desktop's ad-network stand-ins (plugins/ads.h) each have videos to show unless turned off:
// on or off (also true/false, yes/no, 1/0).
//
//   ads_admob, ads_chartboost, ads_unityads, ads_adcolony                QUINDLE_ADS_ADMOB, ...

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The built-in defaults are the members' initial values, and only these.
struct BuildSettings {
  static constexpr const char* kFileName = "quindle.conf";

  std::string serverUrl = "http://127.0.0.1:8080";
  std::string accessKey = "tprxmvazqhondkuyb513";
  std::string probeUrl = "http://127.0.0.1:8080/";
  std::string storeUrl = "https://play.google.com/store/apps/details?id=com.hollowmere.quindle";
  std::string supportContact = "support@hollowmere.com";
  std::string winnableDeals = "off";  // "on" or "off"

  // The sign-in stand-ins' players; empty: that service is off.
  std::string facebookTestId, facebookTestName, facebookTestFirstName, facebookTestLastName, facebookTestEmail;
  std::string googleTestId, googleTestDisplayName, googleTestFirstName, googleTestLastName, googleTestEmail;
  std::string playGamesTestId, playGamesTestDisplayName, playGamesTestName, playGamesTestTitle;

  // The ad networks' stand-ins: "on" or "off".
  std::string adsAdMob = "on", adsChartboost = "on", adsUnityAds = "on", adsAdColony = "on";
  static bool isOn(const std::string& value) { return value == "on"; }
};

struct BuildSettingsLoad {
  BuildSettings settings;      // what to use, whatever went wrong
  std::filesystem::path file;  // the file read; empty when none was
  // Each names the file and line ("quindle.conf:4: ...") or the variable. A malformed file
  // leaves its values unused; other messages say what was skipped.
  std::vector<std::string> errors;
};

// configArg: the --config value, empty when not given. A named file that cannot be read is an
// error; a missing quindle.conf in the data folder is not.
BuildSettingsLoad loadBuildSettings(const std::filesystem::path& configArg, const std::filesystem::path& dataDir);

// The parsing step alone: applies the text of a file named fileName over base, then nothing else.
BuildSettingsLoad parseBuildSettings(std::string_view text, std::string_view fileName, BuildSettings base = {});

// The environment step alone.
void applyBuildSettingsEnvironment(BuildSettingsLoad& load);
