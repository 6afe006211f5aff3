// The key-value store: one durable set (its fsync included), one get, a batch of 120 sets.
// Goals: a batch of 120 under 10 ms, a get under 5 microseconds. The store lives in a scratch
// folder under $TMPDIR, so the figures are those of that disk.

#include "engine/services/key_value_store.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class ScratchStore {
 public:
  ScratchStore() {
    std::string pattern = (fs::temp_directory_path() / "quindle-bench-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    store_ = std::make_unique<engine::KeyValueStore>(dir_ / "store.db");
    // About as many keys as the game keeps, a saved game included.
    store_->batch([](engine::KeyValueStore::Batch& b) {
      for (int i = 0; i < 300; ++i) b.set("key_" + std::to_string(i), std::string(40, 'v'));
    });
  }
  ~ScratchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  engine::KeyValueStore& operator*() { return *store_; }

 private:
  fs::path dir_;
  std::unique_ptr<engine::KeyValueStore> store_;
};

void BM_DurableSet(benchmark::State& state) {
  ScratchStore store;
  int i = 0;
  for (auto _ : state) {
    // A new value each time: a set of the value already stored is skipped.
    if (!(*store).set("totalWildCard", std::to_string(i++))) state.SkipWithError("set failed");
  }
}
BENCHMARK(BM_DurableSet)->Unit(benchmark::kMicrosecond);

void BM_Get(benchmark::State& state) {
  ScratchStore store;
  (*store).set("isSFXEnable", "isSFXEnabletrue");
  for (auto _ : state) benchmark::DoNotOptimize((*store).get("isSFXEnable", "isSFXEnablefalse"));
}
BENCHMARK(BM_Get)->Unit(benchmark::kNanosecond);

void BM_Batch120(benchmark::State& state) {
  ScratchStore store;
  int round = 0;
  for (auto _ : state) {
    ++round;
    const bool ok = (*store).batch([&](engine::KeyValueStore::Batch& b) {
      for (int i = 0; i < 120; ++i) b.set("Card_" + std::to_string(i), std::to_string(round * 1000 + i));
    });
    if (!ok) state.SkipWithError("batch failed");
  }
}
BENCHMARK(BM_Batch120)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "quindle-bench-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  {
    engine::KeyValueStore store(dir / "store.db");
    store.batch([](engine::KeyValueStore::Batch& b) {
      for (int i = 0; i < 300; ++i) b.set("key_" + std::to_string(i), std::string(40, 'v'));
    });
  }
  for (auto _ : state) {
    engine::KeyValueStore store(dir / "store.db");
    benchmark::DoNotOptimize(store.size());
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

}  // namespace
