// The screen's informational and closing popups: the tutorial (layer 1), the quit confirmation
// (layer 12), the about and how-to-play pages (layers 15 and 16) with their scrolling texts, the
// first-run sequence that chains how to play, the tutorial and the options, and the rate popup.
// The how-to-play text is built once a process and handed from screen to screen.
#include <algorithm>
#include <memory>
#include <string>

#include "app/game_controller.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/rich_text.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "engine/services/application.h"
#include "game/game_play.h"
#include "platform/extras.h"
#include "ui/ui_style.h"

using namespace engine;

namespace {
// The layer owns the label; the returned pointer is for further styling, as the rate question does
// with its bold face and outline.
Label* addPopupText(PopupFrame& f, const std::string& words, float size, Vec2 at) {
  auto* label = f.layer->addChild(Label::createWithTTF(words, Label::kDefaultFont, size), 1);
  label->setTextColor(ui_style::kTextColor);
  label->setPosition(at);
  return label;
}
}  // namespace

// --- tutorial ---

void GamePlay::addTutorialContent(PopupFrame& f) {
  // The panel sprite is kept because turning the page swaps its texture instead of building a
  // second picture.
  tutorial_.picture = f.panel;
  tutorial_.page = 1;
  addButton(f, "btnNext.png", screenPoint(0, -560), GAMEPLAY_HANDLER(btnTutoNextCallback), 255);
}

// Works as a two-step state. On page 1 a press only turns to page 2 and returns; on page 2 it
// closes the tutorial. The back key sets page to 2 before calling this, so that it goes straight
// to the closing part.
void GamePlay::btnTutoNextCallback(MenuItem*) {
  playClick();
  if (tutorial_.page == 1) {
    tutorial_.page = 2;
    tutorial_.picture->setTexture("tuto_2.png");
    return;
  }
  // What lies behind tells where the tutorial was opened from, since a parked layer still counts
  // as visible. In the first run the options wait out of sight but visible; opened from the
  // settings, the settings layer is the visible one. The options are tested first, so they win if
  // both are.
  if (popups_.isVisible(popup::kNewGameOptions)) {
    // The first-run sequence ends: the options and the sign-in come back, unless a bonus won
    // by the player is announced first.
    if (!announcePendingBonus()) {
      popups_.hide(popup::kLeaderboardBonus);
      // Parking at 0 brings back the layers that the constructor moved to kOutOfSightAt.
      popups_.park(popup::kNewGameOptions, 0);
      popups_.park(popup::kSignIn, 0);
    }
  } else if (popups_.isVisible(popup::kSettings)) {
    popups_.park(popup::kSettings, 0);
  }
  popups_.hide(popup::kTutorial);
  // The page number and the picture are reset together, so the next opening starts on the first
  // page with the matching picture.
  tutorial_.page = 1;
  tutorial_.picture->setTexture("tuto_1.png");
}

// --- about and how to play ---

namespace {
constexpr Vec2 kPageListAt{-310, -510};
constexpr float kPageViewHeight = 880, kHowToPlayViewWidth = 660, kAboutViewWidth = 630, kContentWidth = 630;
// The words wrap a little inside the content area, so that they keep clear of the panel's edge
// and of the scroll bar.
constexpr float kTextWidth = 600;
// kPageBottomMargin is the empty strip that fitContent leaves under the last line of a page.
constexpr float kTextZ = 10, kPageBottomMargin = 20;

constexpr Color3B kWhite{255, 255, 255}, kRed{255, 92, 92}, kOrange{255, 170, 40}, kLinkBlue{120, 180, 255};
constexpr float kBody = 28, kHeading = 32;

// Appends one styled run. Runs follow each other on the same line until lineBreak or the wrap
// width ends it, so one sentence can be built from several calls with different styles.
void text(RichText& t, Color3B colour, float size, bool bold, std::string words, bool underline = false) {
  t.pushBackElement(RichElement::makeText(0, colour, 255, std::move(words), Label::kDefaultFont, size, bold, underline));
}
// The first break ends the current line and each further one leaves an empty line, so n = 2
// separates paragraphs.
void lineBreak(RichText& t, int n = 1) {
  for (int i = 0; i < n; ++i) t.pushBackElement(RichElement::makeNewLine());
}

// The rules, in the sections a new player reads them in.
std::unique_ptr<RichText> makeHowToPlayText() {
  auto t = RichText::create();
  t->setName("howToPlayText");
  // Only the width is fixed, for wrapping; the height is read from the content size once the
  // elements are in.
  t->setLayoutSize({kTextWidth, 0});
  RichText& r = *t;
  text(r, kRed, 40, true, "Quindle");
  lineBreak(r, 2);
  text(r, kRed, kHeading, true, "How to Play");
  lineBreak(r, 2);
  text(r, kRed, kBody, false,
       "Quindle is Klondike solitaire with a twist: wild cards, which can stand in for any card you need.");
  lineBreak(r, 2);
  text(r, kWhite, kBody, false,
       "Before every game you choose how it is played. The harder your choices, the more points a win is "
       "worth: the points column of the new-game screen shows each choice's worth and the total.");
  lineBreak(r, 2);
  for (const char* option : {"- Draw one card or three cards from the stock", "- Play with no wild cards, one or two",
                             "- Wild cards shuffled into the deck, or waiting at home below the table",
                             "- Multi-use wild cards: a wild card sent home may be played again"}) {
    text(r, kWhite, kBody, true, option);
    lineBreak(r);
  }
  // The last option already ended its own line, so this single break adds the empty line before
  // the next paragraph.
  lineBreak(r);
  // The sentence is split around the larger, bold WILD, and the spaces belong to the plain runs on
  // either side. Dropping one of them would glue the words together.
  text(r, kWhite, kBody, false, "A ");
  text(r, kWhite, 29, true, "WILD");
  text(r, kWhite, kBody, false,
       " card becomes whatever card its drop place needs: dropped on a card, it turns into the next lower card of "
       "the other colour. A ");
  text(r, kWhite, 29, true, "WILD");
  text(r, kWhite, kBody, false,
       " card dropped on an empty pile acts as a king, and you pick a black or a red one. Double-tap an uncovered ");
  text(r, kWhite, 29, true, "WILD");
  text(r, kWhite, kBody, false,
       " card to send it back home. Each wild card you use costs one from your stock of wild cards. Once an undo has "
       "sent a wild card home, undo can no longer be used in that game.");
  lineBreak(r, 2);
  text(r, kWhite, kBody, false,
       "High-speed mode: tap a card and it moves to its most useful place at once. Dragging still works whenever you "
       "want to put a card somewhere else.");
  lineBreak(r, 2);
  text(r, kOrange, kHeading, true, "Rankings");
  lineBreak(r, 2);
  text(r, kWhite, kBody, false,
       "Every game you win earns points toward the worldwide ranking, and harder options earn more. Fewest moves, "
       "fastest time and win percentage have their own boards, by week, month, year and for all time.");
  lineBreak(r, 2);
  text(r, kRed, kHeading, true, "Traditional (Klondike) Solitaire ");
  lineBreak(r, 2);
  // Adjacent literals join, so the stock rule, written as two, is a single entry and the loop runs
  // nine times.
  for (const char* rule :
       {"* The game is played with one deck of 52 cards.",
        "* Seven piles are dealt: the first holds one card, the seventh seven; only the top card of each is face up.",
        "* The other cards form the stock. Tap it to turn one or three cards onto the waste; when it is empty, tap "
        "it again to turn the waste over.",
        "* On the piles, build down in alternating colours: a red six on a black seven.",
        "* A face-up card may be moved together with the cards on it.",
        "* When a face-down card is uncovered, it turns face up.",
        "* Only a king, or a run starting with a king, may fill an empty pile.",
        "* Build the four foundations up by suit, from the ace to the king.",
        "* The game is won when all 52 cards are on the foundations."}) {
    text(r, kWhite, kBody, false, rule);
    lineBreak(r, 2);
  }
  return t;
}

// A page's scroll view, its bar always showing, in white.
ScrollView* addPageList(PopupFrame& f, Vec2 at, float viewWidth) {
  // The popup's layer owns the list. Its content size is not set here: the caller must call
  // fitContent once it knows the height of what goes in.
  auto* list = f.layer->addChild(ScrollView::create(), 1, std::string("pageList"));
  list->setPosition(at);
  list->setViewSize({viewWidth, kPageViewHeight});
  list->setScrollBarEnabled(true);
  list->setScrollBarAutoHideEnabled(false);
  list->setScrollBarColor(kWhite);
  return list;
}

// The content area follows what it holds, and shows its top.
void fitContent(ScrollView* list, float height) {
  // The container is never shorter than the view, so a short page still starts at the top. With
  // the view 880 high, a text of 1500 gives 1520, while a text of 500 gives 880 and not 520.
  list->setInnerContainerSize({kContentWidth, std::max(height + kPageBottomMargin, list->getViewSize().height)});
}
}  // namespace

void GamePlay::addAboutContent(PopupFrame& f) {
  ScrollView* list = addPageList(f, screenPoint(kPageListAt.x, kPageListAt.y), kAboutViewWidth);
  auto thanks = RichText::create();
  thanks->setName("aboutText");
  thanks->setLayoutSize({kTextWidth, 0});
  RichText& t = *thanks;
  text(t, kWhite, 35, true, "THANK YOU!...for playing our games.");
  lineBreak(t, 2);
  text(t, kWhite, kBody, false,
       "Quindle is made by Hollowmere, a small studio of card-game lovers. We read every comment: tell us what you "
       "like, what you miss and what we should build next, recommend the game to your friends, and rate it in the "
       "store.");
  lineBreak(t, 2);
  text(t, kWhite, kBody, false,
       "Climb the world rankings, reach your country's top 10, and collect badges and achievements along the way.");
  lineBreak(t, 2);
  text(t, kWhite, 35, true, "Become King of the Wild!");
  auto contact = RichText::create();
  contact->setName("aboutContact");
  contact->setLayoutSize({kTextWidth, 0});
  text(*contact, kWhite, kBody, true, "Hollowmere Games");
  lineBreak(*contact);
  text(*contact, kWhite, kBody, true, "Harrowgate");
  lineBreak(*contact);
  text(*contact, kLinkBlue, kBody, false, "www.hollowmere.example", true);
  auto logo = Sprite::create("hollowmere.png");
  const float gap = 30;
  // The heights are measured after the last element is added and before the nodes are moved into
  // the list, because the local pointers are empty from then on.
  const float thanksH = thanks->getContentSize().height, contactH = contact->getContentSize().height;
  const float logoH = logo->getContentSize().height;
  fitContent(list, thanksH + gap + contactH + gap + logoH);
  // Read back after fitContent, since the container may be taller than the blocks. With heights of
  // 400, 100 and 200 the sum with its gaps is 760, plus the margin 780, so top is 880: the thanks
  // start at 880, the contact at 450 and the logo at 320.
  const float top = list->getInnerContainerSize().height;
  // An anchor at the upper edge makes each position the top of its block, so the blocks stack
  // downwards by subtracting heights and gaps.
  thanks->setAnchorPoint({0.5f, 1});
  thanks->setPosition({kContentWidth / 2, top});
  contact->setAnchorPoint({0.5f, 1});
  contact->setPosition({kContentWidth / 2, top - thanksH - gap});
  logo->setAnchorPoint({0.5f, 1});
  logo->setPosition({kContentWidth / 2, top - thanksH - gap - contactH - gap});
  list->addContent(std::move(thanks), kTextZ);
  list->addContent(std::move(contact), kTextZ);
  list->addContent(std::move(logo), kTextZ);
  addButton(f, "btnNewClose.png", screenPoint(0, -585), GAMEPLAY_HANDLER(btnAboutCloseCallback));
}

void GamePlay::addHowToPlayContent(PopupFrame& f) {
  ScrollView* list = addPageList(f, screenPoint(kPageListAt.x, kPageListAt.y), kHowToPlayViewWidth);
  // One text for the process: the first screen builds it, later screens borrow it.
  GameController* gc = GameController::getInstance();
  // Looks in three places, in order: a text handed back to the controller, one still hanging on
  // another screen's page, which is detached from there, and, failing both, a new one.
  std::unique_ptr<Node> kept = gc->takeHowToPlayText();
  Node* existing = gc->howToPlayText();
  if (!kept && existing && existing->getParent()) kept = existing->getParent()->detachChild(existing);
  if (!kept) {
    kept = makeHowToPlayText();
    // The controller gets only a bare pointer here, to find the text again; the scroll view
    // becomes the owner below.
    gc->setHowToPlayText(kept.get());
  }
  fitContent(list, kept->getContentSize().height);
  kept->setAnchorPoint({0.5f, 1});
  // Set again for a borrowed text too, because its place depends on this list's container height.
  // A text 600 wide, centred at 315, leaves 15 free on each side of the content area.
  kept->setPosition({kContentWidth / 2, list->getInnerContainerSize().height});
  list->addContent(std::move(kept), kTextZ);
  addButton(f, "btnNewClose.png", screenPoint(0, -585), GAMEPLAY_HANDLER(btnAboutCloseCallback));
}

// Must run while this screen's page still exists: the page owns the text, and destroying it with
// the text inside would leave the controller's pointer dangling. The text sits inside the scroll
// view and not directly on the page, hence the climb through the parents. If the text already
// belongs to another screen's page, nothing happens.
void GamePlay::releaseHowToPlayText() {
  GameController* gc = GameController::getInstance();
  Node* t = gc->howToPlayText();
  Layer* page = popups_[popup::kHowToPlay];
  // A text without a parent is on no page, so there is nothing to detach.
  if (!t || !t->getParent() || !page) return;
  // Only the text this screen holds is handed back.
  for (const Node* n = t; n; n = n->getParent())
    if (n == page) {
      gc->keepHowToPlayText(t->getParent()->detachChild(t));
      return;
    }
}

// Closes both about and how to play, which share this handler. During the first run it leads on to
// the tutorial; later it returns to the settings.
void GamePlay::btnAboutCloseCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  GameController* gc = GameController::getInstance();
  // The default is true, so a player with nothing stored yet counts as being on the first run.
  if (gc->getBoolForKey("isFirst", true)) {
    // The first run goes on from how to play to the tutorial.
    gc->setBoolForKey("isFirst", false);
    // The flag is already cleared, so the next close takes the ordinary path below. The options
    // stay parked out of sight, which is how btnTutoNextCallback later knows that it ends the
    // first-run sequence.
    popups_.park(popup::kHowToPlay, popup::kAboutParkedAt);
    popups_.show(popup::kTutorial);
    return;
  }
  // The settings slide back to 0 and both pages are parked, whichever was open, so the handler
  // need not know which one it closes.
  popups_.park(popup::kSettings, 0);
  popups_.park(popup::kAbout, popup::kAboutParkedAt);
  popups_.park(popup::kHowToPlay, popup::kAboutParkedAt);
}

// --- rate ---

// The rate popup asks once; its buttons answer even while it blocks every other one.
void GamePlay::addRatePopupContent(PopupFrame& f) {
  auto* question = addPopupText(f, "Would you like to rate this game ?", 29, screenPoint(0, 70));
  question->setBold(true);
  question->enableOutline({255, 255, 255, 255}, 3);
  addPopupText(f, "Your rating helps us provide \n      updates to the game!", 28, screenPoint(0, -10));
  addButton(f, "BtnNo.png", screenPoint(110, -110), GAMEPLAY_HANDLER(btnRateNoCallBack));
  addButton(f, "BtnYes.png", screenPoint(-110, -110), GAMEPLAY_HANDLER(btnRateYesCallBack));
}

void GamePlay::btnRateNoCallBack(MenuItem*) {
  playClick();
  // This popup is reached through its own layer pointer and not through an id, so it is hidden
  // directly on the layer.
  popups_.ratePopup->setVisible(false);
}

// Unlike a no, a yes stores the "rate" key. It records the answer given here, not that a rating
// was left in the store.
void GamePlay::btnRateYesCallBack(MenuItem*) {
  playClick();
  popups_.ratePopup->setVisible(false);
  GameController::getInstance()->getExtras()->openAppStore();
  GameController::getInstance()->setBoolForKey("rate", true);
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
  // With the question hidden again, the next askToQuit asks afresh instead of letting the window
  // close.
  popups_.hide(popup::kQuitConfirmation);
}

void GamePlay::btnYesCallback(MenuItem*) {
  playClick();
  Application::instance().end();
}

// Called by the window's close handler, which passes the result on: true means the question was
// put and the window stays open, false lets it close. A first close therefore shows the popup, and
// a second one while it is still up quits.
bool GamePlay::askToQuit() {
  // Asked again while the question is up, the answer is yes.
  if (popups_.isVisible(popup::kQuitConfirmation)) return false;
  popups_.show(popup::kQuitConfirmation);
  return true;
}
