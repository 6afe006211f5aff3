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

std::vector<std::string> SettingName;

GameController* GameController::getInstance() {
  static GameController* instance = new GameController();  // lives for the process
  return instance;
}

GameController::GameController() { seedRandom(long(std::time(nullptr))); }

// --- scenes ---

void GameController::registerScene(int id, SceneFactory factory) { factories_[id] = std::move(factory); }

void GameController::createScene(int type, int arg) {
  previousSceneId_ = currentSceneId_;
  currentSceneId_ = type;
  if (type != 0 && type != 1 && type != 4) return;
  auto it = factories_.find(type);
  if (it == factories_.end()) {
    std::fprintf(stderr, "quindle: no scene registered for id %d\n", type);
    return;
  }
  std::unique_ptr<engine::Scene> scene = it->second(arg);
  if (!scene) return;
  scene->setSceneId(type);
  engine::Director* director = engine::Director::getInstance();
  if (type == 0 || !director->getRunningScene())
    director->runWithScene(std::move(scene));
  else
    director->replaceScene(std::move(scene));
}

// --- settings store ---

namespace {
std::string formatted(const char* fmt, double v) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}
}  // namespace

void GameController::setBoolForKey(const std::string& key, bool value) { setStringForKey(key, stored::boolText(key, value)); }

bool GameController::getBoolForKey(const std::string& key, bool def) const {
  return getStringForKey(key, stored::boolText(key, def)) == stored::boolText(key, true);
}

void GameController::setIntegerForKey(const std::string& key, int value) { setStringForKey(key, stored::intText(value)); }

int GameController::getIntegerForKey(const std::string& key, int def) const {
  const auto text = store_ ? store_->find(key) : std::nullopt;
  if (!text) return def;
  const long v = std::strtol(text->c_str(), nullptr, 10);
  // Out-of-range text clamps instead of wrapping into a nonsense value.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return int(v);
}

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

void GameController::loadSwitches() {
  sfx_ = getBoolForKey("isSFXEnable", true);
  bgm_ = getBoolForKey("isBGMEnable", true);
  vibrate_ = getBoolForKey("isVibrateEnable", true);
}

void GameController::playSFX(const std::string& file) {
  if (sfx_) engine::AudioEngine::instance().playEffect(file);
}

Extras* GameController::getExtras() {
  if (!extras_) extras_ = Extras::create();
  return extras_.get();
}

// --- random and time ---

int GameController::getRandom(int a, int b) {
  // An empty range would divide by zero; the lower bound is the only sensible answer.
  if (b < a) return a;
  const long span = long(b) - long(a) + 1;
  return int(a + lrand48() % span);
}

void GameController::seedRandom(long seed) { srand48(seed); }

int64_t GameController::currentTimeMillis() const {
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1000;
}
