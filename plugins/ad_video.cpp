/*
 * Plays one simulated video at a time as a layer over the running scene. A one-second scheduler
 * tick counts the time down and redraws the overlay, building it again when the running scene has
 * none. Running out of time and skipping both go through the same ending, which clears the
 * player's state before it calls the video's callback. That order lets the callback start another
 * video at once.
 */
#include "plugins/ad_video.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/scene.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"

namespace plugins {

namespace {
// Above everything a scene puts up.
constexpr int kOverlayZ = std::numeric_limits<int>::max() / 2;
// The timer is scheduled with a null target, so play, finish and reset must all use this same key
// to reach it.
const std::string kTickKey = "plugins.adVideo";
constexpr engine::Color4B kScreenColour{16, 18, 24, 255};
constexpr engine::Color4B kTextColour{235, 235, 240, 255};
constexpr engine::Color4B kSkipColour{255, 210, 90, 255};

engine::Label* addText(engine::Node* parent, const std::string& text, float size, engine::Vec2 at,
                       const std::string& name, engine::Color4B colour = kTextColour) {
  auto* label = parent->addChild(engine::Label::createWithTTF(text, engine::Label::kDefaultFont, size), 1, name);
  label->setTextColor(colour);
  label->setPosition(at);
  return label;
}

// A negative count shows as zero: 5 gives "0:05" and -1 gives "0:00".
std::string clockText(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "0:%02d", seconds < 0 ? 0 : seconds % 60);
  return text;
}
}  // namespace

VideoPlayer& VideoPlayer::instance() {
  static VideoPlayer player;
  return player;
}

bool VideoPlayer::play(AdVideo video) {
  if (playing_) return false;
  video_ = std::move(video);
  playing_ = true;
  // A zero or negative length becomes one second, so the end still comes from a later tick and
  // never from inside play itself.
  remaining_ = video_.seconds > 0 ? video_.seconds : 1;
  refreshOverlay();
  // The first tick is due a second after the start, since the full time is already on screen. A
  // 5-second video shows 0:05 down to 0:01 and ends on the fifth tick.
  engine::Director::getInstance()->getScheduler().schedule(
      nullptr, kTickKey, [this](float) { tick(); }, 1.0f, engine::Node::kRepeatForever, 1.0f);
  return true;
}

void VideoPlayer::tick() {
  if (!playing_) return;
  if (--remaining_ <= 0) {
    finish(true);
    return;
  }
  refreshOverlay();
}

void VideoPlayer::skip() {
  if (playing_ && video_.skippable) finish(false);
}

void VideoPlayer::finish(bool watched) {
  // Stop the timer before the callback runs: a video started there schedules under the same key,
  // and a later unschedule would stop it instead.
  engine::Director::getInstance()->getScheduler().unschedule(nullptr, kTickKey);
  removeOverlay();
  playing_ = false;
  // The callback may start the next video.
  auto ended = std::move(video_.ended);
  // A moved-from function has an unspecified value, so it is emptied explicitly. The other fields
  // stay until the next play or reset.
  video_.ended = nullptr;
  if (ended) ended(watched);
}

void VideoPlayer::reset() {
  if (playing_) engine::Director::getInstance()->getScheduler().unschedule(nullptr, kTickKey);
  removeOverlay();
  playing_ = false;
  video_ = AdVideo{};
}

void VideoPlayer::removeOverlay() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (engine::Node* overlay = scene ? scene->getChildByName(kOverlayName) : nullptr) overlay->removeFromParent();
}

void VideoPlayer::refreshOverlay() {
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  // Without a scene the countdown still runs; a later tick puts the overlay up once there is a
  // scene.
  if (!scene) return;
  engine::Node* overlay = scene->getChildByName(kOverlayName);
  if (!overlay) {
    const engine::Size size = director->getVisibleSize();
    const float cx = size.width / 2, cy = size.height / 2;
    overlay = scene->addChild(engine::ColorLayer::create(kScreenColour), kOverlayZ, std::string(kOverlayName));
    addText(overlay, video_.network, 54, {cx, cy + 260}, "adNetwork")->setBold(true);
    addText(overlay, "\"" + video_.name + "\"", 30, {cx, cy + 190}, "adName");
    // Created empty, because the last line of this method fills it for new and existing overlays
    // alike.
    addText(overlay, "", 120, {cx, cy}, "adCountdown")->setBold(true);
    const std::string note = !video_.note.empty() ? video_.note
                             : video_.skippable    ? "You may skip this video"
                                                   : "This video cannot be skipped";
    addText(overlay, note, 28, {cx, cy - 150}, "adNote");
    engine::Label* skipButton = nullptr;
    if (video_.skippable) {
      skipButton = addText(overlay, "SKIP  >", 40, {size.width - 120, 90}, kSkipName, kSkipColour);
      skipButton->setBold(true);
    }
    // A video covers the app: nothing below it hears a touch.
    auto listener = std::make_unique<engine::TouchListener>();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](const engine::Touch&) { return true; };
    // The button pointer is null for a video that cannot be skipped. Otherwise it points to a
    // child of the overlay that holds this listener.
    listener->onTouchEnded = [skipButton](const engine::Touch& t) {
      if (!skipButton) return;
      const engine::Node* parent = skipButton->getParent();
      const engine::Rect box = skipButton->getBoundingBox();
      // The box is in the overlay's coordinates, so its corners are converted to world space to
      // compare them with the touch.
      const engine::Vec2 lo = parent->convertToWorldSpace({box.getMinX(), box.getMinY()});
      const engine::Vec2 hi = parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
      const engine::Vec2 p = t.getLocation();
      if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) VideoPlayer::instance().skip();
    };
    overlay->addTouchListener(std::move(listener));
  }
  if (auto* countdown = overlay->getChildByName<engine::Label>("adCountdown")) countdown->setString(clockText(remaining_));
}

}  // namespace plugins
