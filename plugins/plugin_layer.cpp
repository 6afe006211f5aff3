#include "plugins/plugin_layer.h"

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
  return "?";
}

PluginLayer& PluginLayer::instance() {
  static PluginLayer layer;
  return layer;
}

void PluginLayer::setListener(Service s, void* /*listener*/) { requests_.push_back(std::string("listen ") + serviceName(s)); }
void PluginLayer::init(Service s) { requests_.push_back(std::string("init ") + serviceName(s)); }
void PluginLayer::preloadRewardedVideo(Service network, const std::string& location) {
  requests_.push_back(std::string("preload ") + serviceName(network) + " " + location);
}
void PluginLayer::preloadAd(int kind) { requests_.push_back("load ad " + std::to_string(kind)); }

}  // namespace plugins
