// The settings (layer 5) and its three choosers through touches: the switches, what each
// chooser's confirm shows on the live table and on the next game's, what cancel leaves alone,
// and the list that scrolls under a drag.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/nodes/menu.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "tests/ui/choices_fixture.h"

namespace {

using engine::MenuItemImage;
using engine::Sprite;

// Drives the settings list and its choosers by tapping named buttons, then compares the screen,
// the globals, the stored keys, the sounds and the last body sent. The fixture puts sound on and
// the three appearance keys at 1, so a test starts from a known look. Tests call openAndDeal
// before openSettings, because the chooser checks look at the cards and backgrounds of a dealt
// table. The rows of kChoosers carry the names, keys and checks that let two tests run the same
// steps for backgrounds, card backs and card faces.
struct SettingsTest : ChoicesFixture {
  void SetUp() override {
    ChoicesFixture::SetUp();
    gc->setSFXEnabled(true);
    gc->setIntegerForKey("CurTheme", 1);
    gc->setIntegerForKey("CurCardTheme", 1);
    gc->setIntegerForKey("CardFront", 1);
  }
  // The bare heard() call at the end throws away the sound of opening, so a later check sees just
  // the sounds of its own taps. A failed ASSERT in here leaves this helper, not the calling test.
  void openSettings() {
    ASSERT_TRUE(h.tapNamed("btnSetting"));
    ASSERT_TRUE(popups().isOnScreen(popup::kSettings));
    heard();
  }
  engine::ScrollView* list() { return game->settings().list; }
  // Searches from id 0 upwards and returns null when no card is closed. The card-back check
  // dereferences the result directly, so it needs a table with at least one closed card.
  Card* faceDown() {
    for (int id = 0; id < 52; ++id)
      if (!game->regularCard(id)->isCardOpen()) return game->regularCard(id);
    return nullptr;
  }
  Card* faceUp() {
    for (int id = 0; id < 52; ++id)
      if (game->regularCard(id)->isCardOpen()) return game->regularCard(id);
    return nullptr;
  }
  // Every background of the screen shows this picture.
  ::testing::AssertionResult backgroundsShow(const std::string& file) {
    // The size is compared first because the loop below would succeed on an empty list without
    // having looked at a picture.
    if (game->screen().backgrounds.size() != 10)
      return ::testing::AssertionFailure() << game->screen().backgrounds.size() << " backgrounds";
    for (Sprite* s : game->screen().backgrounds)
      if (s->getTextureName() != file) return ::testing::AssertionFailure() << s->getTextureName();
    return ::testing::AssertionSuccess();
  }
};

TEST_F(SettingsTest, SoundGoesOffInSilenceAndComesBackWithTheClick) {
  openAndDeal();
  openSettings();
  // The first tap turns sound off before a click could be heard, while the second turns it on in
  // time for its own click. That is why the two halves expect different results from heard().
  ASSERT_TRUE(h.tapNamed("btnSound"));
  EXPECT_FALSE(gc->isSFXEnabled());
  // The second argument is the opposite of the expected value, so falling back to it would fail
  // the check.
  EXPECT_FALSE(stored("isSFXEnable", true));
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(lastBody(), settingBody("setting_sound", 0));
  const auto* toggle = game->settings().soundToggle;
  EXPECT_EQ(toggle->getNormalImage()->getTextureName(), "sounfOff.png");
  EXPECT_EQ(toggle->getSelectedImage()->getOpacity(), 200);
  ASSERT_TRUE(h.tapNamed("btnSound"));
  EXPECT_TRUE(gc->isSFXEnabled());
  EXPECT_TRUE(stored("isSFXEnable", false));
  EXPECT_EQ(heard(), click());
  EXPECT_EQ(lastBody(), settingBody("setting_sound", 1));
  EXPECT_EQ(toggle->getNormalImage()->getTextureName(), "sounfOn.png");
}

TEST_F(SettingsTest, AutoHintFlipsItsSwitchStoresItAndSendsIt) {
  isAutoHintEnable = true;
  openAndDeal();
  openSettings();
  // The switch starts on, so the first tap must give false and the second true.
  for (bool on : {false, true}) {
    ASSERT_TRUE(h.tapNamed("btnSettingAutoHint"));
    EXPECT_EQ(isAutoHintEnable, on);
    EXPECT_EQ(stored("isAutoHintEnable", !on), on);
    EXPECT_EQ(lastBody(), settingBody("setting_autohint", on ? 1 : 0));
    EXPECT_EQ(heard(), click());
    EXPECT_EQ(game->settings().autoHintToggle->getNormalImage()->getTextureName(), on ? "sounfOn.png" : "sounfOff.png");
  }
}

// One row of test data per chooser. Supporting another chooser in both table-driven tests means
// adding a row, as long as it follows the same select, confirm and cancel steps.
struct Chooser {
  const char* row;     // the settings row that opens it
  int layer;
  const char* select;  // its pictures' script name (":n" for picture n)
  const char* confirm;
  const char* cancel;
  // Must differ from 1, the starting choice, since the confirm test first asserts that the table
  // does not show it yet.
  int pick;
  const char* key;
  const char* setting;
  // Points at the live global, so the tests can read what confirm wrote and also put it back.
  int* global;
  // The live table shows choice n.
  std::function<::testing::AssertionResult(SettingsTest&, int)> shows;
  const char* preview;  // the settings' preview of choice n
  const char* previewNode;
};

// Fills in the one %d of the format: "bg_%d.png" with 5 gives "bg_5.png". The buffer holds 39
// characters and snprintf cuts off anything longer.
std::string numbered(const char* format, int n) {
  char s[40];
  std::snprintf(s, sizeof s, format, n);
  return s;
}

const Chooser kChoosers[] = {
    {"btnSettingBackTheme", popup::kBackgroundChooser, "btnThemeSelect", "btnThemeConfirm", "btnThemeCancel", 5, "CurTheme",
     "setting_theme", &CurTheme,
     [](SettingsTest& t, int n) { return t.backgroundsShow(numbered("bg_%d.png", n)); }, "bg_icon_%d.png", "themePreview"},
    {"btnSettingCardBack", popup::kCardBackChooser, "btnCardThemeSelect", "btnCardThemeConfirm", "btnCardThemeCancel", 11,
     "CurCardTheme", "setting_cardback", &CurCardTheme,
     [](SettingsTest& t, int n) {
       const std::string want = numbered("card_%d.png", n);
       if (t.faceDown()->getTextureName() != want) return ::testing::AssertionFailure() << t.faceDown()->getTextureName();
       return ::testing::AssertionSuccess();
     },
     "card_%d.png", "backPreview"},
    {"btnSettingCardFront", popup::kCardFaceChooser, "btnCardFrontSelect", "btnCardFrontConfirm", "btnCardFrontCancel", 3,
     "CardFront", "setting_cardface", &CardFront,
     [](SettingsTest& t, int n) {
       // Face sets are compared on all 52 cards, open or closed, so a card turned over later
       // cannot bring up the old set.
       for (int id = 0; id < 52; ++id)
         if (t.game->regularCard(id)->getFaceSet() != n)
           return ::testing::AssertionFailure() << "card " << id << " shows set " << t.game->regularCard(id)->getFaceSet();
       return ::testing::AssertionSuccess();
     },
     "cardPrev_%d.png", "facePreview"},
};

TEST_F(SettingsTest, EachChoosersConfirmShowsOnTheTableNowAndAfterANewGame) {
  testing_support::ScopedScene factory{4, [](int arg) { return GamePlay::scene(arg); }};
  for (const Chooser& c : kChoosers) {
    SCOPED_TRACE(c.row);
    openAndDeal();
    // Proves that the table does not show the pick beforehand; otherwise the check after confirm
    // could pass without any change.
    ASSERT_FALSE(c.shows(*this, c.pick));
    openSettings();
    ASSERT_TRUE(h.tapNamed(c.row));
    EXPECT_EQ(x(popup::kSettings), -2 * W()) << "the list waits aside";
    EXPECT_TRUE(visible(popup::kSettings));
    ASSERT_TRUE(popups().isOnScreen(c.layer));
    ASSERT_TRUE(h.tapNamed(std::string(c.select) + ":" + std::to_string(c.pick)));
    ASSERT_TRUE(h.tapNamed(c.confirm));
    EXPECT_EQ(*c.global, c.pick);
    EXPECT_EQ(gc->getIntegerForKey(c.key, 0), c.pick);
    EXPECT_EQ(lastBody(), settingBody(c.setting, c.pick));
    EXPECT_FALSE(visible(c.layer));
    EXPECT_TRUE(popups().isOnScreen(popup::kSettings));
    EXPECT_TRUE(c.shows(*this, c.pick)) << "on the live table";
    auto* preview = dynamic_cast<Sprite*>(h.findNamed(c.previewNode));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->getTextureName(), numbered(c.preview, c.pick));

    // The next game: the game menu's new game, a fresh screen.
    ASSERT_TRUE(h.tapNamed("btnSettingClose"));
    ASSERT_TRUE(h.tapNamed("btnGame"));
    ASSERT_TRUE(h.tapNamed("btnNewGame"));
    h.advance(0.2);
    // Starting a new game replaced the screen, so the fixture's pointer has to be fetched again
    // before anything else uses it.
    game = GamePlay::gamePlayObject;
    ASSERT_TRUE(screen.pressStart(h));
    h.advance(7.1);
    EXPECT_TRUE(c.shows(*this, c.pick)) << "on the next game's table";
    // Cleared before the empty scene takes over, so the fixture does not keep a pointer to a
    // screen that belongs to the outgoing scene.
    game = nullptr;  // its scene owns it
    h.runEmptyScene();
  }
}

TEST_F(SettingsTest, CancelLeavesTheAppearanceAndTheLastTouchedPictureIsPending) {
  for (const Chooser& c : kChoosers) {
    SCOPED_TRACE(c.row);
    openAndDeal();
    openSettings();
    const size_t sent = sentBodies().size();
    ASSERT_TRUE(h.tapNamed(c.row));
    // Touches picture 2 and then the pick, to show that the later touch replaces the earlier one
    // as the pending choice.
    for (int n : {2, c.pick}) ASSERT_TRUE(h.tapNamed(std::string(c.select) + ":" + std::to_string(n)));
    if (c.layer == popup::kBackgroundChooser) {
      EXPECT_EQ(game->settings().chooserBackground->getTextureName(), numbered("bg_%d.png", c.pick)) << "a preview";
    }
    ASSERT_TRUE(h.tapNamed(c.cancel));
    EXPECT_EQ(*c.global, 1);
    EXPECT_EQ(gc->getIntegerForKey(c.key, 0), 1);
    // The count matches the one taken before the chooser opened, so neither the touches nor the
    // cancel sent anything.
    EXPECT_EQ(sentBodies().size(), sent);
    EXPECT_TRUE(c.shows(*this, 1));
    EXPECT_FALSE(visible(c.layer));
    EXPECT_TRUE(popups().isOnScreen(popup::kSettings));

    // Reopened, the glow is where it was left; confirming takes that picture.
    ASSERT_TRUE(h.tapNamed(c.row));
    engine::Layer* chooser = popups()[c.layer];
    auto* picked = h.findNamed(std::string(c.select) + ":" + std::to_string(c.pick));
    EXPECT_EQ(chooser->getChildByName("chooserGlow")->getPosition(), picked->getPosition());
    ASSERT_TRUE(h.tapNamed(c.confirm));
    EXPECT_EQ(*c.global, c.pick);
    EXPECT_TRUE(c.shows(*this, c.pick));
    *c.global = 1;
    // SetUp runs once per test and not once per pass, so the loop restores the starting choice
    // itself.
    gc->setIntegerForKey(c.key, 1);
  }
}

TEST_F(SettingsTest, ADragOnARowScrollsTheListInsteadOfPressingIt) {
  openAndDeal();
  openSettings();
  auto* shopRow = h.findNamed("btnSettingShop");
  ASSERT_TRUE(shopRow);
  const float before = list()->getContentOffsetY();
  const engine::Vec2 from = testing_support::Harness::centreOf(shopRow);
  // The drag starts in the middle of the shop row, where a plain tap would press it. The 300 units
  // of travel must turn the touch into a scroll, leaving the shop closed and no click played.
  h.drag(from, from + engine::Vec2{0, 300});
  h.advance(1);
  EXPECT_GT(list()->getContentOffsetY(), before);
  EXPECT_FALSE(visible(popup::kShop));
  EXPECT_TRUE(heard().empty());
}

TEST_F(SettingsTest, TheLowerRowsOpenTheirPagesOnceScrolledTo) {
  openAndDeal();
  struct Row {
    const char* name;
    // Where the settings wait while the page is open, in screen widths: -2 means two widths to the
    // left.
    float parkedAt;
    std::function<bool()> opened;
  } rows[] = {
      {"btnHowtoPlay", -2, [&] { return popups().isOnScreen(popup::kHowToPlay); }},
      {"btnTutoView", -5, [&] { return visible(popup::kTutorial); }},
      {"btnAboutus", -5, [&] { return popups().isOnScreen(popup::kAbout); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    openSettings();
    // Out of the list's sight a row cannot be pressed.
    auto* row = h.findNamed(r.name);
    ASSERT_TRUE(row);
    list()->jumpToTop();
    // The result of the tap is ignored on purpose; what counts is that the page stays closed while
    // its row is scrolled away.
    h.tapNamed(r.name);
    EXPECT_FALSE(r.opened());
    list()->jumpToPercentVertical(60);
    ASSERT_TRUE(h.tapNamed(r.name));
    EXPECT_TRUE(r.opened());
    EXPECT_EQ(x(popup::kSettings), r.parkedAt * W());
    EXPECT_EQ(heard(), click());
    // Every way back leads to the list.
    if (r.parkedAt == -5 && visible(popup::kTutorial)) {
      // The tutorial is left by pressing Next twice, while the other two pages share one close
      // button.
      ASSERT_TRUE(h.tapNamed("btnTutoNext"));
      ASSERT_TRUE(h.tapNamed("btnTutoNext"));
    } else {
      ASSERT_TRUE(h.tapNamed("btnAboutClose"));
    }
    EXPECT_TRUE(popups().isOnScreen(popup::kSettings));
    EXPECT_FALSE(visible(popup::kTutorial));
    EXPECT_FALSE(popups().isOnScreen(popup::kHowToPlay));
    EXPECT_FALSE(popups().isOnScreen(popup::kAbout));
    EXPECT_FALSE(visible(popup::kNewGameOptions)) << "the tutorial from the settings leads back there";
    ASSERT_TRUE(h.tapNamed("btnSettingClose"));
    heard();
  }
}

TEST_F(SettingsTest, RateUsOpensTheStorePageWithoutASound) {
  openAndDeal();
  openSettings();
  list()->jumpToBottom();
  // The application object is a singleton that may already hold addresses from earlier, so the
  // test compares against a count taken before the tap.
  const size_t opened = engine::Application::instance().openedURLs().size();
  ASSERT_TRUE(h.tapNamed("btnRateUs"));
  ASSERT_EQ(engine::Application::instance().openedURLs().size(), opened + 1);
  EXPECT_EQ(engine::Application::instance().openedURLs().back(), context->settings().storeUrl);
  EXPECT_TRUE(heard().empty());
}

}  // namespace
