#pragma once
// The game's single door to the platform. Every operation forwards to the platform's
// implementation and has a fallback for a platform without one.

#include <memory>
#include <string>

#include "platform/extras_impl.h"

class Extras {
 public:
  static constexpr const char* kNoPlatformId = "VELKORTest";
  static constexpr const char* kDefaultVersion = "1.0";
  static constexpr const char* kDefaultDaysOfYear = "1,2,3,4,5,6,7,8,9,10";

  // The facade with the platform's implementation (createExtrasObject).
  static std::unique_ptr<Extras> create();

  Extras() = default;
  Extras(const Extras&) = delete;
  Extras& operator=(const Extras&) = delete;

  void setImpl(std::unique_ptr<ExtrasImpl> impl) { impl_ = std::move(impl); }
  ExtrasImpl* impl() const { return impl_.get(); }

  // The signed-in user's id while a sign-in is complete and that id is not empty, else the
  // device id; "VELKORTest" without an implementation.
  std::string getUniqueID() const;
  std::string getVersion() const;  // "1.0" when unknown
  void loadAds(int kind);
  void showShareContent(const std::string& text, long value);
  void openAppStore();
  // 0 without an implementation.
  int getCurentDay() const;
  int getCurentMonth() const;
  int getCurentYear() const;
  // "1,2,3,4,5,6,7,8,9,10" when the platform gives nothing.
  std::string getAllDaysOfYear(int year) const;
  void signInWithGoogle();
  void signOutWithGoogle();
  bool isSignInWithGoogle() const;  // false without an implementation
  void getUserInformationFromGoogle();

 private:
  std::unique_ptr<ExtrasImpl> impl_;
};
