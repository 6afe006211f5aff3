/*
 * Turns configuration text and environment variables into a BuildSettings through one table that
 * ties each key to a member. Each source is read by the engine into key and value pairs, which
 * apply() then writes over the settings gathered so far. Precedence therefore comes from call
 * order alone: defaults, then the file, then the environment. Messages from the steps pile up in
 * the same BuildSettingsLoad.
 */
#include "app/build_settings.h"

#include <array>
#include <iterator>

#include "engine/services/config_file.h"

namespace {

using engine::ConfigValueKind;

// Joins what the engine's reader needs to know about a key with the member that receives its
// value.
struct Field {
  engine::ConfigField config;
  std::string BuildSettings::*member;
};

// A new setting needs a member in BuildSettings and a row here; the reader's list and the
// assignment in apply() both follow from this table. The kind in a row is what the engine is told
// about the values to accept.
constexpr Field kFields[] = {
    {{"server_url", "QUINDLE_SERVER_URL", ConfigValueKind::BaseUrl}, &BuildSettings::serverUrl},
    {{"access_key", "QUINDLE_ACCESS_KEY", ConfigValueKind::Token}, &BuildSettings::accessKey},
    {{"probe_url", "QUINDLE_PROBE_URL", ConfigValueKind::Url}, &BuildSettings::probeUrl},
    {{"store_url", "QUINDLE_STORE_URL", ConfigValueKind::Url}, &BuildSettings::storeUrl},
    {{"support_contact", "QUINDLE_SUPPORT_CONTACT", ConfigValueKind::Text}, &BuildSettings::supportContact},
    {{"winnable_deals", "QUINDLE_WINNABLE_DEALS", ConfigValueKind::Switch}, &BuildSettings::winnableDeals},
    {{"facebook_test_id", "QUINDLE_FACEBOOK_TEST_ID", ConfigValueKind::Token}, &BuildSettings::facebookTestId},
    {{"facebook_test_name", "QUINDLE_FACEBOOK_TEST_NAME", ConfigValueKind::Text}, &BuildSettings::facebookTestName},
    {{"facebook_test_first_name", "QUINDLE_FACEBOOK_TEST_FIRST_NAME", ConfigValueKind::Text},
     &BuildSettings::facebookTestFirstName},
    {{"facebook_test_last_name", "QUINDLE_FACEBOOK_TEST_LAST_NAME", ConfigValueKind::Text},
     &BuildSettings::facebookTestLastName},
    {{"facebook_test_email", "QUINDLE_FACEBOOK_TEST_EMAIL", ConfigValueKind::Text}, &BuildSettings::facebookTestEmail},
    {{"google_test_id", "QUINDLE_GOOGLE_TEST_ID", ConfigValueKind::Token}, &BuildSettings::googleTestId},
    {{"google_test_display_name", "QUINDLE_GOOGLE_TEST_DISPLAY_NAME", ConfigValueKind::Text},
     &BuildSettings::googleTestDisplayName},
    {{"google_test_first_name", "QUINDLE_GOOGLE_TEST_FIRST_NAME", ConfigValueKind::Text},
     &BuildSettings::googleTestFirstName},
    {{"google_test_last_name", "QUINDLE_GOOGLE_TEST_LAST_NAME", ConfigValueKind::Text},
     &BuildSettings::googleTestLastName},
    {{"google_test_email", "QUINDLE_GOOGLE_TEST_EMAIL", ConfigValueKind::Text}, &BuildSettings::googleTestEmail},
    {{"playgames_test_id", "QUINDLE_PLAYGAMES_TEST_ID", ConfigValueKind::Token}, &BuildSettings::playGamesTestId},
    {{"playgames_test_display_name", "QUINDLE_PLAYGAMES_TEST_DISPLAY_NAME", ConfigValueKind::Text},
     &BuildSettings::playGamesTestDisplayName},
    {{"playgames_test_name", "QUINDLE_PLAYGAMES_TEST_NAME", ConfigValueKind::Text}, &BuildSettings::playGamesTestName},
    {{"playgames_test_title", "QUINDLE_PLAYGAMES_TEST_TITLE", ConfigValueKind::Text}, &BuildSettings::playGamesTestTitle},
    {{"ads_admob", "QUINDLE_ADS_ADMOB", ConfigValueKind::Switch}, &BuildSettings::adsAdMob},
    {{"ads_chartboost", "QUINDLE_ADS_CHARTBOOST", ConfigValueKind::Switch}, &BuildSettings::adsChartboost},
    {{"ads_unityads", "QUINDLE_ADS_UNITYADS", ConfigValueKind::Switch}, &BuildSettings::adsUnityAds},
    {{"ads_adcolony", "QUINDLE_ADS_ADCOLONY", ConfigValueKind::Switch}, &BuildSettings::adsAdColony},
};

// The engine's reader takes plain ConfigField entries, so this copies that half of the table at
// compile time. Deriving it keeps the two lists from drifting apart.
constexpr auto kConfigFields = [] {
  std::array<engine::ConfigField, std::size(kFields)> out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = kFields[i].config;
  return out;
}();

// Applies what was read over the settings and keeps its messages.
void apply(const engine::ConfigValues& read, BuildSettingsLoad& load) {
  // Only keys that were read are assigned, so the others keep what an earlier step left. If the
  // file gives server_url and access_key and the environment gives only server_url, the second
  // call replaces the address and keeps the file's key.
  for (const auto& [key, value] : read.values)
    for (const Field& f : kFields)
      if (key == f.config.key) load.settings.*(f.member) = value;
  // Appended rather than assigned, so the file's messages survive the environment step.
  load.errors.insert(load.errors.end(), read.errors.begin(), read.errors.end());
}

}  // namespace

BuildSettingsLoad parseBuildSettings(std::string_view text, std::string_view fileName, BuildSettings base) {
  BuildSettingsLoad load;
  // Base goes in first, so keys missing from the text keep its values instead of the built-in
  // defaults.
  load.settings = std::move(base);
  const engine::ConfigValues read = engine::parseConfigText(text, fileName, kConfigFields);
  load.file = read.file;
  apply(read, load);
  return load;
}

void applyBuildSettingsEnvironment(BuildSettingsLoad& load) { apply(engine::readConfigEnvironment(kConfigFields), load); }

BuildSettingsLoad loadBuildSettings(const std::filesystem::path& configArg, const std::filesystem::path& dataDir) {
  const bool named = !configArg.empty();
  // An explicit path wins over the data folder. With neither, the path stays empty instead of
  // becoming a bare quindle.conf in the working directory.
  const std::filesystem::path file = named ? configArg : dataDir.empty() ? std::filesystem::path() : dataDir / BuildSettings::kFileName;
  BuildSettingsLoad load;
  const engine::ConfigValues read = engine::readConfigFile(file, named, kConfigFields);
  load.file = read.file;
  apply(read, load);
  // Must follow the file's apply(), because the later write wins.
  applyBuildSettingsEnvironment(load);
  return load;
}
