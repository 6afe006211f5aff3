#pragma once
// The outside services the game registers with at launch: push notifications, Facebook,
// Google Play Games and the rewarded-video ad networks. On the desktop they are stand-ins that
// remember what they were asked (for tests and the automation dump); the social sign-in
// services are in plugins/social.h and the ad networks in plugins/ads.h, which initialising and
// preloading here reach.

#include <string>
#include <utility>
#include <vector>

namespace plugins {

enum class Service { Push, Facebook, PlayGames, Chartboost, UnityAds, AdMob, AdColony };
const char* serviceName(Service s);

class PluginLayer {
 public:
  static PluginLayer& instance();

  // The controller listens to push, Facebook and Play Games callbacks.
  void setListener(Service s, void* listener);
  void init(Service s);
  // Asks an ad network to have a rewarded video ready at a location or under an ad name.
  void preloadRewardedVideo(Service network, const std::string& location);
  // The kind of ad the platform preloads for the rewarded video.
  static constexpr int kRewardedVideoAd = 3;
  void preloadAd(int kind);

  // Notes a request to one of the services (the social stand-ins note theirs here).
  void record(std::string request) { requests_.push_back(std::move(request)); }

  // Every request so far, as "init Push", "preload Chartboost Default", ...
  const std::vector<std::string>& requests() const { return requests_; }
  void clear() { requests_.clear(); }

 private:
  std::vector<std::string> requests_;
};

}  // namespace plugins
