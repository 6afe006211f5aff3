/*
 * Recomputes one scale and the visible area whenever the frame or the design changes, so each
 * conversion needs only that scale and a flip of y.
 */
#include "engine/core/view.h"

namespace engine {

namespace {
GLContextAttrs g_glAttrs;
}

void View::setGLContextAttrs(const GLContextAttrs& attrs) { g_glAttrs = attrs; }
GLContextAttrs View::getGLContextAttrs() { return g_glAttrs; }

void View::setFrameSize(Size pixels) {
  frame_ = pixels;
  update();
}

void View::setDesignResolution(Size design, FitPolicy policy) {
  design_ = design;
  policy_ = policy;
  update();
}

void View::update() {
  // A zero scale would make both conversions useless, so sizes that are not positive fall back to
  // one pixel a unit.
  if (frame_.width <= 0 || frame_.height <= 0 || design_.width <= 0 || design_.height <= 0) {
    scale_ = 1;
    visible_ = design_;
    return;
  }
  // With FixedWidth, a 1080 x 2400 frame on a 720 x 1280 design gives scale 1.5 and a visible area
  // of 720 x 1600.
  if (policy_ == FitPolicy::FixedWidth) {
    scale_ = frame_.width / design_.width;
    visible_ = {design_.width, frame_.height / scale_};
  } else {
    scale_ = frame_.height / design_.height;
    visible_ = {frame_.width / scale_, design_.height};
  }
}

Vec2 View::screenToDesign(Vec2 pixel) const {
  return {pixel.x / scale_, (frame_.height - pixel.y) / scale_};
}

Vec2 View::designToScreen(Vec2 design) const {
  return {design.x * scale_, frame_.height - design.y * scale_};
}

}  // namespace engine
