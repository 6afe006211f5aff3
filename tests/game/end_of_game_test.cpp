// The end of a game through the real input path and scheduler: the auto-finish button and the
// collection, the win with its panel, fanfare, score and rate popup, the hint button and the auto
// hint, and layer 29 on a table with no useful move left.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>

#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/services/audio.h"
#include "game/popup_layers.h"
#include "tests/game/table_fixture.h"

using engine::Vec2;

namespace {

constexpr int kWild0 = 100;

bool played(const std::string& sound) {
  const auto& p = engine::AudioEngine::instance().played();
  return std::find(p.begin(), p.end(), sound) != p.end();
}
bool blinking(const Card* c) { return c->getGlow()->getNumberOfRunningActions() > 0; }

struct EndOfGame : LayoutFixture {
  // Deals with these options, then lays out `s`.
  void start(int wildMode = 2, int gameMode = 3, int wildStock = 5) {
    deal(gameMode, wildMode, 2, 1, wildStock);
    game->setUpTable(s);
  }
  bool autoFinishShown() const { return game->screen().autoFinishButton->isVisible(); }
  bool shown(int layer) const { return game->popups().isVisible(layer); }
  // Foundations 1 to 4 hold suits 1 to 4 up to `upTo` (suit 1 to `clubsUpTo`).
  void foundationsUpTo(int upTo, int clubsUpTo) {
    foundation(1, 1, clubsUpTo);
    for (int t = 2; t <= 4; ++t) foundation(t, t, upTo);
  }
  // A table one move from ready: the queen of clubs on a face-down king, the other kings on piles.
  void nearlySolved() {
    foundationsUpTo(12, 11);
    pile(1, {id(1, 13), id(1, 12)}, 1);
    pile(2, {id(2, 13)});
    pile(3, {id(3, 13)});
    pile(4, {id(4, 13)});
  }
  // Steps frame by frame until the game is won (at most `limit` seconds); false if it is not.
  // The reward offer comes first; these games decline it.
  bool advanceUntilWon(double limit) {
    for (double t = 0; t < limit; t += 1.0 / 60) {
      if (shown(popup::kRewardOffer)) h.tapNamed("onNoReward");
      if (game->getGameState() == table::kStateWon) return true;
      EXPECT_FALSE(shown(popup::kNoUsefulMoves)) << "layer 29 while collecting";
      h.advance(1.0 / 60);
    }
    return game->getGameState() == table::kStateWon;
  }
  std::string text(const engine::Label* l) const { return l ? l->getString() : "(none)"; }
  rapidjson::Document dump() const {
    rapidjson::Document d;
    d.Parse(game->dumpTable().c_str());
    return d;
  }
};

TEST_F(EndOfGame, TheLastCardTurnedUpWithAnEmptyStockOffersAutoFinishWhichCollectsAndWins) {
  nearlySolved();
  // The jack of clubs goes first, from a pile of its own: the king stays face down.
  s.foundations[0].pop_back();
  pile(5, {id(1, 11)});
  start();
  h.advance(1.0);
  tapCard(id(1, 11));
  h.advance(1.0);
  ASSERT_EQ(ids(10).size(), 11u);
  EXPECT_FALSE(autoFinishShown()) << "a face-down card is left";
  tapCard(id(1, 12));  // onto the jack of clubs; the king under it turns up
  h.advance(0.35);
  EXPECT_FALSE(autoFinishShown()) << "the check comes 0.5 s after the card turns up";
  EXPECT_FALSE(played("sfx_notification.mp3"));
  h.advance(0.5);
  EXPECT_TRUE(autoFinishShown());
  EXPECT_TRUE(played("sfx_notification.mp3"));
  EXPECT_TRUE(dump()["autoFinish"].GetBool());

  engine::AudioEngine::instance().clearPlayed();
  ASSERT_TRUE(h.tapNamed("btnAutoCollect"));
  EXPECT_FALSE(autoFinishShown());
  EXPECT_TRUE(dump()["collecting"].GetBool());
  // One card every half second: after 1.1 s two kings are home, not three.
  h.advance(1.1);
  EXPECT_EQ(ids(10).size() + ids(11).size() + ids(12).size() + ids(13).size(), 50u);
  ASSERT_TRUE(advanceUntilWon(3));
  EXPECT_EQ(game->getGameState(), table::kStateWon);

  // The panel and the fanfare 0.7 s after the win, not before.
  h.advance(0.6);
  EXPECT_FALSE(shown(popup::kWinPanel));
  EXPECT_FALSE(played("sfx_game_win.mp3"));
  h.advance(0.15);
  EXPECT_TRUE(shown(popup::kWinPanel));
  EXPECT_TRUE(played("sfx_game_win.mp3"));

  // Three cards a turn, two wild cards at home, multi-use, no video.
  const WinPanelLabels& p = game->winPanel();
  EXPECT_EQ(text(p.gameScore), "450");
  EXPECT_EQ(text(p.multiplier), "1");
  EXPECT_EQ(text(p.moves), std::to_string(game->getMoves()));
  EXPECT_EQ(text(p.gameTime), game->clockShown());
  EXPECT_EQ(gc->getIntegerForKey("offlinePoints", 0), 450);
  EXPECT_EQ(gc->getIntegerForKey("totalWin", 0), 1);
  EXPECT_EQ(dump()["score"].GetInt(), 450);

  // The clock stopped at the win: the panel keeps the time of the last tick.
  const std::string atWin = game->clockShown();
  h.advance(3);
  EXPECT_EQ(game->clockShown(), atWin);
  EXPECT_EQ(text(p.gameTime), atWin);
}

TEST_F(EndOfGame, AutoFinishSendsATableauWildCardHomeGreyedAndStopsByItself) {
  // The king of clubs lies on its queen: nothing but the clubs' foundation takes it, so the
  // collection cannot finish the table.
  foundationsUpTo(13, 11);
  s.foundations[1].pop_back();
  pile(1, {id(1, 12), id(1, 13)});
  pile(2, {id(2, 13)});
  pile(5, {kWild0});
  start();
  h.advance(1.0);
  tapCard(id(2, 13));  // the king of spades home: the check that offers auto-finish follows
  h.advance(1.0);
  ASSERT_TRUE(autoFinishShown());
  ASSERT_TRUE(h.tapNamed("btnAutoCollect"));
  h.advance(5);
  Card* w = any(kWild0);
  EXPECT_EQ(w->getCurStack(), table::kHomeStack);
  EXPECT_EQ(w->getOpacity(), table::kSpentWildOpacity) << "sent home greyed";
  EXPECT_EQ(w->getCardNum(), 0) << "its identity is gone";
  EXPECT_EQ(ids(1), (std::vector<int>{id(1, 12), id(1, 13)}));
  EXPECT_FALSE(game->isAutoCollecting()) << "stopped by itself, the table handed back";
  EXPECT_NE(game->getGameState(), table::kStateWon);
  EXPECT_FALSE(game->isScheduled("AutoCollectCard"));
}

TEST_F(EndOfGame, AWinWithoutWildCardsShowsDashesAndStoresNothing) {
  gc->setIntegerForKey("offlinePoints", 70);
  gc->setIntegerForKey("totalWin", 2);
  nearlySolved();
  start(/*wildMode=*/1);
  tapCard(id(1, 12));
  h.advance(1.0);
  ASSERT_TRUE(h.tapNamed("btnAutoCollect"));
  ASSERT_TRUE(advanceUntilWon(4));
  h.advance(1);
  const WinPanelLabels& p = game->winPanel();
  EXPECT_EQ(text(p.gameScore), "-");
  EXPECT_EQ(text(p.multiplier), "-");
  EXPECT_EQ(text(p.rank), "-");
  EXPECT_EQ(text(p.totalScore), "70");
  EXPECT_EQ(gc->getIntegerForKey("offlinePoints", 0), 70);
  EXPECT_EQ(gc->getIntegerForKey("totalWin", 0), 2);
}

TEST_F(EndOfGame, TheRatePopupComesWithTheWinOnEveryFifthStartOnceAndNotAfterRating) {
  struct Case {
    const char* what;
    int starts;
    bool rated, askedThisStart, asks;
  } cases[] = {
      {"the fifth start", 5, false, false, true},
      {"the tenth start", 10, false, false, true},
      {"the fourth start", 4, false, false, false},
      {"the player has rated", 5, true, false, false},
      {"already asked on this start", 5, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s = TableSetup{};
    gc->setIntegerForKey("gameCounter", c.starts);
    gc->setBoolForKey("rate", c.rated);
    gc->setBoolForKey("showrate", c.askedThisStart);
    nearlySolved();
    start();
    tapCard(id(1, 12));
    h.advance(1.0);
    ASSERT_TRUE(h.tapNamed("btnAutoCollect"));
    ASSERT_TRUE(advanceUntilWon(4));
    h.advance(0.9);
    EXPECT_FALSE(game->popups().isRateVisible()) << "1 s after the win";
    h.advance(0.2);
    EXPECT_EQ(game->popups().isRateVisible(), c.asks);
    EXPECT_EQ(gc->getBoolForKey("showrate", false), c.asks || c.askedThisStart);
  }
}

// The hint table: the black 7s onto the red 8, the ace of hearts home; the stock is not empty.
struct HintTest : EndOfGame {
  void SetUp() override {
    EndOfGame::SetUp();
    pile(1, {id(3, 1)});
    pile(2, {id(1, 5)});
    pile(3, {id(1, 7)});
    pile(4, {id(2, 6)});
    pile(5, {id(1, 9), id(3, 8)}, 1);
    pile(6, {id(2, 7)});
    pile(7, {id(3, 12)});
  }
  // A touch on a card that cannot move; it ends like every touch.
  void touchTable() { tapCard(id(3, 12)); }
};

TEST_F(HintTest, TheButtonPlaysEveryHintInOrderForAbout0_9sEachThenTheStockHint) {
  start();
  h.advance(1.0);
  ASSERT_TRUE(h.tapNamed("btnHint"));
  const rapidjson::Document d = dump();
  const auto& hints = d["hints"];
  ASSERT_EQ(hints.Size(), 3u);
  const std::pair<int, const char*> want[] = {{id(1, 7), "card:33"}, {id(2, 7), "card:33"}, {id(3, 1), "foundation:1"}};
  for (rapidjson::SizeType i = 0; i < 3; ++i) {
    EXPECT_EQ(hints[i]["card"].GetInt(), want[i].first);
    EXPECT_STREQ(hints[i]["target"].GetString(), want[i].second);
  }
  ASSERT_EQ(game->hints().dummies.size(), 1u);
  Card* copy = game->hints().dummies.front();
  EXPECT_TRUE(copy->isCardOpen());
  EXPECT_EQ(copy->getCardNum(), 7);
  h.advance(0.85);
  ASSERT_EQ(game->hints().dummies.size(), 1u);
  EXPECT_EQ(copy->getPosition(), card(id(3, 8))->getPosition()) << "the copy covers the target";
  h.advance(1.75);  // 2.6 s: the third hint still plays
  EXPECT_EQ(game->hints().cursor, 3u);
  ASSERT_EQ(game->hints().dummies.size(), 1u);
  EXPECT_EQ(game->hints().dummies.front()->getCardNum(), 1);
  h.advance(0.2);  // 2.8 s: the stock hint, a face-down card off the stock
  ASSERT_EQ(game->hints().dummies.size(), 1u);
  EXPECT_FALSE(game->hints().dummies.front()->isCardOpen());
  EXPECT_EQ(game->hints().dummies.front()->getPosition(), game->geometry().stock);

  // A touch on the table ends the sequence.
  touchTable();
  EXPECT_TRUE(game->hints().dummies.empty());
}

TEST_F(HintTest, TheAutoHintBlinksTheFirstUsefulMove5sAfterTheLastTouch) {
  start();
  h.advance(1.0);
  touchTable();
  h.advance(4.9);
  EXPECT_FALSE(blinking(card(id(1, 7))));
  h.advance(0.2);
  EXPECT_TRUE(blinking(card(id(1, 7))));
  EXPECT_FALSE(blinking(card(id(2, 7)))) << "the first move only";
  touchTable();
  EXPECT_FALSE(blinking(card(id(1, 7)))) << "a touch stops it";

  // A new touch before 5 s starts the wait again.
  h.advance(3);
  touchTable();
  h.advance(3);
  EXPECT_FALSE(blinking(card(id(1, 7))));
  h.advance(2.1);
  EXPECT_TRUE(blinking(card(id(1, 7))));

  // A finger held down on the table holds the hint back.
  touchTable();
  h.advance(3);
  h.down(at(card(id(3, 12))));
  h.advance(2.5);
  EXPECT_FALSE(blinking(card(id(1, 7)))) << "5.5 s after the last touch ended, but a finger is down";
  h.up(at(card(id(3, 12))));

  // Silent with the option off.
  touchTable();
  isAutoHintEnable = false;
  h.advance(6);
  isAutoHintEnable = true;
  EXPECT_FALSE(blinking(card(id(1, 7))));
}

TEST_F(EndOfGame, ATableWithNoUsefulMoveLeftShowsLayer29OnceAGame) {
  // Seven tops that go nowhere, every other card face down under them but one in the stock.
  const int tops[] = {id(1, 5), id(2, 5), id(3, 5), id(4, 5), id(1, 9), id(2, 9), id(3, 9)};
  const int last = id(4, 9);
  std::vector<int> rest;
  for (int c = 0; c < 52; ++c)
    if (std::find(std::begin(tops), std::end(tops), c) == std::end(tops) && c != last) rest.push_back(c);
  size_t next = 0;
  for (int p = 1; p <= 7; ++p) {
    const size_t n = p <= 5 ? 6 : 7;
    std::vector<int> cards(rest.begin() + long(next), rest.begin() + long(next + n));
    next += n;
    cards.push_back(tops[p - 1]);
    pile(p, cards, int(n));
  }
  ASSERT_EQ(next, rest.size());
  s.stock = {last};
  start(/*wildMode=*/1, /*gameMode=*/1);
  h.advance(2);
  EXPECT_FALSE(shown(popup::kNoUsefulMoves)) << "the nine in the stock is a card still to see";
  ASSERT_TRUE(h.tapNamed("stock"));  // the nine of diamonds, nowhere to go
  h.advance(1.5);
  ASSERT_TRUE(shown(popup::kNoUsefulMoves));
  EXPECT_EQ(game->getGameState(), table::kStatePopup);
  ASSERT_TRUE(h.tapNamed("btnContinue"));
  h.advance(0.5);
  EXPECT_FALSE(shown(popup::kNoUsefulMoves));
  EXPECT_EQ(game->getGameState(), table::kStatePlay);
  ASSERT_TRUE(h.tapNamed("stock"));  // the waste turned back: still nothing, and no second popup
  h.advance(1.5);
  EXPECT_FALSE(shown(popup::kNoUsefulMoves));
}

}  // namespace
