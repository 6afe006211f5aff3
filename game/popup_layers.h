#pragma once
// The game screen's popups: thirty numbered layers built once with the screen and then shown,
// hidden or parked sideways by the features that own them, and the unnumbered ones (the rate
// popup, the connection-error popup). Engine types only, so that the table can ask what is up
// without knowing the screens that build them.

#include <array>
#include <initializer_list>
#include <map>
#include <string>

#include "engine/core/scene.h"

namespace engine {
class Menu;
class Sprite;
}  // namespace engine

namespace popup {
// The numbered layers.
enum Id : int {
  kHud = 0,
  kTutorial = 1,
  kEmptyOverlay = 2,
  kRewardOffer = 3,
  kWildCardPanel = 4,
  kSettings = 5,
  kBackgroundChooser = 6,
  kCardBackChooser = 7,
  kNewGamePanel = 8,
  kNewGameOptions = 9,
  kCardFaceChooser = 10,
  kWinPanel = 11,
  kQuitConfirmation = 12,
  kHighScores = 13,
  kWildCardPanelCopy = 14,
  kAbout = 15,
  kHowToPlay = 16,
  kWildUndoError = 17,
  kShop = 18,
  kDailyBonus = 19,
  kWeeklyBonus = 20,
  kAchievements = 21,
  kLeaderboardBonus = 22,
  kContinueSavedGame = 23,
  kNotificationList = 24,
  kNotificationView = 25,
  kLevelBonus = 26,
  kSignIn = 27,
  kUpdateRequired = 28,
  kNoUsefulMoves = 29,
};
constexpr int kCount = 30;

// Popups dim what lies below them with black at this alpha.
constexpr int kDimAlpha = 150;
// A layer's buttons gather in one menu at this z-order inside the layer.
constexpr int kMenuZ = 10;
// Parked layers stand this many screen widths to the side.
constexpr float kAboutParkedAt = 10;   // about and how-to-play while closed
constexpr float kOutOfSightAt = 5;     // options and sign-in while something comes first
// The high-score buttons of the win and new-game panels carry this tag, by which the leaderboard
// knows where it was opened.
constexpr int kHighScoreFromPanelTag = 313;
}  // namespace popup

// What the screen keeps of its popups. Parking moves a layer sideways by whole screen widths and
// leaves it visible: a parked layer counts as visible, and whether it is on screen is its x.
struct PopupLayers {
  std::array<engine::Layer*, popup::kCount> layers{};
  engine::Layer* ratePopup = nullptr;
  engine::Layer* connectionError = nullptr;
  float width = 0;  // the visible width, the unit of parking

  // Null for an id outside 0..29 and for a layer not built yet.
  engine::Layer* operator[](int id) const { return id >= 0 && id < popup::kCount ? layers[size_t(id)] : nullptr; }
  bool isVisible(int id) const { return shown((*this)[id]); }
  bool isOnScreen(int id) const { return isVisible(id) && (*this)[id]->getPositionX() == 0; }
  bool isAnyVisible(std::initializer_list<int> ids) const {
    for (int id : ids)
      if (isVisible(id)) return true;
    return false;
  }
  bool isRateVisible() const { return shown(ratePopup); }
  bool isConnectionErrorVisible() const { return shown(connectionError); }

  void show(int id) { setShown((*this)[id], true); }
  void hide(int id) { setShown((*this)[id], false); }
  // x = k screen widths (0 puts it back on screen); its visibility is left alone.
  void park(int id, float k) {
    if (engine::Layer* l = (*this)[id]) l->setPositionX(k * width);
  }

 private:
  static bool shown(const engine::Node* n) { return n && n->isVisible(); }
  static void setShown(engine::Node* n, bool v) {
    if (n) n->setVisible(v);
  }
};

// A layer while createLayerOf builds it: the catalogue has put the dim overlay, the picture of
// the panel and an empty menu in; the layer's content method adds the rest.
struct PopupFrame {
  int id = -1;
  engine::Layer* layer = nullptr;
  engine::Menu* menu = nullptr;            // at (0, 0), z-order 10
  engine::Sprite* panel = nullptr;         // the panel picture, if the layer has one
  engine::Sprite* background = nullptr;    // its copy of the table's background, if it has one
  bool visible = false;                    // as the catalogue starts the layer; content may change it
  std::map<std::string, int> buttonNames;  // how often each script name is taken, for ":2"
};

// A button handler of GamePlay with its name, for addButton: GAMEPLAY_HANDLER(btnUndoCallback)
// names the button "btnUndo".
#define GAMEPLAY_HANDLER(method) &GamePlay::method, #method
