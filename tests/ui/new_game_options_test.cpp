// The new-game options (layer 9) through touches: each toggle's global, stored key and the value
// sent to the server; the rows that depend on wild cards; the points column; the start button's
// count of games; the game menu's new game as a fresh screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "online/server_link.h"
#include "tests/ui/choices_fixture.h"

namespace {

using engine::Label;
using engine::MenuItemImage;

struct OptionsTest : ChoicesFixture {
  void SetUp() override {
    ChoicesFixture::SetUp();
    storeOptions(3, 2, 2);
    // With this every option starts on, which is why the first press of a toggle is expected to
    // turn it off.
    gc->setBoolForKey("unlimitedwildcard", true);
  }
  // The options the next screen opens with.
  void storeOptions(int gameMode, int wildCardMode, int totalWildCard) {
    // GameMode 3 is the three-card game. WildCardMode is 1 for no wild cards, 2 for waiting at
    // home and 3 for shuffled in.
    gc->setIntegerForKey("GameMode", gameMode);
    gc->setIntegerForKey("WildCardMode", wildCardMode);
    gc->setIntegerForKey("TotalWildCard_", totalWildCard);
  }
  // Rows run from 0 to 4: three cards, wild cards, two wild cards, at home, multi-use. The labels
  // and the points column use the same order, so one index serves all of them.
  MenuItemImage* toggle(int row) { return game->newGameOptions().toggles[size_t(row)]; }
  std::string picture(int row) { return toggle(row)->getNormalImage()->getTextureName(); }
  std::string points(int row) { return game->optionPoints().rows[size_t(row)]->getString(); }
  std::string total() { return game->optionPoints().total->getString(); }
};

struct ToggleCase {
  const char* button;
  const char* key;      // stored
  const char* setting;  // its server name
  // Reads the live option at each call, so one case can be checked after both presses.
  std::function<bool()> on;
};

// Each toggle is pressed twice and ends where it began, so the next case again starts with
// everything on. The at-home toggle, for example, takes WildCardMode from 2 to 3 and back to 2.
TEST_F(OptionsTest, EachToggleFlipsItsOptionStoresItAndSendsIt) {
  const ToggleCase cases[] = {
      {"btnStart3Card", "setting_3cards", "setting_3cards", [] { return GameMode == 3; }},
      {"btnStart2WildCard", "setting_2wildcards", "setting_2wildcards", [] { return TotalWildCard == 2; }},
      {"btnStartNormalWildCard", "setting_wildcardsathome", "setting_wildcardsathome", [] { return WildCardMode == 2; }},
      {"btnStartMultiWC", "unlimitedwildcard", "setting_multiusewildcards",
       [] { return GameController::getInstance()->getBoolForKey("unlimitedwildcard", true); }},
      {"btnStartWildCard", "setting_wildcards", "setting_wildcards", [] { return WildCardMode != 1; }},
  };
  open();
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(c.button);
    for (bool expectOn : {false, true}) {
      ASSERT_TRUE(h.tapNamed(c.button));
      EXPECT_EQ(c.on(), expectOn);
      // The default passed is the opposite of the expected value, so a key that was never written
      // fails here instead of passing by accident.
      EXPECT_EQ(stored(c.key, !expectOn), expectOn);
      EXPECT_EQ(lastBody(), settingBody(c.setting, expectOn ? 1 : 0));
      // Reading the sounds also empties the record, so this demands exactly one click for each
      // press.
      EXPECT_EQ(heard(), click());
      auto* t = dynamic_cast<MenuItemImage*>(h.findNamed(c.button));
      EXPECT_EQ(t->getNormalImage()->getTextureName(), expectOn ? "commonOn.png" : "commonOff.png");
      EXPECT_EQ(t->getSelectedImage()->getOpacity(), 200);
    }
  }
}

TEST_F(OptionsTest, WildCardsOffDisablesTheirRowsAndOnAgainBringsAtHomeBack) {
  // Starts from mode 3 on purpose: switching wild cards off and on must end in mode 2, which shows
  // that the earlier mode is not restored.
  storeOptions(3, 3, 1);  // shuffled in, one wild card
  gc->setBoolForKey("unlimitedwildcard", false);
  open();
  EXPECT_EQ(picture(3), "commonOff.png");
  ASSERT_TRUE(h.tapNamed("btnStartWildCard"));
  EXPECT_EQ(WildCardMode, 1);
  for (int row : {2, 3, 4}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(toggle(row)->getOpacity(), 150);
    EXPECT_FALSE(toggle(row)->isEnabled());
    EXPECT_EQ(game->newGameOptions().labels[size_t(row)]->getOpacity(), 100);
  }
  // Drops the click of the press above, so that the silence checked below belongs to the disabled
  // toggles alone.
  heard();
  // The disabled toggles do not react.
  const size_t sent = sentBodies().size();
  // The result of the taps is ignored; what counts is that no option, message or sound follows
  // from them.
  for (const char* b : {"btnStart2WildCard", "btnStartNormalWildCard", "btnStartMultiWC"}) h.tapNamed(b);
  EXPECT_EQ(TotalWildCard, 1);
  EXPECT_EQ(WildCardMode, 1);
  EXPECT_FALSE(stored("unlimitedwildcard", true));
  EXPECT_EQ(sentBodies().size(), sent);
  EXPECT_TRUE(heard().empty());

  ASSERT_TRUE(h.tapNamed("btnStartWildCard"));
  EXPECT_EQ(WildCardMode, 2) << "wild cards come back waiting at home";
  EXPECT_EQ(picture(3), "commonOn.png");
  EXPECT_EQ(picture(2), "commonOff.png") << "two wild cards stay as they were";
  EXPECT_EQ(picture(4), "commonOff.png") << "multi-use stays as it was";
  EXPECT_EQ(TotalWildCard, 1);
  for (int row : {2, 3, 4}) {
    EXPECT_EQ(toggle(row)->getOpacity(), 255);
    EXPECT_TRUE(toggle(row)->isEnabled());
  }
}

// Here the rows are disabled by building the screen from stored options, with no press involved.
// Row 0 does not depend on wild cards and stays enabled.
TEST_F(OptionsTest, ABuiltScreenWithoutWildCardsShowsTheirRowsDisabled) {
  storeOptions(3, 1, 2);
  open();
  for (int row : {2, 3, 4}) EXPECT_FALSE(toggle(row)->isEnabled());
  EXPECT_TRUE(toggle(0)->isEnabled());
  EXPECT_EQ(picture(1), "commonOff.png");
}

TEST_F(OptionsTest, EveryPressChangesThePointsColumnAtOnce) {
  open();
  // The steps build on each other, so their order matters. Each total is the sum of its rows:
  // after the first press 50 + 0 + 100 + 50 + 50 = 250. Wild cards off brings even the three-card
  // row to 0. On again, the at-home row returns at 50, not 150, because the mode comes back as 2,
  // while the two-card and multi-use rows keep their 200.
  struct Step {
    const char* press;  // null: as the screen opens
    const char* rows[5];
    const char* total;
  } steps[] = {
      {nullptr, {"+250", "+0", "+100", "+50", "+50"}, "450"},
      {"btnStart3Card", {"+50", "+0", "+100", "+50", "+50"}, "250"},
      {"btnStart2WildCard", {"+50", "+0", "+200", "+50", "+50"}, "350"},
      {"btnStartNormalWildCard", {"+50", "+0", "+200", "+150", "+50"}, "450"},
      {"btnStartMultiWC", {"+50", "+0", "+200", "+150", "+200"}, "600"},
      {"btnStartWildCard", {"+0", "+0", "+0", "+0", "+0"}, "0"},
      {"btnStartWildCard", {"+50", "+0", "+200", "+50", "+200"}, "500"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.press ? s.press : "opened");
    if (s.press) {
      ASSERT_TRUE(h.tapNamed(s.press));
    }
    for (int row = 0; row < 5; ++row) EXPECT_EQ(points(row), s.rows[row]) << "row " << row;
    EXPECT_EQ(total(), s.total);
  }
  EXPECT_FALSE(game->optionPoints().rows[1]->isVisible()) << "the wild-card row is worth nothing by itself";
}

TEST_F(OptionsTest, WithNoWildCardsOwnedTheWildCardToggleShowsTheShopAndStays) {
  // Overrides the stock of 4 that the base fixture gives, and must come before the screens are
  // opened and pressed.
  gc->setIntegerForKey("totalWildCard", 0);
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    storeOptions(3, mode, 2);
    open();
    const size_t sent = sentBodies().size();
    ASSERT_TRUE(h.tapNamed("btnStartWildCard"));
    EXPECT_EQ(WildCardMode, mode) << "it changes in neither direction";
    EXPECT_TRUE(visible(popup::kShop));
    EXPECT_EQ(heard(), click());
    EXPECT_EQ(sentBodies().size(), sent);
    // With the shop up, the start button and the other stock toggles wait.
    h.tapNamed("btnStart3Card");
    EXPECT_EQ(GameMode, 3);
    // Calls the handler directly instead of touching the button, so the handler itself has to
    // refuse while the shop is up; a covering layer would not be enough.
    game->btnStartGameCallback(nullptr);
    EXPECT_FALSE(game->isDealt());
  }
}

TEST_F(OptionsTest, StartCountsTheGameOnceAndSendsTheNewCount) {
  gc->setIntegerForKey("totalPlayed", 6);
  open();
  ASSERT_TRUE(screen.pressStart(h));
  EXPECT_FALSE(visible(popup::kNewGameOptions));
  EXPECT_TRUE(game->isDealt());
  EXPECT_EQ(gc->getIntegerForKey("totalPlayed", 0), 7);
  // The message must carry the count after the increment, 7 and not the stored 6.
  EXPECT_EQ(lastBody(), "{\"total_game_played\":7,\"v_no\":\"" + online::appVersion() + "\"}");
  EXPECT_FALSE(screen.pressStart(h)) << "the options are gone for this screen";
  EXPECT_EQ(gc->getIntegerForKey("totalPlayed", 0), 7);
}

// An empty stock does not stop a start with the options as they stand: mode 2 with two wild cards
// puts both on the home stack. Only pressing the wild-card toggle leads to the shop.
TEST_F(OptionsTest, StartWithAZeroBalanceAndWildCardsOnDealsThemAsShown) {
  gc->setIntegerForKey("totalWildCard", 0);
  open();
  ASSERT_TRUE(screen.pressStart(h));
  h.advance(7.1);
  EXPECT_EQ(game->wildCards().size(), 2u);
  EXPECT_EQ(game->stackList(table::kHomeStack).size(), 2u);
  EXPECT_EQ(gc->getIntegerForKey("totalPlayed", 0), 1);
}

TEST_F(OptionsTest, NewGameIsAFreshScreenAndWithoutWildCardsOwnedStartsWithoutThem) {
  // Registers the real game screen as scene 4, so that the menu's new game can build a second
  // screen within the test.
  testing_support::ScopedScene factory{4, [](int arg) { return GamePlay::scene(arg); }};
  openAndDeal();
  // Emptied only after the deal, so the first game runs with wild cards and just the fresh screen
  // meets a stock of zero.
  gc->setIntegerForKey("totalWildCard", 0);
  ASSERT_TRUE(h.tapNamed("btnGame"));
  ASSERT_TRUE(h.tapNamed("btnNewGame"));
  EXPECT_TRUE(game->isLoadingVisible());
  // Kept for comparing addresses only. The old screen may be gone after the scene change, so it
  // must not be used through this pointer.
  GamePlay* old = game;
  h.advance(0.2);
  ASSERT_NE(GamePlay::gamePlayObject, nullptr);
  EXPECT_NE(GamePlay::gamePlayObject, old);
  // The fixture's helpers go through this pointer, so it has to move to the new screen before
  // popups() is asked.
  game = GamePlay::gamePlayObject;
  EXPECT_EQ(WildCardMode, 1);
  EXPECT_TRUE(popups().isOnScreen(popup::kNewGameOptions)) << "the fresh screen opens on the options";
  EXPECT_FALSE(game->isDealt());
  game = nullptr;  // the scene owns it
}

}  // namespace
