#pragma once
// The signed-in player's identity. Filled by the sign-in flow when a provider delivers a user;
// read by Extras::getUniqueID to name the player.

#include <string>

struct UserLoginInfo {
  std::string userId;
  std::string displayName;
  std::string firstName;
  std::string lastName;
  std::string email;
  int loginType = 0;     // 1 Facebook, 2 Google sign-in, 3 Google Play Games
  bool isReady = false;  // a sign-in has completed and the fields above are valid
};

extern UserLoginInfo userLoginInfo_val;
