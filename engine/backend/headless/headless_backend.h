#pragma once
// Running without a window: picture sizes come from the file headers, sounds are recorded,
// and a frame can be drawn into a recording renderer that lists what would be on screen.

#include <string>
#include <vector>

#include "engine/core/render.h"

namespace engine {

class Director;

class HeadlessBackend {
 public:
  // Installs the header-only texture loader and the recording audio engine.
  static void install();
};

// Remembers every quad of a frame in draw order.
class RecordingRenderer : public Renderer {
 public:
  struct Entry {
    std::string texture;  // empty for a solid colour
    Rect worldRect;
    Color4B color;
    BlendMode blend;
  };
  void drawQuad(const Quad& quad) override;
  const std::vector<Entry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace engine
