// The high-score panel, the rewards, the achievements and the server's messages with real data
// from the project's own server on loopback, one PNG each, for people to look at:
//   QUINDLE_SHEET_DIR=OUT online_sheet
// Not a test (nothing registers it with ctest); it uses the online tests' fixture to start the
// server and to fill it with players, rewards and messages.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_font.h"
#include "game/table_constants.h"
#include "platform/calendar.h"
#include "platform/extras.h"
#include "tests/online/online_fixture.h"

namespace {

struct OnlineSheet : testing_support::OnlineFixture {
  std::filesystem::path out;
  void SetUp() override {
    engine::SdlBackend::installHeadless();
    engine::SdlFontRenderer::install();
    OnlineFixture::SetUp();
    const char* dir = std::getenv("QUINDLE_SHEET_DIR");
    out = dir ? dir : "online_sheet";
    std::filesystem::create_directories(out);
  }
  void TearDown() override {
    OnlineFixture::TearDown();
    engine::SdlBackend::shutdown();
  }
  void shot(const std::string& name) {
    play(0.3);
    std::string error;
    const std::string path = (out / (name + ".png")).string();
    EXPECT_TRUE(engine::saveSceneScreenshot(h.director(), path, 1, &error)) << path << ": " << error;
  }
  void player(const std::string& id, const std::string& name, const std::string& country, int points, int moves,
              int seconds, int wins, int played) {
    ask(online::request::scoreReport(id, {points, moves, wins, seconds, 0}, "1.0"));
    ask(online::request::gameStarted(id, played, "1.0"));
    ask(online::request::nicknameSave(id, name, "1.0"));
    online::ServerCall call = online::request::nicknameSave(id, name, "1.0");
    call.body = "{\"country_code\":\"" + country + "\"}";
    ask(call);
  }
};

TEST_F(OnlineSheet, Pictures) {
  player("p-1", "Ann", "de", 48250, 92, 141, 30, 34);
  player("p-2", "Bjørn", "no", 31900, 97, 176, 21, 30);
  player("p-3", "Chiara", "it", 27410, 103, 188, 19, 31);
  player("p-4", "Dev", "in", 18800, 88, 205, 12, 20);
  player("p-5", "Emeka", "ng", 12040, 110, 230, 9, 15);
  player("p-6", "Fumiko", "jp", 9900, 120, 260, 7, 12);
  player("p-7", "Gustavo", "br", 7310, 99, 199, 5, 11);
  player("p-8", "Hana", "kr", 5020, 131, 320, 4, 10);
  player("p-9", "Ivan", "xx", 3900, 140, 350, 3, 10);
  player("p-10", "Jo", "au", 2100, 150, 400, 2, 9);
  player("p-11", "Kai", "nz", 900, 160, 420, 1, 9);
  const std::string me = online::uniqueId();
  // An older version of the game first: this one's first upload brings the update's reward.
  ask(online::request::gameStarted(me, 0, "0.9"));
  ask(online::request::nicknameSave(me, "Zoë", "0.9"));
  gc()->setStringForKey("username", "Zoë");
  for (const char* title : {"Welcome to Quindle", "Weekend challenge: win three games in a row"})
    server->admin({"notify", me, title,
                   std::string(title) + ". Wild cards are waiting in the shop, and the week's board restarts on "
                                        "Monday: see you at the top!"});

  // Today's year, month and week, as the main menu sets them.
  Extras* extras = gc()->getExtras();
  CurYear = extras->getCurentYear();
  CurMonth = extras->getCurentMonth();
  CurWeek = calendarWeekOf(CurYear, CurMonth, extras->getCurentDay());
  GamePlay* g = openGame();
  h.tapNamed("btnStartGame");
  play(7.1);
  shot("25-message-view");
  while (g->popups().isVisible(popup::kNotificationView)) {
    h.tapNamed("btnViewNotiClose");
    play(0.1);
  }

  // A won game's upload: the day, week and level rewards, and two achievements.
  g->setGameState(table::kStateWon);
  g->sendScoreReport(20000, 90, 1, 150, 0);
  play(0.1);
  shot("19-daily-bonus");
  h.tapNamed("btnDailyOk");
  shot("20-weekly-bonus");
  h.tapNamed("btnWeeklyOk");
  shot("26-level-bonus");
  h.tapNamed("btnLevelOk");
  play(4);
  g->setGameState(table::kStatePlay);
  // The board's achievements are announced as it comes; the pictures are taken after.
  auto settled = [&](const std::string& name) {
    play(5);
    shot(name);
  };

  h.tapNamed("btnHighScore");
  settled("13-high-scores-lifetime");
  h.tapNamed("btnMainLeader:3");
  settled("13-high-scores-fastest");
  h.tapNamed("btnMainLeader:4");
  settled("13-high-scores-win-percentage");
  h.tapNamed("btnMainLeader");
  h.tapNamed("btnSubLeader:4");
  shot("13-high-scores-week-calendar");
  h.tapNamed("btnLeaderOK");
  settled("13-high-scores-week");
  h.tapNamed("btnSubLeader:3");
  settled("13-high-scores-month");
  h.tapNamed("btnSubLeader");
  h.tapNamed("btnHighClose");

  h.tapNamed("btnSetting");
  h.tapNamed("btnAchievement");
  shot("21-achievements");
  h.tapNamed("btnAchievementClose");
  h.tapNamed("btnNotification");
  shot("24-message-list");
  h.tapNamed("btnViewNotification:2");
  shot("25-message-view-from-list");
  h.tapNamed("btnViewNotiClose");
  h.tapNamed("btnNotificationClose");
  h.tapNamed("btnSettingClose");

  // The update's reward came with the won game's upload; it opens the next game screen.
  gc()->createScene(4, 0);
  play(0.1);
  shot("22-update-bonus");
}

}  // namespace
