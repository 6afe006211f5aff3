#pragma once
// The desktop platform: a random device id kept in a file of the data folder, the build's
// version, the local clock and calendar, and hooks for what belongs to other layers (opening
// the store page, pre-loading ads, Google sign-in). Sharing is a stand-in.

#include <functional>
#include <string>

#include "platform/extras_impl.h"

struct ExtrasDesktopConfig {
  std::string deviceIdPath;  // file holding the device id; empty keeps a fresh id in memory only
  std::string storeUrl;      // the store page
  std::function<void(const std::string&)> openUrl;
  std::function<void(int kind)> loadAd;
  // The Google sign-in service (the desktop's stand-in); its results go to the two sign-in
  // callbacks of platform/google_sign_in.h. Without them every sign-in fails.
  struct GoogleSignIn {
    std::function<void()> signIn, signOut, requestUserInformation;
    std::function<bool()> isSignedIn;
  } google;
};

class ExtrasImplDesktop : public ExtrasImpl {
 public:
  ExtrasImplDesktop(Extras* owner, ExtrasDesktopConfig config);

  // What the desktop createExtrasObject builds from; set it before Extras::create().
  static void setFactoryConfig(ExtrasDesktopConfig config);

  std::string getUniqueID() override { return deviceId_; }
  std::string getVersion() override;
  void loadAds(int kind) override;
  void showShareContent(const std::string& text, long value) override;
  void openAppStore() override;
  int getCurentDay() override;
  int getCurentMonth() override;
  int getCurentYear() override;
  std::string getAllDaysOfYear(int year) override;
  void signInWithGoogle() override;
  void signOutWithGoogle() override;
  bool isSignInWithGoogle() override;
  void getUserInformationFromGoogle() override;

  Extras* owner() const { return owner_; }

  // A device id as stored: 32 lowercase hex digits.
  static bool isValidDeviceId(const std::string& id);

 private:
  Extras* owner_;
  ExtrasDesktopConfig config_;
  std::string deviceId_;
};
