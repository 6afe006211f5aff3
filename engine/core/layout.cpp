/*
 * Fits boxes to an area by working on each axis alone: a node is shifted by its bounding box, and
 * a scale is taken from the more demanding side.
 */
#include "engine/core/layout.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/node.h"

namespace engine {

Rect visibleRect(const Director& director) { return {director.getVisibleOrigin(), director.getVisibleSize()}; }

namespace {
// How far [lo, hi] must move to lie in [min, max]; centred when it cannot.
float shiftInto(float lo, float hi, float min, float max) {
  if (hi - lo > max - min) return (min + max) / 2 - (lo + hi) / 2;
  if (lo < min) return min - lo;
  if (hi > max) return max - hi;
  return 0;
}
}  // namespace

void keepInside(Node& node, const Rect& area, float margin) {
  const Rect box = node.getBoundingBox();
  // Capping the margin at half the area keeps the inner range from turning inside out: a margin of
  // 60 in a width of 100 becomes 50.
  const float m = std::max(0.0f, std::min({margin, area.size.width / 2, area.size.height / 2}));
  const float dx = shiftInto(box.getMinX(), box.getMaxX(), area.getMinX() + m, area.getMaxX() - m);
  const float dy = shiftInto(box.getMinY(), box.getMaxY(), area.getMinY() + m, area.getMaxY() - m);
  if (dx != 0 || dy != 0) node.setPosition(node.getPosition() + Vec2{dx, dy});
}

float coverScale(Size content, Size area) {
  if (content.width <= 0 || content.height <= 0) return 1;
  // Content 100 by 100 over 300 by 200 needs 3, not 2.
  return std::max({1.0f, area.width / content.width, area.height / content.height});
}

}  // namespace engine
