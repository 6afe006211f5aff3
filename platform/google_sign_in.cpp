#include "platform/google_sign_in.h"

#include <cstdio>
#include <utility>

#include "engine/core/main_thread.h"

namespace {

GoogleSignInHandlers& handlers() {
  static GoogleSignInHandlers h;
  return h;
}

}  // namespace

void setGoogleSignInHandlers(GoogleSignInHandlers h) { handlers() = std::move(h); }

// The activity calls from its own UI thread: the strings are made there, and the handlers are
// read and run on the main thread.
void onGoogleSignInFailed() {
  engine::main_thread::runOrPost([] {
    // Copy first: a handler may replace the handlers while it runs.
    auto failed = handlers().failed;
    if (!failed) {
      std::fprintf(stderr, "quindle: Google sign-in failed (no handler)\n");
      return;
    }
    failed();
  });
}

void onGoogleUserInformation(const std::string& userId, const std::string& displayName,
                             const std::string& firstName, const std::string& lastName,
                             const std::string& email, int loginType) {
  UserLoginInfo info;
  info.userId = userId;
  info.displayName = displayName;
  info.firstName = firstName;
  info.lastName = lastName;
  info.email = email;
  info.loginType = loginType;
  engine::main_thread::runOrPost([info] {
    auto deliver = handlers().userInformation;
    if (!deliver) {
      std::fprintf(stderr, "quindle: Google user information dropped (no handler)\n");
      return;
    }
    deliver(info);
  });
}
