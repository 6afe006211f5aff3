#pragma once
// The Android platform: static methods of the app's activity class, reached through JNI.
// A method the activity lacks (or that throws) does nothing and gives the default.

#include <string>

#include "platform/android/jni_context.h"
#include "platform/extras_impl.h"

class ExtrasImplAndroid : public ExtrasImpl {
 public:
  static constexpr const char* kDefaultDeviceId = "VELKOR1234567890";

  // Uses JniContext::instance(); asks the activity for the device id once.
  explicit ExtrasImplAndroid(Extras* owner);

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

 private:
  Extras* owner_;
  std::string deviceId_ = kDefaultDeviceId;
};
