#pragma once
// Pictures for the window backend: decoded with SDL_image and kept as pixels, so any renderer
// (the window's or an offscreen one) can draw them. Works without a display.

#include <memory>
#include <string>

#include "engine/services/texture_cache.h"

namespace engine {

class SdlTextureLoader : public TextureLoader {
 public:
  SdlTextureLoader();
  ~SdlTextureLoader() override;
  std::unique_ptr<Texture> load(const std::string& name, std::string_view bytes, const PictureInfo& info) override;
  std::unique_ptr<Texture> createFromPixels(const std::string& name, int width, int height,
                                            const unsigned char* rgba) override;
  // SDL_image decodes on any thread once initialised (the constructor does that).
  bool loadsInBackground() const override { return true; }
  void decode(Texture& texture) override;
};

}  // namespace engine
