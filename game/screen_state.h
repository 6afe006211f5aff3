#pragma once
// What GamePlay keeps of the game screen around the table: the HUD layer's buttons that other
// features show and hide, the counters beside the table, the busy indicator, the background
// copies of the popups and the few values the screen's features keep. Engine types only.

#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {
class Label;
class Layer;
class MenuItem;
class Sprite;
}  // namespace engine

struct ScreenState {
  // The visible area, read once when the screen is built: positions are offsets from its centre.
  float W = 0, H = 0;
  // Where the leaderboard's country flags are kept.
  std::string flagFolder;
  // The HUD layer (popup 0) and its two buttons that start hidden.
  engine::Layer* hud = nullptr;
  engine::MenuItem* autoFinishButton = nullptr;
  engine::MenuItem* shopButton = nullptr;
  // The busy indicator other features show while a request or a scene change is under way.
  engine::Sprite* loading = nullptr;
  // The popups' own copies of the table's background, all of one theme.
  std::vector<engine::Sprite*> backgrounds;
};

// The clock, the move counter and the stock of wild cards beside the table.
struct TableCounters {
  engine::Label* clock = nullptr;
  engine::Label* moves = nullptr;
  engine::Label* wildCount = nullptr;  // from the deal on
};

// The tutorial's page and its picture.
struct TutorialState {
  int page = 1;
  engine::Sprite* picture = nullptr;
};

// The rewarded video's countdown, restored when the screen is built.
struct VideoCountdown {
  int minutes = 0, seconds = 0;
};
