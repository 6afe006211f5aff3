// The high-score panel, the server's rewards, the achievements and the server's messages on the
// game screen against the real game server: the board of each kind and period as the panel asks
// for it and shows it, the nickname saved and shown on the next board, each reward credited and
// announced once, the achievements unlocked by their rules once, and the messages after a deal
// and on request.
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/nodes/edit_box.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "game/table_constants.h"
#include "online/achievement_rules.h"
#include "tests/online/online_fixture.h"

namespace {

using testing_support::OnlineFixture;

struct HighScoreFlow : OnlineFixture {
  // The board's selection is the process's: each test starts on lifetime points, and leaves it so.
  struct Selection {
    int kind = MainLeaderValue, period = SubLeaderValue, year = CurYear, month = CurMonth, week = CurWeek;
    Selection() { MainLeaderValue = SubLeaderValue = 1; }
    ~Selection() {
      MainLeaderValue = kind;
      SubLeaderValue = period;
      CurYear = year;
      CurMonth = month;
      CurWeek = week;
    }
  } selection;

  // A game dealt and open for play, for a player the server knows (as the main menu's sync
  // makes them).
  GamePlay* dealt() {
    record(online::uniqueId());
    GamePlay* g = openGame();
    EXPECT_TRUE(h.tapNamed("btnStartGame"));
    play(7.1);
    EXPECT_EQ(g->getGameState(), table::kStatePlay);
    return g;
  }
  // The player `id` has won one game with these figures (and is named when a name is given).
  void wonBy(const std::string& id, int points, int moves, int seconds, const std::string& name = "") {
    ask(online::request::scoreReport(id, {points, moves, 1, seconds, 0}, "1.0"));
    if (!name.empty()) ask(online::request::nicknameSave(id, name, "1.0"));
  }
  void country(const std::string& id, const std::string& code) {
    online::ServerCall call = online::request::nicknameSave(id, "x", "1.0");
    call.body = "{\"country_code\":\"" + code + "\"}";
    ask(call);
  }
  std::vector<std::string> leaderboardUrls() {
    std::vector<std::string> out;
    for (const auto& r : ctx->http().sentRequests())
      if (r.url.find("/user/leaderboard/") != std::string::npos) out.push_back(r.url.substr(server->baseUrl().size()));
    return out;
  }
  const LeaderboardRow& row(int i) { return screen()->leaderboard().rows[size_t(i)]; }
  const LeaderboardRow& own() { return row(LeaderboardPanel::kOwnRow); }
  static std::string text(const engine::Label* l) { return l->getString(); }
  static std::string picture(const engine::Sprite* s) { return s->getTextureName(); }
  int slides() {
    int n = 0;
    for (const auto& child : screen()->getChildren()) n += child->getName() == "achievementSlide";
    return n;
  }
  bool unlocked(int n) { return gc()->getBoolForKey(achievements::key(n), false); }
  void type(const std::string& text) {
    engine::EditBox* box = screen()->leaderboard().nameBox;
    box->setText("");
    ASSERT_TRUE(h.tapNamed("nickname"));
    h.director().getEventDispatcher().queueText(text);
    h.frame();
  }
};

TEST_F(HighScoreFlow, EachKindAndPeriodIsAskedForInItsFormAndShown) {
  wonBy("p-ann", 9000, 95, 250, "Ann");
  wonBy("p-bob", 3000, 120, 170, "Bob");
  country("p-ann", "de");
  country("p-bob", "zz");  // no such flag
  CurYear = 2026;
  CurMonth = 3;
  CurWeek = 11;
  GamePlay* g = dealt();
  const std::string me = online::uniqueId();
  ASSERT_TRUE(h.tapNamed("btnHighScore"));
  EXPECT_TRUE(g->popups().isVisible(popup::kHighScores));
  EXPECT_EQ(g->getGameState(), table::kStatePopup);
  play(0.1);
  ASSERT_FALSE(leaderboardUrls().empty());
  EXPECT_EQ(leaderboardUrls().back(),
            "/user/leaderboard/" + me + "?v_no=" + online::appVersion() + "&type=normal&sub_type=lifetime&page=1&records=10");
  // The lifetime points: Ann, Bob, then the player, who has played but not won yet.
  EXPECT_TRUE(row(0).group->isVisible());
  EXPECT_EQ(text(row(0).name), "Ann");
  EXPECT_EQ(text(row(0).value), "9000");
  EXPECT_EQ(text(row(0).rank), "1");
  EXPECT_EQ(picture(row(0).flag), "flags/de.png");
  EXPECT_EQ(picture(row(0).badge), "HighScoreRank_1.png");
  EXPECT_EQ(text(row(1).name), "Bob");
  EXPECT_EQ(picture(row(1).flag), "flags/a_blankflag.png") << "a country without a flag";
  EXPECT_EQ(picture(row(1).badge), "HighScoreRank_2.png");
  EXPECT_EQ(text(row(2).value), "0");
  EXPECT_FALSE(row(3).group->isVisible());
  EXPECT_EQ(g->leaderboard().userRank, 3);
  EXPECT_TRUE(own().group->isVisible());
  EXPECT_EQ(own().group->getPositionY(), row(2).group->getPositionY()) << "the own row on its place in the list";

  // Fastest time: Bob first; the other kinds and periods ask in their own forms.
  ASSERT_TRUE(h.tapNamed("btnMainLeader:3"));
  play(0.1);
  EXPECT_EQ(text(row(0).name), "Bob");
  EXPECT_EQ(text(row(0).value), "170");
  EXPECT_EQ(picture(g->leaderboard().valueHeader), "highscorepoints_3.png");
  EXPECT_FALSE(row(2).group->isVisible());
  EXPECT_FALSE(own().group->isVisible()) << "no win yet: unranked on the fastest time";
  EXPECT_LT(g->leaderboard().userRank, 0);
  struct Step {
    const char* tap;
    const char* query;  // after the kind; empty: nothing asked for
  } steps[] = {
      {"btnMainLeader:2", "type=lowest_move&sub_type=lifetime&page=1&records=10"},
      {"btnSubLeader:2", ""},  // a period waits for OK
      {"btnLeaderOK", "type=lowest_move&sub_type=year&year=2026&page=1&records=10"},
      {"btnSubLeader:3", ""},
      {"btnLeaderOK", "type=lowest_move&sub_type=month&year=2026&month=3&page=1&records=10"},
      {"btnMainLeader:4", ""},
      {"btnLeaderOK", "type=game_win_percentage&sub_type=month&year=2026&month=3&page=1&records=10"},
      {"btnSubLeader:4", ""},
      {"btnLeaderOK", "type=game_win_percentage&sub_type=week&week=11&year=2026&page=1&records=10"},
      {"btnMainLeader", ""},
      {"btnLeaderOK", "type=normal&sub_type=week&week=11&year=2026&page=1&records=10"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.tap);
    const size_t before = leaderboardUrls().size();
    ASSERT_TRUE(h.tapNamed(s.tap));
    play(0.1);
    if (!*s.query) {
      EXPECT_EQ(leaderboardUrls().size(), before);
      continue;
    }
    ASSERT_EQ(leaderboardUrls().size(), before + 1);
    EXPECT_EQ(leaderboardUrls().back(), "/user/leaderboard/" + me + "?v_no=" + online::appVersion() + "&" + s.query);
  }
  // Week 11 of 2026 saw no game: the earlier board's rows go, the unranked player's row stays hidden.
  EXPECT_TRUE(g->leaderboard().rowArea->isVisible());
  EXPECT_FALSE(g->leaderboard().calendarArea->isVisible());
  for (int i = 0; i <= LeaderboardPanel::kOwnRow; ++i) EXPECT_FALSE(row(i).group->isVisible()) << i;

  ASSERT_TRUE(h.tapNamed("btnHighClose"));
  EXPECT_FALSE(g->popups().isVisible(popup::kHighScores));
  EXPECT_EQ(g->getGameState(), table::kStatePlay);
}

// The calendar has a button for every week of the shown year, the year arrows rebuild it, and
// the week chosen is what the board asks for.
TEST_F(HighScoreFlow, TheWeekCalendarFollowsTheYear) {
  CurYear = 2026;
  CurWeek = 53;
  GamePlay* g = dealt();
  ASSERT_TRUE(h.tapNamed("btnHighScore"));
  ASSERT_TRUE(h.tapNamed("btnSubLeader:4"));
  const LeaderboardPanel& p = g->leaderboard();
  play(0.1);
  EXPECT_TRUE(p.calendarArea->isVisible()) << "the lifetime board's late answer leaves the calendar";
  EXPECT_FALSE(p.rowArea->isVisible());
  g->sendGameStarted(1);
  play(0.1);
  EXPECT_TRUE(p.calendarArea->isVisible()) << "so does an update's answer";
  EXPECT_EQ(p.weeksInYear, 53);
  EXPECT_EQ(p.weekButtons.size(), 53u);
  EXPECT_FALSE(p.week.next->isEnabled()) << "the last week";
  EXPECT_EQ(picture(p.weekButtons[52]->getNormalImage()), "btnweeknum_1.png");
  play(1.1);  // the year arrows' rest
  ASSERT_TRUE(h.tapNamed("btnYearPrev"));  // 2025
  ASSERT_TRUE(h.tapNamed("btnYearPrev")) << "a second tap within the second is not a second year";
  EXPECT_EQ(CurYear, 2025);
  play(1.1);
  for (int y = 2025; y > 2012; --y) {
    ASSERT_TRUE(h.tapNamed("btnYearPrev"));
    play(1.1);
  }
  EXPECT_EQ(CurYear, 2012);
  EXPECT_EQ(text(p.year.value), "2012");
  EXPECT_EQ(p.weeksInYear, 54) << "a leap year that starts on a Sunday";
  EXPECT_EQ(p.weekButtons.size(), 54u);
  p.weekButtons[1]->activate();
  EXPECT_EQ(CurWeek, 2);
  EXPECT_EQ(text(p.week.value), "2");
  EXPECT_EQ(picture(p.weekButtons[1]->getNormalImage()), "btnweeknum_1.png");
  EXPECT_EQ(picture(p.weekButtons[52]->getNormalImage()), "btnweeknum.png");
  ASSERT_TRUE(h.tapNamed("btnWeekPrev"));
  EXPECT_EQ(CurWeek, 1);
  EXPECT_FALSE(p.week.prev->isEnabled());
  ASSERT_TRUE(h.tapNamed("btnLeaderOK"));
  play(0.1);
  EXPECT_NE(leaderboardUrls().back().find("&sub_type=week&week=1&year=2012&"), std::string::npos) << leaderboardUrls().back();
  EXPECT_TRUE(p.rowArea->isVisible()) << "the answer shows the rows in place of the calendar";
}

TEST_F(HighScoreFlow, TheNicknameIsSavedAndShownOnTheNextBoard) {
  wonBy("p-ann", 9000, 95, 250, "Ann");
  GamePlay* g = dealt();
  ASSERT_TRUE(h.tapNamed("btnHighScore"));
  play(0.1);
  const size_t sent = ctx->http().sentRequests().size();
  struct Refused {
    const char* typed;
    const char* why;
  } refused[] = {
      {"", "Please enter a nickname."},
      {"   ", "Please enter a nickname."},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.typed);
    type(r.typed);
    ASSERT_TRUE(h.tapNamed("btnSave"));
    play(0.1);
    EXPECT_TRUE(g->leaderboard().editPrompt->isVisible());
    EXPECT_EQ(text(g->leaderboard().editPromptText), r.why);
    EXPECT_EQ(ctx->http().sentRequests().size(), sent) << "not sent";
    ASSERT_TRUE(h.tapNamed("btnEditCancel"));
    EXPECT_FALSE(g->leaderboard().editPrompt->isVisible());
  }
  EXPECT_EQ(gc()->getStringForKey("username", "Guest"), "Guest");

  type("Zoë");
  ASSERT_TRUE(h.tapNamed("btnSave"));
  play(0.1);
  EXPECT_FALSE(g->leaderboard().editPrompt->isVisible());
  EXPECT_EQ(gc()->getStringForKey("username", ""), "Zoë");
  EXPECT_EQ(record(online::uniqueId()).data().getString("name"), "Zoë");
  // A win puts the player on the board, under the saved name.
  wonBy(online::uniqueId(), 12000, 100, 300);
  ASSERT_TRUE(h.tapNamed("btnHighClose"));
  ASSERT_TRUE(h.tapNamed("btnHighScore"));
  play(0.1);
  EXPECT_EQ(text(row(0).name), "Zoë");
  EXPECT_EQ(g->leaderboard().userRank, 1);
  EXPECT_TRUE(own().group->isVisible());
  EXPECT_EQ(own().group->getPositionY(), row(0).group->getPositionY()) << "the own row on its place in the list";
  EXPECT_EQ(g->leaderboard().nameBox->getText(), "Zoë");
  EXPECT_TRUE(unlocked(4)) << "a place in the top ten of the points";
}

// A won game's upload: the day, week and level rewards it earned are credited with the balance
// the answer carries and announced one after another; the next upload announces none again.
TEST_F(HighScoreFlow, EachRewardIsCreditedAndAnnouncedOnce) {
  GamePlay* g = dealt();
  const std::string me = online::uniqueId();
  g->setGameState(table::kStateWon);
  g->sendScoreReport(20000, 90, 1, 150, 0);
  play(0.1);
  const int balance = record(me).data().getInt("wild_card").value_or(-1);
  EXPECT_EQ(balance, 10 + 5 + 10 + 10) << "the new player's, the day's, the week's and the level's";
  EXPECT_EQ(stored("totalWildCard"), balance);
  struct Popup {
    int layer;
    const char* ok;
    const char* points;
    const char* count;
  } chain[] = {
      {popup::kDailyBonus, "btnDailyOk", "Earned 20000 Points in a Day", "You Won 5 Wild Cards"},
      {popup::kWeeklyBonus, "btnWeeklyOk", "Earned 20000 Points in a Week", "You Won 10 Wild Cards"},
      {popup::kLevelBonus, "btnLevelOk", "Reached 20000 points - Copper Level", "You Won 10 Wild Cards"},
  };
  const BonusPopups& b = g->bonuses();
  const engine::Label* points[] = {b.dailyPoints, b.weeklyPoints, b.levelText};
  const engine::Label* counts[] = {b.dailyCount, b.weeklyCount, b.levelCount};
  for (size_t i = 0; i < std::size(chain); ++i) {
    SCOPED_TRACE(chain[i].ok);
    for (const Popup& other : chain) EXPECT_EQ(g->popups().isVisible(other.layer), other.layer == chain[i].layer);
    EXPECT_EQ(text(points[i]), chain[i].points);
    EXPECT_EQ(text(counts[i]), chain[i].count);
    ASSERT_TRUE(h.tapNamed(chain[i].ok));
  }
  for (const Popup& p : chain) EXPECT_FALSE(g->popups().isVisible(p.layer));
  // Achievements of the figures: a win within 3 minutes and in fewer than 100 moves.
  EXPECT_TRUE(unlocked(3));
  EXPECT_TRUE(unlocked(9));
  EXPECT_FALSE(unlocked(2));
  EXPECT_EQ(slides(), 2);
  play(4);
  EXPECT_EQ(slides(), 0) << "each picture slides in and out, then goes";
  EXPECT_EQ(text(g->achievementsPanel().unlockedText), "Achievements Unlocked 2/10");
  EXPECT_EQ(g->achievementsPanel().icons[2]->getOpacity(), 255);
  EXPECT_EQ(g->achievementsPanel().icons[0]->getOpacity(), 80);

  // Another won game: 5000 more points bring 25000 (achievement 2) and no reward.
  g->sendScoreReport(5000, 95, 1, 170, 0);
  play(0.1);
  for (const Popup& p : chain) EXPECT_FALSE(g->popups().isVisible(p.layer)) << "announced once";
  EXPECT_EQ(stored("totalWildCard"), balance);
  EXPECT_TRUE(unlocked(2));
  EXPECT_EQ(slides(), 1) << "only the new one";
  EXPECT_EQ(text(g->achievementsPanel().unlockedText), "Achievements Unlocked 3/10");
}

// A reward read while the game is not won waits for the end of the next game.
TEST_F(HighScoreFlow, ARewardBeforeTheWinWaitsForIt) {
  GamePlay* g = dealt();
  const std::string me = online::uniqueId();
  g->sendScoreReport(1500, 90, 1, 300, 0);
  play(0.1);
  EXPECT_TRUE(g->bonuses().pendingDailyBonus);
  EXPECT_FALSE(g->popups().isVisible(popup::kDailyBonus));
  g->setGameState(table::kStateWon);
  g->sendScoreReport(10, 90, 1, 300, 0);
  play(0.1);
  EXPECT_TRUE(g->popups().isVisible(popup::kDailyBonus));
  EXPECT_FALSE(g->bonuses().pendingDailyBonus);
}

// The reward of an app update waits for the next game screen, which opens on it.
TEST_F(HighScoreFlow, AnUpdatesRewardOpensTheNextGameScreen) {
  ask(online::request::gameStarted(online::uniqueId(), 0, "0.9"));
  gc()->createScene(1, 0);
  ASSERT_TRUE(playUntil([&] { return gc()->getCurrentSceneId() == 4 && screen(); }, 5));
  play(0.1);
  GamePlay* g = screen();
  ASSERT_TRUE(g->popups().isVisible(popup::kLeaderboardBonus));
  EXPECT_EQ(picture(g->bonuses().otherTitle), "titlegameupdatebonus.png");
  EXPECT_EQ(text(g->bonuses().otherCount), "You Won 5 Wild Cards");
  EXPECT_NE(g->popups()[popup::kNewGameOptions]->getPositionX(), 0) << "the options wait behind it";
  ASSERT_TRUE(h.tapNamed("btnOtherLeadeOk"));
  EXPECT_FALSE(g->popups().isVisible(popup::kLeaderboardBonus));
  EXPECT_EQ(g->popups()[popup::kNewGameOptions]->getPositionX(), 0);
  EXPECT_TRUE(UpdateBonusName.empty());
}

// Messages left for the player: after a deal the unseen ones, oldest first, one after another;
// the next deal brings none (they were seen); the settings entry lists all, and a row opens its
// own message.
TEST_F(HighScoreFlow, MessagesAfterADealAndOnRequest) {
  const std::string me = deviceId();
  record(me);
  for (const char* title : {"First", "Second", "A title that is longer than twenty-six characters"})
    ASSERT_EQ(server->admin({"notify", me, title, std::string("Text of ") + title}).status, 0);
  GamePlay* g = dealt();
  ASSERT_TRUE(g->popups().isVisible(popup::kNotificationView));
  const std::string urlEnd = "/user/get_notifications/" + me + "?is_old=false";
  bool asked = false;
  for (const auto& r : ctx->http().sentRequests()) asked = asked || r.url == server->baseUrl() + urlEnd;
  EXPECT_TRUE(asked);
  // The answer lists them as they were left; the view shows the answer's last (the newest) first.
  const std::vector<std::string> titles = {"First", "Second", "A title that is longer tha..."};
  EXPECT_EQ(g->notifications().titleList, titles);
  auto shown = [&] { return text(g->notifications().viewTitle); };
  auto message = [&] {
    const auto* l = dynamic_cast<const engine::Label*>(h.findNamed("notificationText"));
    return l ? l->getString() : std::string();
  };
  EXPECT_EQ(shown().rfind("A title that is longe", 0), 0u) << shown();
  EXPECT_EQ(message(), "Text of A title that is longer than twenty-six characters");
  ASSERT_TRUE(h.tapNamed("btnViewNotiClose"));
  EXPECT_EQ(shown(), "Second");
  EXPECT_EQ(message(), "Text of Second");
  ASSERT_TRUE(h.tapNamed("btnViewNotiClose"));
  EXPECT_EQ(shown(), "First");
  ASSERT_TRUE(h.tapNamed("btnViewNotiClose"));
  EXPECT_FALSE(g->popups().isVisible(popup::kNotificationView));

  // A new game: nothing unseen.
  g = dealt();
  EXPECT_FALSE(g->popups().isVisible(popup::kNotificationView));

  ASSERT_TRUE(h.tapNamed("btnSetting"));
  g->settings().list->jumpToBottom();  // the row lies low in the settings' list
  ASSERT_TRUE(h.tapNamed("btnNotification"));
  play(0.1);
  ASSERT_TRUE(g->popups().isVisible(popup::kNotificationList));
  ASSERT_EQ(g->notifications().titleList.size(), 3u);
  EXPECT_EQ(g->notifications().titleList, titles);
  ASSERT_TRUE(h.tapNamed("btnViewNotification"));
  EXPECT_EQ(shown(), "First");
  ASSERT_TRUE(h.tapNamed("btnViewNotiClose"));
  ASSERT_TRUE(h.tapNamed("btnViewNotification:2"));
  EXPECT_TRUE(g->popups().isVisible(popup::kNotificationView));
  EXPECT_EQ(shown(), "Second");
  EXPECT_EQ(message(), "Text of Second");
  ASSERT_TRUE(h.tapNamed("btnViewNotiClose"));
  EXPECT_FALSE(g->popups().isVisible(popup::kNotificationView));
  EXPECT_EQ(g->popups()[popup::kNotificationList]->getPositionX(), 0) << "back on the list";
  ASSERT_TRUE(h.tapNamed("btnNotificationClose"));
  EXPECT_FALSE(g->popups().isVisible(popup::kNotificationList));

  // An answer with nothing unseen leaves the list as it was.
  g->fetchNotifications();
  play(0.1);
  EXPECT_EQ(g->notifications().titleList, titles);
  EXPECT_FALSE(g->popups().isVisible(popup::kNotificationView));
}

// The last of the first nine unlocks the tenth with it: both pictures slide in, 2 s apart.
TEST_F(HighScoreFlow, TheNinthBringsTheTenth) {
  for (int n = 1; n <= 8; ++n) gc()->setBoolForKey(achievements::key(n), true);
  GamePlay* g = dealt();
  g->sendScoreReport(100, 90, 1, 300, 0);
  play(0.1);
  EXPECT_TRUE(unlocked(9));
  EXPECT_TRUE(unlocked(10));
  EXPECT_EQ(slides(), 2);
  EXPECT_EQ(text(g->achievementsPanel().unlockedText), "Achievements Unlocked 10/10");
  play(2.5);
  EXPECT_EQ(slides(), 1) << "the first has gone, the second is on its way";
}

}  // namespace
