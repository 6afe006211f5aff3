#pragma once
// The mapping between the device's pixels and the game's design units. The game is designed
// for 720 x 1280; a fit policy keeps one dimension and lets the other follow the screen's
// ratio, so the visible area is the whole screen with no bars. y is up, (0, 0) is the lower
// left of the visible area.

#include "engine/core/geometry.h"

namespace engine {

enum class FitPolicy { FixedWidth, FixedHeight };

// What a GL surface asks for, when a backend draws through GL at all.
struct GLContextAttrs {
  int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
  int depthBits = 24, stencilBits = 8;
  int multisamplingCount = 0;
  constexpr bool operator==(const GLContextAttrs&) const = default;
};

class View {
 public:
  static constexpr Size kDefaultDesignSize{720, 1280};

  // Set before the window is made; process-wide, as the window is.
  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();

  void setFrameSize(Size pixels);
  Size getFrameSize() const { return frame_; }
  void setDesignResolution(Size design, FitPolicy policy);
  Size getDesignResolution() const { return design_; }
  FitPolicy getFitPolicy() const { return policy_; }

  // The visible area in design units: one side equals the design, the other follows the ratio.
  Size getVisibleSize() const { return visible_; }
  Vec2 getVisibleOrigin() const { return {0, 0}; }
  // Pixels per design unit.
  float getScale() const { return scale_; }

  // Screen pixels have their origin at the top left with y down, as windows and touch do.
  Vec2 screenToDesign(Vec2 pixel) const;
  Vec2 designToScreen(Vec2 design) const;

 private:
  void update();
  Size frame_{720, 1280};
  Size design_ = kDefaultDesignSize;
  FitPolicy policy_ = FitPolicy::FixedWidth;
  Size visible_ = kDefaultDesignSize;
  float scale_ = 1;
};

}  // namespace engine
