#pragma once
// What the game screen keeps of the sign-in: the options' sign-in button, whose tag says which
// way it goes (1 sign in, 2 log out), and the provider the player chose. Engine types only.

namespace engine {
class MenuItemImage;
}  // namespace engine

struct AccountState {
  static constexpr int kSignedOutTag = 1;
  static constexpr int kSignedInTag = 2;
  static constexpr const char* kSignInPicture = "Login.png";
  static constexpr const char* kLogOutPicture = "Logout.png";

  engine::MenuItemImage* loginButton = nullptr;
  int provider = 0;  // 1 Facebook, 2 Google sign-in, 3 Play Games
};
