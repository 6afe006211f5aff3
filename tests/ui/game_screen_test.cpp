// The game screen as a player meets it: what its construction shows (first run, a saved game,
// the sign-in choice, an outdated build), the way from there to the table, the HUD along the
// bottom and its guards, the connection-error popup and the loading animation, a new game from
// the game menu, and quitting.
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "engine/services/application.h"
#include "game/card.h"
#include "game/table_constants.h"
#include "tests/game/saved_record_cases.h"
#include "tests/ui/screen_fixture.h"

using namespace engine;
using testing_support::ScreenOptions;

namespace {

struct GameScreenTest : ScreenFixture {
  // Reads through `game` at each call, so after a test points `game` at another screen this
  // answers for the new one.
  bool dealt() { return game->isDealt(); }
};

TEST_F(GameScreenTest, ALaterRunOpensOnTheOptionsWithNothingDealt) {
  open();
  // The list is compared whole, so an extra layer fails as surely as a missing one. Visible is not
  // the same as on screen: parked pages stay visible, which is why places are checked by x as
  // well.
  EXPECT_EQ(visibleLayers(), (std::vector<int>{0, 9, 15, 16}));
  EXPECT_EQ(x(popup::kNewGameOptions), 0);
  EXPECT_FALSE(dealt());
  EXPECT_EQ(game->getGameState(), table::kStateBlocked);
  // Ten seconds is longer than the 7.1 the other tests allow for a deal, so a deal that started by
  // itself would have shown by now.
  h.advance(10);
  EXPECT_FALSE(dealt()) << "no deal before the start button";
  EXPECT_TRUE(game->stackList(table::kStockStack).empty());
}

// Three stored keys decide the game: GameMode 1 turns one card at a time, and TotalWildCard_ 1
// gives the single wild card counted below. That key, with its underscore, is a different one from
// totalWildCard, the player's stock of wild cards.
TEST_F(GameScreenTest, StartDealsWithTheStoredOptions) {
  gc->setIntegerForKey("GameMode", 1);
  gc->setIntegerForKey("WildCardMode", 3);
  gc->setIntegerForKey("TotalWildCard_", 1);
  open();
  ASSERT_TRUE(screen.pressStart(h));
  // heard() hands over the sounds since its last call and forgets them, so each check covers just
  // the steps before it. A bare heard() elsewhere throws away earlier clicks for the same reason.
  EXPECT_EQ(heard(), click());
  EXPECT_FALSE(visible(popup::kNewGameOptions));
  EXPECT_TRUE(dealt());
  EXPECT_EQ(game->wildCards().size(), 1u);
  EXPECT_EQ(gc->getIntegerForKey("totalPlayed", 0), 1);
  // isDealt() is already true right after the press, but play opens later; the wait covers the
  // deal, and the stock is touched only after it.
  h.advance(7.1);
  EXPECT_EQ(game->getGameState(), table::kStatePlay);
  // One card a turn: a touch on the stock turns one.
  ASSERT_TRUE(h.tapNamed("stock"));
  h.advance(0.8);
  size_t open = 0;
  // Counts the open cards left in the stock pile itself: the turned card stays in the same list,
  // so the flag tells it apart, not the list's length.
  for (const Card* c : game->stackList(table::kStockStack)) open += c->isCardOpen() ? 1 : 0;
  EXPECT_EQ(open, 1u);
}

// A first-time player: how to play, the tutorial, the sign-in choice as a guest, the options,
// the table. Every step by a button on screen.
TEST_F(GameScreenTest, AFirstTimePlayerReachesTheTable) {
  open({.firstRun = true, .offerSignIn = true});
  EXPECT_EQ(x(popup::kHowToPlay), 0);
  EXPECT_EQ(x(popup::kNewGameOptions), 5 * W());
  EXPECT_EQ(x(popup::kSignIn), 5 * W());
  // The sign-in layer is visible while it lies five widths aside, so visibility alone would
  // wrongly suggest that the player sees it.
  EXPECT_TRUE(visible(popup::kSignIn));
  EXPECT_EQ(game->getGameState(), table::kStatePopup);
  EXPECT_FALSE(h.findNamed("btnStartGame")) << "the options wait out of sight";

  ASSERT_TRUE(h.tapNamed("btnAboutClose"));
  EXPECT_FALSE(gc->getBoolForKey("isFirst", true));
  EXPECT_EQ(x(popup::kHowToPlay), 10 * W());
  EXPECT_TRUE(visible(popup::kTutorial));
  // The sprite is fetched once and kept: the tutorial swaps the texture on the same node, so the
  // pointer still serves after the tutorial has closed and gone back to its first picture.
  auto* picture = dynamic_cast<Sprite*>(game->tutorialState().picture);
  ASSERT_TRUE(h.tapNamed("btnTutoNext"));
  EXPECT_EQ(picture->getTextureName(), "tuto_2.png");
  EXPECT_TRUE(visible(popup::kTutorial));
  ASSERT_TRUE(h.tapNamed("btnTutoNext"));
  EXPECT_FALSE(visible(popup::kTutorial));
  EXPECT_EQ(picture->getTextureName(), "tuto_1.png");
  EXPECT_EQ(x(popup::kNewGameOptions), 0);
  EXPECT_EQ(x(popup::kSignIn), 0);

  heard();
  // pressStart() reports that the button could be tapped, not that a game began; dealt() answers
  // that. Here the tap lands and the sign-in choice holds the deal back.
  ASSERT_TRUE(screen.pressStart(h));
  EXPECT_FALSE(dealt()) << "the sign-in choice comes first";
  EXPECT_TRUE(heard().empty());
  ASSERT_TRUE(h.tapNamed("btnLoginClose"));
  EXPECT_FALSE(visible(popup::kSignIn));
  EXPECT_EQ(game->getGameState(), table::kStateBlocked);
  // Closing the sign-in choice leaves the game undealt, so the start button has to be pressed a
  // second time.
  ASSERT_TRUE(screen.pressStart(h));
  h.advance(7.1);
  EXPECT_TRUE(dealt());
  EXPECT_EQ(game->getGameState(), table::kStatePlay);
}

TEST_F(GameScreenTest, ASavedGameIsAskedAboutFirst) {
  // The record must be stored before open(), because the screen decides while it is being built
  // whether to ask about a saved game.
  ASSERT_TRUE(gc->setStoredTexts(savedgame::write(saved_cases::sampleRecord())));
  open();
  EXPECT_TRUE(visible(popup::kContinueSavedGame));
  EXPECT_EQ(x(popup::kNewGameOptions), 5 * W());
  ASSERT_TRUE(h.tapNamed("btnOldGameNo"));
  EXPECT_FALSE(visible(popup::kContinueSavedGame));
  EXPECT_EQ(x(popup::kNewGameOptions), 0);
  // The refusal is also stored, and the options come back from five widths aside, where they
  // waited for the answer.
  EXPECT_TRUE(gc->getBoolForKey("isGameReset", false));
  EXPECT_TRUE(screen.pressStart(h));
  EXPECT_TRUE(dealt());
}

TEST_F(GameScreenTest, OnlyTheFirstScreenOfTheProcessOffersToSignIn) {
  open({.offerSignIn = true});
  EXPECT_TRUE(visible(popup::kSignIn));
  EXPECT_EQ(x(popup::kSignIn), 0);
  EXPECT_EQ(game->getGameState(), table::kStatePopup);
  EXPECT_FALSE(isLoadFirstTime);
  open();  // the next game screen of the process
  EXPECT_FALSE(visible(popup::kSignIn));
}

TEST_F(GameScreenTest, AnyOtherVersionThanThisBuildsAsksForAnUpdate) {
  // Near misses of 1.10: "1.1" is the same decimal number, "1.10 " differs by one space and
  // "1.100" merely begins with it. They all ask for an update, so versions must be compared as
  // whole texts, not as numbers or by their beginning.
  for (const char* version : {"1.1", "1.10 ", "1.100", "2.0"}) {
    SCOPED_TRACE(std::string("version \"") + version + "\"");
    open({.serverVersion = version});
    EXPECT_TRUE(visible(popup::kUpdateRequired));
    EXPECT_TRUE(screen.pressStart(h) && !dealt()) << "the other buttons ignore taps";
    heard();
    ASSERT_TRUE(h.tapNamed("btnUpdate"));
    EXPECT_EQ(heard(), click());
  }
  // Nothing below it takes a touch, not even the first run's pages.
  open({.firstRun = true, .serverVersion = "2.0"});
  // The tap succeeds, so the button was found; the page staying at x 0 shows that its handler did
  // nothing.
  ASSERT_TRUE(h.tapNamed("btnAboutClose"));
  EXPECT_EQ(x(popup::kHowToPlay), 0);
  EXPECT_FALSE(visible(popup::kTutorial));
  open({.serverVersion = "1.10"});
  EXPECT_FALSE(visible(popup::kUpdateRequired));
  open({.serverVersion = ""});
  EXPECT_FALSE(visible(popup::kUpdateRequired)) << "no answer yet locks no one out";
  EXPECT_TRUE(screen.pressStart(h) && dealt());
}

TEST_F(GameScreenTest, ConstructionResetsTheProcessWideValues) {
  // The globals are first given values that differ from the expected ones, so the checks prove a
  // reset and not a lucky leftover.
  MainLeaderValue = 3;
  SubLeaderValue = 4;
  isVideoLoaded = true;
  open();
  EXPECT_EQ(GamePlay::gamePlayObject, game);
  EXPECT_EQ(MainLeaderValue, 1);
  EXPECT_EQ(SubLeaderValue, 1);
  EXPECT_FALSE(isVideoLoaded);
  EXPECT_EQ(game->screen().flagFolder, "flags/");
  // The very first screen marks the video countdown's first run.
  EXPECT_TRUE(gc->getBoolForKey("firstTime", false));
  EXPECT_EQ(gc->getIntegerForKey("minit", 0), 60);
  EXPECT_TRUE(game->isScheduled("updateVideoBtnTimer"));
  EXPECT_TRUE(game->isScheduled("updateGame"));
}

// --- the HUD ---

struct HudElement {
  // One expected element of a freshly opened HUD. The offsets go through screenPoint() before they
  // are compared, and `shown` is the visibility before any deal.
  const char* name;
  const char* picture;
  float dx, dy, scale;
  bool shown;
};
constexpr HudElement kHud[] = {
    {"hudBar", "settingBack.png", 0, -600, 1, true},
    {"btnSetting", "btnSetting.png", -280, -585, 1, true},
    {"btnHighScore", "btnHighScore.png", -140, -585, 1, true},
    {"btnGame", "btnGmae.png", 0, -590, 0.9f, true},
    {"btnHint", "btnHint.png", 140, -585, 1, true},
    {"btnUndo", "btnUndo.png", 280, -585, 1, true},
    {"btnAutoCollect", "btnAutoFinish.png", 0, -250, 1, false},
    {"btnMainShop", "btnBuy.png", -270, -445, 1, false},
};

TEST_F(GameScreenTest, TheHudIsLaidOutAlongTheBottom) {
  open();
  Layer* hud = popups()[popup::kHud];
  EXPECT_EQ(game->screen().hud, hud);
  EXPECT_EQ(hud->getLocalZOrder(), 3);
  for (const HudElement& e : kHud) {
    SCOPED_TRACE(e.name);
    // The search goes through the node tree, so it also returns the two elements that start
    // hidden; their place and picture are checked like the rest.
    Node* n = hud->findDescendantByName(e.name);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->describeContent(), e.picture);
    EXPECT_EQ(n->getPosition(), game->screenPoint(e.dx, e.dy));
    EXPECT_EQ(n->getScaleX(), e.scale);
    EXPECT_EQ(n->isVisible(), e.shown);
    // Just the image buttons have a pressed look to check: the same picture at opacity 180, with
    // no second image file.
    if (auto* b = dynamic_cast<MenuItemImage*>(n)) {
      EXPECT_EQ(b->getParent(), hud->getChildByName("menu"));
      EXPECT_EQ(b->getSelectedImage()->getTextureName(), e.picture);
      EXPECT_EQ(b->getSelectedImage()->getOpacity(), 180);
    }
  }
  EXPECT_EQ(game->screen().autoFinishButton, hud->findDescendantByName("btnAutoCollect"));
  EXPECT_EQ(game->screen().shopButton, hud->findDescendantByName("btnMainShop"));
}

// On any window shape the HUD's row keeps to the bottom edge and inside the screen, and its bar
// reaches both sides.
struct Shape {
  Size frame;
  FitPolicy policy;
};
// GoogleTest prints a parameter through this function when a case fails; it has to stay in the
// namespace of its type to be found.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.frame.width << "x" << s.frame.height; }

class HudShapeTest : public ScreenFixture, public ::testing::WithParamInterface<Shape> {
 public:
  // GetParam() is already valid in a fixture's constructor, so the window shape is fixed before
  // SetUp() runs.
  HudShapeTest() : ScreenFixture(GetParam().frame, GetParam().policy) {}
};

TEST_P(HudShapeTest, TheRowStaysOnTheBottomEdge) {
  open();
  const Size v = game->visibleSize();
  const Rect screenRect({0, 0}, v);
  Layer* hud = popups()[popup::kHud];
  for (const char* name : {"btnSetting", "btnHighScore", "btnGame", "btnHint", "btnUndo"}) {
    const Rect box = hud->findDescendantByName(name)->getWorldBoundingBox();
    EXPECT_GE(box.getMinX(), 0) << name;
    EXPECT_LE(box.getMaxX(), v.width) << name;
    EXPECT_GE(box.getMinY(), 0) << name;
    // The checks above would also pass for a row in the middle of the screen; this limit is what
    // ties it to the bottom edge.
    EXPECT_LT(box.getMaxY(), 140) << name << " floats above the bottom";
    EXPECT_TRUE(h.findNamed(name)) << name;
  }
  const Rect bar = hud->findDescendantByName("hudBar")->getWorldBoundingBox();
  // The bar is tested the other way round from the buttons: it may stick out past the edges but
  // must not leave a gap.
  EXPECT_LE(bar.getMinX(), 0);
  EXPECT_GE(bar.getMaxX(), v.width);
  EXPECT_LE(bar.getMinY(), 0);
  // The table's background reaches every edge too.
  const Rect bg = game->board()->getChildByName("background")->getWorldBoundingBox();
  EXPECT_TRUE(bg.getMinX() <= 0 && bg.getMinY() <= 0 && bg.getMaxX() >= v.width && bg.getMaxY() >= v.height);
  EXPECT_TRUE(screenRect.containsPoint(testing_support::Harness::centreOf(hud->findDescendantByName("btnGame"))));
}

INSTANTIATE_TEST_SUITE_P(Screen, HudShapeTest,
                         ::testing::Values(Shape{{720, 1280}, FitPolicy::FixedWidth},
                                           Shape{{720, 1600}, FitPolicy::FixedWidth},
                                           Shape{{1080, 2400}, FitPolicy::FixedWidth},
                                           Shape{{1280, 720}, FitPolicy::FixedHeight},
                                           Shape{{768, 1024}, FitPolicy::FixedHeight}));

// The HUD's buttons do nothing, silently, while a move animates (0), a menu is open (2), the
// game is won (4), or the quit confirmation is up.
struct Inert {
  int state;
  bool quitUp;
};
void PrintTo(const Inert& c, std::ostream* os) { *os << "state " << c.state << (c.quitUp ? ", quit confirmation up" : ""); }

class HudInertTest : public ScreenFixture, public ::testing::WithParamInterface<Inert> {};

TEST_P(HudInertTest, ButtonsAreInertAndSilent) {
  openAndDeal();
  const Inert c = GetParam();
  // The state is forced after a real deal, so the table is otherwise ready for play and the state
  // alone has to stop the buttons.
  game->setGameState(c.state);
  if (c.quitUp) {
    back();
    ASSERT_TRUE(visible(popup::kQuitConfirmation));
  }
  const std::vector<int> layers = visibleLayers();
  for (const char* name : {"btnSetting", "btnGame", "btnHighScore", "btnHint", "btnUndo", "btnSaveGame"}) {
    SCOPED_TRACE(name);
    heard();
    // The tap must land for the silence to mean anything; a button that could not be found would
    // be just as quiet.
    ASSERT_TRUE(h.tapNamed(name));
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(visibleLayers(), layers);
    EXPECT_EQ(game->getGameState(), c.state);
  }
}

// The last case stays in the play state, so there the quit confirmation alone must hold the
// buttons.
INSTANTIATE_TEST_SUITE_P(Screen, HudInertTest,
                         ::testing::Values(Inert{table::kStateBlocked, false}, Inert{table::kStatePopup, false},
                                           Inert{table::kStateWon, false}, Inert{table::kStatePlay, true}));

// The counterpart of the inert cases: without it, buttons that were simply dead would pass those.
// The settings and game buttons are left to the next test, as they open menus.
TEST_F(GameScreenTest, InPlayTheHudButtonsClick) {
  openAndDeal();
  for (const char* name : {"btnHighScore", "btnHint", "btnUndo", "btnSaveGame"}) {
    ASSERT_TRUE(h.tapNamed(name)) << name;
    EXPECT_EQ(heard(), click()) << name;
  }
}

TEST_F(GameScreenTest, TheSettingsAndGameButtonsOpenTheirMenus) {
  openAndDeal();
  ASSERT_TRUE(h.tapNamed("btnSetting"));
  EXPECT_EQ(heard(), click());
  EXPECT_TRUE(visible(popup::kSettings));
  EXPECT_EQ(game->getGameState(), table::kStatePopup);
  ASSERT_TRUE(h.tapNamed("btnSettingClose"));
  EXPECT_FALSE(visible(popup::kSettings));
  EXPECT_EQ(game->getGameState(), table::kStatePlay);

  heard();
  ASSERT_TRUE(h.tapNamed("btnGame"));
  EXPECT_EQ(heard(), click());
  EXPECT_TRUE(visible(popup::kNewGamePanel));
  EXPECT_EQ(game->getGameState(), table::kStatePopup);
  ASSERT_TRUE(h.tapNamed("btnResume:2"));  // the close button
  EXPECT_FALSE(visible(popup::kNewGamePanel));
  EXPECT_EQ(game->getGameState(), table::kStatePlay);
}

TEST_F(GameScreenTest, TheTableIsFrozenUnderTheQuitConfirmation) {
  openAndDeal();
  back();
  ASSERT_TRUE(visible(popup::kQuitConfirmation));
  const int moves = game->getMoves();
  ASSERT_TRUE(h.tapNamed("stock"));
  h.advance(0.5);
  EXPECT_EQ(game->getMoves(), moves);
  ASSERT_TRUE(h.tapNamed("btnNo"));
  EXPECT_FALSE(visible(popup::kQuitConfirmation));
  // The same touch as before now counts one move, which shows that the confirmation had stopped it
  // and not a missed tap.
  ASSERT_TRUE(h.tapNamed("stock"));
  h.advance(0.5);
  EXPECT_EQ(game->getMoves(), moves + 1);
}

TEST_F(GameScreenTest, YesOnTheQuitConfirmationEndsTheApplication) {
  openAndDeal();
  bool ended = false;
  Application::instance().setEndHandler([&ended] { ended = true; });
  back();
  heard();
  ASSERT_TRUE(h.tapNamed("btnYes"));
  // The application object outlives this test while the handler refers to the local `ended`, so
  // the handler is taken away before that variable goes.
  Application::instance().setEndHandler(nullptr);
  EXPECT_TRUE(ended);
  EXPECT_EQ(heard(), click());
}

TEST_F(GameScreenTest, NewGameFromTheGameMenuIsAFreshScreen) {
  // The factory is lent for this test's scope so that the game menu can build its next screen;
  // that screen is then reached through gamePlayObject.
  testing_support::ScopedScene gameScene{4, [](int arg) { return GamePlay::scene(arg); }};
  gc->setIntegerForKey("totalWildCard", 0);
  openAndDeal();
  GamePlay* first = game;
  ASSERT_TRUE(h.tapNamed("btnGame"));
  ASSERT_TRUE(h.tapNamed("btnNewGame"));
  EXPECT_TRUE(game->isLoadingVisible());
  EXPECT_EQ(WildCardMode, 1) << "no wild cards without a stock of them";
  h.advance(0.15);
  ASSERT_NE(GamePlay::gamePlayObject, first);
  // The fixture still points at the old screen, so `game` must be moved over before anything else
  // is asked of it. The old pointer is just compared, not followed.
  game = GamePlay::gamePlayObject;
  EXPECT_TRUE(visible(popup::kNewGameOptions));
  EXPECT_FALSE(game->isDealt());
  ASSERT_TRUE(screen.pressStart(h));
  EXPECT_TRUE(game->isDealt());
}

// --- the connection-error popup and the loading animation ---

TEST_F(GameScreenTest, TheConnectionErrorPopupClosesItself) {
  openAndDeal();
  Layer* popup = popups().connectionError;
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(popup->getLocalZOrder(), 11);
  game->showConnectionError();
  EXPECT_TRUE(popups().isConnectionErrorVisible());
  ASSERT_TRUE(h.tapNamed("btnErrorFetchOk"));
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(heard(), click());
  // The back key closes it too.
  game->showConnectionError();
  back();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(heard(), click());
}

TEST_F(GameScreenTest, TheLoadingAnimationTurnsOnlyWhileShown) {
  open();
  Sprite* s = game->screen().loading;
  EXPECT_EQ(s->getLocalZOrder(), 100);
  EXPECT_EQ(s->getPosition(), game->screenPoint(0, -80));
  EXPECT_FALSE(s->isVisible());
  // A second passes while the sprite is hidden and the picture stays the first, so hidden time
  // must not turn the animation.
  h.advance(1);
  EXPECT_EQ(s->getTextureName(), "loading_1.png");
  game->showLoading();
  std::vector<std::string> frames;
  int framesOfTheThird = 0;
  // The first frame already shows the second picture. At 0.08 s each, 0.7 s leaves room for 8 more
  // changes (0.7 / 0.08 = 8.75), which makes the nine names expected below.
  for (int i = 0; i < 42; ++i) {  // 0.7 s
    h.frame();
    if (frames.empty() || frames.back() != s->getTextureName()) frames.push_back(s->getTextureName());
    framesOfTheThird += s->getTextureName() == "loading_3.png" ? 1 : 0;
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"loading_2.png", "loading_3.png", "loading_4.png", "loading_5.png",
                                              "loading_6.png", "loading_7.png", "loading_8.png", "loading_1.png",
                                              "loading_2.png"}));
  // The third picture comes up once in this run, so its frames add up to a single showing; the
  // second comes up twice and would not do. 0.08 s is 4.8 frames, so 4 or 5 are counted, and one
  // frame of tolerance admits both.
  EXPECT_NEAR(framesOfTheThird / 60.0, 0.08, 1.0 / 60);
  game->hideLoading();
  // Hiding stops the animation where it is: the picture is compared with the one it stopped on,
  // not with the first.
  const std::string still = s->getTextureName();
  h.advance(0.5);
  EXPECT_EQ(s->getTextureName(), still);
}

}  // namespace
