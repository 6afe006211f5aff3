// The saved game on the game screen: Save, a new screen, Yes gives back the table exactly and
// undo goes on taking back the moves made before saving; No clears the record; a record that
// cannot be restored is never offered or built from; a save waits for the table to be still.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/nodes/label.h"
#include "engine/services/audio.h"
#include "engine/services/key_value_store.h"
#include "game/savedgame.h"
#include "tests/game/random_play.h"
#include "tests/game/saved_record_cases.h"

using engine::Vec2;
using random_play::Options;

namespace {

constexpr int kWild0 = 100, kWild1 = 101;

// The lines of `text` that mention `what` (the screen reports other things on stderr too).
int linesAbout(const std::string& text, const std::string& what) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(what) != std::string::npos;
  return n;
}

struct SavedGameTest : random_play::RandomPlay {
  // Presses Save; the record is written once the table is still.
  void save() {
    engine::AudioEngine::instance().clearPlayed();
    ASSERT_TRUE(h.tapNamed("btnSaveGame"));
    EXPECT_EQ(engine::AudioEngine::instance().played(), std::vector<std::string>{"sfx_btn_click.mp3"});
    h.advance(1.0);
    ASSERT_FALSE(gc->getBoolForKey("isGameReset", true)) << "nothing was saved";
  }
  // The next game screen, as a new game or the next start opens it.
  void reopen() {
    game->removeFromParent();
    game = screen.open(h);
    h.frame();
  }
  void yes() {
    ASSERT_TRUE(game->popups().isVisible(popup::kContinueSavedGame)) << "the saved game is not offered";
    ASSERT_TRUE(h.tapNamed("btnOldGameYes"));
    h.advance(1.05);
    ASSERT_EQ(game->getGameState(), table::kStatePlay);
  }
  std::string text(const char* name) {
    auto* label = dynamic_cast<engine::Label*>(h.findNamed(name));
    return label ? label->getString() : std::string("(no label ") + name + ")";
  }
  std::string stored(const std::string& key) { return gc->getStringForKey(key, "(missing)"); }
  // The record as its texts: positions compare as written ("%f").
  static savedgame::Entries texts(const GamePlay& g) { return savedgame::write(g.savedRecord()); }

  // Regular cards lying on a foundation carry its mark (a king 253, the others 254); elsewhere 255.
  void expectMarksOfTheirPlace() {
    for (int id = 0; id < 52; ++id) {
      const Card* c = card(id);
      const bool onFoundation = c->getCurStack() >= table::kFirstFoundation;
      const int want = !onFoundation ? 255 : c->getCardNum() == 13 ? table::kKingOnFoundationMark
                                                                     : table::kAceOnFoundationMark;
      EXPECT_EQ(c->getOpacity(), want) << "card " << id << " in stack " << c->getCurStack();
    }
  }
};

// --- the whole table, through play ---

struct SavedGameProperty : SavedGameTest, ::testing::WithParamInterface<Options> {
  void SetUp() override {
    SavedGameTest::SetUp();
    wildMode = GetParam().wildMode;
  }
};

TEST_P(SavedGameProperty, YesGivesBackTheTableAndUndoGoesOnFromIt) {
  const Options o = GetParam();
  const long seed = 301 + o.gameMode * 7 + o.wildMode * 3 + o.totalWild;
  rng = TableRandom(uint64_t(seed));
  deal(o.gameMode, o.wildMode, o.totalWild, seed, 50);
  gc->setBoolForKey("unlimitedwildcard", o.multiUse);
  h.advance(7.2);
  settle();
  const std::string dealt = random_play::snapshot(*game, true);
  std::vector<std::string> before = playRecorded(40);
  if (HasFailure()) return;
  ASSERT_GE(before.size(), 20u);

  const std::string played = random_play::snapshot(*game, true, false);
  const savedgame::Entries record = texts(*game);
  const std::string clock = text("clock"), moves = text("moves");
  const ClockTime clockTime = game->getClock();
  save();
  h.advance(3.0);  // the old screen's clock goes on; the record does not
  reopen();
  yes();

  const std::string restored = random_play::snapshot(*game, true, false);
  EXPECT_EQ(restored, played) << random_play::firstDifference(played, restored);
  EXPECT_EQ(texts(*game), record);
  expectMarksOfTheirPlace();
  EXPECT_EQ(text("clock"), clock);
  EXPECT_EQ(text("moves"), moves);
  EXPECT_EQ(game->getClock(), clockTime);
  EXPECT_FALSE(game->popups().isVisible(popup::kNewGameOptions)) << "nothing is left to deal";

  undoAll(before);
  if (HasFatalFailure()) return;
  const std::string undone = random_play::snapshot(*game, true);
  EXPECT_EQ(undone, dealt) << random_play::firstDifference(dealt, undone);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SavedGameProperty,
    ::testing::ValuesIn(random_play::kOptionSets),
    [](const auto& p) { return std::string(p.param.name); });

// --- laid-out tables ---

struct SavedLayout : SavedGameTest {
  TableSetup s;
  void pile(int p, std::vector<int> cards, int faceDown = 0) {
    s.piles[size_t(p - 1)] = std::move(cards);
    s.faceDown[size_t(p - 1)] = faceDown;
  }
  void foundation(int f, int type, int upTo) {
    for (int n = 1; n <= upTo; ++n) s.foundations[size_t(f - 1)].push_back(cardIdOf(type, n));
  }
  void start(int wildStock = 5, bool multiUse = true) {
    table(s);
    gc->setIntegerForKey("totalWildCard", wildStock);
    gc->setBoolForKey("unlimitedwildcard", multiUse);
  }
  Card* any(int cardId) const { return game->cardById(cardId); }
  void dragTo(int cardId, Vec2 to) { h.drag(at(any(cardId)), to); }
};

// The record keeps no regular card's mark: restored, an ace on a foundation must not read as a
// card that a tap sends to an empty foundation.
TEST_F(SavedLayout, RestoredCardsHaveTheMarksOfTheirPlace) {
  foundation(1, 1, 13);
  foundation(2, 2, 1);
  foundation(3, 3, 4);
  pile(1, {id(4, 13), id(2, 12)});
  start();
  save();
  reopen();
  yes();
  expectMarksOfTheirPlace();
  h.tap(at(card(id(2, 1))));
  h.advance(1.0);
  EXPECT_EQ(card(id(2, 1))->getCurStack(), 11) << "the ace left its foundation for an empty one";
  EXPECT_TRUE(game->stackList(13).empty());
}

TEST_F(SavedLayout, WildCardsComeBackWithTheirIdentitiesAndGreys) {
  pile(2, {id(3, 9)});
  pile(5, {id(4, 9)});
  start(5, /*multiUse=*/false);
  dragTo(kWild1, at(card(id(3, 9))));  // a black 8 on the red 9
  h.advance(1.0);
  ASSERT_TRUE(any(kWild1)->isAssigned());
  h.tap(at(any(kWild1)));  // twice: home again, spent
  h.advance(0.2);
  h.tap(at(any(kWild1)));
  h.advance(1.0);
  dragTo(kWild0, at(card(id(4, 9))));
  h.advance(1.0);
  ASSERT_EQ(any(kWild0)->getCurStack(), 5);
  ASSERT_EQ(any(kWild1)->getOpacity(), table::kSpentWildOpacity);
  save();
  EXPECT_NE(stored("WildCard_1").find("\"isset\":\"1\""), std::string::npos);
  EXPECT_NE(stored("WildCard_2").find("\"opacity\":\"180\""), std::string::npos);
  reopen();
  yes();

  Card* placed = any(kWild0);
  EXPECT_EQ(placed->getCurStack(), 5);
  EXPECT_TRUE(placed->isAssigned());
  EXPECT_EQ(placed->getCardNum(), 8);
  EXPECT_EQ(placed->getCardColor(), 0);
  EXPECT_TRUE(placed->getColorLabel()->isVisible());
  EXPECT_EQ(placed->getColorLabel()->getString(), "BLACK");
  EXPECT_EQ(placed->getOverlay()->getOpacity(), Card::kOverlayAssigned);
  Card* spent = any(kWild1);
  EXPECT_EQ(spent->getCurStack(), table::kHomeStack);
  EXPECT_FALSE(spent->isAssigned());
  EXPECT_EQ(spent->getOpacity(), table::kSpentWildOpacity);
  EXPECT_EQ(spent->getOverlay()->getOpacity(), Card::kOverlaySpent);
  dragTo(kWild1, at(card(id(3, 9))));  // a spent card cannot be picked up
  h.advance(1.0);
  EXPECT_EQ(spent->getCurStack(), table::kHomeStack);
  // Undo knows the last move gave the identity: the wild card goes home a joker.
  ASSERT_TRUE(h.tapNamed("btnUndo"));
  h.advance(1.0);
  EXPECT_EQ(placed->getCurStack(), table::kHomeStack);
  EXPECT_FALSE(placed->isAssigned());
}

TEST_F(SavedLayout, ADealWithoutWildCardsKeepsThemOutOfView) {
  deal(3, /*wildMode=*/1, 2);
  h.advance(7.2);
  save();
  EXPECT_NE(stored("WildCard_1"), "");
  EXPECT_NE(stored("WildCard_2"), "");
  reopen();
  yes();
  ASSERT_EQ(game->wildCards().size(), 2u);
  for (const Card* w : game->wildCards()) EXPECT_LT(w->getPositionY(), table::kParkedY);
  for (int k = 1; k <= 2; ++k) EXPECT_EQ(h.findNamed("home:" + std::to_string(k)), nullptr) << "home " << k << " shows";
  EXPECT_EQ(h.findNamed("wildCount"), nullptr) << "the stock of wild cards shows";
}

// The record's two shapes named by the rules, as the table writes them.
TEST_F(SavedLayout, TheRedQueenAndTheWildCardOnCard17AreWrittenAsGiven) {
  pile(3, {id(3, 12)});
  pile(6, {17, kWild0});
  start();
  Card* queen = card(id(3, 12));
  queen->setPosition(360, 540);
  queen->setLocalZOrder(4);
  ASSERT_TRUE(game->saveData());
  EXPECT_EQ(stored("Card_38"),
            R"({"color":"1","curstack":"3","isopen":"1","iswild":"0","num":"12","posx":"360.000000",)"
            R"("posy":"540.000000","previndex":"-1","type":"3","zorder":"4"})");
  EXPECT_EQ(stored("playcardstack_6"), R"({"size":"2","val_0":"17","val_1":"100"})");
  EXPECT_EQ(stored("isGameReset"), "isGameResetfalse");
}

// --- No ---

TEST_F(SavedLayout, NoClearsTheRecordAndPutsTheOptionsBackToTheirDefaults) {
  deal(/*gameMode=*/1, /*wildMode=*/3, /*totalWild=*/1);
  gc->setIntegerForKey("CurTheme", 5);
  gc->setIntegerForKey("CurCardTheme", 7);
  gc->setIntegerForKey("CardFront", 2);
  gc->setBoolForKey("isAutoHintEnable", false);
  h.advance(7.2);
  save();
  reopen();
  ASSERT_TRUE(h.tapNamed("btnOldGameNo"));
  EXPECT_FALSE(game->popups().isVisible(popup::kContinueSavedGame));
  for (const auto& [key, want] : std::vector<std::pair<std::string, std::string>>{
           {"CurTheme", "1"}, {"CurCardTheme", "1"}, {"CardFront", "4"}, {"isAutoHintEnable", "isAutoHintEnabletrue"},
           {"GameMode", "3"}, {"WildCardMode", "2"}, {"TotalWildCard_", "2"}, {"isGameReset", "isGameResettrue"},
           {"Moves", "0"}, {"Card_1", ""}, {"WildCard_1", ""}, {"maincardstack", ""}, {"UndoCardList", ""}})
    EXPECT_EQ(stored(key), want) << key;
  EXPECT_EQ(game->popups()[popup::kNewGameOptions]->getPositionX(), 0);
  EXPECT_EQ(game->popups()[popup::kSignIn]->getPositionX(), 0);
  EXPECT_TRUE(screen.pressStart(h));
  EXPECT_TRUE(game->isDealt());
  reopen();
  EXPECT_FALSE(game->popups().isVisible(popup::kContinueSavedGame));
}

// --- records that cannot be restored ---

struct RefusedRecord : SavedGameTest, ::testing::WithParamInterface<saved_cases::Breakage> {};

// Written whole and then broken: not offered, cleared, one line on stderr, the new-game options
// on screen, and no card built.
TEST_P(RefusedRecord, IsNotOfferedButClearedAndTheOptionsShow) {
  const savedgame::Record r = saved_cases::sampleRecord();
  savedgame::Entries e = savedgame::write(r);
  GetParam().apply(e, r);
  ASSERT_TRUE(gc->setStoredTexts(e));
  gc->setBoolForKey("isGameReset", false);
  gc->getExtras();  // made once a process, with a line of its own on stderr
  ::testing::internal::CaptureStderr();
  game = screen.open(h);
  h.frame();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(GetParam().fault), std::string::npos) << err;
  EXPECT_EQ(linesAbout(err, "saved game"), 1) << err;
  EXPECT_FALSE(game->popups().isVisible(popup::kContinueSavedGame));
  EXPECT_TRUE(gc->getBoolForKey("isGameReset", false));
  EXPECT_EQ(stored("Card_2"), "");
  // The settings the record shares are the player's: a refusal leaves them.
  for (const char* key : {"GameMode", "CurTheme", "CurCardTheme", "CardFront", "WildCardHint", "isAutoHintEnable",
                          "WildCardMode", "TotalWildCard_"}) {
    const std::string* before = saved_cases::find(e, key);
    EXPECT_EQ(gc->getStore()->find(key), before ? std::optional<std::string>(*before) : std::nullopt) << key;
  }
  EXPECT_FALSE(game->isDealt());
  EXPECT_TRUE(game->popups().isOnScreen(popup::kNewGameOptions));
  EXPECT_TRUE(screen.pressStart(h));
  EXPECT_TRUE(game->isDealt());
}

INSTANTIATE_TEST_SUITE_P(Screen, RefusedRecord, ::testing::ValuesIn(saved_cases::breakages()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SavedLayout, ARecordBrokenAfterTheOfferIsRefusedAtYes) {
  pile(1, {id(1, 13)});
  start();
  save();
  reopen();
  ASSERT_TRUE(game->popups().isVisible(popup::kContinueSavedGame));
  gc->setStringForKey("playcardstack_1", "{\"size\":\"1\"");
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(h.tapNamed("btnOldGameYes"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\"playcardstack_1\" is not a JSON object"), std::string::npos) << err;
  EXPECT_EQ(linesAbout(err, "saved game"), 1) << err;
  EXPECT_FALSE(game->isDealt()) << "a half-built table";
  EXPECT_FALSE(game->popups().isVisible(popup::kContinueSavedGame));
  EXPECT_TRUE(game->popups().isOnScreen(popup::kNewGameOptions));
  EXPECT_TRUE(gc->getBoolForKey("isGameReset", false));
  EXPECT_TRUE(screen.pressStart(h));
  EXPECT_TRUE(game->isDealt());
}

// A history that the reader takes (every entry names a card and a stack) but that no game made:
// undo drops it where it does not fit the table, never crashes, and leaves every card in one
// stack.
TEST_F(SavedGameTest, AnUndoHistoryNoGameMadeIsDroppedWithoutHarm) {
  gc->setIntegerForKey("totalWildCard", 5);
  std::vector<int> stacks = {133};
  for (int s = 1; s <= 13; ++s) stacks.push_back(s);
  for (int seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TableRandom pick{uint64_t(seed)};
    savedgame::Record r = saved_cases::sampleRecord();
    for (int i = 0; i < 30; ++i) {
      // Mostly regular cards: taking back a wild card sent home drops the history at once.
      const int n = int(pick.below(60));
      const int card = n < 52 ? n : n < 56 ? kWild0 : kWild1;
      const int turned = int(pick.below(3)) == 0 ? int(pick.below(52)) : UndoHistory::kNothing;
      r.undo.append(card, stacks[pick.below(uint32_t(stacks.size()))], stacks[pick.below(uint32_t(stacks.size()))],
                    turned, card >= kWild0 ? int(pick.below(2)) : 0);
    }
    ASSERT_TRUE(gc->setStoredTexts(savedgame::write(r)));
    if (game) game->removeFromParent();
    game = screen.open(h);
    h.frame();
    yes();
    if (HasFatalFailure()) return;
    int press = 0;
    for (; press < 40 && !game->savedRecord().undo.empty(); ++press) {
      if (game->popups().isVisible(popup::kWildUndoError)) {
        ASSERT_TRUE(h.tapNamed("btnErrorOk"));
      }
      h.tapNamed("btnUndo");
      h.advance(1.0);
    }
    EXPECT_LT(press, 40) << "the history was neither taken back nor dropped";
    const savedgame::Entries after = savedgame::write(game->savedRecord());
    const savedgame::ReadResult back = savedgame::read(saved_cases::lookupOf(after));
    EXPECT_TRUE(back.record) << back.fault;
  }
}

// --- the save button ---

// A drag of a middle rank leaves input open while the card under it is still to be turned up:
// a save at once waits for it, so the record is not of a pile with a face-down top.
TEST_F(SavedLayout, ASaveWaitsForTheTableToBeStill) {
  pile(2, {id(2, 10)});
  pile(4, {id(1, 5), id(3, 9)}, 1);
  start();
  dragTo(id(3, 9), at(card(id(2, 10))) - Vec2{0, 35});
  ASSERT_EQ(card(id(3, 9))->getCurStack(), 2);
  ASSERT_FALSE(card(id(1, 5))->isCardOpen());
  ASSERT_TRUE(h.tapNamed("btnSaveGame"));
  EXPECT_TRUE(gc->getBoolForKey("isGameReset", true)) << "saved before the table was still";
  h.advance(1.0);
  ASSERT_FALSE(gc->getBoolForKey("isGameReset", true));
  const savedgame::ReadResult saved = savedgame::read([this](const std::string& k) { return gc->getStore()->find(k); });
  ASSERT_TRUE(saved.record) << saved.fault;
  EXPECT_EQ(saved.record->cards[size_t(id(1, 5))].isopen, 1);
  EXPECT_EQ(saved.record->undo.UndoTurnedUp, std::vector<int>{id(1, 5)});
}

// The player sees that the game was saved, or that it could not be (no store to write to).
TEST_F(SavedLayout, ASaveSaysWhetherTheGameWasSaved) {
  pile(1, {id(1, 9)});
  start();
  save();
  EXPECT_EQ(text("saveNotice"), "Game Saved");
  h.advance(table::kSaveNoticeTime + table::kSaveNoticeFade + 0.1);
  EXPECT_EQ(h.findNamed("saveNotice"), nullptr) << "it goes again";
  engine::KeyValueStore* store = gc->getStore();
  gc->setStore(nullptr);
  ASSERT_TRUE(h.tapNamed("btnSaveGame"));
  h.frame();
  gc->setStore(store);
  EXPECT_EQ(text("saveNotice"), "The game could not be saved");
}

// Input blocked (a deal or a move under way), a popup in charge, a won game: nothing to save.
TEST_F(SavedLayout, TheSaveButtonDoesNothingOutsidePlay) {
  pile(1, {id(1, 9)});
  start();
  for (const int state : {table::kStateBlocked, table::kStatePopup, table::kStateWon}) {
    SCOPED_TRACE("game state " + std::to_string(state));
    game->setGameState(state);
    engine::AudioEngine::instance().clearPlayed();
    ASSERT_TRUE(h.tapNamed("btnSaveGame"));
    h.advance(1.0);
    EXPECT_TRUE(engine::AudioEngine::instance().played().empty());
    EXPECT_TRUE(gc->getBoolForKey("isGameReset", true));
  }
  game->setGameState(table::kStatePlay);
  save();
}

// The restored table is met like a dealt one: the messages not seen yet are asked for, and the
// automatic hint comes 5 s on.
TEST_F(SavedLayout, YesAsksForTheMessagesAndSchedulesTheAutomaticHint) {
  pile(1, {id(1, 9)});
  start();
  save();
  reopen();
  EXPECT_FALSE(game->notifications().automatic);
  EXPECT_FALSE(game->isScheduled("autoHint"));
  yes();
  EXPECT_TRUE(game->notifications().automatic) << "the unseen messages were not asked for";
  EXPECT_TRUE(game->isScheduled("autoHint"));
  h.advance(table::kAutoHintDelay);
  EXPECT_FALSE(game->isScheduled("autoHint")) << "it runs once";
}

TEST_F(SavedLayout, TheSaveButtonDoesNothingWhileTheWildCardPanelWaits) {
  pile(1, {id(1, 9)});
  start();
  dragTo(kWild1, game->geometry().pile(4));
  ASSERT_TRUE(game->popups().isVisible(popup::kWildCardPanel));
  engine::AudioEngine::instance().clearPlayed();
  ASSERT_TRUE(h.tapNamed("btnSaveGame"));
  h.advance(1.0);
  EXPECT_TRUE(engine::AudioEngine::instance().played().empty());
  EXPECT_TRUE(gc->getBoolForKey("isGameReset", true));
}

}  // namespace
