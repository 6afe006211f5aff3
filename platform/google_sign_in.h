#pragma once
// Results of a Google sign-in arrive asynchronously: on Android through the activity's native
// callbacks, on the desktop from the stand-in. Both end here; the sign-in flow installs the
// handlers. Until it does, results are logged and dropped.
//
// On Android the activity calls from its UI thread: a result that arrives on another thread than
// the engine's is handed to the main thread and reaches its handler in the next frame step.

#include <functional>
#include <string>

#include "platform/user_login_info.h"

struct GoogleSignInHandlers {
  std::function<void()> failed;
  // The user as the provider reports it; isReady is left false for the handler to decide.
  std::function<void(const UserLoginInfo&)> userInformation;
};

// Replaces both handlers (an empty member drops that result).
void setGoogleSignInHandlers(GoogleSignInHandlers handlers);

void onGoogleSignInFailed();
void onGoogleUserInformation(const std::string& userId, const std::string& displayName,
                             const std::string& firstName, const std::string& lastName,
                             const std::string& email, int loginType);
