#include <gtest/gtest.h>
#include "engine/nodes/label.h"
TEST(Label, Builds) { engine::Label l; }
