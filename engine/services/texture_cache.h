#pragma once
// Pictures by file name, loaded once. Every file is checked (checkPicture) before the backend's
// loader decodes it (the window backend makes GPU textures; without one, only sizes are read).
// A missing or unusable picture is reported once by name and gives a zero-size texture, never
// a crash.
// Sprite frames name a rectangle of a texture; a plain picture is its own frame.

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <string_view>

#include "engine/core/render.h"
#include "engine/services/image_info.h"

namespace engine {

class TextureLoader {
 public:
  virtual ~TextureLoader() = default;
  // Decodes bytes that passed checkPicture as the format it found; null when they do not decode.
  // A loader may keep the checked bytes and decode them when the picture is first drawn.
  virtual std::unique_ptr<Texture> load(const std::string& name, std::string_view bytes, const PictureInfo& info) = 0;
  // A picture made in memory (rendered text, particles' dots): `rgba` holds width * height
  // pixels of 4 bytes, rows from the top, not premultiplied.
  virtual std::unique_ptr<Texture> createFromPixels(const std::string& name, int width, int height,
                                                    const unsigned char* rgba) = 0;
  // load() and decode() may run on another thread (for TextureCache::prefetch).
  virtual bool loadsInBackground() const { return false; }
  // Decodes now a picture whose load() left that for later.
  virtual void decode(Texture& /*texture*/) {}

  // Reads and checks the file, then decodes it; null with the reason in *error.
  std::unique_ptr<Texture> loadFile(const std::string& name, const std::string& fullPath, std::string* error = nullptr);
};

// Reads only the size from the header: enough for layout, hit tests and dumps.
class HeaderTextureLoader : public TextureLoader {
 public:
  std::unique_ptr<Texture> load(const std::string& name, std::string_view bytes, const PictureInfo& info) override;
  std::unique_ptr<Texture> createFromPixels(const std::string& name, int width, int height,
                                            const unsigned char* rgba) override;
};

struct SpriteFrame {
  Texture* texture = nullptr;
  Rect rect;  // in texture pixels
};

class TextureCache {
 public:
  static TextureCache& instance();

  void setLoader(std::unique_ptr<TextureLoader> loader);
  TextureLoader& loader() { return *loader_; }

  // Never null.
  Texture* addImage(const std::string& name);
  // Starts reading these pictures on threads of their own, for addImage to take when they are
  // asked for: the first screen's pictures are read while the window opens. Loaders that must
  // read on the main thread read nothing here.
  void prefetch(const std::vector<std::string>& names);
  Texture* getTextureForKey(const std::string& name) const;
  bool isCached(const std::string& name) const { return textures_.count(name) != 0; }
  // Adds a texture made in memory (rendered text, generated pictures) under a key.
  Texture* addTexture(const std::string& key, std::unique_ptr<Texture> texture);
  void removeTextureForKey(const std::string& key);
  // Sprites say which pictures they show, so that pictures no screen shows any more can go.
  // letGo is by the texture's serial: a sprite that outlives the texture lets go of nothing.
  void hold(const Texture* texture);
  void letGo(uint64_t serial);
  // Drops the pictures that were shown and are shown no more (after a scene change: the old
  // screen's pictures); pictures never shown (preloaded ones) stay. Returns how many went.
  size_t dropUnshown();
  void removeAll();
  const std::set<std::string>& missing() const { return missing_; }

  void addSpriteFrame(const std::string& frameName, const std::string& textureName, Rect rect);
  // A registered frame, else the whole picture of that name.
  SpriteFrame getSpriteFrame(const std::string& name);
  bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }

 private:
  TextureCache();
  ~TextureCache();
  void dropPrefetched();
  Texture* store(const std::string& name, std::unique_ptr<Texture> tex, const std::string& why);
  std::unique_ptr<TextureLoader> loader_;
  // Pictures being read: the reading and why it failed, if it did.
  struct Reading {
    std::future<std::unique_ptr<Texture>> texture;
    std::shared_ptr<std::string> why;
  };
  std::map<std::string, Reading> reading_;
  std::map<uint64_t, int> shownBy_;  // sprites showing a texture of this cache, by serial
  std::map<std::string, std::unique_ptr<Texture>> textures_;
  std::map<std::string, std::pair<std::string, Rect>> frames_;
  std::set<std::string> missing_;
};

}  // namespace engine
