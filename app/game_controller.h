#pragma once
// The process-wide controller: scene switching, the typed settings store (whose text encoding
// is the on-disk format of every setting, statistic and saved game), sound effects by the
// player's switch, random numbers and the wall clock; and the sign-in providers' side: it starts
// and ends a sign-in with Facebook, Google sign-in or Google Play Games and turns their callbacks
// into the signed-in player's record, userLoginInfo_val.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/node.h"
#include "platform/user_login_info.h"
#include "plugins/social.h"

class Extras;

namespace engine {
class KeyValueStore;
class Scene;
}  // namespace engine

// The game options in the order the server receives them.
extern std::vector<std::string> SettingName;

class GameController : public plugins::FacebookListener, public plugins::PlayGamesListener {
 public:
  // Login types, as userLoginInfo_val.loginType and the providers' buttons number them.
  static constexpr int kFacebook = 1, kGoogle = 2, kPlayGames = 3;
  // What the Graph API is asked about the player.
  static constexpr const char* kGraphFields = "id,name,email,first_name,installed,last_name,gender,picture.type(large){url}";

  static GameController* getInstance();

  // --- scenes: 0 splash, 1 main menu, 4 game; other ids only move the ids ---
  using SceneFactory = std::function<std::unique_ptr<engine::Scene>(int arg)>;
  // The rooms above the shell (ui, game, online) register how their scenes are made.
  void registerScene(int id, SceneFactory factory);
  void unregisterScene(int id) { factories_.erase(id); }
  void createScene(int type, int arg);
  int getCurrentSceneId() const { return currentSceneId_; }
  int getPreviousSceneId() const { return previousSceneId_; }

  // --- settings store (the store is owned by the application and outlives every scene) ---
  void setStore(engine::KeyValueStore* store) { store_ = store; }
  engine::KeyValueStore* getStore() const { return store_; }
  void setBoolForKey(const std::string& key, bool value);
  bool getBoolForKey(const std::string& key, bool def) const;
  void setIntegerForKey(const std::string& key, int value);
  int getIntegerForKey(const std::string& key, int def) const;
  void setFloatForKey(const std::string& key, float value);
  float getFloatForKey(const std::string& key, float def) const;
  void setDoubleForKey(const std::string& key, double value);
  double getDoubleForKey(const std::string& key, double def) const;
  void setStringForKey(const std::string& key, const std::string& value);
  std::string getStringForKey(const std::string& key, const std::string& def) const;
  // Several keys at once, each value already in its stored text (app/stored_value.h), in one
  // transaction: true when all of them are on disk; after a crash on the way, none of them is.
  bool setStoredTexts(const std::vector<std::pair<std::string, std::string>>& entries);

  // --- switches ---
  void setSFXEnabled(bool on);
  void setBGMEnabled(bool on);
  void seVibrateEnabled(bool on);
  bool isSFXEnabled() const { return sfx_; }
  bool isBGMEnabled() const { return bgm_; }
  bool isVibrateEnabled() const { return vibrate_; }
  // Loads the three switches from the store without writing.
  void loadSwitches();

  // Plays once at full volume when sound effects are on.
  void playSFX(const std::string& file);

  // --- sign-in: the providers' side ---
  // Starts a sign-in with provider `type` (1 Facebook, 2 Google sign-in, 3 Play Games; others do
  // nothing) and clears the failure flag. The result arrives through the callbacks below.
  void login(int type);
  // Whether a provider reports a signed-in player; sets userLoginInfo_val.loginType to the first
  // that does (Facebook, then Play Games once "isGameCenterLogin" was stored, then Google).
  bool isLogin();
  // A provider reported that the sign-in failed (cleared by login()).
  bool isLoginFailed() const { return loginFailed_; }
  // Signs out of the provider of userLoginInfo_val.loginType; the record is no longer ready
  // (its user id stays readable for the logout upload).
  void logout();
  // Asks the provider of userLoginInfo_val.loginType for the player again.
  void updateUserInformation();
  // A Graph API GET of `path` for kGraphFields, tagged "me_more" for "me", else "other_more".
  void getUserInformation(const std::string& path);
  // The Play Games player as the record, when Play Games is signed in.
  void getUserInformationFromPlayServices();
  // Copies the five strings and the login type into userLoginInfo_val and makes it ready.
  void afterLoginDoneUpdateInfo(UserLoginInfo info);
  // Registers with Facebook, Play Games and Google sign-in (done when the controller is made).
  void listenToProviders();

  // Provider callbacks, on the main thread (the services hand theirs over).
  void onLogin(bool ok, const std::string& message) override;
  void onAPI(const std::string& tag, const std::string& json) override;
  void onConnectionStatusChanged(int status) override;
  void onGoogleUserInformation(const UserLoginInfo& info);
  void onGoogleSignInFailed();

  // The platform bridge, made the first time anyone asks; lives for the process.
  Extras* getExtras();

  // --- the how-to-play text, built once a process and borrowed by each game screen ---
  // The text, wherever it is now (null until the first game screen builds it).
  engine::Node* howToPlayText() const { return howToPlayText_; }
  // A new text; the controller remembers it (its owner is the screen it is added to).
  void setHowToPlayText(engine::Node* text) { howToPlayText_ = text; }
  // Keeps the text while no screen holds it (a screen going away hands it back).
  void keepHowToPlayText(std::unique_ptr<engine::Node> text);
  // The kept text for a new screen; null when it is not kept here.
  std::unique_ptr<engine::Node> takeHowToPlayText();
  // Forgets the text (a new start of the app, a test).
  void clearHowToPlayText();

  // --- random numbers and time ---
  // a to b inclusive, from the C library's 48-bit generator.
  int getRandom(int a, int b);
  // Reseeds the generator (the singleton seeds it once with the time; --seed replaces that).
  static void seedRandom(long seed);
  int64_t currentTimeMillis() const;
  // Tests and scripts fix the clock; an empty function restores the system clock.
  void setClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

  // Winnable deals only (quindle.conf's winnable_deals, or --winnable-deals): a new game deals
  // a seed the solver proved won. Off unless the app context or a test turns it on.
  bool isWinnableDeals() const { return winnableDeals_; }
  void setWinnableDeals(bool on) { winnableDeals_ = on; }

 private:
  GameController();
  std::map<int, SceneFactory> factories_;
  int currentSceneId_ = 0, previousSceneId_ = 0;
  engine::KeyValueStore* store_ = nullptr;
  bool sfx_ = true, bgm_ = true, vibrate_ = true;
  std::function<int64_t()> clock_;
  std::unique_ptr<Extras> extras_;
  bool loginFailed_ = false;
  engine::Node* howToPlayText_ = nullptr;
  std::unique_ptr<engine::Node> keptHowToPlayText_;
  bool winnableDeals_ = false;
};
