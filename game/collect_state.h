#pragma once
// What GamePlay keeps for collecting a solved table and for the dead-end test.

#include <array>

struct CollectState {
  // Set from the press of the auto-finish button on; the table then takes no touches, and
  // swapCardStack neither refans the waste nor follows a move up.
  bool running = false;
  // The waste went back into the stock and no card was taken from it since: on this pass the
  // turns of three cards reach only some of the stock.
  bool wasteRecycled = false;
  // Per regular card, the pile it left for a foundation during auto-collect (-1: none).
  std::array<int, 52> previousStack = filled(-1);

  static constexpr std::array<int, 52> filled(int v) {
    std::array<int, 52> a{};
    a.fill(v);
    return a;
  }
};

// The dead-end test runs once after each settled action until it has shown layer 29 in a game.
struct DeadEndState {
  bool pending = false;  // an action ended; the test waits for the table to settle
  bool shown = false;    // layer 29 has been shown in this game
};
