// Notifications, the app version and the bonus rules, against a real quindle-server process.
#include "tests/server/api.h"

namespace server_test {
namespace {

// The id stays a string because the answer carries it as JSON text.
struct Note {
  std::string id, title, message;
};

// An answer whose data is not an array gives an empty list, so a failed request looks like "no
// notifications" here; check the status where that matters. The strings are copied, so the result
// may outlive a temporary Answer.
std::vector<Note> notesOf(const Answer& a) {
  std::vector<Note> out;
  const auto& d = a.data();
  if (!d.IsArray()) return out;
  for (const auto& n : d.GetArray())
    out.push_back({n["notification_id"].GetString(), n["notification_title"].GetString(),
                   n["notification_message"].GetString()});
  return out;
}

// Each title is followed by a semicolon, so one string comparison checks titles, order and number
// together. No notes give an empty string.
std::string titles(const std::vector<Note>& notes) {
  std::string s;
  for (const Note& n : notes) s += n.title + ";";
  return s;
}

using Notifications = ServerTest;

// The flag passed to notifications() chooses between unread ones only (false) and the whole list
// (true). Both kinds of request mark what they return as seen, which the alternating calls below
// establish.
TEST_F(Notifications, UnreadOnceThenAllOnRequest) {
  ASSERT_EQ(api().update("p", bodyC("Ada", 0, 0, "1.0", 0, 0)).status, 200);
  ASSERT_EQ(api().update("q", bodyC("Bob", 0, 0, "1.0", 0, 0)).status, 200);
  for (const char* t : {"First", "Second", "Third"}) ASSERT_EQ(server().admin({"notify", "p", t, "Text"}).status, 0);
  // Quotes, a line break and a backslash must come through the command line, the database and the
  // JSON answer unchanged.
  ASSERT_EQ(server().admin({"notify", "p", "He said \"hi\"", "Line 1\nLine 2 \\ end"}).status, 0);

  const std::vector<Note> unread = notesOf(api().notifications("p", false));
  EXPECT_EQ(titles(unread), "First;Second;Third;He said \"hi\";");
  // An ASSERT, because the lines after it index the vector up to 3.
  ASSERT_EQ(unread.size(), 4u);
  EXPECT_EQ(unread[3].message, "Line 1\nLine 2 \\ end");
  // Compared as numbers, since as text "10" would sort before "9".
  EXPECT_LT(std::stoll(unread[0].id), std::stoll(unread[1].id)) << "ids are decimal texts, oldest first";

  EXPECT_EQ(titles(notesOf(api().notifications("p", false))), "") << "the automatic fetch showed them once";
  EXPECT_EQ(titles(notesOf(api().notifications("q", false))), "") << "another player's messages are not q's";

  ASSERT_EQ(server().admin({"notify", "p", "Fourth", "Text"}).status, 0);
  // Only Fourth is unread at this point, yet the full list also brings back the four already seen,
  // still oldest first.
  EXPECT_EQ(titles(notesOf(api().notifications("p", true))), "First;Second;Third;He said \"hi\";Fourth;");
  EXPECT_EQ(titles(notesOf(api().notifications("p", false))), "") << "reading the list marks them seen";
  EXPECT_EQ(titles(notesOf(api().notifications("p", true))), "First;Second;Third;He said \"hi\";Fourth;");

  const auto all = server().admin({"notify", "--all", "Everyone", "Hello all"});
  ASSERT_EQ(all.status, 0) << all.output;
  // Both p and q have made an update, so the message to all reaches 2 players.
  EXPECT_NE(all.output.find("2 players"), std::string::npos) << all.output;
  EXPECT_EQ(titles(notesOf(api().notifications("q", false))), "Everyone;");
}

TEST_F(Notifications, Refusals) {
  ASSERT_EQ(api().update("p", "{}").status, 200);
  EXPECT_EQ(api().notifications("nobody", false).status, 404);
  // The is_old parameter is required and has no default: leaving it out is refused just like a
  // value that cannot be read.
  EXPECT_EQ(api().get("/user/get_notifications/p").status, 400);
  EXPECT_EQ(api().get("/user/get_notifications/p?is_old=yes").status, 400);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"unknown player", {"notify", "nobody", "T", "X"}, "no player nobody"},
      {"empty title", {"notify", "p", "", "X"}, "title"},
      {"title on two lines", {"notify", "p", "a\nb", "X"}, "title"},
      {"text too long", {"notify", "p", "T", std::string(4001, 'x')}, "text"},
      {"words missing", {"notify", "p", "T"}, "notify wants"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = server().admin(c.args);
    // The exact status is left open here; the text below tells which rule refused the command.
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  // None of the refused commands may have stored a message for p.
  EXPECT_EQ(notesOf(api().notifications("p", true)).size(), 0u);
}

using Version = ServerTest;

TEST_F(Version, DefaultThenWhatTheAdministratorSets) {
  const Answer a = api().version();
  ASSERT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(a.text("version"), "1.10");
  ASSERT_EQ(server().admin({"set-version", "1.11"}).status, 0);
  EXPECT_EQ(api().version().text("version"), "1.11") << "the running server reads it";
  // Refused are an empty version, a space inside, a trailing tab and a text of 33 characters. The
  // check after the loop makes sure that 1.11 survived all four.
  for (const std::string& bad : {std::string(), std::string("1 10"), std::string("1.10\t"), std::string(33, '1')}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(server().admin({"set-version", bad}).status, 0);
  }
  EXPECT_EQ(api().version().text("version"), "1.11");
}

// The -1 stands for "no such bonus" or "count not asked for", which keeps both apart from a real
// 0.
struct Got {
  long long wildCards = -1;
  long long count = -1;
};

// The bonus of that type in an update answer; wildCards -1 when there is none.
Got bonus(const Answer& a, const std::string& type, const char* countMember = nullptr) {
  Got g;
  const auto& d = a.data();
  if (!d.IsObject() || !d.HasMember("wild_card_bonus")) return g;
  for (const auto& b : d["wild_card_bonus"].GetArray()) {
    // The search runs on after a match, so if a type were listed twice the later entry would be
    // returned.
    if (type != b["type"].GetString()) continue;
    g.wildCards = b["wild_card"].GetInt64();
    // The member that holds the count has a different name for each bonus type, so the caller
    // passes it in.
    if (countMember) g.count = b[countMember].GetInt64();
  }
  return g;
}

// An answer without a bonus list gives 99, so a failed update cannot pass for one that earned
// nothing.
size_t bonusCount(const Answer& a) {
  const auto& d = a.data();
  return d.IsObject() && d.HasMember("wild_card_bonus") ? d["wild_card_bonus"].Size() : 99;
}

class Bonuses : public ServerTest {
 protected:
  // Wins differ only in their points. The version stays 1.0, so no bonus for a new app version
  // gets into the counts.
  Answer win(const std::string& id, int points) { return api().update(id, bodyE(points, 100, 1, 200, 0, "1.0")); }
};

TEST_F(Bonuses, DayAndWeekPoints) {
  // Level bonuses are off so that the counts of bonuses below concern the other rules alone.
  setSetting("level_bonus_wild_cards", "0");
  restartOn("2026-03-10");
  Answer a = win("p", 600);
  EXPECT_EQ(bonusCount(a), 0u) << a.body;
  // The day goes from 600 to 1100 and so crosses the threshold of 1000. The bonus reports the
  // total reached, not the threshold.
  a = win("p", 500);
  const Got day = bonus(a, "day_points_wild_card", "day_points");
  EXPECT_EQ(day.wildCards, 5) << a.body;
  EXPECT_EQ(day.count, 1100);
  EXPECT_EQ(a.number("wild_card"), 15);
  a = win("p", 500);
  EXPECT_EQ(bonusCount(a), 0u) << "once a day: " << a.body;

  // The day's total starts again at 0 while the week's stands at 1600. 900 points stay below the
  // day threshold, and 200 more make 1100.
  restartOn("2026-03-11");
  EXPECT_EQ(bonusCount(win("p", 900)), 0u);
  EXPECT_EQ(bonus(win("p", 200), "day_points_wild_card").wildCards, 5) << "a new day";

  restartOn("2026-03-12");
  // The week has 1600 from the first day and 1100 from the second; 2500 more make 5200 and cross
  // 5000. The day threshold is crossed by the same update, so two bonuses come in one answer.
  a = win("p", 2500);
  EXPECT_EQ(bonus(a, "day_points_wild_card").wildCards, 5) << a.body;
  const Got week = bonus(a, "week_points_wild_card", "week_points");
  EXPECT_EQ(week.wildCards, 10) << a.body;
  EXPECT_EQ(week.count, 5200);
  // The 10 cards of a new player, three day bonuses of 5 and one week bonus of 10.
  EXPECT_EQ(a.number("wild_card"), 10 + 5 + 5 + 5 + 10);

  // This date is the next Monday, so the week's total begins at 0 and 5000 points reach the
  // threshold exactly. The update also earns other bonuses, which is why only the week's type is
  // looked up.
  restartOn("2026-03-16");
  a = win("p", 5000);
  EXPECT_EQ(bonus(a, "week_points_wild_card").wildCards, 10) << "a new week: " << a.body;

  // Thresholds are settings of the running server.
  setSetting("day_bonus_points", "100");
  setSetting("day_bonus_wild_cards", "7");
  a = win("q", 150);
  EXPECT_EQ(bonus(a, "day_points_wild_card").wildCards, 7) << a.body;
  // The threshold of 100 still stands and r passes it with 150, so only the amount of 0 can hold
  // the bonus back.
  setSetting("day_bonus_wild_cards", "0");
  EXPECT_EQ(bonusCount(win("r", 150)), 0u) << "an amount of 0 turns the bonus off";
}

TEST_F(Bonuses, Levels) {
  // Point totals this large would also earn day and week bonuses and spoil the counts.
  setSetting("day_bonus_wild_cards", "0");
  setSetting("week_bonus_wild_cards", "0");
  // One point short of Copper, which starts at 20000, so the single point of the next win tips it
  // over.
  Answer a = win("p", 19999);
  EXPECT_EQ(bonusCount(a), 0u) << a.body;
  EXPECT_EQ(a.text("status"), "Beginner");
  a = win("p", 1);
  const Got copper = bonus(a, "status_change_wild_card", "status_change_points");
  EXPECT_EQ(copper.wildCards, 10) << a.body;
  EXPECT_EQ(copper.count, 19999) << "the game shows it plus one: 20000";
  EXPECT_EQ(a.text("status"), "Copper");
  EXPECT_EQ(a.number("current_level_number"), 2);
  // The total becomes 150000, which skips level 3 and lands on 4. Each level passed pays 10 cards,
  // and the count is the start of the highest level reached less one: 100000 - 1.
  a = win("p", 130000);
  const Got jump = bonus(a, "status_change_wild_card", "status_change_points");
  EXPECT_EQ(jump.wildCards, 20) << "two levels at once: " << a.body;
  EXPECT_EQ(jump.count, 99999);
  EXPECT_EQ(a.text("status"), "Silver");
  EXPECT_EQ(a.number("current_level_number"), 4);

  setSetting("levels", "Novice:0,Expert:100");
  a = win("q", 150);
  EXPECT_EQ(a.text("status"), "Expert");
  EXPECT_EQ(bonus(a, "status_change_wild_card", "status_change_points").count, 99);
  // A list is refused when it does not start at 0, when its thresholds do not rise, or when a
  // threshold or a name is missing or unreadable.
  for (const char* bad : {"Novice:10", "A:0,B:0", "A:0,B", ":0", "A:0,B:x"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(server().admin({"set", "levels", bad}).status, 0);
  }
}

TEST_F(Bonuses, AppUpdateOncePerNewVersion) {
  struct Step {
    const char* version;
    bool bonus;
  } steps[] = {{"1.0", false}, {"1.0", false}, {"1.1", true}, {"1.0", false}, {"1.1", false}, {"1.2", true}};
  // The first version seen earns nothing. Going back to 1.0 and then returning to 1.1 earns
  // nothing either, because 1.1 was already rewarded; 1.2 is new and pays 5.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.version);
    const Answer a = api().update("p", bodyA(0, 0, s.version, 0, 0));
    EXPECT_EQ(bonus(a, "update_game_wild_card").wildCards, s.bonus ? 5 : -1) << a.body;
  }
}

// The top places of a week's boards are rewarded at each player's first update after it.
TEST_F(Bonuses, PlacesOfAClosedPeriod) {
  setSetting("day_bonus_wild_cards", "0");
  setSetting("week_bonus_wild_cards", "0");
  setSetting("level_bonus_wild_cards", "0");
  restartOn("2026-03-10");
  // Worked out, p1 has 1200 points, 62 moves and time 101, while p12 has 100 points, 51 moves and
  // time 112. The moves board therefore runs in the opposite order to the other two.
  for (int i = 1; i <= 12; ++i) {
    // Points favour p1, fewest moves p12, fastest time p1.
    ASSERT_EQ(api().update("p" + std::to_string(i), bodyE((13 - i) * 100, 50 + (13 - i), 1, 100 + i, 0, "1.0")).status,
              200);
  }
  Answer a = api().update("p1", "{}");
  EXPECT_EQ(bonusCount(a), 0u) << "the week is still running: " << a.body;

  // A Tuesday in the following week, so the week of the games is closed while March still runs.
  restartOn("2026-03-17");
  a = api().update("p1", "{}");
  EXPECT_EQ(bonus(a, "top_user_weekly_normal_leaderboard").wildCards, 10) << a.body;
  EXPECT_EQ(bonus(a, "top_user_weekly_lowest_game_time_leaderboard").wildCards, 10) << a.body;
  EXPECT_EQ(bonusCount(a), 2u) << "p1 is 12th on fewest moves: " << a.body;
  EXPECT_EQ(a.number("wild_card"), 10 + 20);
  EXPECT_EQ(bonusCount(api().update("p1", "{}")), 0u) << "once per period";

  // With 52 moves p11 is second to p12's 51 and gets the smaller bonus for places below the first.
  // On points and time it is 11th, which earns nothing.
  a = api().update("p11", "{}");
  EXPECT_EQ(bonus(a, "top_9_user_weekly_lowest_move_leaderboard").wildCards, 5) << a.body;
  EXPECT_EQ(bonusCount(a), 1u) << a.body;
  a = api().update("p12", "{}");
  EXPECT_EQ(bonus(a, "top_user_weekly_lowest_move_leaderboard").wildCards, 10) << a.body;
  EXPECT_EQ(bonusCount(a), 1u) << a.body;

  // The month of March ends too.
  restartOn("2026-04-01");
  // p2 is second on points and on time for March. It made no update in the week after the games,
  // and by now the week before is an empty one, so its old weekly places pay nothing.
  a = api().update("p2", "{}");
  EXPECT_EQ(bonus(a, "top_9_user_monthly_normal_leaderboard").wildCards, 10) << a.body;
  EXPECT_EQ(bonus(a, "top_9_user_monthly_lowest_game_time_leaderboard").wildCards, 10) << a.body;
  EXPECT_EQ(bonusCount(a), 2u) << "no weekly bonus for a week without games: " << a.body;
}

}  // namespace
}  // namespace server_test
