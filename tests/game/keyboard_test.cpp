// Keyboard play through the engine's key path: the shortcuts act as their buttons do, with the
// same guards; the cursor walks a fixed table in order; a card taken and dropped by keys moves
// as a tap or a drag would.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/director.h"
#include "tests/game/table_fixture.h"

using engine::Vec2;

namespace {

struct KeyTest : LayoutFixture {
  // Black 5 fits the red 6 of pile 3; pile 2 shows a king's run over two face-down cards;
  // piles 4 to 7 are empty.
  void lay() {
    s = {};
    pile(1, {id(2, 5)});
    pile(2, {id(1, 2), id(1, 4), id(3, 13), id(1, 12), id(4, 11), id(2, 10)}, 2);
    pile(3, {id(4, 6)});
    table(s);
    h.advance(1.0);
  }
  void key(const std::string& chords) {
    std::istringstream words(chords);
    std::string w;
    while (words >> w) {
      const auto k = engine::parseKeyChord(w);
      ASSERT_TRUE(k) << w;
      h.director().getEventDispatcher().queueKey(k->key, true, k->mods);
      h.frame();
      h.director().getEventDispatcher().queueKey(k->key, false, k->mods);
      h.frame();
    }
  }
  std::string spot() const {
    const CursorSpot& c = game->keyCursor().spot;
    return std::string(cursorPlaceName(c.place)) + std::to_string(c.number) + (c.depth >= 0 ? ":" + std::to_string(c.depth) : "");
  }
  // Tab until the cursor stands there.
  void goTo(const std::string& where) {
    for (int i = 0; i < 40 && (!game->keyCursor().shown || spot() != where); ++i) key("tab");
    ASSERT_EQ(spot(), where);
  }
  // What the player can see change: the stacks, the moves, the undo list, the hints, the layers.
  std::string observe() {
    std::ostringstream o;
    for (int st = 1; st <= table::kLastFoundation; ++st) {
      o << st << ":";
      for (int c : ids(st)) o << c << ",";
      o << " ";
    }
    o << "moves " << game->getMoves() << " undo " << game->undo().size() << " hints " << game->hints().sources.size()
      << " state " << game->getGameState() << " layers";
    for (int l = 0; l < popup::kCount; ++l)
      if (game->popups().isVisible(l)) o << " " << l;
    return o.str();
  }
};

struct Shortcut {
  const char* chord;
  const char* button;
};
constexpr Shortcut kShortcuts[] = {{"ctrl+z", "btnUndo"}, {"u", "btnUndo"}, {"h", "btnHint"}, {"ctrl+n", "btnGame"}};

TEST_F(KeyTest, EveryShortcutActsAsItsButtonDoes) {
  for (const Shortcut& sc : kShortcuts) {
    SCOPED_TRACE(sc.chord);
    std::string byButton, byKey, before;
    for (int run = 0; run < 2; ++run) {
      lay();
      tapCard(id(2, 5));  // onto the red 6: something to undo
      h.advance(1.0);
      before = observe();
      if (run == 0) {
        ASSERT_TRUE(h.tapNamed(sc.button));
      } else {
        key(sc.chord);
      }
      h.advance(0.5);
      (run == 0 ? byButton : byKey) = observe();
    }
    EXPECT_NE(byButton, before) << "the button did something";
    EXPECT_EQ(byKey, byButton);
  }
}

// Nothing while the table is blocked, a menu is open or the game is won, nor under the quit
// confirmation; Ctrl with another letter, or a letter with Ctrl, is not the shortcut.
TEST_F(KeyTest, ShortcutsKeepTheButtonsGuards) {
  for (const Shortcut& sc : kShortcuts) {
    for (int guard : {table::kStateBlocked, table::kStatePopup, table::kStateWon, -1}) {
      SCOPED_TRACE(std::string(sc.chord) + " under " + std::to_string(guard));
      lay();
      tapCard(id(2, 5));
      h.advance(1.0);
      if (guard >= 0) {
        game->setGameState(guard);
      } else {
        key("escape");  // nothing open: the quit confirmation
        ASSERT_TRUE(game->popups().isVisible(popup::kQuitConfirmation));
      }
      const std::string before = observe();
      key(sc.chord);
      h.advance(0.5);
      EXPECT_EQ(observe(), before);
    }
  }
  lay();
  tapCard(id(2, 5));
  h.advance(1.0);
  const std::string before = observe();
  key("ctrl+u alt+z shift+h n z ctrl+shift+z");
  h.advance(0.5);
  EXPECT_EQ(observe(), before);
}

TEST_F(KeyTest, TheCursorWalksTheTableInItsOrder) {
  lay();
  key("tab");  // shows the cursor where it stands
  ASSERT_TRUE(game->keyCursor().shown);
  std::vector<std::string> tabbed{spot()};
  for (int i = 0; i < 17; ++i) {
    key("tab");
    tabbed.push_back(spot());
  }
  // The face-down cards of pile 2 are skipped; the waste is empty, so it is not a place yet.
  const std::vector<std::string> order{"pile1:0",     "pile2:2",     "pile2:3",     "pile2:4",     "pile2:5",
                                       "pile3:0",     "pile4",       "pile5",       "pile6",       "pile7",
                                       "stock0",      "foundation1", "foundation2", "foundation3", "foundation4",
                                       "home0",       "home1",       "pile1:0"};
  EXPECT_EQ(tabbed, order);
  key("shift+tab");
  EXPECT_EQ(spot(), "home1");

  struct Step {
    const char* keys;
    const char* lands;
  } steps[] = {
      {"up", "pile2:5"},                      // from the home spots up to the nearest pile across
      {"up", "pile2:4"}, {"up up", "pile2:2"},  // along the open run, deepest last
      {"up", "foundation2"},                  // then the row above
      {"right right right", "stock0"},        // past the foundations to the stock
      {"right", "stock0"},                    // nothing farther
      {"down", "pile7"},                      // into the pile below
      {"left left left left", "pile3:0"},     // across the piles, at their top cards
      {"down", "home1"},                      // below a pile's top lie the home spots
      {"up left left", "pile1:0"},
  };
  for (const Step& st : steps) {
    key(st.keys);
    EXPECT_EQ(spot(), st.lands) << st.keys;
  }
}

// A card taken and dropped by keys goes where a tap or a drag takes it.
TEST_F(KeyTest, TakingAndDroppingMovesAsATapAndADragDo) {
  lay();
  tapCard(id(2, 5));
  h.advance(1.0);
  const std::string byTap = observe();
  lay();
  goTo("pile1:0");
  key("space space");  // taken and dropped where it lay: a tap
  h.advance(1.0);
  EXPECT_EQ(observe(), byTap);
  lay();
  goTo("pile1:0");
  key("space right left space");  // carried away and brought back: a tap too
  h.advance(1.0);
  EXPECT_EQ(observe(), byTap);

  lay();
  const int king = id(3, 13);
  h.drag(any(king)->getPosition() + Vec2{0, 50}, game->geometry().pile(5) + Vec2{0, 50});
  h.advance(1.0);
  const std::string byDrag = observe();
  lay();
  goTo("pile2:2");
  key("space");
  h.advance(0.2);
  ASSERT_EQ(game->keyCursor().taken, any(king));
  // It carries the three cards on it, which glow, and the outline holds them all.
  for (int c : {id(1, 12), id(4, 11), id(2, 10)}) EXPECT_TRUE(any(c)->getGlow()->isVisible()) << c;
  key("right right right");
  EXPECT_EQ(spot(), "pile5");
  h.advance(0.2);
  EXPECT_NEAR(any(king)->getPositionX(), game->geometry().pile(5).x, 1);
  const engine::Node* outline = h.findNamed("keyCursor");
  ASSERT_TRUE(outline && outline->isVisible());
  // Its bright bars (the last four: bottom, top, left, right) lie around the king and the ten.
  EXPECT_GT(outline->getChildren()[5]->getWorldBoundingBox().getMinY(), any(king)->getWorldBoundingBox().getMaxY());
  EXPECT_LT(outline->getChildren()[4]->getWorldBoundingBox().getMaxY(), any(id(2, 10))->getWorldBoundingBox().getMinY());
  const std::string dumped = game->dumpTable();
  EXPECT_NE(dumped.find("\"keyCursor\":{\"shown\":true,\"place\":\"pile\",\"number\":5,\"depth\":-1,\"card\":-1,\"taken\":" +
                        std::to_string(king) + ",\"carried\":[" + std::to_string(id(1, 12)) + "," + std::to_string(id(4, 11)) + "," +
                        std::to_string(id(2, 10)) + "]}"),
            std::string::npos)
      << dumped;
  key("enter");
  h.advance(1.0);
  EXPECT_EQ(observe(), byDrag);
  EXPECT_EQ(game->keyCursor().taken, nullptr);

  // A drop where the rules refuse it sends the card back, as a drag does.
  lay();
  const std::string before = observe();
  goTo("pile1:0");
  key("space up up");
  EXPECT_EQ(spot(), "foundation1");
  key("space");
  h.advance(1.0);
  EXPECT_EQ(observe(), before);
  EXPECT_EQ(any(id(2, 5))->getPosition(), game->pilePlaceholder(1)->getPosition());
}

TEST_F(KeyTest, EscapePutsATakenCardBackWithoutAskingToQuit) {
  lay();
  const std::string before = observe();
  goTo("pile1:0");
  const Vec2 at = any(id(2, 5))->getPosition();
  key("space right right");
  h.advance(0.2);
  ASSERT_NE(any(id(2, 5))->getPosition(), at);
  key("escape");
  h.advance(1.0);
  EXPECT_EQ(observe(), before);
  EXPECT_EQ(any(id(2, 5))->getPosition(), at);
  EXPECT_FALSE(game->popups().isVisible(popup::kQuitConfirmation));
  key("escape");  // with nothing taken it is the back key again
  EXPECT_TRUE(game->popups().isVisible(popup::kQuitConfirmation));
}

TEST_F(KeyTest, SpaceOnTheStockTurnsItAndAPointerHidesTheCursor) {
  lay();
  goTo("stock0");
  const size_t stockCards = ids(table::kStockStack).size();
  key("space");
  h.advance(1.0);
  EXPECT_EQ(game->getMoves(), 1);
  EXPECT_EQ(ids(table::kStockStack).size(), stockCards);
  key("tab");
  EXPECT_EQ(spot(), "waste0") << "the waste is a place once it holds a card";
  h.tap(at(card(id(4, 6))));
  EXPECT_FALSE(game->keyCursor().shown);
  EXPECT_FALSE(game->keyCursor().outline->isVisible());
}

// W is the wild card's double tap: home it goes, as two taps send it.
TEST_F(KeyTest, WSendsTheWildCardUnderTheCursorHome) {
  std::string byTaps;
  for (int run = 0; run < 2; ++run) {
    s = {};
    pile(1, {id(2, 5)});
    pile(3, {id(4, 6)});
    pile(4, {id(4, 9), 100});
    table(s);
    h.advance(1.0);
    if (run == 0) {
      h.tap(at(any(100)));
      h.tap(at(any(100)));
    } else {
      goTo("pile4:1");
      key("w");
    }
    h.advance(1.0);
    if (run == 0) {
      byTaps = observe();
    } else {
      EXPECT_EQ(observe(), byTaps);
    }
  }
  EXPECT_EQ(ids(4), std::vector<int>{id(4, 9)});
  // On a regular card, W does nothing.
  const std::string before = observe();
  goTo("pile4:0");
  key("w");
  h.advance(1.0);
  EXPECT_EQ(observe(), before);
}

// A wild card brought onto an empty pile by keys opens the panel as a drag does; the arrows choose its
// card, Enter takes the choice, Escape gives the drop up (and is not the back key).
TEST_F(KeyTest, TheWildCardPanelIsPlayedByKeys) {
  for (const char* finish : {"enter", "escape"}) {
    SCOPED_TRACE(finish);
    lay();
    goTo("home0");  // the lower wild card: not taken, as a finger would not take it
    key("space");
    h.advance(0.2);
    EXPECT_EQ(game->keyCursor().taken, nullptr);
    goTo("home1");
    key("space");
    h.advance(0.2);
    ASSERT_EQ(game->keyCursor().taken, any(101));
    goTo("pile4");  // an empty pile: the panel asks which king
    key("space");
    h.advance(0.5);
    ASSERT_TRUE(game->popups().isVisible(popup::kWildCardPanel));
    const int first = game->wildPanel().chosen;
    key("right");
    EXPECT_NE(game->wildPanel().chosen, first);
    key(finish);
    h.advance(1.0);
    EXPECT_FALSE(game->popups().isVisible(popup::kWildCardPanel));
    EXPECT_FALSE(game->popups().isVisible(popup::kQuitConfirmation));
    if (std::string(finish) == "enter") {
      EXPECT_TRUE(any(101)->isAssigned());
      EXPECT_EQ(any(101)->getCurStack(), 4);
      EXPECT_EQ(any(101)->getCardNum(), 13);
      EXPECT_EQ(any(101)->getCardColor(), 1) << "the second choice: the red king";
    } else {
      EXPECT_FALSE(any(101)->isAssigned());
      EXPECT_EQ(any(101)->getCurStack(), table::kHomeStack);
    }
  }
}

}  // namespace
