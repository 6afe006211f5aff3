// The screen's informational and closing popups: the tutorial (layer 1), the quit confirmation
// (layer 12), the about and how-to-play pages (layers 15 and 16), and the first-run sequence
// that chains how to play, the tutorial and the options. The pages' texts come with the info
// popups; their frames and the buttons that lead a first-time player to the table are here.
#include "app/game_controller.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "engine/services/application.h"
#include "game/game_play.h"
#include "ui/ui_style.h"

using namespace engine;

// --- tutorial ---

void GamePlay::addTutorialContent(PopupFrame& f) {
  tutorial_.picture = f.panel;
  tutorial_.page = 1;
  addButton(f, "btnNext.png", screenPoint(0, -560), GAMEPLAY_HANDLER(btnTutoNextCallback), 255);
}

void GamePlay::btnTutoNextCallback(MenuItem*) {
  playClick();
  if (tutorial_.page == 1) {
    tutorial_.page = 2;
    tutorial_.picture->setTexture("tuto_2.png");
    return;
  }
  if (popups_.isVisible(popup::kNewGameOptions)) {
    // The first-run sequence ends: the options and the sign-in come back, unless a bonus won
    // by the player is announced first.
    if (!announcePendingBonus()) {
      popups_.hide(popup::kLeaderboardBonus);
      popups_.park(popup::kNewGameOptions, 0);
      popups_.park(popup::kSignIn, 0);
    }
  } else if (popups_.isVisible(popup::kSettings)) {
    popups_.park(popup::kSettings, 0);
  }
  popups_.hide(popup::kTutorial);
  tutorial_.page = 1;
  tutorial_.picture->setTexture("tuto_1.png");
}

// --- about and how to play ---

void GamePlay::addAboutContent(PopupFrame& f) {
  addButton(f, "btnNewClose.png", screenPoint(0, -585), GAMEPLAY_HANDLER(btnAboutCloseCallback));
}

void GamePlay::addHowToPlayContent(PopupFrame& f) {
  // The short rules, until the full page with its sections comes.
  auto* rules = f.layer->addChild(
      Label::createWithTTF(
          "Quindle is Klondike solitaire with wild cards.\n\n"
          "Build the seven piles down in alternating colours and fill the four foundations "
          "from ace to king, one suit each. Tap the stock to turn cards over.\n\n"
          "A wild card becomes the card its place needs: dropped on a card it is the next lower "
          "card of the other colour, on an empty pile a king. Double-tap a wild card to send it "
          "back home.\n\n"
          "Tap a card to send it to its most useful place, or drag it where you want it.",
          Label::kDefaultFont, 30, {560, 0}),
      1, std::string("rules"));
  rules->setPosition(screenPoint(0, 40));
  addButton(f, "btnNewClose.png", screenPoint(0, -585), GAMEPLAY_HANDLER(btnAboutCloseCallback));
}

void GamePlay::btnAboutCloseCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  GameController* gc = GameController::getInstance();
  if (gc->getBoolForKey("isFirst", true)) {
    // The first run goes on from how to play to the tutorial.
    gc->setBoolForKey("isFirst", false);
    popups_.park(popup::kHowToPlay, popup::kAboutParkedAt);
    popups_.show(popup::kTutorial);
    return;
  }
  popups_.park(popup::kSettings, 0);
  popups_.park(popup::kAbout, popup::kAboutParkedAt);
  popups_.park(popup::kHowToPlay, popup::kAboutParkedAt);
}

// --- quit ---

void GamePlay::addQuitConfirmationContent(PopupFrame& f) {
  auto* text = f.layer->addChild(Label::createWithTTF("Do you really want to quit?", Label::kDefaultFont, 35), 1);
  text->setTextColor(ui_style::kTextColor);
  text->setPosition(screenPoint(0, 40));
  addButton(f, "BtnNo.png", screenPoint(110, -100), GAMEPLAY_HANDLER(btnNoCallback));
  addButton(f, "BtnYes.png", screenPoint(-110, -100), GAMEPLAY_HANDLER(btnYesCallback));
}

// The quit confirmation's buttons answer even though it blocks every other button.
void GamePlay::btnNoCallback(MenuItem*) {
  playClick();
  popups_.hide(popup::kQuitConfirmation);
}

void GamePlay::btnYesCallback(MenuItem*) {
  playClick();
  Application::instance().end();
}
