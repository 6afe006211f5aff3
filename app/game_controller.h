#pragma once
// The process-wide controller: scene switching, the typed settings store (whose text encoding
// is the on-disk format of every setting, statistic and saved game), sound effects by the
// player's switch, random numbers and the wall clock.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Extras;

namespace engine {
class KeyValueStore;
class Scene;
}  // namespace engine

// The game options in the order the server receives them.
extern std::vector<std::string> SettingName;

class GameController {
 public:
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

  // Whether a provider reports a signed-in player. None does until sign-in is built.
  bool isLogin() const { return false; }

  // The platform bridge, made the first time anyone asks; lives for the process.
  Extras* getExtras();

  // --- random numbers and time ---
  // a to b inclusive, from the C library's 48-bit generator.
  int getRandom(int a, int b);
  // Reseeds the generator (the singleton seeds it once with the time; --seed replaces that).
  static void seedRandom(long seed);
  int64_t currentTimeMillis() const;
  // Tests and scripts fix the clock; an empty function restores the system clock.
  void setClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

 private:
  GameController();
  std::map<int, SceneFactory> factories_;
  int currentSceneId_ = 0, previousSceneId_ = 0;
  engine::KeyValueStore* store_ = nullptr;
  bool sfx_ = true, bgm_ = true, vibrate_ = true;
  std::function<int64_t()> clock_;
  std::unique_ptr<Extras> extras_;
};
