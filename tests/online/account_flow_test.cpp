// Signing in and out on the game screen against the real game server: the guest's progress
// uploaded first (and kept when that fails), each provider's test identity signing in, the
// profile that comes back, later requests under the social id, the logout that reverses it, and
// a logout whose connectivity probe fails or never answers.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/table_constants.h"
#include "tests/online/online_fixture.h"

namespace {

using testing_support::OnlineFixture;

using AccountFlow = OnlineFixture;

struct Provider {
  int type;
  const char* button;  // on layer 27
  const char* userId;  // the test identity's
  const char* displayName;
};
// Names the case in test listings.
void PrintTo(const Provider& p, std::ostream* os) { *os << p.button; }

const Provider kProviders[] = {
    {GameController::kFacebook, "btnLogin", "fb-1094", "Ada Lovelace"},
    {GameController::kGoogle, "btnLogin:2", "g-2207", "Grace Hopper"},
    {GameController::kPlayGames, "btnLogin:3", "pg-3141", "Alan T."},
};

engine::MenuItemImage* loginButton(GamePlay* g) { return g->account().loginButton; }
std::string picture(GamePlay* g) { return loginButton(g)->getNormalImage()->getTextureName(); }

TEST_F(AccountFlow, TheSignInButtonOpensTheChoiceAndTheGuestButtonClosesIt) {
  GamePlay* g = openGame();
  ASSERT_NE(loginButton(g), nullptr);
  EXPECT_EQ(loginButton(g)->getTag(), AccountState::kSignedOutTag);
  EXPECT_EQ(picture(g), "Login.png");
  ASSERT_TRUE(h.tapNamed("btnLoginLogout"));
  EXPECT_TRUE(g->popups().isVisible(popup::kSignIn));
  EXPECT_EQ(g->getGameState(), table::kStatePopup);
  for (const char* b : {"btnLogin", "btnLogin:2", "btnLogin:3"}) EXPECT_NE(h.findNamed(b), nullptr) << b;
  ASSERT_TRUE(h.tapNamed("btnLoginClose"));
  EXPECT_FALSE(g->popups().isVisible(popup::kSignIn));
  EXPECT_EQ(g->getGameState(), table::kStateBlocked) << "back on the options";
  EXPECT_TRUE(ctx->http().sentRequests().empty()) << "a guest sends nothing";
}

TEST_F(AccountFlow, TheGuestsProgressGoesToTheGuestRecordAndIsResetOnSuccess) {
  storeCounters(150, 2, 1, 3);
  GamePlay* g = openGame();
  ASSERT_TRUE(h.tapNamed("btnLoginLogout"));
  ASSERT_TRUE(h.tapNamed("btnLogin"));
  EXPECT_TRUE(g->isLoadingVisible());
  play(0.1);
  for (const char* key : {"offlinePoints", "usedWildCard", "totalWin", "totalPlayed"}) EXPECT_EQ(stored(key), 0) << key;
  EXPECT_EQ(lastUpdateUrl(), server->baseUrl() + "/user/update/" + deviceId());
  const online::JsonObject guest = record(deviceId()).data();
  EXPECT_EQ(guest.getInt("points"), 150);
  EXPECT_EQ(guest.getInt("wild_card"), 10 - 2);
  EXPECT_EQ(guest.getInt("total_game_win"), 1);
  EXPECT_EQ(guest.getInt("total_game_played"), 3);
}

TEST_F(AccountFlow, AFailedGuestUploadKeepsTheProgressAndAsksNoProvider) {
  storeCounters(150, 2, 1, 3);
  ASSERT_EQ(server->stop(), 0);
  GamePlay* g = openGame();
  ASSERT_TRUE(h.tapNamed("btnLoginLogout"));
  ASSERT_TRUE(h.tapNamed("btnLogin:2"));
  play(2.5);
  EXPECT_EQ(stored("offlinePoints"), 150);
  EXPECT_EQ(stored("usedWildCard"), 2);
  EXPECT_EQ(stored("totalWin"), 1);
  EXPECT_EQ(stored("totalPlayed"), 3);
  EXPECT_TRUE(g->popups().isConnectionErrorVisible());
  EXPECT_FALSE(g->isLoadingVisible());
  EXPECT_FALSE(providerAsked()) << "the provider is not contacted";
  EXPECT_FALSE(userLoginInfo_val.isReady);
  EXPECT_EQ(loginButton(g)->getTag(), AccountState::kSignedOutTag);
}

struct EachProvider : OnlineFixture, ::testing::WithParamInterface<Provider> {};

// The social record already holds a profile (played on another device): signing in here moves
// the guest's progress to the guest record, then takes the social record's settings and balance.
TEST_P(EachProvider, SignInMovesTheProgressAndTakesTheAccountsProfile) {
  const Provider& p = GetParam();
  online::ProfileSettings elsewhere;
  elsewhere.theme = 5;
  elsewhere.cardBack = 7;
  elsewhere.cardFace = 2;
  elsewhere.threeCards = false;
  elsewhere.wildCardsAtHome = false;
  elsewhere.twoWildCards = false;
  elsewhere.autoHint = false;
  elsewhere.sound = false;
  // Below every bonus: the balance is the new player's ten less the three used.
  ask(online::request::mainMenuSync(p.userId, "On The Server", {900, 3, 2, 4}, online::appVersion(), elsewhere));
  storeCounters(150, 2, 1, 3);

  openGame();
  ASSERT_TRUE(h.tapNamed("btnLoginLogout"));
  ASSERT_TRUE(h.tapNamed(p.button));
  GamePlay* first = screen();
  ASSERT_TRUE(playUntil([&] { return screen() != first; }, 5)) << "the screen is rebuilt once signed in";
  GamePlay* g = screen();

  EXPECT_TRUE(userLoginInfo_val.isReady);
  EXPECT_EQ(userLoginInfo_val.userId, p.userId);
  EXPECT_EQ(userLoginInfo_val.loginType, p.type);
  EXPECT_EQ(record(deviceId()).data().getInt("points"), 150) << "the guest's progress stayed the guest's";
  EXPECT_EQ(stored("totalWildCard"), 10 - 3) << "the account's balance";
  EXPECT_EQ(gc()->getStringForKey("username", ""), "On The Server");
  EXPECT_EQ(CurTheme, 5);
  EXPECT_EQ(CurCardTheme, 7);
  EXPECT_EQ(CardFront, 2);
  EXPECT_EQ(GameMode, 1);
  EXPECT_EQ(WildCardMode, 3);
  EXPECT_EQ(TotalWildCard, 1);
  EXPECT_FALSE(isAutoHintEnable);
  EXPECT_FALSE(gc()->isSFXEnabled());
  EXPECT_EQ(loginButton(g)->getTag(), AccountState::kSignedInTag);
  EXPECT_EQ(picture(g), "Logout.png");
  EXPECT_FALSE(g->popups().isVisible(popup::kSignIn));

  // Every later request names the social player.
  g->changeSetting(5, 1);
  play(0.1);
  EXPECT_EQ(lastUpdateUrl(), server->baseUrl() + "/user/update/" + p.userId);
  EXPECT_EQ(record(p.userId).data().getBool("setting_sound"), true);
}

// Logout reverses it: the account's new progress goes to the account, the device is a guest
// again with the guest record's profile and balance.
TEST_P(EachProvider, LogoutSendsTheAccountsProgressAndMakesTheDeviceAGuestAgain) {
  const Provider& p = GetParam();
  ask(online::request::beforeLoginUpload(deviceId(), {0, 6, 0, 0}, online::appVersion()));  // the guest owns 4
  openGame();
  ASSERT_TRUE(h.tapNamed("btnLoginLogout"));
  ASSERT_TRUE(h.tapNamed(p.button));
  GamePlay* first = screen();
  ASSERT_TRUE(playUntil([&] { return screen() != first; }, 5));
  ASSERT_TRUE(userLoginInfo_val.isReady);
  EXPECT_EQ(stored("totalWildCard"), 10);
  storeCounters(40, 1, 1, 2);  // played while signed in

  GamePlay* signedIn = screen();
  ASSERT_TRUE(h.tapNamed("btnLoginLogout"));
  ASSERT_TRUE(playUntil([&] { return screen() != signedIn; }, 5));
  GamePlay* g = screen();
  EXPECT_FALSE(userLoginInfo_val.isReady);
  EXPECT_FALSE(gc()->isLogin());
  EXPECT_EQ(loginButton(g)->getTag(), AccountState::kSignedOutTag);
  EXPECT_EQ(picture(g), "Login.png");
  EXPECT_EQ(lastUpdateUrl(), server->baseUrl() + "/user/update/" + deviceId());
  const online::JsonObject account = record(p.userId).data();
  EXPECT_EQ(account.getInt("points"), 40);
  EXPECT_EQ(account.getInt("wild_card"), 9);
  EXPECT_EQ(account.getString("name"), p.displayName);
  for (const char* key : {"offlinePoints", "usedWildCard", "totalWin", "totalPlayed"}) EXPECT_EQ(stored(key), 0) << key;
  EXPECT_EQ(stored("totalWildCard"), 4) << "the guest's wild cards again";
  EXPECT_EQ(gc()->getStringForKey("username", ""), p.displayName);
  EXPECT_EQ(GameMode, 3);
  EXPECT_EQ(WildCardMode, 2);
  EXPECT_EQ(TotalWildCard, 2);
  EXPECT_TRUE(gc()->isSFXEnabled());
}

INSTANTIATE_TEST_SUITE_P(Providers, EachProvider, ::testing::ValuesIn(kProviders),
                         [](const ::testing::TestParamInfo<Provider>& i) { return std::to_string(i.param.type); });

TEST_F(AccountFlow, AProviderFailureShowsTheErrorAndLeavesTheGuestSignedOut) {
  signIn.reset();
  signIn = std::make_unique<testing_support::DesktopSignIn>(BuildSettings{}, std::filesystem::path(),
                                                            (dir.path() / kDeviceIdFileName).string());
  GamePlay* g = openGame();
  ASSERT_TRUE(h.tapNamed("btnLoginLogout"));
  ASSERT_TRUE(h.tapNamed("btnLogin"));
  play(2.5);
  EXPECT_EQ(screen(), g);
  EXPECT_TRUE(g->popups().isConnectionErrorVisible());
  EXPECT_FALSE(g->isLoadingVisible());
  EXPECT_TRUE(g->popups().isVisible(popup::kSignIn)) << "the player may choose again";
  EXPECT_EQ(loginButton(g)->getTag(), AccountState::kSignedOutTag);
  ASSERT_TRUE(h.tapNamed("btnErrorFetchOk"));
  ASSERT_TRUE(h.tapNamed("btnLoginClose"));
}

// Signs in with Facebook and waits for the signed-in screen.
GamePlay* signInWithFacebook(OnlineFixture& f) {
  f.openGame();
  EXPECT_TRUE(f.h.tapNamed("btnLoginLogout"));
  EXPECT_TRUE(f.h.tapNamed("btnLogin"));
  GamePlay* first = f.screen();
  EXPECT_TRUE(f.playUntil([&] { return f.screen() != first; }, 5));
  EXPECT_TRUE(userLoginInfo_val.isReady);
  return f.screen();
}

struct ProbeNowhere : OnlineFixture {
  std::string probeUrl() override { return testing_support::kNowhere; }
};

TEST_F(ProbeNowhere, ALogoutThatCannotReachTheNetworkStaysSignedIn) {
  GamePlay* g = signInWithFacebook(*this);
  storeCounters(40, 0, 0, 0);
  ASSERT_TRUE(h.tapNamed("btnLoginLogout"));
  play(0.5);
  EXPECT_EQ(screen(), g);
  EXPECT_TRUE(g->popups().isConnectionErrorVisible());
  EXPECT_FALSE(g->isLoadingVisible());
  EXPECT_TRUE(userLoginInfo_val.isReady);
  EXPECT_TRUE(gc()->isLogin());
  EXPECT_EQ(loginButton(g)->getTag(), AccountState::kSignedInTag);
  EXPECT_EQ(stored("offlinePoints"), 40);
}

// A probe page that takes the connection and never answers: the probe's own time-out ends the
// wait with the error instead of leaving the logout spinning.
struct ProbeSilent : OnlineFixture {
  int listener = -1;
  std::string probeUrl() override {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 4);  // the kernel completes the handshake; nobody ever reads
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
  }
  void TearDown() override {
    OnlineFixture::TearDown();
    if (listener >= 0) ::close(listener);
  }
};

TEST_F(ProbeSilent, AProbeThatNeverAnswersTimesOut) {
  GamePlay* g = signInWithFacebook(*this);
  ASSERT_TRUE(h.tapNamed("btnLoginLogout"));
  h.frame();
  EXPECT_TRUE(g->isLoadingVisible()) << "the probe is under way";
  const auto start = std::chrono::steady_clock::now();
  play(0.1);  // the frame waits for the probe: as long as its time-out
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(waited, 20) << "the probe gives up well before the client's own 30 s";
  EXPECT_TRUE(g->popups().isConnectionErrorVisible());
  EXPECT_FALSE(g->isLoadingVisible());
  EXPECT_TRUE(userLoginInfo_val.isReady);
}

}  // namespace
