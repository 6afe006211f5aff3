// The sign-in providers as the controller meets them: the desktop's stand-ins off and on, their
// answers after the delay and through each service's own callbacks, the player's record by
// provider, the Graph answer read back, being signed out, remembering a sign-in across runs, and
// results that come from another thread reaching the controller only on the main thread.
#include <gtest/gtest.h>

#include <picojson.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_controller.h"
#include "engine/core/main_thread.h"
#include "platform/google_sign_in.h"
#include "plugins/plugin_layer.h"
#include "plugins/social.h"
#include "tests/support/controller_support.h"
#include "tests/support/harness.h"
#include "tests/support/sign_in_support.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::DesktopSignIn;
using testing_support::Harness;
using testing_support::withTestIdentities;

// The controller and its login record outlive a single test, while store and harness are made new.
// SetUp puts a scene on screen before frames are stepped and empties the plugins' request list, so
// that a test sees only its own requests.
struct SignInTest : ::testing::Test {
  testing_support::ControllerStore store{"sign-in"};
  Harness h;
  GameController* gc = GameController::getInstance();
  void SetUp() override {
    h.runEmptyScene();
    plugins::PluginLayer::instance().clear();
  }
};

// The login record a provider should leave behind. The type both goes into login() and is expected
// back in loginType.
struct Expected {
  int type;
  std::string userId, displayName, firstName, lastName, email;
};
// Names the case in test listings.
void PrintTo(const Expected& p, std::ostream* os) { *os << p.userId; }


// The providers fill the record differently. For Play Games the last name is a single blank, not
// an empty string, and the email field holds "Codebreaker" in place of a mail address.
const Expected kPlayers[] = {
    {GameController::kFacebook, "fb-1094", "Ada Lovelace", "Ada", "Lovelace", "ada@example.org"},
    {GameController::kGoogle, "g-2207", "Grace Hopper", "Grace", "Hopper", "grace@example.org"},
    {GameController::kPlayGames, "pg-3141", "Alan T.", "Alan", " ", "Codebreaker"},
};

// Runs its tests once for each row of kPlayers, on top of the common fixture.
struct EachProvider : SignInTest, ::testing::WithParamInterface<Expected> {};

TEST_P(EachProvider, WithATestIdentityTheSignInSucceedsAfterTheDelayAsThatPlayer) {
  const Expected& want = GetParam();
  DesktopSignIn signIn(withTestIdentities());
  gc->login(want.type);
  // Stops 0.1 before the answer is due. The next step of 0.5 covers that rest and leaves 0.4 for
  // Facebook's second request, which starts only after its login has succeeded.
  h.advance(plugins::kSignInDelay - 0.1);
  EXPECT_FALSE(userLoginInfo_val.isReady) << "a provider takes its time";
  EXPECT_FALSE(gc->isLogin());
  h.advance(0.5);  // the delay, then the details (Facebook asks the Graph API for them)
  ASSERT_TRUE(userLoginInfo_val.isReady);
  EXPECT_FALSE(gc->isLoginFailed());
  EXPECT_EQ(userLoginInfo_val.userId, want.userId);
  EXPECT_EQ(userLoginInfo_val.displayName, want.displayName);
  EXPECT_EQ(userLoginInfo_val.firstName, want.firstName);
  EXPECT_EQ(userLoginInfo_val.lastName, want.lastName);
  EXPECT_EQ(userLoginInfo_val.email, want.email);
  EXPECT_EQ(userLoginInfo_val.loginType, want.type);
  // isLogin is more than a query: it writes the provider it finds into loginType. Clearing the
  // field first shows that the value comes from this call and not from the sign-in.
  userLoginInfo_val.loginType = 0;
  EXPECT_TRUE(gc->isLogin());
  EXPECT_EQ(userLoginInfo_val.loginType, want.type) << "isLogin names the provider";
  EXPECT_EQ(gc->getExtras()->getUniqueID(), want.userId) << "requests now name the social player";

  gc->logout();
  EXPECT_FALSE(userLoginInfo_val.isReady);
  EXPECT_EQ(userLoginInfo_val.userId, want.userId) << "kept for the logout's upload";
  EXPECT_FALSE(gc->isLogin());
  // With nobody signed in, the unique id falls back from the social player's to the device's.
  EXPECT_EQ(gc->getExtras()->getUniqueID(), signIn.deviceId());
}

// A provider without an identity does not fail inside login(): the refusal arrives through the
// callback after the same delay, so the flag must still be false right after the call. The second
// login clears it at once, before any new answer.
TEST_P(EachProvider, WithoutATestIdentityTheSignInFailsThroughTheProvidersCallback) {
  const Expected& want = GetParam();
  DesktopSignIn signIn;
  gc->login(want.type);
  EXPECT_FALSE(gc->isLoginFailed());
  h.advance(plugins::kSignInDelay + 0.1);
  EXPECT_TRUE(gc->isLoginFailed());
  EXPECT_FALSE(userLoginInfo_val.isReady);
  EXPECT_FALSE(gc->isLogin());
  gc->login(want.type);
  EXPECT_FALSE(gc->isLoginFailed()) << "every sign-in starts afresh";
}

INSTANTIATE_TEST_SUITE_P(Providers, EachProvider, ::testing::ValuesIn(kPlayers),
                         [](const ::testing::TestParamInfo<Expected>& p) { return std::to_string(p.param.type); });

// Types 1, 2 and 3 reach Facebook, Google and Play Games; 0 and 7 name no provider and leave no
// request. The Facebook "api" entry comes last because it is sent only when the login has been
// answered, which is why time is moved on before the list is read.
TEST_F(SignInTest, EachProviderIsAskedAsTheServiceExpects) {
  DesktopSignIn signIn(withTestIdentities());
  for (int type : {1, 2, 3, 0, 7}) gc->login(type);
  h.advance(2);
  const std::vector<std::string> want = {"login Facebook email,public_profile", "signIn Google", "signin PlayGames ui",
                                         "api Facebook me me_more"};
  EXPECT_EQ(plugins::PluginLayer::instance().requests(), want);
}

// Two things must agree for Play Games: the service's own session and the stored key
// isGameCenterLogin. With the key false, isLogin says no although the service is still signed in.
TEST_F(SignInTest, PlayGamesCountsAsSignedInOnlyOnceItWasStored) {
  DesktopSignIn signIn(withTestIdentities());
  gc->login(GameController::kPlayGames);
  h.advance(plugins::kSignInDelay + 0.1);
  ASSERT_TRUE(plugins::PlayGames::instance().isSignedIn());
  EXPECT_TRUE(gc->getBoolForKey("isGameCenterLogin", false));
  EXPECT_TRUE(gc->isLogin());
  gc->setBoolForKey("isGameCenterLogin", false);
  EXPECT_FALSE(gc->isLogin());
  gc->setBoolForKey("isGameCenterLogin", true);
  // logout picks the service to leave by loginType, so the field is set by hand before the call.
  userLoginInfo_val.loginType = GameController::kPlayGames;
  gc->logout();
  EXPECT_FALSE(plugins::PlayGames::instance().isSignedIn());
  EXPECT_FALSE(gc->getBoolForKey("isGameCenterLogin", true));
}

// Here the successful sign-in has already set loginType to Google, so logout finds its service
// without help. Both the service's session and the stored key must be gone afterwards.
TEST_F(SignInTest, GoogleLogoutSignsOutOfTheServiceAndClearsItsKey) {
  DesktopSignIn signIn(withTestIdentities());
  gc->login(GameController::kGoogle);
  h.advance(plugins::kSignInDelay + 0.1);
  ASSERT_TRUE(gc->getExtras()->isSignInWithGoogle());
  EXPECT_TRUE(gc->getBoolForKey("isGoogleLogin", false));
  gc->logout();
  EXPECT_FALSE(gc->getExtras()->isSignInWithGoogle());
  EXPECT_FALSE(gc->getBoolForKey("isGoogleLogin", true));
}

// The stand-in answers "me" as the Graph API does: only what was asked for, email left out when
// the player shares none, the picture as a nested object, and an error object otherwise.
TEST_F(SignInTest, TheFacebookStandInAnswersMeWithGraphsJson) {
  BuildSettings s = withTestIdentities();
  // Has to be changed before DesktopSignIn is given the settings. An empty email must make the
  // member disappear from the answer, not appear as an empty string.
  s.facebookTestEmail = "";
  DesktopSignIn signIn(s);
  plugins::Facebook& fb = plugins::Facebook::instance();
  // picojson::parse returns its error text, so an empty string means that the answer was valid
  // JSON.
  auto parse = [](const std::string& json) {
    picojson::value v;
    EXPECT_EQ(picojson::parse(v, json), "") << json;
    return v;
  };
  EXPECT_TRUE(parse(fb.graphAnswer("me", {})).contains("error")) << "not logged in";
  fb.login({"email", "public_profile"});
  h.advance(plugins::kSignInDelay + 0.1);
  ASSERT_TRUE(fb.isLoggedIn());
  const picojson::value me = parse(fb.graphAnswer("me", {{"fields", GameController::kGraphFields}}));
  EXPECT_EQ(me.get("id").get<std::string>(), "fb-1094");
  EXPECT_EQ(me.get("name").get<std::string>(), "Ada Lovelace");
  EXPECT_EQ(me.get("first_name").get<std::string>(), "Ada");
  EXPECT_EQ(me.get("last_name").get<std::string>(), "Lovelace");
  EXPECT_FALSE(me.contains("email"));
  EXPECT_TRUE(me.get("installed").get<bool>());
  EXPECT_TRUE(me.get("picture").get("data").get("url").is<std::string>());
  // Only the name is asked for, yet the id comes with it; other fields such as first_name stay
  // out.
  const picojson::value few = parse(fb.graphAnswer("me", {{"fields", "name"}}));
  EXPECT_TRUE(few.contains("id"));
  EXPECT_FALSE(few.contains("first_name"));
  // Being logged in helps only for "me": another path is still answered with an error object.
  EXPECT_TRUE(parse(fb.graphAnswer("1094/friends", {})).contains("error"));
}

// A Graph answer that names nobody (an error, or text that is not JSON) fails the sign-in
// instead of signing in a player without an id.
TEST_F(SignInTest, AGraphAnswerWithoutAPlayerFailsTheSignIn) {
  DesktopSignIn signIn(withTestIdentities());
  // Five ways to name nobody: an error object, text that is not JSON, an id that is a number, an
  // empty id, and an array where an object is expected. The id must be a string with something in
  // it.
  const char* answers[] = {R"({"error":{"message":"expired","code":190}})", "<html>", R"({"id":12})", R"({"id":""})",
                           "[1]"};
  for (const char* json : answers) {
    // Type 0 asks no provider, so the answer passed to onAPI by hand is the only one the
    // controller gets.
    gc->login(0);
    gc->onAPI("me_more", json);
    EXPECT_TRUE(gc->isLoginFailed()) << json;
    EXPECT_FALSE(userLoginInfo_val.isReady) << json;
  }
  gc->login(0);
  gc->onAPI("other_more", R"({"id":"5"})");
  EXPECT_FALSE(userLoginInfo_val.isReady) << "only the player's own details sign in";
  // Only the id is essential: a first_name of 7 is passed over and the sign-in still succeeds. The
  // login was started with type 0, so the type Facebook checked below comes from handling this
  // answer.
  gc->onAPI("me_more", R"({"id":"5","name":"Bo","first_name":7})");
  EXPECT_TRUE(userLoginInfo_val.isReady);
  EXPECT_EQ(userLoginInfo_val.userId, "5");
  EXPECT_EQ(userLoginInfo_val.firstName, "") << "a member of another type is left empty";
  EXPECT_EQ(userLoginInfo_val.loginType, GameController::kFacebook);
}

// The callback is called directly on the main thread, so its effect is there at once, without a
// frame step in between.
TEST_F(SignInTest, AGoogleUserWithoutAnIdIsAFailedSignIn) {
  DesktopSignIn signIn;
  onGoogleUserInformation("", "Nobody", "", "", "", 2);
  EXPECT_TRUE(gc->isLoginFailed());
  EXPECT_FALSE(userLoginInfo_val.isReady);
}

// A signed-in service stays signed in for the next run, as the real ones keep their sessions,
// but only while its identity is still configured.
TEST_F(SignInTest, ASignInIsRememberedForTheNextRun) {
  // Declared outside the blocks because it stands for what survives between runs. Each block below
  // is one run with a DesktopSignIn of its own on the same folder.
  testing_support::TempDir dir("sign-in-memory");
  {
    DesktopSignIn run(withTestIdentities(), dir.path());
    gc->login(GameController::kFacebook);
    gc->login(GameController::kGoogle);
    h.advance(plugins::kSignInDelay + 0.5);
    ASSERT_TRUE(gc->isLogin());
  }
  {
    DesktopSignIn next(withTestIdentities(), dir.path());
    EXPECT_TRUE(plugins::Facebook::instance().isLoggedIn());
    EXPECT_TRUE(gc->getExtras()->isSignInWithGoogle());
    EXPECT_FALSE(plugins::PlayGames::instance().isSignedIn());
    // Names Facebook explicitly, so that logout leaves this service whatever the record held
    // before. Google stays signed in, and the next run checks both outcomes.
    userLoginInfo_val.loginType = GameController::kFacebook;
    gc->logout();
  }
  {
    DesktopSignIn after(withTestIdentities(), dir.path());
    EXPECT_FALSE(plugins::Facebook::instance().isLoggedIn()) << "the logout is remembered too";
    EXPECT_TRUE(gc->getExtras()->isSignInWithGoogle());
  }
  {
    // The folder still holds Google's session from the earlier runs, but these settings name no
    // player, and that decides.
    DesktopSignIn withoutGoogle(BuildSettings{}, dir.path());
    EXPECT_FALSE(gc->getExtras()->isSignInWithGoogle()) << "no identity: the service is off";
  }
}

// Services deliver from threads of their own; the controller hears of it on the main thread in
// the next frame step, never while the frame runs on another thread.
TEST_F(SignInTest, ResultsFromAnotherThreadReachTheControllerOnTheMainThread) {
  DesktopSignIn signIn(withTestIdentities());
  // Takes the controller's place as Facebook's listener and notes on which thread it is called and
  // how often.
  struct Probe : plugins::FacebookListener {
    std::thread::id thread;
    int logins = 0;
    void onLogin(bool, const std::string&) override {
      thread = std::this_thread::get_id();
      ++logins;
    }
    void onAPI(const std::string&, const std::string&) override {}
  } probe;
  plugins::Facebook::instance().setListener(&probe);
  // join() waits until the delivery has returned, so a count of 0 below means that the result was
  // queued, not that the thread was still busy.
  std::thread([] { plugins::Facebook::instance().deliverLogin(true, ""); }).join();
  EXPECT_EQ(probe.logins, 0) << "nothing runs on the service's thread";
  h.frame();
  EXPECT_EQ(probe.logins, 1);
  EXPECT_EQ(probe.thread, std::this_thread::get_id());
  // Makes the controller the listener again. The probe is a local object, so leaving it registered
  // would keep a pointer to it beyond the end of the test.
  gc->listenToProviders();

  // The same path for a failure: the flag may change only in the frame step that follows, although
  // the service's thread has already finished.
  std::thread([] { plugins::PlayGames::instance().deliverConnectionStatus(plugins::PlayGames::kConnectionFailed); })
      .join();
  EXPECT_FALSE(gc->isLoginFailed());
  h.frame();
  EXPECT_TRUE(gc->isLoginFailed());

  gc->login(0);
  std::thread([] { onGoogleUserInformation("g-9", "Zoë", "Zoë", "Ünal", "z@example.org", 2); }).join();
  EXPECT_FALSE(userLoginInfo_val.isReady);
  // The whole record travels as one piece of queued work, so the controller cannot see a player
  // who is only half filled in.
  EXPECT_EQ(engine::main_thread::pendingCount(), 1u);
  h.frame();
  EXPECT_TRUE(userLoginInfo_val.isReady);
  EXPECT_EQ(userLoginInfo_val.userId, "g-9");
  EXPECT_EQ(userLoginInfo_val.lastName, "Ünal");
}

// The four threads are joined before the first frame, so all 4 * 100 = 400 posts are already
// waiting and that single frame has to run them. A lost post would show up as a smaller count.
TEST(MainThreadQueue, RunsPostedWorkInOrderOnceAndWhatItPostsNextTime) {
  Harness h;
  std::vector<int> ran;
  std::atomic<int> posted{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) engine::main_thread::post([&posted] { ++posted; });
    });
  for (auto& t : threads) t.join();
  engine::main_thread::post([&] {
    ran.push_back(1);
    // Posted while the queue is being worked off, so it must wait for the next frame: the first
    // frame gives 1, 2 and the second adds 3. Work that posts itself again therefore cannot hold
    // up a frame for ever.
    engine::main_thread::post([&] { ran.push_back(3); });
  });
  engine::main_thread::post([&] { ran.push_back(2); });
  h.frame();
  EXPECT_EQ(posted.load(), 400);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  h.frame();
  // The second frame adds only the 3; that 1 and 2 do not appear again shows that work leaves the
  // queue once it has run.
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  bool inline_ = false;
  engine::main_thread::runOrPost([&] { inline_ = true; });
  EXPECT_TRUE(inline_) << "the main thread runs its own work at once";
}

}  // namespace
