#pragma once
// What the scene graph asks of a backend when it draws. Nodes describe their content as
// textured or solid quads with a full transform; the backend decides how to put them on screen.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/geometry.h"

namespace engine {

class DisplayList;

// A picture known by its file name. The backend may attach its own handle (a GPU texture);
// the headless backend only knows the size. A missing file gives a zero-size texture.
class Texture {
 public:
  struct BackendData {
    virtual ~BackendData() = default;
  };

  Texture(std::string name, int width, int height)
      : name_(std::move(name)), width_(width), height_(height), serial_(nextSerial()) {}
  const std::string& getName() const { return name_; }
  // Unique for the process, never reused: frames compare pictures by it, since a freed
  // texture's address may come back for another picture.
  uint64_t serial() const { return serial_; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  Size getSize() const { return {float(width_), float(height_)}; }
  bool isValid() const { return width_ > 0 && height_ > 0; }

  BackendData* backendData() const { return backend_.get(); }
  void setBackendData(std::unique_ptr<BackendData> data) { backend_ = std::move(data); }

 private:
  static uint64_t nextSerial() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
  }
  std::string name_;
  int width_, height_;
  uint64_t serial_;
  std::unique_ptr<BackendData> backend_;
};

enum class BlendMode { Normal, Additive };

struct Quad {
  const Texture* texture = nullptr;  // null: a solid colour
  Rect source;                       // in texture pixels (ignored for solid quads)
  Size size;                         // in the node's local units
  AffineTransform toWorld;           // local (0,0)-(size) to design space
  Color4B color{255, 255, 255, 255}; // tint and displayed opacity
  bool flipX = false, flipY = false;
  BlendMode blend = BlendMode::Normal;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void drawQuad(const Quad& quad) = 0;
  // The node whose quads follow (its uid), so a recorded frame can tell whose quad changed.
  virtual void beginNode(uint64_t /*uid*/) {}
  // A renderer that records a window's frame, into which unchanged subtrees are copied.
  virtual DisplayList* recorder() { return nullptr; }
  // Restrict drawing to a design-space rectangle (scroll views); nested clips intersect.
  virtual void pushClip(const Rect& /*designRect*/) {}
  virtual void popClip() {}
  // False when nothing drawn inside this design-space rectangle can reach the screen (off the
  // visible area or outside the clip), so a node may skip making its pictures. Renderers that
  // keep every quad (tests, tools) say true.
  virtual bool canShow(const Rect& /*designRect*/) const { return true; }
};

}  // namespace engine
