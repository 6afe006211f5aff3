// The main menu against the real game server: its layout, the profile upload and its merge, the
// stored settings when the server cannot be reached, no wild cards without a balance, a player
// still signed in with a provider, the back key, and the version check by cases (equal,
// different, a trailing blank, no answer, an answer that comes after the game screen).
#include "engine/core/director.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "engine/services/application.h"
#include "platform/calendar.h"
#include "platform/extras.h"
#include "tests/online/online_fixture.h"

namespace {

using testing_support::OnlineFixture;

struct MainMenu : OnlineFixture {
  // Opens the main menu as the splash does, and waits for it to open the game.
  bool passThroughTheMenu() {
    gc()->createScene(1, 0);
    return playUntil([&] { return gc()->getCurrentSceneId() == 4 && screen(); }, 5);
  }
  MenuMain* menu() { return dynamic_cast<MenuMain*>(h.scene()->getChildByName("mainMenu")); }
};

TEST_F(MainMenu, ShowsTheLogoWhileItSyncsThenOpensTheGameByItself) {
  gc()->createScene(1, 0);
  h.frame();
  MenuMain* m = menu();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->isStartPending());
  EXPECT_FALSE(m->playButton()->isEnabled());
  const engine::Size v = h.director().getVisibleSize();
  EXPECT_EQ(m->playButton()->getPosition(), (engine::Vec2{v.width / 2, v.height / 2}));
  auto* star = m->getChildByName("star");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->getPosition(), (engine::Vec2{v.width / 2 + 65, v.height / 2 + 265}));
  const float turned = star->getRotation();
  h.advance(0.3);
  EXPECT_NEAR(star->getRotation() - turned, 30, 1e-3);
  auto* mail = dynamic_cast<engine::Label*>(m->getChildByName("supportContact"));
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->getString(), ctx->settings().supportContact);
  EXPECT_EQ(mail->getPosition(), (engine::Vec2{v.width - 2, 2}));
  EXPECT_NE(m->getChildByName("publisher"), nullptr);
  // Today for the leaderboard: the week is a row of its calendar, not the day of the month.
  Extras* extras = gc()->getExtras();
  EXPECT_EQ(CurYear, extras->getCurentYear());
  EXPECT_EQ(CurMonth, extras->getCurentMonth());
  EXPECT_EQ(CurWeek, calendarWeekOf(CurYear, CurMonth, extras->getCurentDay()));
  ASSERT_TRUE(playUntil([&] { return gc()->getCurrentSceneId() == 4 && screen(); }, 5));
}

TEST_F(MainMenu, TheUploadMergesTheServersProfileAndResetsTheCounters) {
  storeCounters(300, 2, 1, 4);
  gc()->setBoolForKey("setting_3cards", false);
  gc()->setIntegerForKey("CurTheme", 3);
  gc()->setStringForKey("username", "Ada");
  ASSERT_TRUE(passThroughTheMenu());
  for (const char* key : {"offlinePoints", "usedWildCard", "totalWin", "totalPlayed"}) EXPECT_EQ(stored(key), 0) << key;
  EXPECT_EQ(stored("totalWildCard"), 10 - 2);
  EXPECT_EQ(GameMode, 1) << "the settings went up and came back";
  EXPECT_EQ(CurTheme, 3);
  const online::JsonObject held = record(deviceId()).data();
  EXPECT_EQ(held.getInt("points"), 300);
  EXPECT_EQ(held.getString("name"), "Ada");
  EXPECT_EQ(held.getBool("setting_3cards"), false);
  EXPECT_EQ(lastUpdateUrl(), server->baseUrl() + "/user/update/" + deviceId());
}

// A balance of zero starts the game without wild cards, whatever the option says.
TEST_F(MainMenu, AZeroBalanceStartsWithoutWildCards) {
  storeCounters(0, 10, 0, 0);  // the new player's ten, all used
  gc()->setBoolForKey("setting_wildcards", true);
  ASSERT_TRUE(passThroughTheMenu());
  EXPECT_EQ(stored("totalWildCard"), 0);
  EXPECT_EQ(WildCardMode, 1);
  EXPECT_TRUE(gc()->getBoolForKey("setting_wildcards", false)) << "the option itself stays";
}

TEST_F(MainMenu, AFailedUploadOpensTheGameWithTheStoredSettings) {
  ASSERT_EQ(server->stop(), 0);
  storeCounters(300, 2, 1, 4);
  gc()->setBoolForKey("setting_3cards", false);
  gc()->setBoolForKey("setting_wildcardsathome", false);
  gc()->setBoolForKey("setting_2wildcards", false);
  gc()->setBoolForKey("isAutoHintEnable", false);
  gc()->setIntegerForKey("CurTheme", 4);
  ASSERT_TRUE(passThroughTheMenu());
  EXPECT_EQ(GameMode, 1);
  EXPECT_EQ(WildCardMode, 3);
  EXPECT_EQ(TotalWildCard, 1);
  EXPECT_EQ(CurTheme, 4);
  EXPECT_FALSE(isAutoHintEnable);
  EXPECT_EQ(stored("offlinePoints"), 300) << "sent again, larger, next time";
  EXPECT_EQ(stored("usedWildCard"), 2);
  EXPECT_FALSE(screen()->popups().isVisible(popup::kUpdateRequired)) << "no answer locks no one out";
  currentVersionOfGame = "";
}

// A player the provider still has signed in is asked for again, and the upload goes under the
// social id once the record is ready.
TEST_F(MainMenu, APlayerStillSignedInSyncsUnderTheSocialId) {
  gc()->login(GameController::kGoogle);
  h.advance(plugins::kSignInDelay + 0.1);
  ASSERT_TRUE(gc()->isLogin());
  userLoginInfo_val = UserLoginInfo{};  // a new run: the provider remembers, the game does not
  ASSERT_TRUE(passThroughTheMenu());
  EXPECT_TRUE(userLoginInfo_val.isReady);
  EXPECT_EQ(lastUpdateUrl(), server->baseUrl() + "/user/update/g-2207");
  EXPECT_EQ(screen()->account().loginButton->getTag(), AccountState::kSignedInTag);
}

// The provider no longer knows the player (signed out on the device meanwhile): the menu goes on
// as the device's guest instead of waiting on the logo for ever.
TEST_F(MainMenu, AProviderThatFailsTheResumeLeavesAGuest) {
  gc()->login(GameController::kGoogle);
  h.advance(plugins::kSignInDelay + 0.1);
  userLoginInfo_val = UserLoginInfo{};
  gc()->createScene(1, 0);
  h.frame();
  plugins::GoogleSignInStandIn::instance().signOut();
  ASSERT_TRUE(playUntil([&] { return gc()->getCurrentSceneId() == 4 && screen(); }, 5));
  EXPECT_TRUE(gc()->isLoginFailed());
  EXPECT_FALSE(userLoginInfo_val.isReady);
  EXPECT_EQ(lastUpdateUrl(), server->baseUrl() + "/user/update/" + deviceId());
}

TEST_F(MainMenu, BackEndsTheApplication) {
  gc()->createScene(1, 0);
  h.frame();
  int ended = 0;
  engine::Application::instance().setEndHandler([&] { ++ended; });
  h.director().getEventDispatcher().queueKey(engine::KeyCode::Back, true);
  h.director().getEventDispatcher().queueKey(engine::KeyCode::Back, false);
  h.frame();
  EXPECT_EQ(ended, 1);
  engine::Application::instance().setEndHandler(nullptr);
}

// --- the version check ---

struct Version {
  const char* serverVersion;  // set on the server; nullptr: the server cannot be reached
  bool updateRequired;
};
// Names the case in test listings.
void PrintTo(const Version& p, std::ostream* os) { *os << (p.serverVersion ? p.serverVersion : "no answer"); }


struct VersionCheck : MainMenu, ::testing::WithParamInterface<Version> {};

TEST_P(VersionCheck, TheGameScreenAsksForAnUpdateOnlyForAnotherVersion) {
  const Version& v = GetParam();
  currentVersionOfGame = "";
  if (!v.serverVersion) {
    ASSERT_EQ(server->stop(), 0);
  } else {
    const auto run = server->admin({"set-version", v.serverVersion});
    ASSERT_EQ(run.status, 0) << run.output;
  }
  ASSERT_TRUE(passThroughTheMenu());
  play(0.1);
  EXPECT_EQ(currentVersionOfGame, v.serverVersion ? v.serverVersion : "");
  EXPECT_EQ(screen()->popups().isVisible(popup::kUpdateRequired), v.updateRequired);
  if (v.updateRequired) {
    EXPECT_FALSE(h.tapNamed("btnStartGame") && screen()->isDealt()) << "the other buttons ignore taps";
    ASSERT_TRUE(h.tapNamed("btnUpdate"));
    ASSERT_FALSE(engine::Application::instance().openedURLs().empty());
    EXPECT_EQ(engine::Application::instance().openedURLs().back(), ctx->settings().storeUrl);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionCheck,
                         ::testing::Values(Version{"1.10", false}, Version{"1.11", true}, Version{"1.1", true},
                                           Version{nullptr, false}));

// The version answer may come after the profile's, when the game screen is already built: it is
// checked when it arrives.
TEST_F(MainMenu, ALateVersionAnswerIsCheckedOnArrival) {
  struct Late {
    const char* body;
    bool updateRequired;
  };
  const Late cases[] = {
      {R"({"data":{"version":"1.11"}})", true},
      {R"({"data":{"version":"1.10"}})", false},
      {R"({"data":{"version":"1.10 "}})", true},  // the server refuses to store such a version
      {R"({"data":{"version":""}})", false},
      {R"({"data":{"version":1.11}})", false},
      {R"({"error":"no such platform"})", false},
      {"<html>", false},
  };
  for (const Late& c : cases) {
    currentVersionOfGame = "";
    GamePlay* g = openGame();
    ASSERT_FALSE(g->popups().isVisible(popup::kUpdateRequired));
    engine::HttpResponse answer;
    answer.succeeded = true;
    answer.statusCode = 200;
    answer.body = c.body;
    MenuMain::onAppVersionCodeFetchCompleted(answer);
    EXPECT_EQ(g->popups().isVisible(popup::kUpdateRequired), c.updateRequired) << c.body;
  }
  engine::HttpResponse failed;
  failed.body = R"({"data":{"version":"1.11"}})";
  currentVersionOfGame = "";
  MenuMain::onAppVersionCodeFetchCompleted(failed);
  EXPECT_EQ(currentVersionOfGame, "") << "a failed transfer is no answer";
}

TEST(VersionRule, OnlyAReceivedVersionThatDiffersRequiresAnUpdate) {
  struct Case {
    const char* version;
    bool required;
  };
  const Case cases[] = {{"1.10", false}, {"", false}, {"1.11", true}, {"1.1", true},
                        {"1.10 ", true}, {" 1.10", true}, {"1.100", true}, {"2.0", true}};
  for (const Case& c : cases) EXPECT_EQ(isUpdateRequired(c.version), c.required) << '"' << c.version << '"';
}

}  // namespace
