/*
 * Central state of the game: scene changes, typed access to the settings store, sound switches,
 * random numbers, time and sign-in. Settings are kept as text, and without a store reads give the
 * default and writes are dropped. A sign-in starts in login() and ends later in a provider
 * callback, which either fills userLoginInfo_val through afterLoginDoneUpdateInfo or sets
 * loginFailed_. The loginType recorded there decides which provider logout() and
 * updateUserInformation() address.
 */
#include "app/game_controller.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/services/audio.h"
#include "app/stored_value.h"
#include "engine/services/key_value_store.h"
#include "platform/extras.h"
#include "platform/google_sign_in.h"

#include <picojson.h>

std::vector<std::string> SettingName;

GameController* GameController::getInstance() {
  // Never deleted, so the pointer handed to the plugins as their listener stays valid until the
  // process ends.
  static GameController* instance = new GameController();  // lives for the process
  return instance;
}

GameController::GameController() {
  // A default seed from the clock; a later seedRandom call, such as AppContext's for a given seed,
  // replaces it.
  seedRandom(long(std::time(nullptr)));
  listenToProviders();
}

// --- scenes ---

void GameController::registerScene(int id, SceneFactory factory) { factories_[id] = std::move(factory); }

void GameController::createScene(int type, int arg) {
  // Both ids change before the checks below, so a type other than 0, 1 or 4 is still recorded as
  // current although no scene is opened for it.
  previousSceneId_ = currentSceneId_;
  currentSceneId_ = type;
  if (type != 0 && type != 1 && type != 4) return;
  auto it = factories_.find(type);
  if (it == factories_.end()) {
    std::fprintf(stderr, "quindle: no scene registered for id %d\n", type);
    return;
  }
  std::unique_ptr<engine::Scene> scene = it->second(arg);
  // A factory may decline by returning null; the running scene then stays.
  if (!scene) return;
  scene->setSceneId(type);
  engine::Director* director = engine::Director::getInstance();
  // Replacing needs a scene to replace, so the first scene goes through runWithScene, as does type
  // 0 whenever it is opened.
  if (type == 0 || !director->getRunningScene())
    director->runWithScene(std::move(scene));
  else
    director->replaceScene(std::move(scene));
}

// --- settings store ---

namespace {
std::string formatted(const char* fmt, double v) {
  // Large enough for any finite double: the biggest has 309 digits before the point, and "%f" adds
  // a point and six decimals.
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}
}  // namespace

void GameController::setBoolForKey(const std::string& key, bool value) { setStringForKey(key, stored::boolText(key, value)); }

// The default is turned into text and compared like a stored value, so both take the same path.
// Stored text that differs from the key's text for true reads as false.
bool GameController::getBoolForKey(const std::string& key, bool def) const {
  return getStringForKey(key, stored::boolText(key, def)) == stored::boolText(key, true);
}

void GameController::setIntegerForKey(const std::string& key, int value) { setStringForKey(key, stored::intText(value)); }

int GameController::getIntegerForKey(const std::string& key, int def) const {
  const auto text = store_ ? store_->find(key) : std::nullopt;
  if (!text) return def;
  // Parsing stops at the first character that is not part of a number: "12abc" gives 12, and "abc"
  // gives 0 rather than def, which is only for a missing key or store.
  const long v = std::strtol(text->c_str(), nullptr, 10);
  // Out-of-range text clamps instead of wrapping into a nonsense value.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return int(v);
}

// "%f" keeps six decimals, so 0.1234567 is stored as 0.123457 and reads back slightly changed.
void GameController::setFloatForKey(const std::string& key, float value) { setStringForKey(key, formatted("%f", value)); }

float GameController::getFloatForKey(const std::string& key, float def) const {
  const auto text = store_ ? store_->find(key) : std::nullopt;
  return text ? std::strtof(text->c_str(), nullptr) : def;
}

void GameController::setDoubleForKey(const std::string& key, double value) { setStringForKey(key, formatted("%lf", value)); }

double GameController::getDoubleForKey(const std::string& key, double def) const {
  const auto text = store_ ? store_->find(key) : std::nullopt;
  return text ? std::strtod(text->c_str(), nullptr) : def;
}

void GameController::setStringForKey(const std::string& key, const std::string& value) {
  if (store_) store_->set(key, value);
}

// Writes all entries in a single store batch instead of one set per key. False also means that no
// store is attached.
bool GameController::setStoredTexts(const std::vector<std::pair<std::string, std::string>>& entries) {
  if (!store_) return false;
  return store_->batch([&](engine::KeyValueStore::Batch& b) {
    for (const auto& [key, text] : entries) b.set(key, text);
  });
}

std::string GameController::getStringForKey(const std::string& key, const std::string& def) const {
  if (!store_) return def;
  auto v = store_->find(key);
  return v ? *v : def;
}

// --- switches and sound ---

void GameController::setSFXEnabled(bool on) {
  sfx_ = on;
  setBoolForKey("isSFXEnable", on);
}
void GameController::setBGMEnabled(bool on) {
  bgm_ = on;
  setBoolForKey("isBGMEnable", on);
}
void GameController::seVibrateEnabled(bool on) {
  vibrate_ = on;
  setBoolForKey("isVibrateEnable", on);
}

// Switches never stored count as on. playSFX looks at the cached field, not the store, so this has
// to run before stored choices take effect.
void GameController::loadSwitches() {
  sfx_ = getBoolForKey("isSFXEnable", true);
  bgm_ = getBoolForKey("isBGMEnable", true);
  vibrate_ = getBoolForKey("isVibrateEnable", true);
}

void GameController::playSFX(const std::string& file) {
  if (sfx_) engine::AudioEngine::instance().playEffect(file);
}

// Ownership and the plain pointer are kept apart: takeHowToPlayText gives the node away but leaves
// howToPlayText_ pointing at it. Whoever destroys the node after that must call
// clearHowToPlayText, or the pointer dangles.
void GameController::keepHowToPlayText(std::unique_ptr<engine::Node> text) {
  howToPlayText_ = text.get();
  keptHowToPlayText_ = std::move(text);
}

std::unique_ptr<engine::Node> GameController::takeHowToPlayText() { return std::move(keptHowToPlayText_); }

void GameController::clearHowToPlayText() {
  howToPlayText_ = nullptr;
  keptHowToPlayText_.reset();
}

Extras* GameController::getExtras() {
  if (!extras_) extras_ = Extras::create();
  return extras_.get();
}

// --- random and time ---

int GameController::getRandom(int a, int b) {
  // An empty range would divide by zero; the lower bound is the only sensible answer.
  if (b < a) return a;
  // Both ends are included: for 1 and 6 the span is 6, the remainder runs from 0 to 5 and the
  // result from 1 to 6. Where long is wider than int, the widening keeps the subtraction from
  // overflowing.
  const long span = long(b) - long(a) + 1;
  return int(a + lrand48() % span);
}

// The generator's state belongs to the whole process, so any other use of lrand48 shifts the
// sequence that a seed gives.
void GameController::seedRandom(long seed) { srand48(seed); }

int64_t GameController::currentTimeMillis() const {
  // A clock that has been set replaces the system time entirely.
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1000;
}

// --- sign-in: the providers' side ---

void GameController::listenToProviders() {
  // The controller is the receiver for all three providers; Google's results arrive through two
  // handlers instead of a listener.
  plugins::Facebook::instance().setListener(this);
  plugins::PlayGames::instance().setListener(this);
  setGoogleSignInHandlers({[this] { onGoogleSignInFailed(); },
                           [this](const UserLoginInfo& info) { onGoogleUserInformation(info); }});
}

void GameController::login(int type) {
  // Clears the last attempt's failure, so that the flag speaks for this one. The outcome is not
  // known on return; it arrives in the callbacks.
  loginFailed_ = false;
  switch (type) {
    case kFacebook: plugins::Facebook::instance().login({"email", "public_profile"}); break;
    case kGoogle: getExtras()->signInWithGoogle(); break;
    case kPlayGames: plugins::PlayGames::instance().signin(true); break;
    default: break;
  }
}

// The first match wins, in the order Facebook, Play Games, Google. Play Games also needs the
// stored isGameCenterLogin, which onConnectionStatusChanged sets and logout() clears.
bool GameController::isLogin() {
  int type = 0;
  if (plugins::Facebook::instance().isLoggedIn())
    type = kFacebook;
  else if (plugins::PlayGames::instance().isSignedIn() && getBoolForKey("isGameCenterLogin", false))
    type = kPlayGames;
  else if (getExtras()->isSignInWithGoogle())
    type = kGoogle;
  // Recorded because logout() and updateUserInformation() switch on it; after a restart no login
  // callback may have set it yet. With nobody signed in, the old value stays.
  if (type) userLoginInfo_val.loginType = type;
  return type != 0;
}

void GameController::logout() {
  switch (userLoginInfo_val.loginType) {
    case kPlayGames:
      plugins::PlayGames::instance().signout();
      setBoolForKey("isGameCenterLogin", false);
      break;
    case kGoogle:
      setBoolForKey("isGoogleLogin", false);
      getExtras()->signOutWithGoogle();
      break;
    case kFacebook: plugins::Facebook::instance().logout(); break;
    default: break;
  }
  // Only the ready mark is taken back; the id, names and login type stay until the next sign-in
  // overwrites them.
  userLoginInfo_val.isReady = false;
}

void GameController::updateUserInformation() {
  switch (userLoginInfo_val.loginType) {
    case kPlayGames: getUserInformationFromPlayServices(); break;
    case kGoogle: getExtras()->getUserInformationFromGoogle(); break;
    case kFacebook: getUserInformation("me"); break;
    default: break;
  }
}

void GameController::getUserInformation(const std::string& path) {
  // The tag comes back with the answer in onAPI, which acts on "me_more" alone, so answers for
  // other paths are ignored there.
  plugins::Facebook::instance().api(path, {{"fields", kGraphFields}}, path == "me" ? "me_more" : "other_more");
}

void GameController::getUserInformationFromPlayServices() {
  plugins::PlayGames& games = plugins::PlayGames::instance();
  // Without a signed-in player this returns quietly and leaves loginFailed_ as it was.
  if (!games.isSignedIn()) return;
  UserLoginInfo info;
  info.userId = games.getPlayerId();
  info.displayName = games.getPlayerAccountField("display_name");
  info.firstName = games.getPlayerAccountField("name");
  info.lastName = " ";
  info.email = games.getPlayerAccountField("title");
  info.loginType = kPlayGames;
  if (info.userId.empty()) {
    // A player without an id would be signed in under nobody.
    std::fprintf(stderr, "quindle: Play Games gave no player id; the sign-in failed\n");
    loginFailed_ = true;
    return;
  }
  afterLoginDoneUpdateInfo(info);
}

// The one place where a finished sign-in is recorded, whichever provider it came from. The ready
// mark is set here whatever the incoming info says, so callers must check the id first.
void GameController::afterLoginDoneUpdateInfo(UserLoginInfo info) {
  userLoginInfo_val.userId = std::move(info.userId);
  userLoginInfo_val.displayName = std::move(info.displayName);
  userLoginInfo_val.firstName = std::move(info.firstName);
  userLoginInfo_val.lastName = std::move(info.lastName);
  userLoginInfo_val.email = std::move(info.email);
  userLoginInfo_val.loginType = info.loginType;
  userLoginInfo_val.isReady = true;
}

void GameController::onLogin(bool ok, const std::string& message) {
  if (ok) {
    // A successful Facebook login brings no profile yet; the sign-in is complete only when onAPI
    // gets the answer to this request.
    getUserInformation("me");
    return;
  }
  std::fprintf(stderr, "quindle: Facebook login failed: %s\n", message.c_str());
  loginFailed_ = true;
}

namespace {
// A missing member and one that is not a string both give an empty string, so a numeric id such as
// 42 counts as no id in onAPI.
std::string stringMember(const picojson::object& o, const char* name) {
  auto it = o.find(name);
  return it != o.end() && it->second.is<std::string>() ? it->second.get<std::string>() : std::string();
}
}  // namespace

void GameController::onAPI(const std::string& tag, const std::string& json) {
  if (tag != "me_more") return;
  picojson::value root;
  // An empty error text means the parse succeeded. The test below relies on its order: the root
  // must be known to be an object before its members are read.
  const std::string error = picojson::parse(root, json);
  // An error answer (or none that parses) names no player: the sign-in has failed.
  if (!error.empty() || !root.is<picojson::object>() || stringMember(root.get<picojson::object>(), "id").empty()) {
    std::fprintf(stderr, "quindle: the Graph API named no player; the Facebook sign-in failed\n");
    loginFailed_ = true;
    return;
  }
  const picojson::object& me = root.get<picojson::object>();
  UserLoginInfo info;
  info.userId = stringMember(me, "id");
  info.displayName = stringMember(me, "name");
  info.firstName = stringMember(me, "first_name");
  info.lastName = stringMember(me, "last_name");
  info.email = stringMember(me, "email");
  info.loginType = kFacebook;
  afterLoginDoneUpdateInfo(info);
}

void GameController::onConnectionStatusChanged(int status) {
  if (status == plugins::PlayGames::kConnected) {
    // Stored before the player is fetched, since isLogin() accepts Play Games only with this flag.
    // Statuses other than the two handled here change nothing.
    setBoolForKey("isGameCenterLogin", true);
    getUserInformationFromPlayServices();
  } else if (status == plugins::PlayGames::kConnectionFailed) {
    loginFailed_ = true;
  }
}

void GameController::onGoogleUserInformation(const UserLoginInfo& info) {
  if (info.userId.empty()) {
    std::fprintf(stderr, "quindle: Google sign-in gave no user id; the sign-in failed\n");
    loginFailed_ = true;
    return;
  }
  // Reached only with a user id, so a failed sign-in does not store the flag; logout() resets it.
  setBoolForKey("isGoogleLogin", true);
  afterLoginDoneUpdateInfo(info);
}

// Leaves userLoginInfo_val alone, so details from an earlier sign-in survive a failed attempt.
void GameController::onGoogleSignInFailed() { loginFailed_ = true; }
