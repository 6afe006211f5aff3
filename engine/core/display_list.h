#pragma once
// One frame as a backend draws it: every quad in drawing order, with the clip it was drawn
// under and the part of design space it can touch. The lists of two frames give the areas that
// differ, so a window redraws and presents only those, and a list replays into any Renderer
// without visiting the scene again.

#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/render.h"

namespace engine {

class Director;

struct DrawItem {
  Quad quad;                   // its texture pointer is only good while this frame is current
  uint64_t textureSerial = 0;  // 0: a solid quad
  uint64_t node = 0;           // uid of the node that drew it
  uint32_t index = 0;          // its place among that node's quads
  bool clipped = false;
  Rect clip;                   // design space, the intersection of the clips it was drawn under
  Rect bounds;                 // design space: all it can touch, inside the clip
};

class DisplayList : public Renderer {
 public:
  // Empties the list and records the running scene of `director`.
  void record(Director& director);
  void clear();
  const std::vector<DrawItem>& items() const { return items_; }

  void beginNode(uint64_t uid) override;
  void drawQuad(const Quad& quad) override;
  void pushClip(const Rect& designRect) override;
  void popClip() override;
  bool canShow(const Rect& designRect) const override;
  DisplayList* recorder() override { return this; }

  // Items recorded before, as they were (an unchanged subtree).
  void append(const std::vector<DrawItem>& items) { items_.insert(items_.end(), items.begin(), items.end()); }
  void append(std::vector<DrawItem>::const_iterator from, std::vector<DrawItem>::const_iterator to) {
    items_.insert(items_.end(), from, to);
  }
  // The clip items drawn now get; false when there is none.
  bool currentClip(Rect& clip) const {
    if (clips_.empty()) return false;
    clip = clips_.back();
    return true;
  }

  // Draws every item into `renderer`, each under its clip.
  void replay(Renderer& renderer) const;

 private:
  std::vector<DrawItem> items_;
  std::vector<Rect> clips_;
  bool culls_ = false;  // while recording a director's scene: its visible area is known
  Rect visible_;
  uint64_t node_ = 0;
  uint32_t index_ = 0;
};

// Where `next` can look different from `prev`, in design space: both bounds of every quad that
// changed, the bounds of quads that came or went, and of quads that changed places in the
// drawing order. Empty when the two frames draw the same.
std::vector<Rect> changedAreas(const DisplayList& prev, const DisplayList& next);

// A rectangle of pixels, x from the left, y down from the top row.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  long area() const { return empty() ? 0 : long(w) * long(h); }
  constexpr bool operator==(const PixelRect&) const = default;
};

// Every pixel a design rectangle can touch in a frame of `frame` pixels drawn at `scale`
// pixels per unit (y up in design space, down in pixels), cut to the frame.
PixelRect toPixels(const Rect& design, float scale, Size frame);

// Fewer, larger rectangles covering at least the same pixels: overlapping ones and ones whose
// union wastes little become one; a crowd of them, or most of the frame, becomes the frame.
std::vector<PixelRect> mergeDamage(std::vector<PixelRect> rects, int frameWidth, int frameHeight);

// The last frame of a window and what the next one must redraw.
class FrameDamage {
 public:
  // Records the running scene and returns what differs from the last frame, in pixels: nothing
  // when it is the same (not even recorded when no node of the scene changed), the whole frame the first time, after invalidate() or when the frame
  // size or scale changed.
  const std::vector<PixelRect>& update(Director& director);
  // The frame recorded by the last update().
  const DisplayList& current() const { return lists_[current_]; }
  // The next update() redraws everything (the window's pixels were lost).
  void invalidate() { valid_ = false; }

 private:
  DisplayList lists_[2];
  int current_ = 0;
  bool valid_ = false;
  Size frame_;
  float scale_ = 0;
  // What the current list was recorded from, to know when nothing can differ.
  uint64_t scene_ = 0, epoch_ = 0, recording_ = 0;
  Rect visible_;
  std::vector<PixelRect> damage_;
};

}  // namespace engine
