/*
 * Forwards platform requests to the implementation in impl_ and supplies a fallback when there is
 * none. Empty version and calendar texts are replaced by defaults as well. The player's id also
 * depends on the shared sign-in state in userLoginInfo_val.
 */
#include "platform/extras.h"

#include "platform/google_sign_in.h"
#include "platform/user_login_info.h"

std::unique_ptr<Extras> Extras::create() {
  auto extras = std::make_unique<Extras>();
  // The implementation gets a plain pointer to its owner, which stays valid when the unique_ptr is
  // moved because the Extras itself does not move.
  extras->impl_.reset(createExtrasObject(extras.get()));
  return extras;
}

std::string Extras::getUniqueID() const {
  if (!impl_) return kNoPlatformId;
  // Read anew on each call, so the id changes with sign-in and sign-out; a caller that keeps a
  // copy can hold the wrong one.
  if (userLoginInfo_val.isReady && !userLoginInfo_val.userId.empty()) return userLoginInfo_val.userId;
  return impl_->getUniqueID();
}

std::string Extras::getVersion() const {
  if (!impl_) return kDefaultVersion;
  std::string version = impl_->getVersion();
  return version.empty() ? kDefaultVersion : version;
}

void Extras::loadAds(int kind) {
  if (impl_) impl_->loadAds(kind);
}

void Extras::showShareContent(const std::string& text, long value) {
  if (impl_) impl_->showShareContent(text, value);
}

void Extras::openAppStore() {
  if (impl_) impl_->openAppStore();
}

int Extras::getCurentDay() const { return impl_ ? impl_->getCurentDay() : 0; }
int Extras::getCurentMonth() const { return impl_ ? impl_->getCurentMonth() : 0; }
int Extras::getCurentYear() const { return impl_ ? impl_->getCurentYear() : 0; }

std::string Extras::getAllDaysOfYear(int year) const {
  if (!impl_) return kDefaultDaysOfYear;
  std::string days = impl_->getAllDaysOfYear(year);
  return days.empty() ? kDefaultDaysOfYear : days;
}

// Without a platform no sign-in can ever answer; say so at once rather than leave the caller
// waiting.
void Extras::signInWithGoogle() {
  if (impl_)
    impl_->signInWithGoogle();
  else
    onGoogleSignInFailed();
}

void Extras::signOutWithGoogle() {
  if (impl_) impl_->signOutWithGoogle();
}

bool Extras::isSignInWithGoogle() const { return impl_ && impl_->isSignInWithGoogle(); }

void Extras::getUserInformationFromGoogle() {
  if (impl_)
    impl_->getUserInformationFromGoogle();
  else
    onGoogleSignInFailed();
}
