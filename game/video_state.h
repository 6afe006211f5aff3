#pragma once
// What the game screen keeps of the rewarded video: its two video buttons, the last video it
// showed, whether the reward offer of this game was answered, and its listener of the four ad
// networks. Engine and plugin types only.

#include <string>

#include "plugins/ads.h"

namespace engine {
class MenuItem;
}  // namespace engine

// The ad networks' listener operations. They act on the live game screen
// (GamePlay::gamePlayObject); registered with every network by a screen's table, it stops
// listening when its screen goes (a newer screen's registration stays).
class VideoListener final : public plugins::AdMobListener,
                            public plugins::ChartboostListener,
                            public plugins::UnityAdsListener,
                            public plugins::AdColonyListener {
 public:
  VideoListener() = default;
  VideoListener(const VideoListener&) = delete;
  VideoListener& operator=(const VideoListener&) = delete;
  ~VideoListener() override;
  void listen();

  void onAdMobReceived(const std::string& name) override;
  void onAdMobFailedToReceive(const std::string& name, const std::string& error) override;

  void onChartboostCached(const std::string& location) override;
  bool onChartboostShouldDisplay(const std::string& location) override;
  void onChartboostDisplay(const std::string& location) override;
  void onChartboostDismiss(const std::string& location) override;
  void onChartboostClose(const std::string& location) override;
  void onChartboostClick(const std::string& location) override;
  void onChartboostReward(const std::string& location, int reward) override;
  void onChartboostFailedToLoad(const std::string& location, int error) override;
  void onChartboostFailToRecordClick(const std::string& location, int error) override;
  void onChartboostConfirmation() override;
  void onChartboostCompleteStore() override;

  void onUnityAdsClick(const std::string& placement) override;
  void onUnityAdsPlacementStateChanged(const std::string& placement, PlacementState before,
                                       PlacementState now) override;
  void onUnityAdsReady(const std::string& placement) override;
  void onUnityAdsError(int error, const std::string& message) override;
  void onUnityAdsStart(const std::string& placement) override;
  void onUnityAdsFinish(const std::string& placement, FinishState state) override;

  void onAdColonyChange(const plugins::AdColonyAdInfo& info, bool available) override;
  void onAdColonyReward(const plugins::AdColonyAdInfo& info, const std::string& currency, int amount,
                        bool success) override;
  void onAdColonyStarted(const plugins::AdColonyAdInfo& info) override;
  void onAdColonyFinished(const plugins::AdColonyAdInfo& info) override;
};

struct RewardVideoState {
  // The table's video button (none on a restored game) and the shop's, both tag 0.
  engine::MenuItem* tableButton = nullptr;
  engine::MenuItem* shopButton = nullptr;
  // The ad name of the last video this screen showed; empty before the first.
  std::string shown;
  // The reward offer takes its first answer only.
  bool offerAnswered = false;
  VideoListener listener;
};
