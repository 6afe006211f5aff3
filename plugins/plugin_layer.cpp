#include "plugins/plugin_layer.h"

#include "plugins/ads.h"

namespace plugins {

const char* serviceName(Service s) {
  switch (s) {
    case Service::Push: return "Push";
    case Service::Facebook: return "Facebook";
    case Service::PlayGames: return "PlayGames";
    case Service::Chartboost: return "Chartboost";
    case Service::UnityAds: return "UnityAds";
    case Service::AdMob: return "AdMob";
    case Service::AdColony: return "AdColony";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

PluginLayer& PluginLayer::instance() {
  static PluginLayer layer;
  return layer;
}

void PluginLayer::setListener(Service s, void* /*listener*/) { requests_.push_back(std::string("listen ") + serviceName(s)); }
void PluginLayer::init(Service s) {
  requests_.push_back(std::string("init ") + serviceName(s));
  if (s == Service::UnityAds) UnityAds::instance().init();
  if (s == Service::AdColony) AdColony::instance().configure();
}

void PluginLayer::preloadRewardedVideo(Service network, const std::string& location) {
  // Recorded as, for example, "preload AdMob rewarded", even for a network that has no preload
  // here.
  requests_.push_back(std::string("preload ") + serviceName(network) + " " + location);
  if (network == Service::AdMob) AdMob::instance().cache(location);
  if (network == Service::Chartboost) Chartboost::instance().cache(location);
}

void PluginLayer::preloadAd(int kind) {
  requests_.push_back("load ad " + std::to_string(kind));
  // The activity's rewarded video is AdMob's.
  if (kind == kRewardedVideoAd) AdMob::instance().cache("rewarded");
}

}  // namespace plugins
