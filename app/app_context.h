#pragma once
// What the running app owns for its whole life: the data folder, the settings store, the
// settings of the build and the HTTP client, whose completions are delivered in the frame step.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/build_settings.h"
#include "engine/services/http_client.h"
#include "engine/services/key_value_store.h"

struct AppOptions {
  std::string dataDir;     // --data-dir
  std::string configFile;  // --config
  std::optional<long> seed;
  bool winnableDeals = false;  // --winnable-deals: on whatever quindle.conf says
};

class AppContext {
 public:
  // Resolves the data folder, opens the store, reads the settings of the build (reporting a bad
  // file and going on with the defaults), starts the HTTP client and hooks its completions
  // into the current Director. Hands the store to the GameController and seeds its generator.
  explicit AppContext(const AppOptions& options);
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // The live context, or null.
  static AppContext* get();

  const std::filesystem::path& dataDir() const { return dataDir_; }
  engine::KeyValueStore& store() { return *store_; }
  engine::HttpClient& http() { return *http_; }
  const BuildSettings& settings() const { return settings_; }

  // Waits in real time until no request is in flight and every completion has run (the
  // script command "sync"); false if that took longer than `max`.
  bool syncRequests(std::chrono::milliseconds max);

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::KeyValueStore> store_;
  BuildSettings settings_;
  std::unique_ptr<engine::HttpClient> http_;
  int hookId_ = 0;
};
