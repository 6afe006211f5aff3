/*
 * Owns the one application delegate and carries out the launch. nativeEntry creates or replaces
 * the delegate, and applicationDidFinishLaunching then sets up plugins, view and setting names
 * before it opens the first scene. Background and foreground trips just pause and resume the
 * Director.
 */
#include "app/app_delegate.h"

#include <memory>

#include "app/game_controller.h"
#include "engine/core/director.h"
#include "plugins/plugin_layer.h"

namespace {
int g_live = 0;
std::unique_ptr<AppDelegate>& current() {
  static std::unique_ptr<AppDelegate> delegate;
  return delegate;
}
}  // namespace

AppDelegate::AppDelegate() { ++g_live; }
AppDelegate::~AppDelegate() { --g_live; }
int AppDelegate::liveCount() { return g_live; }

AppDelegate& nativeEntry() {
  auto fresh = std::make_unique<AppDelegate>();
  current().swap(fresh);  // the older delegate goes here, once the new one exists
  return *current();
}

AppDelegate* applicationDelegate() { return current().get(); }

void AppDelegate::initGLContextAttrs() { engine::View::setGLContextAttrs({8, 8, 8, 8, 24, 8, 0}); }

engine::FitPolicy fitPolicyForFrame(engine::Size frame) {
  // A frame without width would divide by zero below.
  if (frame.width <= 0) return engine::FitPolicy::FixedWidth;
  const double ratio = double(frame.height) / double(frame.width);
  // For example, 1080 x 1920 gives 1.78 and FixedWidth, while 1536 x 2048 gives 1.33 and
  // FixedHeight.
  return ratio > 1.77 ? engine::FitPolicy::FixedWidth : engine::FitPolicy::FixedHeight;
}

void fillSettingName() {
  SettingName = {"setting_3cards",      "setting_wildcards",  "setting_2wildcards", "setting_wildcardsathome",
                 "setting_multiusewildcards", "setting_sound", "setting_autohint",  "setting_cardface",
                 "setting_cardback",    "setting_theme"};
}

bool AppDelegate::applicationDidFinishLaunching(engine::Size frame) {
  using plugins::Service;
  auto& layer = plugins::PluginLayer::instance();
  GameController* controller = GameController::getInstance();
  // The listener is set before init, so a callback made during init already has a receiver.
  for (Service s : {Service::Push, Service::Facebook, Service::PlayGames}) {
    layer.setListener(s, controller);
    layer.init(s);
  }
  for (Service s : {Service::Chartboost, Service::UnityAds, Service::AdMob, Service::AdColony}) layer.init(s);
  layer.preloadRewardedVideo(Service::Chartboost, "Default");
  layer.preloadRewardedVideo(Service::AdMob, "rewarded");
  layer.preloadRewardedVideo(Service::Chartboost, "Level Complete");

  engine::Director* director = engine::Director::getInstance();
  director->getView().setFrameSize(frame);
  director->getView().setDesignResolution(engine::View::kDefaultDesignSize, fitPolicyForFrame(frame));
  director->setAnimationInterval(1.0 / 60);

  fillSettingName();
  // Opening the scene comes last because its factory may rely on the design size and SettingName.
  // createScene returns nothing, so a missing factory is reported there and the launch still
  // returns true.
  controller->createScene(0, 0);
  return true;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance()->pause(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance()->resume(); }
