#pragma once
// Pictures by file name, loaded once. The backend supplies the loader (the window backend makes
// GPU textures; without one, only sizes are read from the file headers). A missing or
// unreadable picture is reported once by name and gives a zero-size texture, never a crash.
// Sprite frames name a rectangle of a texture; a plain picture is its own frame.

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/render.h"

namespace engine {

class TextureLoader {
 public:
  virtual ~TextureLoader() = default;
  // `fullPath` is empty when the file was not found; return null when it cannot be read.
  virtual std::unique_ptr<Texture> load(const std::string& name, const std::string& fullPath) = 0;
  // A picture made in memory (rendered text, particles' dots): `rgba` holds width * height
  // pixels of 4 bytes, rows from the top, not premultiplied.
  virtual std::unique_ptr<Texture> createFromPixels(const std::string& name, int width, int height,
                                                    const unsigned char* rgba) = 0;
  // load() and decode() may run on another thread (for TextureCache::prefetch).
  virtual bool loadsInBackground() const { return false; }
  // Reads the pixels of a picture load() made now, if it left them for later.
  virtual void decode(Texture& /*texture*/) {}
};

// Reads only the size from the header: enough for layout, hit tests and dumps.
class HeaderTextureLoader : public TextureLoader {
 public:
  std::unique_ptr<Texture> load(const std::string& name, const std::string& fullPath) override;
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
  void removeAll();
  const std::set<std::string>& missing() const { return missing_; }

  void addSpriteFrame(const std::string& frameName, const std::string& textureName, Rect rect);
  // A registered frame, else the whole picture of that name.
  SpriteFrame getSpriteFrame(const std::string& name);
  bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }

 private:
  TextureCache();
  void dropPrefetched();
  Texture* store(const std::string& name, const std::string& path, std::unique_ptr<Texture> tex);
  std::unique_ptr<TextureLoader> loader_;
  // Pictures being read: the file's path and the reading.
  std::map<std::string, std::pair<std::string, std::future<std::unique_ptr<Texture>>>> reading_;
  std::map<std::string, std::unique_ptr<Texture>> textures_;
  std::map<std::string, std::pair<std::string, Rect>> frames_;
  std::set<std::string> missing_;
};

}  // namespace engine
