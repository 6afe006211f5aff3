#pragma once
// A settings store on a fresh file in a scratch folder, removed at the end of the scope.

#include <memory>

#include "engine/services/key_value_store.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class TempStore {
 public:
  explicit TempStore(const std::string& tag = "store")
      : dir_(tag), store_(std::make_unique<engine::KeyValueStore>(dir_.path() / "store.db")) {}
  ~TempStore() { store_.reset(); }  // closed before its folder goes

  engine::KeyValueStore& store() { return *store_; }
  const std::filesystem::path& dir() const { return dir_.path(); }
  engine::KeyValueStore* operator->() { return store_.get(); }

 private:
  TempDir dir_;
  std::unique_ptr<engine::KeyValueStore> store_;
};

}  // namespace testing_support
