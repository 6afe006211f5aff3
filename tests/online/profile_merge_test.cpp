// The three profile merges over crafted answers: what each takes, what it leaves, the defaults
// of the guest merge, switches that are not the literal true, settings out of range, and the
// bonus lists kept in pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_controller.h"
#include "game/options.h"
#include "game/screen_globals.h"
#include "online/profile_merge.h"
#include "online/server_answer.h"
#include "tests/support/controller_support.h"
#include "tests/support/option_globals.h"

namespace {

using online::ProfileMerge;
using online::ServerAnswer;

// Seeds the store and the option globals with marked values, merges one crafted server answer over
// them and checks what moved in either place. merge() wraps its text as the data member of an
// answer, parses it and hands the result to online::mergeProfile with the kind of merge. Results
// land partly in the controller's store and partly in globals such as GameMode and CurTheme, and
// the tests tell the two apart. The globals and the bonus lists outlive a merge, so the starting
// values must be in place before the next one is judged.
struct ProfileMergeTest : ::testing::Test {
  testing_support::ControllerStore store{"merge"};
  GameController* gc = GameController::getInstance();
  testing_support::SavedOptionGlobals options;

  void SetUp() override {
    online::clearBonusLists();
    // 9 is not a number the profiles send for these counters, so 0 means that the merge cleared
    // the counter and 9 that it left it alone.
    for (const char* key : {"offlinePoints", "usedWildCard", "totalWin", "totalPlayed"}) gc->setIntegerForKey(key, 9);
    gc->setIntegerForKey("totalWildCard", 4);
    gc->setStringForKey("username", "Local");
    gc->setBoolForKey("unlimitedwildcard", false);
    gc->setSFXEnabled(false);
    GameMode = 1;
    WildCardMode = 3;
    TotalWildCard = 1;
    CurTheme = 6;
    CurCardTheme = 6;
    CardFront = 3;
    isAutoHintEnable = false;
  }
  void TearDown() override {
    gc->setSFXEnabled(true);
    online::clearBonusLists();
  }

  void merge(ProfileMerge kind, const std::string& data, const std::string& displayName = "Provider Name") {
    const ServerAnswer answer = ServerAnswer::read(R"({"data":)" + data + "}");
    ASSERT_TRUE(answer.isWellFormed()) << data;
    online::mergeProfile(kind, answer.data(), displayName);
  }
  int stored(const char* key) { return gc->getIntegerForKey(key, -1); }
};

// The switches stand for GameMode 1 (three cards off), WildCardMode 3 (wild cards on, at home off)
// and TotalWildCard 1. The pictures 5, 7 and 2 differ from SetUp's 6, 6 and 3, so one that was not
// taken is noticed.
const char* kFullProfile = R"({"name":"Server Name","points":900,"total_game_win":3,"total_game_played":8,
  "wild_card":12,"setting_theme":5,"setting_cardback":7,"setting_cardface":2,"setting_3cards":false,
  "setting_wildcards":true,"setting_wildcardsathome":false,"setting_2wildcards":false,
  "setting_multiusewildcards":true,"setting_sound":true,"setting_autohint":true})";

// Login and main menu take the whole profile; the main menu also stores the draw count and the
// automatic hint, which the login merge only applies.
TEST_F(ProfileMergeTest, LoginAndMainMenuTakeTheServersProfile) {
  for (ProfileMerge kind : {ProfileMerge::Login, ProfileMerge::MainMenu}) {
    SCOPED_TRACE(kind == ProfileMerge::Login ? "login" : "main menu");
    // The framework has run SetUp once already; it runs again because the login pass clears
    // counters and changes globals that the main menu pass starts from.
    SetUp();
    // The opposite of what the profile sends: a merge that stores the switch turns this to false,
    // one that merely applies it leaves true.
    gc->setBoolForKey("setting_3cards", true);
    gc->setBoolForKey("isAutoHintEnable", false);
    merge(kind, kFullProfile);
    // The profile's totals are not copied: their presence acknowledges what was counted locally.
    // With points 900, offlinePoints goes from 9 to 0.
    for (const char* key : {"offlinePoints", "usedWildCard", "totalWin", "totalPlayed"}) EXPECT_EQ(stored(key), 0) << key;
    EXPECT_EQ(stored("totalWildCard"), 12);
    EXPECT_EQ(gc->getStringForKey("username", ""), "Server Name");
    EXPECT_EQ(stored("CurTheme"), 5);
    EXPECT_EQ(stored("CurCardTheme"), 7);
    EXPECT_EQ(stored("CardFront"), 2);
    EXPECT_EQ(CurTheme, 5);
    EXPECT_EQ(CurCardTheme, 7);
    EXPECT_EQ(CardFront, 2);
    EXPECT_EQ(GameMode, 1);
    EXPECT_EQ(WildCardMode, 3);
    EXPECT_EQ(TotalWildCard, 1);
    EXPECT_TRUE(gc->getBoolForKey("unlimitedwildcard", false));
    EXPECT_TRUE(gc->isSFXEnabled());
    EXPECT_TRUE(isAutoHintEnable);
    const bool menu = kind == ProfileMerge::MainMenu;
    // The fallback is the reverse of what the main menu should store, so a missing key cannot pass
    // for a stored one.
    EXPECT_EQ(gc->getBoolForKey("setting_3cards", true), !menu);
    EXPECT_EQ(gc->getBoolForKey("isAutoHintEnable", false), menu);
  }
}

// An answer without a member leaves what it would set: a login merge of an empty profile
// changes nothing at all.
TEST_F(ProfileMergeTest, AnEmptyProfileChangesNothingOnLogin) {
  // The display name is empty too, because a login without a server name would otherwise store the
  // provider's.
  merge(ProfileMerge::Login, "{}", "");
  for (const char* key : {"offlinePoints", "usedWildCard", "totalWin", "totalPlayed"}) EXPECT_EQ(stored(key), 9) << key;
  EXPECT_EQ(stored("totalWildCard"), 4);
  EXPECT_EQ(GameMode, 1);
  EXPECT_EQ(WildCardMode, 3);
  EXPECT_EQ(TotalWildCard, 1);
  EXPECT_EQ(CurTheme, 6);
  EXPECT_FALSE(gc->isSFXEnabled());
  EXPECT_FALSE(isAutoHintEnable);
  EXPECT_FALSE(gc->getBoolForKey("unlimitedwildcard", true));
}

// After a logout an empty profile is a fresh guest's: everything at its default, the stored
// pictures kept for the next merge that names them.
TEST_F(ProfileMergeTest, AnEmptyProfileAfterLogoutIsAFreshGuest) {
  // Stored and applied values come apart below: the default picture 1 goes to the global alone,
  // and the store keeps this 6.
  gc->setIntegerForKey("CurTheme", 6);
  merge(ProfileMerge::Guest, "{}");
  EXPECT_EQ(CurTheme, 1);
  EXPECT_EQ(CurCardTheme, 1);
  EXPECT_EQ(CardFront, 1);
  EXPECT_EQ(stored("CurTheme"), 6);
  EXPECT_EQ(GameMode, 3);
  EXPECT_EQ(WildCardMode, 2);
  EXPECT_EQ(TotalWildCard, 2);
  EXPECT_TRUE(gc->getBoolForKey("unlimitedwildcard", false));
  EXPECT_TRUE(gc->isSFXEnabled());
  EXPECT_TRUE(isAutoHintEnable);
  EXPECT_EQ(gc->getStringForKey("username", ""), "Local");
  for (const char* key : {"offlinePoints", "totalWin", "totalPlayed"}) EXPECT_EQ(stored(key), 9) << "not the guest merge's";
}

// The guest record's wild cards come back with the guest: the account's balance stays with it.
TEST_F(ProfileMergeTest, AfterLogoutTheBalanceIsTheGuestRecords) {
  merge(ProfileMerge::Guest, kFullProfile);
  EXPECT_EQ(stored("totalWildCard"), 12);
  EXPECT_EQ(stored("usedWildCard"), 0);
  EXPECT_EQ(stored("offlinePoints"), 9);
  EXPECT_EQ(gc->getStringForKey("username", ""), "Server Name");
  EXPECT_EQ(CurTheme, 5);
  EXPECT_EQ(WildCardMode, 3);
}

struct Nickname {
  ProfileMerge kind;
  const char* data;
  const char* want;
};

TEST_F(ProfileMergeTest, TheNicknameIsTheServersElseTheProvidersOnLogin) {
  const Nickname cases[] = {
      {ProfileMerge::Login, R"({"name":"Server"})", "Server"},
      {ProfileMerge::Login, R"({"name":""})", "Provider Name"},
      {ProfileMerge::Login, R"({})", "Provider Name"},
      {ProfileMerge::Login, R"({"name":17})", "Provider Name"},
      {ProfileMerge::MainMenu, R"({"name":"Server"})", "Server"},
      {ProfileMerge::MainMenu, R"({})", "Local"},
      {ProfileMerge::Guest, R"({"name":"Server"})", "Server"},
      {ProfileMerge::Guest, R"({"name":null})", "Local"},
  };
  for (const Nickname& c : cases) {
    gc->setStringForKey("username", "Local");
    merge(c.kind, c.data);
    EXPECT_EQ(gc->getStringForKey("username", ""), c.want) << c.data;
  }
}

// Only the literal true is on: the string "1", the number 1 and "true" are off; null is absent.
TEST_F(ProfileMergeTest, ASwitchIsOnOnlyWhenItIsTheLiteralTrue) {
  struct Switch {
    const char* value;
    int gameMode;
  };
  // gameMode 5 marks a switch that was not set, since the merges give 3 for on and 1 for off.
  const Switch cases[] = {{"true", 3}, {"false", 1}, {R"("1")", 1}, {"1", 1}, {R"("true")", 1}, {"null", 5}};
  for (ProfileMerge kind : {ProfileMerge::Login, ProfileMerge::MainMenu, ProfileMerge::Guest}) {
    for (const Switch& c : cases) {
      GameMode = 5;
      isAutoHintEnable = true;
      merge(kind, std::string(R"({"setting_3cards":)") + c.value + R"(,"setting_autohint":)" + c.value + "}");
      // A null leaves GameMode at the marker 5 after login and main menu, but the guest merge
      // fills in its default, three cards, which gives 3.
      const int want = c.gameMode == 5 && kind == ProfileMerge::Guest ? 3 : c.gameMode;
      EXPECT_EQ(GameMode, want) << c.value;
      // True for both the literal and null: null either leaves the true set above or, for a guest,
      // takes the default, which is on as well.
      EXPECT_EQ(isAutoHintEnable, c.gameMode != 1) << c.value;
    }
  }
}

TEST_F(ProfileMergeTest, WildCardModeFollowsBothSwitches) {
  struct Case {
    const char* data;
    int want;
  };
  // Wild cards off gives 1 even with at home on. With them on, at home missing or true gives 2,
  // and false or not the literal true gives 3. Without setting_wildcards the mode stays at the
  // marker 7.
  const Case cases[] = {
      {R"({"setting_wildcards":false,"setting_wildcardsathome":true})", 1},
      {R"({"setting_wildcards":true})", 2},
      {R"({"setting_wildcards":true,"setting_wildcardsathome":true})", 2},
      {R"({"setting_wildcards":true,"setting_wildcardsathome":false})", 3},
      {R"({"setting_wildcards":true,"setting_wildcardsathome":"1"})", 3},
      {R"({"setting_wildcardsathome":false})", 7},
  };
  for (const Case& c : cases) {
    WildCardMode = 7;
    merge(ProfileMerge::Login, c.data);
    EXPECT_EQ(WildCardMode, c.want) << c.data;
  }
}

// A counter of another type acknowledges nothing; a picture out of range is not taken; a
// negative balance is none.
TEST_F(ProfileMergeTest, ValuesOfTheWrongTypeOrRangeAreSkipped) {
  // A wild_card of -3 does not leave the balance of 4 in place but is stored as 0. Pictures 14 and
  // 0 are out of range, and "2" is refused for being a string, as "900" is.
  merge(ProfileMerge::MainMenu,
        R"({"points":"900","total_game_win":1.5,"total_game_played":8,"wild_card":-3,
            "setting_theme":14,"setting_cardback":0,"setting_cardface":"2"})");
  EXPECT_EQ(stored("offlinePoints"), 9);
  EXPECT_EQ(stored("totalWin"), 9);
  EXPECT_EQ(stored("totalPlayed"), 0);
  EXPECT_EQ(stored("totalWildCard"), 0);
  EXPECT_EQ(CurTheme, 6);
  EXPECT_EQ(CurCardTheme, 6);
  EXPECT_EQ(CardFront, 3);
  EXPECT_EQ(stored("CurTheme"), -1);
}

TEST_F(ProfileMergeTest, RewardsGoToTheirListsInPairs) {
  // The type picks list and label: its period chooses weekly, monthly or yearly, and its measure
  // the text, so lowest_move becomes Fewest Move. day_bonus reaches none of the lists checked
  // here, and entries without a string type are passed over.
  merge(ProfileMerge::MainMenu, R"({"wild_card_bonus":[
      {"type":"update_game_wild_card","wild_card":5},
      {"type":"top_user_weekly_normal_leaderboard","wild_card":10},
      {"type":"top_9_user_weekly_lowest_move_leaderboard","wild_card":5},
      {"type":"top_9_user_monthly_game_win_percentage_leaderboard","wild_card":10},
      {"type":"top_user_yearly_lowest_game_time_leaderboard","wild_card":50},
      {"type":"top_9_user_yearly_normal_leaderboard"},
      {"type":"day_bonus","wild_card":5,"day_points":1000},
      {"wild_card":5}, 7, {"type":3,"wild_card":1}]})");
  EXPECT_EQ(UpdateBonusName, (std::vector<std::string>{""}));
  EXPECT_EQ(UpdateBonusVal, (std::vector<int>{5}));
  EXPECT_EQ(WeeklyBonusName, (std::vector<std::string>{"Normal", "Fewest Move"}));
  EXPECT_EQ(WeeklyBonusVal, (std::vector<int>{10, 5}));
  EXPECT_EQ(MonthlyBonusName, (std::vector<std::string>{"Win Percentage"}));
  EXPECT_EQ(MonthlyBonusVal, (std::vector<int>{10}));
  EXPECT_EQ(YearlyBonusName, (std::vector<std::string>{"Fastest Time"})) << "a reward without its count is skipped";
  // An incomplete reward has to be missing from both lists, because name and value belong together
  // by position.
  EXPECT_EQ(YearlyBonusVal, (std::vector<int>{50}));
  // The merges append: a second answer adds to the first.
  merge(ProfileMerge::Guest, R"({"wild_card_bonus":[{"type":"update_game_wild_card","wild_card":5}]})");
  EXPECT_EQ(UpdateBonusVal, (std::vector<int>{5, 5}));
}

TEST_F(ProfileMergeTest, OfflineTheStoredSettingsApply) {
  gc->setBoolForKey("setting_3cards", false);
  gc->setBoolForKey("setting_wildcards", true);
  gc->setBoolForKey("setting_wildcardsathome", false);
  gc->setBoolForKey("setting_2wildcards", false);
  gc->setBoolForKey("isAutoHintEnable", true);
  gc->setIntegerForKey("CurTheme", 9);
  // Settings come from the store and no answer is read. A missing key gives a default instead of
  // keeping the global: CurCardTheme goes from 6 to 1.
  online::loadStoredProfileSettings();
  EXPECT_EQ(GameMode, 1);
  EXPECT_EQ(WildCardMode, 3);
  EXPECT_EQ(TotalWildCard, 1);
  EXPECT_TRUE(isAutoHintEnable);
  EXPECT_EQ(CurTheme, 9);
  EXPECT_EQ(CurCardTheme, 1);
  EXPECT_EQ(CardFront, 1) << "the main menu reads the card face with 1";
  gc->setBoolForKey("setting_wildcards", false);
  online::loadStoredProfileSettings();
  EXPECT_EQ(WildCardMode, 1);
}

}  // namespace
