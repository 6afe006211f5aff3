#pragma once
// The services tests' names for the shared scratch folder and scoped variable.

#include "tests/support/temp_dir.h"

namespace engine::test {
using TempDir = testing_support::TempDir;
using ScopedEnv = testing_support::ScopedEnv;
}  // namespace engine::test
