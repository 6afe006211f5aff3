/*
 * Scrolls a taller inner container behind a fixed visible area by moving the container's y, which
 * setContentOffsetY clamps between minOffset and maxOffset. Touch moves shift the content at once
 * and add to pendingDelta_, which update turns into velocity_ once a frame. After release, update
 * alone moves the content until it is slow or reaches an end, then unschedules itself. Drawing
 * clips to the visible area and puts the bar on top.
 */
#include "engine/nodes/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/events.h"

namespace engine {

namespace {
// A flick loses this share of its speed every second; it stops below kMinSpeed.
constexpr float kDecelerationRate = 4.0f;
constexpr float kMinSpeed = 8.0f;
// How much of each frame's movement goes into the release speed.
constexpr float kVelocitySmoothing = 0.5f;
}  // namespace

ScrollView::ScrollView() {
  setAnchorPoint({0, 0});
  auto container = Node::create();
  container->setAnchorPoint({0, 0});
  container_ = addChild(std::move(container));
  auto listener = std::make_unique<TouchListener>();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
  listener->onTouchMoved = [this](const Touch& t) { onTouchMoved(t); };
  listener->onTouchEnded = [this](const Touch& t) { onTouchEnded(t); };
  listener->onTouchCancelled = [this](const Touch& t) { onTouchEnded(t); };
  listener->setExclusive(true);
  listener_ = addTouchListener(std::move(listener));
}

void ScrollView::setContentSize(Size size) {
  Node::setContentSize(size);
  // Reapplying the offset clamps it to the new range: with 1000 of content at -600, growing the
  // view from 400 to 500 moves it to -500. The check covers calls made before the constructor has
  // set the container.
  if (container_) setContentOffsetY(getContentOffsetY());
}

void ScrollView::setInnerContainerSize(Size size) {
  container_->setContentSize(size);
  jumpToTop();
}

Size ScrollView::getInnerContainerSize() const { return container_->getContentSize(); }

// A view of 400 over 1000 of content gives -600. Content of 300 gives 100, and maxOffset is then
// 100 too, which pins short content to the top.
float ScrollView::minOffset() const { return getContentSize().height - container_->getContentSize().height; }

float ScrollView::getContentOffsetY() const { return container_->getPositionY(); }

void ScrollView::setContentOffsetY(float y) {
  container_->setPosition(0, std::clamp(y, minOffset(), maxOffset()));
}

void ScrollView::jumpToTop() {
  velocity_ = 0;
  setContentOffsetY(minOffset());
}

void ScrollView::jumpToBottom() {
  velocity_ = 0;
  setContentOffsetY(maxOffset());
}

void ScrollView::jumpToPercentVertical(float percent) {
  velocity_ = 0;
  const float p = std::clamp(percent, 0.0f, 100.0f) / 100;
  setContentOffsetY(minOffset() + (maxOffset() - minOffset()) * p);
}

float ScrollView::getScrolledPercentVertical() const {
  const float range = maxOffset() - minOffset();
  // Content that fits has no range to divide by.
  if (range <= 0) return 0;
  return (getContentOffsetY() - minOffset()) / range * 100;
}

bool ScrollView::isPointInView(Vec2 world) const {
  for (const Node* n = this; n; n = n->getParent()) {
    if (auto* sv = dynamic_cast<const ScrollView*>(n)) {
      const Vec2 local = sv->convertToNodeSpace(world);
      if (!Rect({0, 0}, sv->getContentSize()).containsPoint(local)) return false;
    }
  }
  return true;
}

bool ScrollView::onTouchBegan(const Touch& t) {
  if (!isVisibleInTree() || !isPointInView(t.location)) return false;
  touching_ = true;
  dragging_ = false;
  pendingDelta_ = 0;
  velocity_ = 0;
  // Frames run while a finger is down and while a flick slows; an idle list asks for none.
  scheduleUpdate();
  return true;
}

void ScrollView::onTouchMoved(const Touch& t) {
  if (!touching_) return;
  if (!dragging_) {
    if (t.location.distance(t.startLocation) <= kDragThreshold) return;
    dragging_ = true;
    // The move that crossed the threshold scrolls from the start, so the content stays under the finger.
    scrollBy(localDeltaY(t.startLocation, t.location));
    return;
  }
  scrollBy(localDeltaY(t.previousLocation, t.location));
}

float ScrollView::localDeltaY(Vec2 fromWorld, Vec2 toWorld) const {
  // Both points are converted before subtracting, so a scaled view scrolls in its own units.
  return convertToNodeSpace(toWorld).y - convertToNodeSpace(fromWorld).y;
}

void ScrollView::scrollBy(float dy) {
  // Counts the finger's full movement, even the part the clamp holds back at an end.
  pendingDelta_ += dy;
  setContentOffsetY(getContentOffsetY() + dy);
}

void ScrollView::onTouchEnded(const Touch&) {
  touching_ = false;
  if (!dragging_) velocity_ = 0;
  dragging_ = false;
  if (std::fabs(velocity_) < kMinSpeed) velocity_ = 0;
}

void ScrollView::update(float dt) {
  if (dt <= 0) return;
  if (touching_) {
    // Half old speed, half new: 6 units in 1/60 s is 360 a second, so the speed goes from 0 to
    // 180, then to 270 on a like frame. A finger held still halves it each frame, so a pause
    // before release fades the flick.
    if (dragging_) velocity_ = velocity_ * (1 - kVelocitySmoothing) + (pendingDelta_ / dt) * kVelocitySmoothing;
    pendingDelta_ = 0;
    return;
  }
  if (velocity_ == 0) {
    unscheduleUpdate();
    return;
  }
  const float before = getContentOffsetY();
  setContentOffsetY(before + velocity_ * dt);
  // The exponential ties the slowing to elapsed time, not to the number of frames; about 37% is
  // left after a quarter of a second.
  velocity_ *= std::exp(-kDecelerationRate * dt);
  // Stops at either end, and when slow.
  if (getContentOffsetY() == before || std::fabs(velocity_) < kMinSpeed) velocity_ = 0;
}

Rect ScrollView::getScrollBarRect() const {
  const Size view = getContentSize();
  const float inner = container_->getContentSize().height;
  if (!barEnabled_ || inner <= view.height || view.height <= 0) return {};
  // A view of 400 over 1000 gives a bar of 160. Long content cannot shrink it below twice its
  // width, unless the view itself is shorter than that.
  const float length = std::max(view.height * view.height / inner, std::min(view.height, 2 * barWidth_));
  const float range = maxOffset() - minOffset();
  const float shownFromTop = range > 0 ? (getContentOffsetY() - minOffset()) / range : 0;
  // y grows upwards: at the top of the content the 160 bar sits at 400 - 160 = 240, at the bottom
  // at 0.
  const float y = (view.height - length) * (1 - shownFromTop);
  return {view.width - barWidth_ - 2, y, barWidth_, length};
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                       Color3B parentColor) {
  if (!isVisible()) return;
  const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
  renderer.pushClip(toWorld.applyToRect(Rect({0, 0}, getContentSize())));
  Node::visit(renderer, parentToWorld, parentOpacity, parentColor);
  // Drawn after the children so that it covers them, and before popClip so that it is clipped too.
  const Rect bar = getScrollBarRect();
  if (bar.size.height > 0) {
    renderer.beginNode(getUid());
    Quad q;
    q.size = bar.size;
    AffineTransform at;
    at.tx = bar.origin.x;
    at.ty = bar.origin.y;
    q.toWorld = toWorld * at;
    const uint8_t opacity = uint8_t(unsigned(barOpacity_) * getOpacity() / 255 * parentOpacity / 255);
    q.color = Color4B(barColor_, opacity);
    renderer.drawQuad(q);
  }
  renderer.popClip();
}

}  // namespace engine
