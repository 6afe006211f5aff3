// The sign-in choice (layer 27) and the options' sign-in button as a player meets them, without
// a server: where the buttons are, which way the sign-in button goes, and the guards that keep
// the choice from acting while something else is in charge.
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/table_constants.h"
#include "tests/support/sign_in_support.h"
#include "tests/ui/screen_fixture.h"

using namespace engine;
using testing_support::ScreenOptions;

namespace {

// Opens the screen with a desktop sign-in built on test identities and checks the sign-in choice
// in two ways. Layout tests read positions, tags and pictures of named buttons. Guard tests raise
// another layer first and then call the button callbacks directly, expecting no sound and no
// change of provider.
struct SignInChoice : ScreenFixture {
  testing_support::DesktopSignIn signIn{testing_support::withTestIdentities()};
  // A missing node gives (-1, -1), so the comparison fails with a readable message instead of
  // dereferencing null.
  Vec2 at(const char* name) { return h.findNamed(name) ? h.findNamed(name)->getPosition() : Vec2{-1, -1}; }
};

TEST_F(SignInChoice, TheChoiceListsTheProvidersAboveTheGuestButton) {
  open({.offerSignIn = true});
  ASSERT_TRUE(visible(popup::kSignIn));
  const float w = W(), hh = game->visibleSize().height;
  struct Button {
    const char* name;
    Vec2 at;
    int tag;
  };
  // Positions follow the visible height. At a height of 1000 the three providers sit at 600, 500
  // and 400, and the guest button checked below sits at 300. The tag tells the shared callback
  // which button was pressed.
  const Button buttons[] = {{"btnLogin", {w / 2 - 2, hh * 0.6f}, 1},
                            {"btnLogin:2", {w / 2 - 2, hh / 2}, 2},
                            {"btnLogin:3", {w / 2 - 2, hh * 0.4f}, 3}};
  for (const Button& b : buttons) {
    EXPECT_EQ(at(b.name), b.at) << b.name;
    ASSERT_NE(h.findNamed(b.name), nullptr);
    EXPECT_EQ(h.findNamed(b.name)->getTag(), b.tag) << b.name;
  }
  EXPECT_EQ(at("btnLoginClose"), (Vec2{w / 2, hh * 0.3f}));
  auto* facebook = dynamic_cast<MenuItemImage*>(h.findNamed("btnLogin"));
  EXPECT_EQ(facebook->getNormalImage()->getTextureName(), "facebook_login.png");
}

TEST_F(SignInChoice, TheOptionsSignInButtonSitsBesideStart) {
  open();
  auto* button = dynamic_cast<MenuItemImage*>(h.findNamed("btnLoginLogout"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button, game->account().loginButton);
  EXPECT_EQ(button->getPosition(), (Vec2{0.3f * W(), game->screenPoint(0, -470).y}));
  EXPECT_EQ(button->getTag(), AccountState::kSignedOutTag);
  EXPECT_EQ(button->getNormalImage()->getTextureName(), "Login.png");
}

// A provider that still has the player signed in: the next screen's button logs out.
TEST_F(SignInChoice, ASignedInPlayersButtonLogsOut) {
  // The login has to finish before open(), because this test is about what a newly built screen
  // shows for a player who is already signed in.
  gc->login(GameController::kFacebook);
  h.advance(2);
  ASSERT_TRUE(userLoginInfo_val.isReady);
  open();
  EXPECT_EQ(game->account().loginButton->getTag(), AccountState::kSignedInTag);
  EXPECT_EQ(game->account().loginButton->getNormalImage()->getTextureName(), "Logout.png");
}

TEST_F(SignInChoice, TheChoiceIgnoresTapsWhileSomethingElseIsInCharge) {
  struct Blocker {
    const char* what;
    void (*raise)(GamePlay&);
  };
  const Blocker blockers[] = {
      {"loading", [](GamePlay& g) { g.showLoading(); }},
      {"connection error", [](GamePlay& g) { g.showConnectionError(); }},
      {"update required", [](GamePlay& g) { g.popups().show(popup::kUpdateRequired); }},
      {"quit", [](GamePlay& g) { g.popups().show(popup::kQuitConfirmation); }},
  };
  for (const Blocker& b : blockers) {
    SCOPED_TRACE(b.what);
    // A fresh screen for each blocker keeps the layer raised by the previous pass from answering
    // for this one.
    open({.offerSignIn = true});
    b.raise(*game);
    heard();
    // Calling the callbacks directly bypasses touch handling, so a covering layer cannot swallow
    // the tap and the guard inside the callback is what gets tested.
    game->btnLoginCallback(dynamic_cast<MenuItem*>(h.findNamed("btnLogin")));
    game->btnLoginCloseCallback(nullptr);
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(visible(popup::kSignIn));
    EXPECT_EQ(game->account().provider, 0);
  }
  open();
  game->popups().show(popup::kSignIn);
  heard();
  game->btnLoginLogoutCallback(game->account().loginButton);
  EXPECT_TRUE(heard().empty()) << "the options' button waits while the choice is open";
}

}  // namespace
