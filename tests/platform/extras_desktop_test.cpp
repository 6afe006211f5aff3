// The facade's fallbacks and the desktop platform: stored device id, version, week calendar,
// hooks and the sign-in stand-in.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/calendar.h"
#include "platform/extras.h"
#include "platform/extras_impl_desktop.h"
#include "platform/google_sign_in.h"
#include "platform/user_login_info.h"

namespace fs = std::filesystem;

namespace {

// An empty text gives an empty list, not a list with one empty part, and a comma at the very end
// adds nothing. An empty part between two commas is kept.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  return parts;
}

// A range that runs past the end throws from at() instead of reading beyond the list. Callers that
// compute from as size minus 7 must have checked the size first, since the subtraction is
// unsigned.
std::string join(const std::vector<std::string>& parts, size_t from, size_t count) {
  std::string out;
  for (size_t i = from; i < from + count; ++i) out += (i > from ? "," : "") + parts.at(i);
  return out;
}

// A file that is missing or cannot be opened reads as an empty string, so comparing the result
// with an id plus newline also proves that the file exists.
std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reserves a unique path but does not create the folder. Tests that put a file there call
// create_directories first; the others leave the creation to the code under test.
class TempFolder {
 public:
  TempFolder() {
    // The process id keeps parallel test processes apart and the counter separates folders within
    // one process, such as a and b in the same test.
    static int counter = 0;
    path_ = fs::path(::testing::TempDir()) /
            ("quindle_platform_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Clears what an earlier process with the same id may have left, so an old device_id is never
    // picked up.
    fs::remove_all(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::string idFile() const { return (path_ / "device_id").string(); }

 private:
  fs::path path_;
};

// Only the id path is set. The hooks and the store address stay at their defaults, which tests add
// when they need them.
ExtrasDesktopConfig configFor(const TempFolder& folder) {
  ExtrasDesktopConfig config;
  config.deviceIdPath = folder.idFile();
  return config;
}

// --- the facade without an implementation -----------------------------------------------------

TEST(ExtrasFacade, FallbacksWithoutAnImplementation) {
  int failures = 0;
  // The handlers outlive this test unless replaced, and the lambda refers to a local counter, so
  // they are cleared again at the end. The first member handles failures, the second receives user
  // information.
  setGoogleSignInHandlers({[&] { ++failures; }, {}});
  Extras extras;
  EXPECT_EQ(extras.getUniqueID(), "VELKORTest");
  EXPECT_EQ(extras.getVersion(), "1.0");
  EXPECT_EQ(extras.getAllDaysOfYear(2026), "1,2,3,4,5,6,7,8,9,10");
  // These once required an implementation; without one they now read as unknown.
  EXPECT_EQ(extras.getCurentDay(), 0);
  EXPECT_EQ(extras.getCurentMonth(), 0);
  EXPECT_EQ(extras.getCurentYear(), 0);
  EXPECT_FALSE(extras.isSignInWithGoogle());
  extras.loadAds(3);
  extras.showShareContent("", 0);
  extras.openAppStore();
  extras.signOutWithGoogle();
  // No platform can ever answer a sign-in, so it fails at once instead of leaving a wait.
  extras.signInWithGoogle();
  extras.getUserInformationFromGoogle();
  // One failure comes from the sign-in and one from the request for user information; the sign-out
  // before them reports none.
  EXPECT_EQ(failures, 2);
  setGoogleSignInHandlers({});
}

TEST(ExtrasFacade, SignedInUserIdReplacesTheDeviceIdOnlyWhenUsable) {
  TempFolder folder;
  Extras extras;
  extras.setImpl(std::make_unique<ExtrasImplDesktop>(&extras, configFor(folder)));
  // Asks the implementation directly, past the facade's choice between the user id and the device
  // id, to get the value the cases below expect.
  const std::string deviceId = extras.impl()->getUniqueID();

  struct Case {
    bool isReady;
    const char* userId;
    std::string expected;
  };
  const Case cases[] = {
      {false, "", deviceId},
      {false, "g-123", deviceId},  // a user not (or no longer) signed in
      {true, "", deviceId},        // signed in but the provider gave no id
      {true, "g-123", "g-123"},
  };
  for (const Case& c : cases) {
    // The login info is global. Both fields are set in every round so that no case depends on the
    // one before, and the reset after the loop keeps later tests on the device id.
    userLoginInfo_val.isReady = c.isReady;
    userLoginInfo_val.userId = c.userId;
    EXPECT_EQ(extras.getUniqueID(), c.expected) << c.isReady << " '" << c.userId << "'";
  }
  userLoginInfo_val = UserLoginInfo{};
}

// --- the device id ----------------------------------------------------------------------------

TEST(DesktopDeviceId, StableInOneFolderAndDifferentBetweenFolders) {
  TempFolder a, b;
  // Each id comes from a separate object that is gone by the end of its statement, so the first
  // two have just the folder's file in common. The null owner shows that the id needs no facade.
  std::string first = ExtrasImplDesktop(nullptr, configFor(a)).getUniqueID();
  std::string again = ExtrasImplDesktop(nullptr, configFor(a)).getUniqueID();
  std::string other = ExtrasImplDesktop(nullptr, configFor(b)).getUniqueID();
  EXPECT_TRUE(ExtrasImplDesktop::isValidDeviceId(first)) << first;
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(readFile(a.idFile()), first + "\n");
  // Nothing but the id is left in the folder (the temporary file was renamed).
  EXPECT_EQ(std::distance(fs::directory_iterator(a.path()), fs::directory_iterator()), 1);
}

TEST(DesktopDeviceId, DamagedFileIsReplacedWithANewId) {
  // In order: empty, a bare newline, no hex text, 31 digits, 32 digits in upper case, 33 digits,
  // and a long run of valid digits. A valid id is therefore exactly 32 lower-case hex digits.
  const std::string damaged[] = {"", "\n", "not an id", "0123456789abcdef0123456789abcde",
                                 "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdef0",
                                 std::string(5000, 'a')};
  for (const std::string& content : damaged) {
    TempFolder folder;
    fs::create_directories(folder.path());
    // The unnamed stream is closed at the end of the statement, so the content is on disk before
    // the id is asked for.
    std::ofstream(folder.idFile()) << content;
    std::string id = ExtrasImplDesktop(nullptr, configFor(folder)).getUniqueID();
    EXPECT_TRUE(ExtrasImplDesktop::isValidDeviceId(id)) << content.substr(0, 40);
    EXPECT_EQ(readFile(folder.idFile()), id + "\n");
    // A second object has to find the replacement in the file; an id merely made up anew on each
    // call would differ here.
    EXPECT_EQ(ExtrasImplDesktop(nullptr, configFor(folder)).getUniqueID(), id);
  }
}

TEST(DesktopDeviceId, AnIdWrittenByHandIsKept) {
  TempFolder folder;
  fs::create_directories(folder.path());
  // The Windows line ending must be trimmed before the check, or the 32 digits would count as
  // damaged and be replaced.
  std::ofstream(folder.idFile()) << "00112233445566778899aabbccddeeff\r\n";
  EXPECT_EQ(ExtrasImplDesktop(nullptr, configFor(folder)).getUniqueID(), "00112233445566778899aabbccddeeff");
}

// A link planted where the temporary file would go must not be followed: the file it points
// to stays as it was, and the id is a file of its own.
TEST(DesktopDeviceId, PlantedLinkAtTheTemporaryNameIsNotFollowed) {
  TempFolder folder;
  fs::create_directories(folder.path());
  const fs::path victim = folder.path() / "victim";
  std::ofstream(victim) << "precious";
  // This has to be the name the implementation picks for its temporary file, built from the id
  // path and this process's id. If that naming changes, change it here too, or the link lies
  // unused and the test proves nothing.
  fs::create_symlink(victim, folder.idFile() + ".tmp." + std::to_string(::getpid()));
  const std::string id = ExtrasImplDesktop(nullptr, configFor(folder)).getUniqueID();
  EXPECT_EQ(readFile(victim), "precious");
  // symlink_status looks at the entry itself. Plain status would follow a link and report a
  // regular file even if the id path were one.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.idFile())));
  EXPECT_EQ(readFile(folder.idFile()), id + "\n");
}

TEST(DesktopDeviceId, UnwritableFolderStillGivesAnId) {
  TempFolder folder;
  fs::create_directories(folder.path());
  std::ofstream(folder.path() / "file") << "x";
  ExtrasDesktopConfig config;
  // A regular file in place of the folder makes writing fail even for a privileged user, which
  // removed permissions would not.
  config.deviceIdPath = (folder.path() / "file" / "device_id").string();  // parent is a file
  EXPECT_TRUE(ExtrasImplDesktop::isValidDeviceId(ExtrasImplDesktop(nullptr, config).getUniqueID()));
  EXPECT_TRUE(ExtrasImplDesktop::isValidDeviceId(ExtrasImplDesktop(nullptr, {}).getUniqueID()));
}

TEST(DesktopDeviceId, CreateUsesTheFactoryConfiguration) {
  TempFolder folder;
  // The factory configuration is shared by all later create() calls, so it is set before the call
  // and put back to the defaults at the end.
  ExtrasImplDesktop::setFactoryConfig(configFor(folder));
  auto extras = Extras::create();
  // Asserted, not just expected, because the next line dereferences the same cast.
  ASSERT_NE(dynamic_cast<ExtrasImplDesktop*>(extras->impl()), nullptr);
  EXPECT_EQ(dynamic_cast<ExtrasImplDesktop*>(extras->impl())->owner(), extras.get());
  EXPECT_EQ(readFile(folder.idFile()), extras->getUniqueID() + "\n");
  ExtrasImplDesktop::setFactoryConfig({});
}

// --- version, clock, hooks, sign-in -----------------------------------------------------------

TEST(DesktopExtras, VersionDateAndHooks) {
  TempFolder folder;
  std::vector<std::string> opened;
  std::vector<int> ads;
  ExtrasDesktopConfig config = configFor(folder);
  config.storeUrl = "https://store.example/quindle";
  // The hooks write into the local vectors by reference. These are declared before extras, so they
  // outlive it.
  config.openUrl = [&](const std::string& url) { opened.push_back(url); };
  config.loadAd = [&](int kind) { ads.push_back(kind); };
  Extras extras;
  extras.setImpl(std::make_unique<ExtrasImplDesktop>(&extras, config));

  EXPECT_EQ(extras.getVersion(), QUINDLE_VERSION);
  EXPECT_NE(std::string(QUINDLE_VERSION), "");
  // The date of the run is unknown, so ranges are checked. The lower bounds also rule out the 0
  // that the facade returns without an implementation, and show that months count from 1.
  int month = extras.getCurentMonth(), day = extras.getCurentDay(), year = extras.getCurentYear();
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
  EXPECT_GE(year, 2024);

  extras.openAppStore();
  extras.loadAds(3);
  // Neither hook may record this call: the two lists compared below hold just the store address
  // and the one ad.
  extras.showShareContent("Crème 😀", 12);
  EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/quindle"});
  EXPECT_EQ(ads, std::vector<int>{3});

  // Without hooks these only log.
  Extras bare;
  bare.setImpl(std::make_unique<ExtrasImplDesktop>(&bare, configFor(folder)));
  bare.openAppStore();
  bare.loadAds(3);
}

TEST(DesktopExtras, GoogleSignInFailsThroughTheCallbackPath) {
  TempFolder folder;
  int failures = 0;
  int users = 0;
  setGoogleSignInHandlers({[&] { ++failures; }, [&](const UserLoginInfo&) { ++users; }});
  Extras extras;
  extras.setImpl(std::make_unique<ExtrasImplDesktop>(&extras, configFor(folder)));
  EXPECT_FALSE(extras.isSignInWithGoogle());
  extras.signInWithGoogle();
  EXPECT_EQ(failures, 1);
  extras.getUserInformationFromGoogle();
  EXPECT_EQ(failures, 2);
  extras.signOutWithGoogle();
  // Still 2, because signing out is not a request that can fail and reports nothing.
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(users, 0);
  setGoogleSignInHandlers({});
  extras.signInWithGoogle();  // no handler: dropped
}

TEST(GoogleSignIn, UserInformationReachesTheHandlerUnready) {
  std::vector<UserLoginInfo> got;
  setGoogleSignInHandlers({{}, [&](const UserLoginInfo& info) { got.push_back(info); }});
  onGoogleUserInformation("id", "Zoë", "Zoë", "Ünal", "z@example.org", 2);
  onGoogleSignInFailed();  // no failure handler: dropped
  // Asserted because the lines below index got[0], which would be out of range if the handler had
  // not been called.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].userId, "id");
  EXPECT_EQ(got[0].lastName, "Ünal");
  EXPECT_EQ(got[0].loginType, 2);
  // The information arrives with isReady false. As long as that holds, the facade keeps answering
  // with the device id even though userId is filled.
  EXPECT_FALSE(got[0].isReady);
  setGoogleSignInHandlers({});
}

// --- the week calendar ------------------------------------------------------------------------

struct CalendarCase {
  int year;
  // Seven two-digit days from Monday to Sunday, including the days borrowed from the neighbouring
  // year.
  const char* firstWeek;
  const char* lastWeek;
  int weeks;
};

// Found by googletest through the argument's type, so that a failing case prints its year instead
// of raw bytes.
void PrintTo(const CalendarCase& c, std::ostream* os) { *os << c.year; }

class WeekCalendar : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(WeekCalendar, PaddedMondayWeeksCoveringTheYear) {
  const CalendarCase& c = GetParam();
  std::string text = calendarDaysOfYear(c.year);
  std::vector<std::string> days = split(text);
  ASSERT_EQ(calendarWeekCount(c.year), c.weeks);
  // Must hold before the joins below take seven days from either end. For 2026 that is 53 * 7 =
  // 371 entries.
  ASSERT_EQ(days.size(), static_cast<size_t>(c.weeks) * 7);
  EXPECT_EQ(join(days, 0, 7), c.firstWeek);
  EXPECT_EQ(join(days, days.size() - 7, 7), c.lastWeek);

  // Between the paddings the days run through the twelve months of that year in order.
  const bool leap = (c.year % 4 == 0 && c.year % 100 != 0) || c.year % 400 == 0;
  const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Counts the December days in front of 1 January: 3 for 2026, 0 for 2024, 6 for 2017. Seven
  // would mean a row with no day of the year in it.
  size_t i = 0;
  while (days[i] != "01") ++i;
  EXPECT_LT(i, 7u);
  for (int month = 0; month < 12; ++month)
    for (int d = 1; d <= lengths[month]; ++d, ++i) {
      char expected[4];
      std::snprintf(expected, sizeof expected, "%02d", d);
      ASSERT_EQ(days.at(i), expected) << "month " << month + 1;
    }
  // What remains is January of the next year. In 2026, 3 + 365 = 368 entries are used, leaving 01
  // to 03 of the 371. A single digit after the zero is enough, as at most six days can remain.
  for (size_t k = 0; i < days.size(); ++i, ++k) EXPECT_EQ(days[i], "0" + std::to_string(k + 1));

  Extras extras;
  extras.setImpl(std::make_unique<ExtrasImplDesktop>(&extras, ExtrasDesktopConfig{}));
  EXPECT_EQ(extras.getAllDaysOfYear(c.year), text);
}

INSTANTIATE_TEST_SUITE_P(
    Years, WeekCalendar,
    ::testing::Values(
        // Thursday start, Thursday end.
        CalendarCase{2026, "29,30,31,01,02,03,04", "28,29,30,31,01,02,03", 53},
        // Leap year starting on a Monday: no padding in front.
        CalendarCase{2024, "01,02,03,04,05,06,07", "30,31,01,02,03,04,05", 53},
        // Starts and ends on a Sunday: a whole week of December, no padding behind.
        CalendarCase{2017, "26,27,28,29,30,31,01", "25,26,27,28,29,30,31", 53},
        // Leap year from a Sunday to a Monday: 54 rows.
        CalendarCase{2012, "26,27,28,29,30,31,01", "31,01,02,03,04,05,06", 54},
        // Non-leap century year.
        CalendarCase{2100, "28,29,30,31,01,02,03", "27,28,29,30,31,01,02", 53}),
    [](const ::testing::TestParamInfo<CalendarCase>& param) { return std::to_string(param.param.year); });

TEST(WeekCalendarRows, RowOfADate) {
  struct Case {
    int year, month, day, row;
  };
  // Row 0 means that the date does not exist. 2026 has three padding days, so Sunday 4 January
  // closes row 1 and the 5th opens row 2. 29 February 2024 is day 60 with no padding, and 59 / 7 =
  // 8 full rows put it in row 9.
  const Case cases[] = {
      {2026, 1, 1, 1},   {2026, 1, 4, 1},    {2026, 1, 5, 2},  {2026, 12, 31, 53},
      {2012, 12, 31, 54}, {2024, 2, 29, 9},  {2023, 2, 29, 0}, {2026, 13, 1, 0},
      {2026, 0, 1, 0},   {0, 1, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(calendarWeekOf(c.year, c.month, c.day), c.row) << c.year << "-" << c.month << "-" << c.day;
}

TEST(WeekCalendarRows, YearsOutsideTheCalendarGiveTheFallback) {
  EXPECT_EQ(calendarDaysOfYear(0), "");
  EXPECT_EQ(calendarDaysOfYear(10000), "");
  EXPECT_EQ(calendarWeekCount(-5), 0);
  Extras extras;
  extras.setImpl(std::make_unique<ExtrasImplDesktop>(&extras, ExtrasDesktopConfig{}));
  // The empty text from the implementation makes the facade return the same ten numbers as it does
  // with no implementation at all.
  EXPECT_EQ(extras.getAllDaysOfYear(0), "1,2,3,4,5,6,7,8,9,10");
}

}  // namespace
