// The key-value store's file: whatever its bytes, opening it never crashes and never loses
// them. A usable file keeps working (a set survives a reopen); an unusable one is moved aside
// whole, and a fresh store takes its place.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/services/key_value_store.h"
#include "fuzz/fuzz_check.h"

namespace {

namespace fs = std::filesystem;

// Memory-backed when the machine has it: every set is synced to disk.
const fs::path& scratch() {
  static const fs::path dir = [] {
    const fs::path base = fs::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                         : fs::temp_directory_path();
    return base / ("quindle-fuzz-store-" + std::to_string(getpid()));
  }();
  return dir;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    fs::remove_all(scratch(), ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Cleanup atExit;
  std::error_code ec;
  fs::remove_all(scratch(), ec);
  fs::create_directories(scratch());
  const fs::path file = scratch() / "quindle.db";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary) << bytes;

  std::vector<std::pair<std::string, std::string>> entries;
  {
    engine::KeyValueStore store(file);
    if (!store.movedAsidePath().empty()) FUZZ_CHECK(readAll(store.movedAsidePath()) == bytes);
    entries = store.allEntries();
    if (!store.isPersistent()) return 0;
    FUZZ_CHECK(store.set("fuzz", "checked"));
    FUZZ_CHECK(store.get("fuzz") == "checked");
  }
  engine::KeyValueStore again(file);
  FUZZ_CHECK(again.isPersistent());
  FUZZ_CHECK(again.movedAsidePath().empty());
  FUZZ_CHECK(again.get("fuzz") == "checked");
  for (const auto& [key, value] : entries)
    if (key != "fuzz") FUZZ_CHECK(again.find(key) == value);
  return 0;
}
