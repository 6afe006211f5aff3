#pragma once
// A vertical scroll view: a visible area (the view's content size, anchored at its lower left)
// over a taller inner container. A drag scrolls it, a flick keeps it going and slows down on
// the scheduler's time, children are clipped to the visible area, and a scroll bar shows where
// the view is. Content goes into the inner container (addContent), whose origin is its lower left.

#include <memory>

#include "engine/core/node.h"

namespace engine {

struct Touch;
class TouchListener;

class ScrollView : public Node {
 public:
  // A touch has to move this far (design units) before it scrolls.
  static constexpr float kDragThreshold = 10;

  ScrollView();
  static std::unique_ptr<ScrollView> create() { return std::make_unique<ScrollView>(); }
  const char* typeName() const override { return "ScrollView"; }

  // The visible area.
  void setViewSize(Size size) { setContentSize(size); }
  Size getViewSize() const { return getContentSize(); }
  void setContentSize(Size size) override;
  // The scrolled area; setting it shows its top.
  void setInnerContainerSize(Size size);
  Size getInnerContainerSize() const;
  Node* getInnerContainer() const { return container_; }
  template <class T>
  T* addContent(std::unique_ptr<T> child, int z = 0, int tag = kInvalidTag) {
    return container_->addChild(std::move(child), z, tag);
  }

  void setScrollBarEnabled(bool on) {
    barEnabled_ = on;
    markDrawChanged();
  }
  bool isScrollBarEnabled() const { return barEnabled_; }
  // Kept for callers that ask for a bar that never fades: this bar never does.
  void setScrollBarAutoHideEnabled(bool) {}
  void setScrollBarColor(Color3B c) {
    barColor_ = c;
    markDrawChanged();
  }
  Color3B getScrollBarColor() const { return barColor_; }
  void setScrollBarOpacity(uint8_t o) {
    barOpacity_ = o;
    markDrawChanged();
  }
  void setScrollBarWidth(float w) {
    barWidth_ = w;
    markDrawChanged();
  }
  // The bar's rectangle in the view's space (empty when the content fits).
  Rect getScrollBarRect() const;

  void jumpToTop();
  void jumpToBottom();
  // 0 shows the top, 100 the bottom.
  void jumpToPercentVertical(float percent);
  float getScrolledPercentVertical() const;
  // The inner container's y in the view; from (view height - inner height) at the top to 0 at
  // the bottom.
  float getContentOffsetY() const;
  void setContentOffsetY(float y);
  bool isScrolling() const { return dragging_; }
  bool isMoving() const { return dragging_ || velocity_ != 0; }

  // True when the design-space point lies in the visible area of this view and of any
  // scroll view around it.
  bool isPointInView(Vec2 world) const;

  void update(float dt) override;
  void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
             Color3B parentColor) override;

 private:
  float minOffset() const;
  float maxOffset() const { return minOffset() < 0 ? 0 : minOffset(); }
  bool onTouchBegan(const Touch& t);
  void onTouchMoved(const Touch& t);
  void onTouchEnded(const Touch& t);
  float localDeltaY(Vec2 fromWorld, Vec2 toWorld) const;
  void scrollBy(float dy);

  Node* container_ = nullptr;
  TouchListener* listener_ = nullptr;
  bool barEnabled_ = true;
  Color3B barColor_{255, 255, 255};
  uint8_t barOpacity_ = 160;
  float barWidth_ = 6;
  bool touching_ = false, dragging_ = false;
  float pendingDelta_ = 0;  // moved since the last update, while dragging
  float velocity_ = 0;      // units a second
};

}  // namespace engine
