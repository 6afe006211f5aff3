// The back key walks its table in order and acts on the first open thing; parked pages count as
// visible, so the pages of about and how to play are judged by their x; with nothing open it
// asks whether to quit; a key typed into an edit box is not the back key.
#include "engine/nodes/edit_box.h"
#include "tests/ui/screen_fixture.h"

using namespace engine;

namespace {

struct BackKey : ScreenFixture {};

TEST_F(BackKey, WithNothingOpenItAsksToQuitAndASecondPressCloses) {
  openAndDeal();
  back();
  EXPECT_TRUE(visible(popup::kQuitConfirmation));
  EXPECT_TRUE(heard().empty()) << "asking makes no sound";
  back();
  EXPECT_FALSE(visible(popup::kQuitConfirmation));
  EXPECT_EQ(heard(), click());
  back(KeyCode::Backspace);
  EXPECT_TRUE(visible(popup::kQuitConfirmation)) << "backspace is the back key too";
}

TEST_F(BackKey, OtherKeysDoNothing) {
  openAndDeal();
  for (KeyCode k : {KeyCode::Enter, KeyCode::Space, KeyCode::Left, KeyCode::Unknown}) back(k);
  EXPECT_FALSE(visible(popup::kQuitConfirmation));
}

// Everything the table names is open at once; each press closes exactly the first of them
// that is still open, with one click.
TEST_F(BackKey, ItWalksItsTableInOrder) {
  openAndDeal();
  struct Entry {
    const char* what;
    std::function<void()> open;
    std::function<bool()> isOpen;
  };
  auto layer = [this](int id) {
    return Entry{nullptr, [this, id] { popups().show(id); }, [this, id] { return visible(id); }};
  };
  std::vector<Entry> table = {
      layer(popup::kCardFaceChooser), layer(popup::kLeaderboardBonus), layer(popup::kDailyBonus),
      layer(popup::kLevelBonus),      layer(popup::kWeeklyBonus),      layer(popup::kAchievements),
      {nullptr, [this] { game->showConnectionError(); }, [this] { return popups().isConnectionErrorVisible(); }},
      layer(popup::kShop),            layer(popup::kCardBackChooser),  layer(popup::kWildUndoError),
      layer(popup::kTutorial),        layer(popup::kBackgroundChooser),
      {nullptr, [this] { popups().park(popup::kAbout, 0); }, [this] { return popups().isOnScreen(popup::kAbout); }},
      layer(popup::kHighScores),      layer(popup::kSettings),         layer(popup::kNewGamePanel),
  };
  for (Entry& e : table) e.open();
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE("press " + std::to_string(i + 1));
    heard();
    back();
    EXPECT_EQ(heard(), click());
    for (size_t j = 0; j < table.size(); ++j) EXPECT_EQ(table[j].isOpen(), j > i) << "entry " << j + 1;
  }
  EXPECT_FALSE(visible(popup::kQuitConfirmation));
  // The quit confirmation and the rate popup come last; they answer even though they block.
  popups().show(popup::kQuitConfirmation);
  popups().ratePopup->setVisible(true);
  back();
  EXPECT_FALSE(visible(popup::kQuitConfirmation));
  EXPECT_TRUE(popups().isRateVisible());
  back();
  EXPECT_FALSE(popups().isRateVisible());
  EXPECT_EQ(heard(), (std::vector<std::string>{"sfx_btn_click.mp3", "sfx_btn_click.mp3"}));
  back();
  EXPECT_TRUE(visible(popup::kQuitConfirmation));
}

TEST_F(BackKey, OnTheTutorialItEndsTheWholeTutorialAtOnce) {
  openAndDeal();
  popups().show(popup::kTutorial);
  back();
  EXPECT_FALSE(visible(popup::kTutorial));
  EXPECT_EQ(game->tutorialState().page, 1);
}

TEST_F(BackKey, ParkedPagesAreVisibleButOnlyOneOnScreenIsClosed) {
  openAndDeal();
  ASSERT_TRUE(visible(popup::kAbout) && visible(popup::kHowToPlay));
  ASSERT_EQ(x(popup::kAbout), 10 * W());
  back();
  EXPECT_TRUE(visible(popup::kQuitConfirmation)) << "parked pages are not open";
  back();
  // How to play opened from the settings: the settings are parked aside meanwhile.
  popups().show(popup::kSettings);
  popups().park(popup::kSettings, -2);
  popups().park(popup::kHowToPlay, 0);
  heard();
  back();
  EXPECT_EQ(heard(), click());
  EXPECT_EQ(x(popup::kHowToPlay), 10 * W());
  EXPECT_TRUE(visible(popup::kHowToPlay));
  EXPECT_EQ(x(popup::kSettings), 0) << "back to the settings";
  EXPECT_TRUE(visible(popup::kSettings));
  back();
  EXPECT_FALSE(visible(popup::kSettings));
}

TEST_F(BackKey, OnTheFirstRunHowToPlayLeadsToTheTutorial) {
  open({.firstRun = true});
  back();
  EXPECT_EQ(x(popup::kHowToPlay), 10 * W());
  EXPECT_TRUE(visible(popup::kTutorial));
  EXPECT_FALSE(gc->getBoolForKey("isFirst", true));
  back();
  EXPECT_FALSE(visible(popup::kTutorial));
  EXPECT_EQ(x(popup::kNewGameOptions), 0) << "the first run is over: the options come back";
}

// Typing a nickname: Backspace deletes a letter and Escape puts the keyboard away; neither is the
// back key. The next Escape is.
TEST_F(BackKey, AKeyTakenByAnEditBoxIsNotTheBackKey) {
  openAndDeal();
  Layer* layer = popups()[popup::kHighScores];
  popups().show(popup::kHighScores);
  auto* field = layer->addChild(EditBox::create({300, 50}));
  field->setPosition(game->screenPoint(-150, 300));
  h.tap(game->screenPoint(0, 325));
  ASSERT_TRUE(field->isEditing());
  h.director().getEventDispatcher().queueText("Ada");
  h.frame();
  back(KeyCode::Backspace);
  EXPECT_EQ(field->getText(), "Ad");
  EXPECT_TRUE(visible(popup::kHighScores));
  EXPECT_TRUE(field->isEditing());
  back(KeyCode::Escape);
  EXPECT_FALSE(field->isEditing());
  EXPECT_TRUE(visible(popup::kHighScores)) << "the first back only put the keyboard away";
  back(KeyCode::Escape);
  EXPECT_FALSE(visible(popup::kHighScores));
}

}  // namespace

// Enter answers a popup that asks one thing, as its button would; under the quit confirmation
// it answers nothing, so a stray Enter can neither start a game nor quit.
TEST_F(BackKey, EnterPressesTheOptionsStartButNothingUnderTheQuitConfirmation) {
  open();
  ASSERT_TRUE(game->popups().isOnScreen(popup::kNewGameOptions));
  back();  // nothing the back key closes is open: it asks to quit
  ASSERT_TRUE(visible(popup::kQuitConfirmation));
  back(KeyCode::Enter);
  h.advance(1.0);
  EXPECT_TRUE(visible(popup::kQuitConfirmation));
  EXPECT_TRUE(game->popups().isOnScreen(popup::kNewGameOptions)) << "Enter started a game under the question";
  back();
  ASSERT_FALSE(visible(popup::kQuitConfirmation));
  back(KeyCode::Enter);
  h.advance(7.1);
  EXPECT_FALSE(game->popups().isVisible(popup::kNewGameOptions));
  EXPECT_EQ(game->getGameState(), table::kStatePlay) << "Enter on the options deals as Start does";
}
