#pragma once
// The rewarded-video ad networks: AdMob, Chartboost, Unity Ads and AdColony. On the desktop each
// is a stand-in that answers through the same listener operations as the real network, after a
// short delay of simulated time:
//
//   - on (the default; quindle.conf can turn each off): a video asked to load is ready 1 s later
//     and the listener hears so; a shown video plays as an overlay of its own (VideoPlayer) for a
//     few seconds with a countdown, and ends with the network's reward or finished callbacks;
//   - off: nothing is ever ready; a load fails through the network's failure callback 10 s
//     later, and a show does nothing.
//
// How the names the game uses map to ad units (the plugin layer's business):
//   AdMob       one rewarded unit, loaded under any name ("rewarded") and shown under any
//               ("admob_rewarded_video"); a shown video must be loaded again
//   Chartboost  "Level Complete" is a rewarded video (the reward callback comes when it was
//               watched to the end), any other location ("Default") an interstitial (no reward);
//               a shown location must be cached again
//   Unity Ads   placement "rewardedVideo", ready once initialised and again 1 s after each show
//   AdColony    zone "video", ready once configured and again 1 s after each show; its videos
//               cannot be skipped
// Skipping: AdMob, Chartboost and Unity Ads offer a skip button from the start.

#include <string>

namespace plugins {

// Simulated seconds until a stand-in has a video ready, and until a load fails for want of ads.
inline constexpr float kAdLoadDelay = 1.0f;
inline constexpr float kAdNoFillDelay = 10.0f;
// How long the stand-ins' videos play.
inline constexpr int kRewardedVideoSeconds = 5;
inline constexpr int kInterstitialSeconds = 3;

// --- AdMob --------------------------------------------------------------------------------------

class AdMobListener {
 public:
  virtual void onAdMobReceived(const std::string& name) = 0;
  virtual void onAdMobFailedToReceive(const std::string& name, const std::string& error) = 0;
  virtual ~AdMobListener() = default;
};

class AdMob {
 public:
  static AdMob& instance();
  void setListener(AdMobListener* listener) { listener_ = listener; }
  AdMobListener* listener() const { return listener_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }

  void cache(const std::string& name);
  bool isAvailable(const std::string& name) const;
  void show(const std::string& name);

 private:
  friend void resetAdStandIns();
  AdMobListener* listener_ = nullptr;
  bool enabled_ = true, ready_ = false;
};

// --- Chartboost ---------------------------------------------------------------------------------

class ChartboostListener {
 public:
  virtual void onChartboostCached(const std::string& location) = 0;
  virtual bool onChartboostShouldDisplay(const std::string& location) = 0;
  virtual void onChartboostDisplay(const std::string& location) = 0;
  virtual void onChartboostDismiss(const std::string& location) = 0;
  virtual void onChartboostClose(const std::string& location) = 0;
  virtual void onChartboostClick(const std::string& location) = 0;
  virtual void onChartboostReward(const std::string& location, int reward) = 0;
  virtual void onChartboostFailedToLoad(const std::string& location, int error) = 0;
  virtual void onChartboostFailToRecordClick(const std::string& location, int error) = 0;
  virtual void onChartboostConfirmation() = 0;
  virtual void onChartboostCompleteStore() = 0;
  virtual ~ChartboostListener() = default;
};

class Chartboost {
 public:
  static constexpr const char* kRewardedLocation = "Level Complete";
  // The error code of a load that found no ad.
  static constexpr int kNoAdFound = 6;

  static Chartboost& instance();
  void setListener(ChartboostListener* listener) { listener_ = listener; }
  ChartboostListener* listener() const { return listener_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }

  void cache(const std::string& location);
  bool isAvailable(const std::string& location) const;
  void show(const std::string& location);

 private:
  friend void resetAdStandIns();
  ChartboostListener* listener_ = nullptr;
  bool enabled_ = true;
  bool rewardedReady_ = false, interstitialReady_ = false;
};

// --- Unity Ads ----------------------------------------------------------------------------------

class UnityAdsListener {
 public:
  enum class PlacementState { Ready, NotAvailable, Disabled, Waiting, NoFill };
  enum class FinishState { Error, Skipped, Completed };
  virtual void onUnityAdsClick(const std::string& placement) = 0;
  virtual void onUnityAdsPlacementStateChanged(const std::string& placement, PlacementState before,
                                               PlacementState now) = 0;
  virtual void onUnityAdsReady(const std::string& placement) = 0;
  virtual void onUnityAdsError(int error, const std::string& message) = 0;
  virtual void onUnityAdsStart(const std::string& placement) = 0;
  virtual void onUnityAdsFinish(const std::string& placement, FinishState state) = 0;
  virtual ~UnityAdsListener() = default;
};

class UnityAds {
 public:
  static constexpr const char* kPlacement = "rewardedVideo";
  // The error code of an initialisation that found no ads to give.
  static constexpr int kNotInitialized = 1;

  static UnityAds& instance();
  void setListener(UnityAdsListener* listener) { listener_ = listener; }
  UnityAdsListener* listener() const { return listener_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }

  void init();
  bool isReady(const std::string& placement) const;
  void show(const std::string& placement);

 private:
  friend void resetAdStandIns();
  void becomeReady();
  UnityAdsListener* listener_ = nullptr;
  bool enabled_ = true, ready_ = false;
};

// --- AdColony -----------------------------------------------------------------------------------

// What AdColony tells about the ad in its callbacks.
struct AdColonyAdInfo {
  std::string name;
  std::string zoneId;
};

class AdColonyListener {
 public:
  virtual void onAdColonyChange(const AdColonyAdInfo& info, bool available) = 0;
  virtual void onAdColonyReward(const AdColonyAdInfo& info, const std::string& currency, int amount, bool success) = 0;
  virtual void onAdColonyStarted(const AdColonyAdInfo& info) = 0;
  virtual void onAdColonyFinished(const AdColonyAdInfo& info) = 0;
  virtual ~AdColonyListener() = default;
};

class AdColony {
 public:
  static constexpr const char* kAdName = "video";

  static AdColony& instance();
  void setListener(AdColonyListener* listener) { listener_ = listener; }
  AdColonyListener* listener() const { return listener_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }

  void configure();
  bool isAvailable(const std::string& name) const;
  void show(const std::string& name);

 private:
  friend void resetAdStandIns();
  void becomeReady();
  AdColonyListener* listener_ = nullptr;
  bool enabled_ = true, ready_ = false;
};

// --- all four -----------------------------------------------------------------------------------

// Tests: every network on and with nothing ready, answers on their way dropped, no video playing.
// Listeners stay.
void resetAdStandIns();

}  // namespace plugins
