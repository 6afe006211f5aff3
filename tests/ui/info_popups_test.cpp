// The information and closing popups: the first-run sequence, the how-to-play text shared by
// the screens of one run, the rate popup's once-a-start rule, the quit confirmation that blocks
// every other handler and the window's close that asks it.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/nodes/menu.h"
#include "engine/nodes/rich_text.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "tests/ui/choices_fixture.h"

namespace {

using engine::Application;

struct InfoPopupsTest : ChoicesFixture {
  // The text outlives the screens, so it is cleared here or the next test would inherit it. The
  // base goes first because it removes the screen, and a screen that goes hands the text back.
  void TearDown() override {
    ChoicesFixture::TearDown();
    gc->clearHowToPlayText();
  }
  engine::Node* howToPlayText() { return gc->howToPlayText(); }
};

TEST_F(InfoPopupsTest, TheFirstRunGoesFromHowToPlayThroughTheTutorialToTheOptionsOnce) {
  open({.firstRun = true});
  EXPECT_TRUE(popups().isOnScreen(popup::kHowToPlay));
  EXPECT_EQ(x(popup::kNewGameOptions), 5 * W());
  EXPECT_EQ(x(popup::kSignIn), 5 * W());
  // False here means that the button could not be tapped at all, unlike a tap that lands and is
  // ignored.
  EXPECT_FALSE(screen.pressStart(h)) << "the options wait out of sight";

  ASSERT_TRUE(h.tapNamed("btnAboutClose"));
  EXPECT_FALSE(gc->getBoolForKey("isFirst", true));
  EXPECT_EQ(x(popup::kHowToPlay), 10 * W());
  ASSERT_TRUE(popups().isOnScreen(popup::kTutorial));
  EXPECT_EQ(game->tutorialState().picture->getTextureName(), "tuto_1.png");
  EXPECT_EQ(x(popup::kNewGameOptions), 5 * W()) << "still waiting";

  ASSERT_TRUE(h.tapNamed("btnTutoNext"));
  EXPECT_EQ(game->tutorialState().picture->getTextureName(), "tuto_2.png");
  EXPECT_TRUE(visible(popup::kTutorial));

  ASSERT_TRUE(h.tapNamed("btnTutoNext"));
  EXPECT_FALSE(visible(popup::kTutorial));
  EXPECT_EQ(game->tutorialState().page, 1);
  EXPECT_EQ(game->tutorialState().picture->getTextureName(), "tuto_1.png");
  EXPECT_TRUE(popups().isOnScreen(popup::kNewGameOptions));
  EXPECT_EQ(x(popup::kSignIn), 0);
  // One click for closing how to play and two for the tutorial's pages; the attempt on the hidden
  // start button adds none.
  EXPECT_EQ(heard(), (std::vector<std::string>{"sfx_btn_click.mp3", "sfx_btn_click.mp3", "sfx_btn_click.mp3"}));

  // The next screen of this installation opens on the options.
  game->removeFromParent();
  h.frame();
  // Built directly and not through open(), so the screen starts from what the first one stored,
  // above all isFirst being false.
  game = h.scene()->addChild(std::make_unique<GamePlay>(0));
  EXPECT_FALSE(popups().isOnScreen(popup::kHowToPlay));
  EXPECT_TRUE(popups().isOnScreen(popup::kNewGameOptions));
}

TEST_F(InfoPopupsTest, HowToPlayFromTheSettingsLaterGoesBackToThem) {
  openAndDeal();
  ASSERT_TRUE(h.tapNamed("btnSetting"));
  // The handler is called without a tap and with no sender. On a later run the page returns to the
  // settings, where the first run would go on to the tutorial.
  game->btnHowtoPlayCallback(nullptr);
  ASSERT_TRUE(popups().isOnScreen(popup::kHowToPlay));
  ASSERT_TRUE(h.tapNamed("btnAboutClose"));
  EXPECT_TRUE(popups().isOnScreen(popup::kSettings));
  EXPECT_FALSE(visible(popup::kTutorial));
  EXPECT_EQ(x(popup::kHowToPlay), 10 * W());
}

TEST_F(InfoPopupsTest, TheHowToPlayTextIsBuiltOnceAndEachScreenBorrowsIt) {
  testing_support::ScopedScene factory{4, [](int arg) { return GamePlay::scene(arg); }};
  open();
  engine::Node* text = howToPlayText();
  ASSERT_TRUE(text);
  auto* rich = dynamic_cast<engine::RichText*>(text);
  ASSERT_TRUE(rich);
  // Its sections in order, each heading bold.
  std::vector<std::string> headings;
  // A heading is told from other bold text by its size, 32 or more. The texts are compared
  // exactly, including the space that ends the last one.
  for (const auto& e : rich->getElements())
    if (e.bold && e.size >= 32) headings.push_back(e.text);
  EXPECT_EQ(headings, (std::vector<std::string>{"Quindle", "How to Play", "Rankings", "Traditional (Klondike) Solitaire "}));
  const size_t elements = rich->getElements().size();

  // A new game: the game menu hands the text over to the fresh screen.
  screen.pressStart(h);
  h.advance(7.1);
  ASSERT_TRUE(h.tapNamed("btnGame"));
  ASSERT_TRUE(h.tapNamed("btnNewGame"));
  h.advance(0.2);
  game = GamePlay::gamePlayObject;
  EXPECT_EQ(howToPlayText(), text) << "the same text, not a new one";
  // An unchanged count shows that the second screen did not add the sections to the borrowed text
  // again.
  EXPECT_EQ(rich->getElements().size(), elements);
  // It lies in the new screen's page, inside its scroll view.
  bool inPage = false;
  // Climbs from the text to the root and remembers whether the new screen's page was on the way.
  // The same pointer alone would not prove that the text had moved to this page.
  for (const engine::Node* n = text; n; n = n->getParent()) inPage = inPage || n == popups()[popup::kHowToPlay];
  EXPECT_TRUE(inPage);
  // Two steps up, because the text lies in the scroll view's inner container and not directly in
  // the view.
  auto* list = dynamic_cast<engine::ScrollView*>(text->getParent()->getParent());
  ASSERT_TRUE(list);
  EXPECT_GE(list->getInnerContainerSize().height, text->getContentSize().height) << "the whole text scrolls into view";
  EXPECT_GT(text->getContentSize().height, list->getViewSize().height) << "it is longer than the page";
  EXPECT_LE(text->getContentSize().width, list->getViewSize().width);

  // A screen that goes another way (rebuilt after a sign-in) hands it back too.
  game = nullptr;
  h.runEmptyScene();
  h.frame();
  ASSERT_EQ(howToPlayText(), text);
  game = h.scene()->addChild(std::make_unique<GamePlay>(0));
  EXPECT_EQ(howToPlayText(), text);
}

TEST_F(InfoPopupsTest, TheRatePopupComesFromAWinAtMostOnceAStartAndNeverAfterYes) {
  // Three stored values decide: gameCounter must fit (10 does), `rate` must be false, as Yes sets
  // it for good, and `showrate` must be false, as the first showing of a start sets it.
  gc->setIntegerForKey("gameCounter", 10);
  gc->setBoolForKey("rate", false);
  gc->setBoolForKey("showrate", false);  // as every start stores it
  struct Win {
    const char* what;
    bool shows;
  } wins[] = {{"the first win of this start", true}, {"the next win of the same start", false}};
  for (const Win& w : wins) {
    SCOPED_TRACE(w.what);
    // A new screen is dealt for the second win but `showrate` is left alone, so both wins belong
    // to the same start.
    openAndDeal();
    game->onShowGameWinMethod();
    // 0.9 s and then 0.2 s more put the checks on either side of the one-second wait, at 0.9 and
    // 1.1.
    h.advance(0.9);
    EXPECT_FALSE(popups().isRateVisible()) << "it waits a second";
    h.advance(0.2);
    EXPECT_EQ(popups().isRateVisible(), w.shows);
    EXPECT_TRUE(gc->getBoolForKey("showrate", false));
  }
  // Yes: the store page, and never again, also at a later start.
  openAndDeal();
  gc->setBoolForKey("showrate", false);
  game->onShowGameWinMethod();
  h.advance(1.1);
  ASSERT_TRUE(popups().isRateVisible());
  heard();
  ASSERT_TRUE(h.tapNamed("btnRateYes"));
  EXPECT_FALSE(popups().isRateVisible());
  EXPECT_TRUE(gc->getBoolForKey("rate", false));
  EXPECT_EQ(heard(), click());
  openAndDeal();
  // Putting `showrate` back plays the part of a new start. With that flag cleared, the stored Yes
  // is what keeps the popup away.
  gc->setBoolForKey("showrate", false);
  game->onShowGameWinMethod();
  h.advance(1.1);
  EXPECT_FALSE(popups().isRateVisible());
}

TEST_F(InfoPopupsTest, TheRatePopupWaitsForEveryFifthStart) {
  // 4 and 6 lie on either side of five and 9 just before ten. 0 divides by five as well, yet it
  // must not bring the popup.
  for (int starts : {0, 4, 6, 9}) {
    SCOPED_TRACE(starts);
    gc->setIntegerForKey("gameCounter", starts);
    gc->setBoolForKey("showrate", false);
    openAndDeal();
    game->onShowGameWinMethod();
    h.advance(1.1);
    EXPECT_FALSE(popups().isRateVisible());
    // A win that shows nothing must not use up the one showing of this start, so the flag stays
    // false.
    EXPECT_FALSE(gc->getBoolForKey("showrate", false));
  }
}

// Everything a handler could change, as one text.
std::string fingerprint(ChoicesFixture& f) {
  GamePlay* g = f.game;
  std::string s = g->dumpScreen();
  for (int v : {GameMode, WildCardMode, TotalWildCard, CurTheme, CurCardTheme, CardFront, int(isAutoHintEnable),
                int(f.gc->isSFXEnabled()), g->getGameState(), int(g->isDealt()), g->tutorialState().page,
                int(f.sentBodies().size()), f.gc->getIntegerForKey("totalPlayed", 0)})
    s += " " + std::to_string(v);
  for (const auto* c : {&g->settings().background, &g->settings().cardBack, &g->settings().cardFace})
    s += " " + std::to_string(c->pending);
  return s;
}

TEST_F(InfoPopupsTest, WhileTheQuitConfirmationOrTheRatePopupShowsNoOtherHandlerActs) {
  using H = GamePlay::Handler;
  // The list is kept by hand, so a new handler is covered only once it is added. The answers of
  // the two popups themselves are left to the next test.
  const H handlers[] = {
      &GamePlay::btnNewGameCallback, &GamePlay::btnResumeCallback, &GamePlay::btnStartGameCallback,
      &GamePlay::btnStart3CardCallback, &GamePlay::btnStartWildCardCallback, &GamePlay::btnStart2WildCardCallback,
      &GamePlay::btnStartNormalWildCardCallback, &GamePlay::btnStartMultiWCCallback,
      &GamePlay::btnSettingCloseCallback, &GamePlay::btnSettingShopCallBack, &GamePlay::btnSoundCallback,
      &GamePlay::btnSettingCardFrontCallback, &GamePlay::btnSettingCardBackCallback,
      &GamePlay::btnSettingBackThemeCallback, &GamePlay::btnSettingAutoHintCallback, &GamePlay::btnHowtoPlayCallback,
      &GamePlay::btnTutoViewCallback, &GamePlay::btnAboutusCallback, &GamePlay::btnNotificationCallback,
      &GamePlay::btnShareCallback, &GamePlay::btnThemeSelectCallback, &GamePlay::btnThemeCancelCallback,
      &GamePlay::btnThemeConfirmCallback, &GamePlay::btnCardThemeSelectCallback, &GamePlay::btnCardThemeCancelCallback,
      &GamePlay::btnCardThemeConfirmCallback, &GamePlay::btnCardFrontSelectCallback,
      &GamePlay::btnCardFrontCancelCallback, &GamePlay::btnCardFrontConfirmCallback, &GamePlay::btnAboutCloseCallback,
  };
  for (bool quit : {true, false}) {
    SCOPED_TRACE(quit ? "the quit confirmation" : "the rate popup");
    open();
    // Every screen a handler could act on is up: the options, the settings and each chooser.
    popups().show(popup::kSettings);
    for (int id : {popup::kBackgroundChooser, popup::kCardBackChooser, popup::kCardFaceChooser}) popups().show(id);
    popups().park(popup::kHowToPlay, 0);
    if (quit)
      popups().show(popup::kQuitConfirmation);
    else
      popups().ratePopup->setVisible(true);
    // A picture as the sender of the select handlers.
    engine::MenuItem* picture = game->settings().background.pictures[4];
    // Taken once, after everything is up, and compared after every call. A change therefore stays
    // in all later comparisons too, and the first handler reported is the one to look at.
    const std::string before = fingerprint(*this);
    for (size_t i = 0; i < std::size(handlers); ++i) {
      GamePlay* g = game;
      const H handler = handlers[i];
      (g->*handler)(picture);
      h.frame();
      EXPECT_EQ(fingerprint(*this), before) << "handler " << i;
      EXPECT_TRUE(heard().empty()) << "handler " << i;
    }
    // The new-game tests let time pass before they look for the fresh screen, so the same chance
    // is given here before the screen is compared.
    h.advance(0.2);
    EXPECT_EQ(GamePlay::gamePlayObject, game) << "no new game";
  }
}

TEST_F(InfoPopupsTest, TheQuitConfirmationAndTheRatePopupAnswerTheirOwnButtons) {
  openAndDeal();
  popups().ratePopup->setVisible(true);
  ASSERT_TRUE(h.tapNamed("btnRateNo"));
  EXPECT_FALSE(popups().isRateVisible());
  // No leaves `rate` false, so it does not rule out the question at a later start as Yes does.
  EXPECT_FALSE(gc->getBoolForKey("rate", false));
  EXPECT_EQ(heard(), click());

  back();
  ASSERT_TRUE(visible(popup::kQuitConfirmation));
  ASSERT_TRUE(h.tapNamed("btnNo"));
  EXPECT_FALSE(visible(popup::kQuitConfirmation));
  EXPECT_EQ(heard(), click());

  bool ended = false;
  Application::instance().setEndHandler([&] { ended = true; });
  back();
  ASSERT_TRUE(h.tapNamed("btnYes"));
  EXPECT_TRUE(ended);
  EXPECT_EQ(heard(), click());
  Application::instance().setEndHandler(nullptr);
}

TEST_F(InfoPopupsTest, ClosingTheWindowAsksTheQuitConfirmationFirst) {
  openAndDeal();
  // True means that the screen has held the window and put up its question instead; the director
  // must still be running afterwards. A second request while the question is up is let through.
  EXPECT_TRUE(Application::instance().takeCloseRequest()) << "the screen takes the request";
  EXPECT_TRUE(visible(popup::kQuitConfirmation));
  EXPECT_FALSE(h.director().isEnded());
  EXPECT_FALSE(Application::instance().takeCloseRequest()) << "asked again, the window may close";
  // Without a game screen nothing holds the window.
  game->removeFromParent();
  game = nullptr;
  h.frame();
  EXPECT_FALSE(Application::instance().takeCloseRequest());
}

}  // namespace
