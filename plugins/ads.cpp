/*
 * Imitates four ad networks with one ready state per kind of video, delayed answers and the shared
 * video player. A load request queues an answer that sets the ready flag and tells the listener,
 * if there is one. A show is recorded first, then needs a ready video and a free player; the flag
 * is cleared once the player has accepted the video. Unity Ads and AdColony queue their next load
 * when a video ends, while AdMob and Chartboost wait for another cache call.
 */
#include "plugins/ads.h"

#include <utility>

#include "plugins/ad_video.h"
#include "plugins/plugin_layer.h"
#include "plugins/stand_in_answers.h"

namespace plugins {

namespace {

// Called at the top of each show, so refused requests are recorded too.
void record(const std::string& request) { PluginLayer::instance().record(request); }

bool isRewardedLocation(const std::string& location) { return location == Chartboost::kRewardedLocation; }

const AdColonyAdInfo& adColonyInfo() {
  static const AdColonyAdInfo info{AdColony::kAdName, "vz-desktop-stand-in"};
  return info;
}

}  // namespace

// --- AdMob --------------------------------------------------------------------------------------

AdMob& AdMob::instance() {
  static AdMob network;
  return network;
}

void AdMob::cache(const std::string& name) {
  if (!enabled_) {
    // The name is captured by value because the answer outlives this call. The listener is looked
    // up when the answer runs, so one set in the meantime is the one told.
    answerLater("ads.admob.load", kAdNoFillDelay, [this, name] {
      if (listener_) listener_->onAdMobFailedToReceive(name, "no fill");
    });
    return;
  }
  answerLater("ads.admob.load", kAdLoadDelay, [this, name] {
    // The network may have been turned off during the delay; then the load ends without a video or
    // a callback.
    if (!enabled_) return;
    ready_ = true;
    if (listener_) listener_->onAdMobReceived(name);
  });
}

// The name is ignored: a video cached as "rewarded" can be shown as "admob_rewarded_video".
bool AdMob::isAvailable(const std::string&) const { return enabled_ && ready_; }

void AdMob::show(const std::string& name) {
  record("show AdMob " + name);
  if (!isAvailable(name)) return;
  // There is no end callback, since AdMobListener has no operation for a finished video. If
  // another video is playing, this one stays ready.
  if (!VideoPlayer::instance().play({"AdMob", name, kRewardedVideoSeconds, true, nullptr, ""})) return;
  ready_ = false;
}

// --- Chartboost ---------------------------------------------------------------------------------

Chartboost& Chartboost::instance() {
  static Chartboost network;
  return network;
}

void Chartboost::cache(const std::string& location) {
  // Each location has its own key, and the "ads." prefix lets resetAdStandIns cancel them all.
  const std::string key = "ads.chartboost.load." + location;
  if (!enabled_) {
    answerLater(key, kAdNoFillDelay, [this, location] {
      if (listener_) listener_->onChartboostFailedToLoad(location, kNoAdFound);
    });
    return;
  }
  answerLater(key, kAdLoadDelay, [this, location] {
    if (!enabled_) return;
    (isRewardedLocation(location) ? rewardedReady_ : interstitialReady_) = true;
    if (listener_) listener_->onChartboostCached(location);
  });
}

// All locations other than the rewarded one share a flag, so caching one interstitial location
// makes the others available as well.
bool Chartboost::isAvailable(const std::string& location) const {
  return enabled_ && (isRewardedLocation(location) ? rewardedReady_ : interstitialReady_);
}

void Chartboost::show(const std::string& location) {
  record("show Chartboost " + location);
  // Checking the player here avoids asking the listener about a video that could not start.
  if (!isAvailable(location) || VideoPlayer::instance().isPlaying()) return;
  // No listener counts as consent.
  if (listener_ && !listener_->onChartboostShouldDisplay(location)) return;
  const bool rewarded = isRewardedLocation(location);
  // A rewarded video watched to the end reports reward, dismiss and close, in that order. A
  // skipped one, or an interstitial, reports just dismiss and close.
  AdVideo video{"Chartboost", location, rewarded ? kRewardedVideoSeconds : kInterstitialSeconds, true,
                [this, location, rewarded](bool watched) {
                  if (!listener_) return;
                  if (rewarded && watched) listener_->onChartboostReward(location, 0);
                  listener_->onChartboostDismiss(location);
                  listener_->onChartboostClose(location);
                },
                rewarded ? "Watch it to the end for your reward" : ""};
  // Play can still refuse here, for instance if the listener started another video while it was
  // being asked.
  if (!VideoPlayer::instance().play(std::move(video))) return;
  (rewarded ? rewardedReady_ : interstitialReady_) = false;
  if (listener_) listener_->onChartboostDisplay(location);
}

// --- Unity Ads ----------------------------------------------------------------------------------

UnityAds& UnityAds::instance() {
  static UnityAds network;
  return network;
}

void UnityAds::init() {
  if (!enabled_) {
    answerLater("ads.unity.init", kAdNoFillDelay, [this] {
      if (listener_) listener_->onUnityAdsError(kNotInitialized, "no ads to give");
    });
    return;
  }
  answerLater("ads.unity.init", kAdLoadDelay, [this] { becomeReady(); });
}

void UnityAds::becomeReady() {
  // A second init, or a reload after one, finds the flag set and does not announce the same video
  // twice.
  if (!enabled_ || ready_) return;
  ready_ = true;
  if (!listener_) return;
  listener_->onUnityAdsPlacementStateChanged(kPlacement, UnityAdsListener::PlacementState::NotAvailable,
                                             UnityAdsListener::PlacementState::Ready);
  listener_->onUnityAdsReady(kPlacement);
}

bool UnityAds::isReady(const std::string& placement) const { return enabled_ && ready_ && placement == kPlacement; }

void UnityAds::show(const std::string& placement) {
  record("show UnityAds " + placement);
  if (!isReady(placement)) return;
  // The reload is queued when the video ends, whether watched, skipped or without a listener. A
  // 5-second video watched through is thus followed by a ready one about 6 seconds after the show.
  AdVideo video{"Unity Ads", placement, kRewardedVideoSeconds, true, [this, placement](bool watched) {
                  if (listener_)
                    listener_->onUnityAdsFinish(placement, watched ? UnityAdsListener::FinishState::Completed
                                                                   : UnityAdsListener::FinishState::Skipped);
                  // Unity Ads loads the next one by itself.
                  answerLater("ads.unity.reload", kAdLoadDelay, [this] { becomeReady(); });
                },
                ""};
  if (!VideoPlayer::instance().play(std::move(video))) return;
  // Cleared before the listener is called, so isReady already answers false inside its callbacks.
  ready_ = false;
  if (!listener_) return;
  listener_->onUnityAdsPlacementStateChanged(placement, UnityAdsListener::PlacementState::Ready,
                                             UnityAdsListener::PlacementState::Waiting);
  listener_->onUnityAdsStart(placement);
}

// --- AdColony -----------------------------------------------------------------------------------

AdColony& AdColony::instance() {
  static AdColony network;
  return network;
}

void AdColony::configure() {
  // When off, nothing is queued and nobody is told: AdColonyListener has no failure callback.
  if (enabled_) answerLater("ads.adcolony.load", kAdLoadDelay, [this] { becomeReady(); });
}

void AdColony::becomeReady() {
  if (!enabled_ || ready_) return;
  ready_ = true;
  if (listener_) listener_->onAdColonyChange(adColonyInfo(), true);
}

bool AdColony::isAvailable(const std::string& name) const { return enabled_ && ready_ && name == kAdName; }

void AdColony::show(const std::string& name) {
  record("show AdColony " + name);
  if (!isAvailable(name)) return;
  // The watched argument is ignored because an unskippable video ends only by running out, so each
  // finished video pays the reward.
  AdVideo video{"AdColony", name, kRewardedVideoSeconds, false, [this](bool) {
                  if (listener_) {
                    listener_->onAdColonyReward(adColonyInfo(), "wild cards", 5, true);
                    listener_->onAdColonyFinished(adColonyInfo());
                  }
                  answerLater("ads.adcolony.load", kAdLoadDelay, [this] { becomeReady(); });
                },
                ""};
  // A refused video leaves the flag set and sends no callbacks, so it can be shown later.
  if (!VideoPlayer::instance().play(std::move(video))) return;
  ready_ = false;
  if (listener_) {
    listener_->onAdColonyChange(adColonyInfo(), false);
    listener_->onAdColonyStarted(adColonyInfo());
  }
}

// --- all four -----------------------------------------------------------------------------------

void resetAdStandIns() {
  // Pending answers go first, or one could mark a network ready again after the reset. Resetting
  // the player drops its end callback uncalled, so no reload is queued either.
  cancelAnswers("ads.");
  VideoPlayer::instance().reset();
  AdMob& admob = AdMob::instance();
  admob.enabled_ = true, admob.ready_ = false;
  Chartboost& cb = Chartboost::instance();
  cb.enabled_ = true, cb.rewardedReady_ = cb.interstitialReady_ = false;
  UnityAds& unity = UnityAds::instance();
  unity.enabled_ = true, unity.ready_ = false;
  AdColony& colony = AdColony::instance();
  colony.enabled_ = true, colony.ready_ = false;
}

}  // namespace plugins
