#pragma once
// The classic face's pip layout: the generated artwork and the game's card draw the same one.
// A room of its own (no engine, no drawing) so that both the generator and the game use it.

#include <span>

namespace card_layout {

struct PipPoint {
  float x, y;
};

// Pip centres for ranks 1 to 10, from the face's lower left corner; empty for other ranks.
std::span<const PipPoint> classicPips(int rank);
// Pips below this height are drawn upside down.
inline constexpr float kPipFlipBelowY = 71.0f;

}  // namespace card_layout
