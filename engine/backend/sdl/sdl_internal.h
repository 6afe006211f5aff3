#pragma once
// Shared between the backend's own files; the only header that includes SDL. Public headers
// of the backend stay free of SDL types so that the rest of the program never sees them.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/render.h"
#include "engine/services/image_info.h"

namespace engine::sdl {

// Pixels of a picture stay in memory as an RGBA surface; each renderer that draws the picture
// gets its own SDL texture made from it on first use, so a window and an offscreen canvas can
// draw the same scene.
// Where each row of a picture is fully opaque: copied there as it is, blended elsewhere.
struct OpaqueRuns {
  std::vector<uint16_t> from, to;  // the longest opaque run of each row, [from, to)
  bool all = false;                // every pixel opaque
  static OpaqueRuns of(const SDL_Surface* s);
};

// A picture's pixels, read from its file when first drawn: a screen builds many pictures it
// shows only later or never (popups), and memory holds only those drawn.
struct TextureData : Texture::BackendData {
  // `serial`: the texture's, whose scaled copies go with it.
  TextureData(SDL_Surface* s, uint64_t serial) : surface_(s), serial_(serial), tried_(true) {}
  // Decoded on first use from a file's checked bytes.
  TextureData(std::string name, std::string bytes, const PictureInfo& info, uint64_t serial)
      : name_(std::move(name)), bytes_(std::move(bytes)), info_(info), serial_(serial) {}
  ~TextureData() override;
  // The pixels (ARGB8888), read now if they were not yet; null when the file cannot be read.
  SDL_Surface* pixels();
  // The size, known without decoding.
  int width() const { return surface_ ? surface_->w : info_.width; }
  int height() const { return surface_ ? surface_->h : info_.height; }
  // Made on first need.
  const OpaqueRuns& opaqueRuns() {
    if (!runs) runs = std::make_unique<OpaqueRuns>(OpaqueRuns::of(pixels()));
    return *runs;
  }
  // Every pixel opaque; kept when the pixels go.
  bool allOpaque() {
    if (allOpaque_ < 0) allOpaque_ = pixels() && opaqueRuns().all ? 1 : 0;
    return allOpaque_ == 1;
  }
  // A picture that is shown only through scaled copies needs its own pixels only to make
  // another copy (a new window size): they may go while it rests, and are read again from the
  // file's bytes, kept for that, when needed. Drawn as it is, it keeps them. Card-sized pictures
  // count too: together they held 3 MB at the dealt table, their files a fraction of it.
  static constexpr size_t kReleasableBytes = size_t(64) << 10;
  bool large() const { return size_t(info_.width) * size_t(info_.height) * 4 >= kReleasableBytes; }
  void drawnAsItIs() { drawnAsItIs_ = true; }
  // Lets the pixels go if the picture may; true when they went.
  bool releasePixels();
  bool decoded() const { return surface_ != nullptr; }
  std::vector<std::pair<uint64_t, SDL_Texture*>> perRenderer;  // keyed by renderer serial
  std::unique_ptr<OpaqueRuns> runs;

 private:
  SDL_Surface* surface_ = nullptr;
  std::string name_, bytes_;
  PictureInfo info_;
  uint64_t serial_ = 0;
  bool tried_ = false;
  bool drawnAsItIs_ = false;
  int allOpaque_ = -1;  // unknown
};


// Renderers are numbered for the process; textures of a destroyed renderer are gone with it.
uint64_t registerRenderer();
void unregisterRenderer(uint64_t serial);
bool isRendererAlive(uint64_t serial);

// The texture for `tex` on `renderer`, made on first use; null for a picture without pixels.
SDL_Texture* textureFor(const Texture& tex, SDL_Renderer* renderer, uint64_t serial);

// Decodes bytes that passed the picture check, as the format it found; null when they do not
// decode or decode to another size than the file said.
SDL_Surface* decodePicture(std::string_view bytes, const PictureInfo& info);

// Pictures are kept as ARGB8888: the layout renderers (the software one above all) draw
// from without converting.
constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ARGB8888;

// Converts any surface to the picture format (takes ownership of `src`); null on failure.
SDL_Surface* toRGBA(SDL_Surface* src);

}  // namespace engine::sdl

namespace engine {
class SdlCanvas;
namespace sdl {
// A canvas drawing into an existing renderer (a window's); the renderer stays the caller's.
std::unique_ptr<SdlCanvas> wrapRenderer(SDL_Renderer* renderer);
// A canvas drawing straight into 32-bit pixels the caller keeps (a window's framebuffer).
std::unique_ptr<SdlCanvas> wrapSurface(SDL_Surface* surface);
SDL_Renderer* rendererOf(SdlCanvas& canvas);
}  // namespace sdl
}  // namespace engine
