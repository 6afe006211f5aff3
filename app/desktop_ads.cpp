/*
 * Hands the four ad switches to the plugin singletons; a value other than exactly "on" turns that
 * network off.
 */
#include "app/desktop_ads.h"

#include "plugins/ads.h"

void connectDesktopAds(const BuildSettings& s) {
  plugins::AdMob::instance().setEnabled(BuildSettings::isOn(s.adsAdMob));
  plugins::Chartboost::instance().setEnabled(BuildSettings::isOn(s.adsChartboost));
  plugins::UnityAds::instance().setEnabled(BuildSettings::isOn(s.adsUnityAds));
  plugins::AdColony::instance().setEnabled(BuildSettings::isOn(s.adsAdColony));
}
