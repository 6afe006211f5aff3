#pragma once
// What a platform supplies to the game: device id, version, date, calendar text, sharing, the
// store page, ad pre-loading and Google sign-in. One implementation per platform, made by that
// platform's createExtrasObject.

#include <string>

class Extras;

class ExtrasImpl {
 public:
  virtual std::string getUniqueID() = 0;  // the device id, read once at construction
  virtual std::string getVersion() = 0;   // empty when unknown
  virtual void loadAds(int kind) = 0;     // 3 = rewarded video
  virtual void showShareContent(const std::string& text, long value) = 0;
  virtual void openAppStore() = 0;
  virtual int getCurentDay() = 0;
  virtual int getCurentMonth() = 0;  // 1..12
  virtual int getCurentYear() = 0;
  // Day numbers of the calendar of `year`, empty when the platform has none.
  virtual std::string getAllDaysOfYear(int year) = 0;
  virtual void signInWithGoogle() = 0;
  virtual void signOutWithGoogle() = 0;
  virtual bool isSignInWithGoogle() = 0;
  virtual void getUserInformationFromGoogle() = 0;
  virtual ~ExtrasImpl() = default;
};

// The platform's factory: the desktop library and the Android library each define it.
// May return null (no implementation; Extras then uses its fallbacks).
ExtrasImpl* createExtrasObject(Extras* owner);
