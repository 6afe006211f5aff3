#pragma once
// Draws the engine's quads with SDL: into a window's renderer, or into an offscreen software
// renderer that needs no display (screenshots under --headless, tests, benchmarks). Design
// units map to pixels by a scale, y up, the lower left of the visible area at the bottom-left
// pixel.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/render.h"

namespace engine {

class Director;

class SdlCanvas : public Renderer {
 public:
  struct Impl;
  explicit SdlCanvas(std::unique_ptr<Impl> impl);
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  // A software canvas of width x height pixels in memory; null (with a message) on failure.
  static std::unique_ptr<SdlCanvas> createOffscreen(int width, int height, std::string* error = nullptr);

  int width() const;
  int height() const;

  // Starts a frame: clears, and maps one design unit to `scale` pixels.
  void beginFrame(float scale, Color4B clear = {0, 0, 0, 255});
  void drawQuad(const Quad& quad) override;
  void pushClip(const Rect& designRect) override;
  void popClip() override;

  // Clears and draws the director's running scene at `scale`.
  void drawFrame(Director& director, float scale);

  // The frame drawn so far, as a PNG file. False, with a message, when it cannot be written.
  bool savePNG(const std::string& path, std::string* error = nullptr) const;
  // One pixel of the frame drawn so far (x from the left, y from the top).
  Color4B readPixel(int x, int y) const;

  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Draws the running scene into a fresh offscreen canvas at one pixel per design unit (the
// visible size) or at `scale`, and writes it as a PNG.
bool saveSceneScreenshot(Director& director, const std::string& path, float scale = 1, std::string* error = nullptr);

}  // namespace engine
