#pragma once
// Draws the engine's quads: into pixels of our own (an offscreen canvas for screenshots, tests
// and benchmarks, or a window's framebuffer), where every picture is scaled once to the size it
// is drawn at and a frame only copies, or through an SDL renderer (a window's GL or software
// renderer). Design units map to pixels by a scale, y up, the lower left of the visible area at
// the bottom-left pixel.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/display_list.h"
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

  // A canvas of width x height pixels in memory; null (with a message) on failure.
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
  // Redraws the parts `areas` of the last frame from a recorded frame: each is cleared and gets
  // the quads that reach it. A canvas drawing through an SDL renderer, which keeps no pixels
  // of its own from frame to frame, redraws the whole frame instead.
  void redraw(const DisplayList& frame, const std::vector<PixelRect>& areas, float scale,
              Color4B clear = {0, 0, 0, 255});

  // The frame drawn so far, as a PNG file. False, with a message, when it cannot be written.
  bool savePNG(const std::string& path, std::string* error = nullptr) const;
  // One pixel of the frame drawn so far (x from the left, y from the top).
  Color4B readPixel(int x, int y) const;
  // The whole frame drawn so far: rows from the top, R, G, B, A bytes a pixel.
  std::vector<unsigned char> readPixels() const;

  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Forgets the pictures scaled to the sizes they were drawn at; they are made again when drawn.
void dropScaledPictures();

// Large pictures (a megabyte of pixels or more) drawn only through scaled copies let their own
// pixels go; they are read again from their file's bytes, kept for that, when a new size needs
// them. The window does this when it rests. Returns the bytes let go.
size_t releaseScaledOriginals();

// Draws the running scene into a fresh offscreen canvas at one pixel per design unit (the
// visible size) or at `scale`, and writes it as a PNG.
bool saveSceneScreenshot(Director& director, const std::string& path, float scale = 1, std::string* error = nullptr);

}  // namespace engine
