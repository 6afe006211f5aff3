/*
 * Builds the services the app shares in the order they depend on each other: data folder, store,
 * settings, HTTP client, then the GameController, which borrows the store. The constructor
 * publishes the object through g_context, and the destructor takes back what it registered
 * elsewhere. HTTP completions are run from the Director's frame hook, or by syncRequests when a
 * caller has to wait for them.
 */
#include "app/app_context.h"

#include <chrono>
#include <cstdio>

#include "app/data_folder.h"
#include "app/game_controller.h"
#include "engine/core/director.h"
#include "engine/nodes/particle_system.h"

namespace {
AppContext* g_context = nullptr;
}

AppContext::AppContext(const AppOptions& options) {
  dataDir_ = resolveGameDataDir(options.dataDir);
  std::string error;
  if (!engine::ensureDirectory(dataDir_, &error))
    std::fprintf(stderr, "quindle: data folder %s: %s\n", dataDir_.c_str(), error.c_str());
  store_ = std::make_unique<engine::KeyValueStore>(dataDir_ / kStoreFileName);

  BuildSettingsLoad load = loadBuildSettings(options.configFile, dataDir_);
  for (const std::string& e : load.errors) std::fprintf(stderr, "quindle: %s\n", e.c_str());
  settings_ = load.settings;

  http_ = std::make_unique<engine::HttpClient>();
  hookId_ = engine::Director::getInstance()->addFrameHook([this] { http_->pollCompletions(); });

  GameController* gc = GameController::getInstance();
  gc->setStore(store_.get());
  // The option can only switch this on; without it, the value from the file or the environment
  // stands.
  if (options.winnableDeals) settings_.winnableDeals = "on";
  gc->setWinnableDeals(BuildSettings::isOn(settings_.winnableDeals));
  if (options.seed) {
    GameController::seedRandom(*options.seed);
    engine::ParticleSystem::setDefaultSeed(uint64_t(*options.seed));
  }
  g_context = this;
}

AppContext::~AppContext() {
  // The hook captures this and the GameController keeps a raw store pointer, so both must be
  // released before the members are destroyed.
  engine::Director::getInstance()->removeFrameHook(hookId_);
  GameController::getInstance()->setStore(nullptr);
  GameController::getInstance()->setWinnableDeals(false);
  if (g_context == this) g_context = nullptr;
}

AppContext* AppContext::get() { return g_context; }

bool AppContext::syncRequests(std::chrono::milliseconds max) {
  const auto deadline = std::chrono::steady_clock::now() + max;
  // A completion may send the next request, so loop until both queues are empty.
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (!http_->waitForIdle(left)) return false;
    // A round that ran a completion goes round again, since that completion may have sent a
    // request.
    if (http_->pollCompletions() == 0 && http_->inFlightCount() == 0 && http_->pendingCompletionCount() == 0)
      return true;
  }
}
