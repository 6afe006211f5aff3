/*
 * Turns picture files or raw RGBA pixels into textures whose pixels are decoded late and can be
 * dropped again. Loading stores only the file's bytes and size; the first call to pixels(), from
 * drawing or from decode(), makes the ARGB8888 surface, and textureFor() uploads that once per
 * renderer. Large decoded pictures wait in a shared set, guarded by a mutex, until
 * releaseScaledOriginals() frees their surfaces, after which pixels() decodes them anew from the
 * kept bytes.
 */
#include "engine/backend/sdl/sdl_texture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "engine/backend/sdl/sdl_internal.h"
#include "engine/backend/sdl/sdl_scaler.h"
#include "engine/services/image_info.h"

namespace engine {
namespace sdl {

namespace {
std::set<uint64_t>& liveRenderers() {
  static std::set<uint64_t> live;
  return live;
}
// Serials are never reused, so an entry left by a destroyed renderer cannot match a newer one,
// even at the same address.
uint64_t g_nextSerial = 1;
}  // namespace

uint64_t registerRenderer() {
  const uint64_t s = g_nextSerial++;
  liveRenderers().insert(s);
  return s;
}
void unregisterRenderer(uint64_t serial) { liveRenderers().erase(serial); }
bool isRendererAlive(uint64_t serial) { return liveRenderers().count(serial) != 0; }

// Decoded pictures that may let their pixels go. Prefetching decodes on other threads.
std::mutex g_releasablesLock;
std::set<TextureData*>& releasables() {
  static std::set<TextureData*> all;
  return all;
}

TextureData::~TextureData() {
  {
    std::lock_guard lock(g_releasablesLock);
    releasables().erase(this);
  }
  // SDL destroys a renderer's textures along with it, so destroying one again here would be a
  // double free.
  for (auto& [serial, t] : perRenderer)
    if (isRendererAlive(serial)) SDL_DestroyTexture(t);
  SDL_FreeSurface(surface_);
  ScaledPictures::forget(serial_);
}

SDL_Surface* TextureData::pixels() {
  if (tried_) return surface_;
  // A 128 x 128 picture takes 65536 bytes, exactly the limit, and keeps its file; a 127 x 128 one
  // does not.
  const bool keepBytes = large() && !bytes_.empty();
  // Set before decoding, so a broken file is tried and reported once and later calls return null
  // at once.
  tried_ = true;
  surface_ = decodePicture(bytes_, info_);
  if (!surface_) std::fprintf(stderr, "quindle: picture \"%s\" cannot be decoded\n", name_.c_str());
  if (surface_ && keepBytes) {
    std::lock_guard lock(g_releasablesLock);
    releasables().insert(this);
  } else {
    std::string().swap(bytes_);  // the file's bytes are not needed again
  }
  return surface_;
}

bool TextureData::releasePixels() {
  // Without file bytes the pixels could not be read back, and a picture that already has a
  // renderer's texture is being drawn unscaled.
  if (!surface_ || bytes_.empty() || drawnAsItIs_ || !perRenderer.empty()) return false;
  allOpaque();  // known from now on without the pixels
  runs.reset();
  SDL_FreeSurface(surface_);
  surface_ = nullptr;
  // Lets the next pixels() decode again, which also puts the picture back in the releasable set.
  tried_ = false;
  return true;
}

SDL_Texture* textureFor(const Texture& tex, SDL_Renderer* renderer, uint64_t serial) {
  auto* data = dynamic_cast<TextureData*>(tex.backendData());
  if (!data || !data->pixels()) return nullptr;
  for (auto& [s, t] : data->perRenderer)
    if (s == serial) return t;
  // Entries of renderers that are gone would only pile up.
  std::erase_if(data->perRenderer, [](const auto& e) { return !isRendererAlive(e.first); });
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, data->pixels());
  if (!t) return nullptr;
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  data->perRenderer.emplace_back(serial, t);
  return t;
}

// Returns `src` itself when the format already matches; otherwise `src` is freed even if the
// conversion fails.
SDL_Surface* toRGBA(SDL_Surface* src) {
  if (!src) return nullptr;
  if (src->format->format == kPictureFormat) return src;
  SDL_Surface* out = SDL_ConvertSurfaceFormat(src, kPictureFormat, 0);
  SDL_FreeSurface(src);
  return out;
}

}  // namespace sdl

size_t releaseScaledOriginals() {
  std::set<sdl::TextureData*> decoded;
  {
    std::lock_guard lock(sdl::g_releasablesLock);
    decoded.swap(sdl::releasables());  // each comes back when it is read again
  }
  size_t bytes = 0;
  std::vector<sdl::TextureData*> kept;
  for (sdl::TextureData* d : decoded) {
    const size_t size = size_t(d->width()) * size_t(d->height()) * 4;
    if (d->releasePixels())
      bytes += size;
    else
      kept.push_back(d);
  }
  // Pictures that kept their pixels must be put back by hand: pixels() registers only when it
  // decodes, so they would never be considered again.
  std::lock_guard lock(sdl::g_releasablesLock);
  sdl::releasables().insert(kept.begin(), kept.end());
  return bytes;
}

SdlTextureLoader::SdlTextureLoader() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
SdlTextureLoader::~SdlTextureLoader() = default;

std::unique_ptr<Texture> SdlTextureLoader::load(const std::string& name, std::string_view bytes,
                                                const PictureInfo& info) {
  // The checked file says the size, which layout needs now; the pixels wait until first drawn.
  if (info.width <= 0 || info.height <= 0) return nullptr;
  auto tex = std::make_unique<Texture>(name, info.width, info.height);
  // The bytes are copied because decoding happens long after the caller's view may have ended.
  tex->setBackendData(std::make_unique<sdl::TextureData>(name, std::string(bytes), info, tex->serial()));
  return tex;
}

SDL_Surface* sdl::decodePicture(std::string_view bytes, const PictureInfo& info) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return nullptr;
  // The typed loader: SDL_image would otherwise pick a decoder by what the content claims to be.
  SDL_Surface* s = sdl::toRGBA(IMG_LoadTyped_RW(rw, 1, info.format == PictureFormat::Jpeg ? "JPG" : "PNG"));
  if (!s) return nullptr;
  if (s->w != info.width || s->h != info.height) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

void SdlTextureLoader::decode(Texture& texture) {
  if (auto* data = dynamic_cast<sdl::TextureData*>(texture.backendData())) data->pixels();
}

// Failure gives an empty 0 x 0 texture, not null as in load().
std::unique_ptr<Texture> SdlTextureLoader::createFromPixels(const std::string& name, int width, int height,
                                                           const unsigned char* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return std::make_unique<Texture>(name, 0, 0);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return std::make_unique<Texture>(name, 0, 0);
  // Row by row, since the surface's pitch may be wider than width * 4.
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<unsigned char*>(s->pixels) + size_t(y) * size_t(s->pitch),
                rgba + size_t(y) * size_t(width) * 4, size_t(width) * 4);
  s = sdl::toRGBA(s);
  if (!s) return std::make_unique<Texture>(name, 0, 0);
  auto tex = std::make_unique<Texture>(name, width, height);
  // The texture data now owns the surface; with no file bytes behind it, releasePixels() always
  // refuses.
  tex->setBackendData(std::make_unique<sdl::TextureData>(s, tex->serial()));
  return tex;
}

}  // namespace engine
