#pragma once
// What GamePlay keeps of the screens where the player chooses: the new-game options' toggles and
// labels (layer 9), the settings list (layer 5) and its three picture choosers (layers 6, 7 and
// 10), and the tutorial's page. Engine types only.

#include <array>
#include <vector>

namespace engine {
class Label;
class MenuItemImage;
class ScrollView;
class Sprite;
}  // namespace engine

// The options' rows, top to bottom: 3 cards, wild cards, 2 wild cards, at home, multi-use.
struct NewGameOptionsState {
  static constexpr int kRows = 5;
  std::array<engine::MenuItemImage*, kRows> toggles{};
  std::array<engine::Label*, kRows> labels{};
};

// One picture chooser: the choice not yet confirmed, its glow, and its pictures by number - 1.
struct ChooserState {
  int pending = 1;
  engine::Sprite* glow = nullptr;
  std::vector<engine::MenuItemImage*> pictures;
};

struct SettingsState {
  engine::ScrollView* list = nullptr;
  engine::MenuItemImage* soundToggle = nullptr;
  engine::MenuItemImage* autoHintToggle = nullptr;
  // The previews beside the card face, card back and theme rows.
  engine::Sprite* facePreview = nullptr;
  engine::Sprite* backPreview = nullptr;
  engine::Sprite* themePreview = nullptr;
  ChooserState background, cardBack, cardFace;
  // The background chooser's own background copy, which previews the pending theme.
  engine::Sprite* chooserBackground = nullptr;
};
