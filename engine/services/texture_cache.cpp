#include "engine/services/texture_cache.h"

#include <cstdio>

#include "engine/core/node.h"
#include "engine/services/file_utils.h"
#include "engine/services/image_info.h"

namespace engine {

std::unique_ptr<Texture> HeaderTextureLoader::load(const std::string& name, const std::string& fullPath) {
  if (fullPath.empty()) return nullptr;
  auto size = readImageSize(fullPath);
  if (!size) return nullptr;
  return std::make_unique<Texture>(name, int(size->width), int(size->height));
}

std::unique_ptr<Texture> HeaderTextureLoader::createFromPixels(const std::string& name, int width, int height,
                                                              const unsigned char* /*rgba*/) {
  return std::make_unique<Texture>(name, width, height);
}

TextureCache::TextureCache() : loader_(std::make_unique<HeaderTextureLoader>()) {}

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
  if (!loader_->loadsInBackground()) return;
  for (const std::string& name : names) {
    if (textures_.count(name) || reading_.count(name)) continue;
    std::string path = FileUtils::instance().fullPathFor(name);
    if (path.empty()) continue;  // reported when it is asked for
    TextureLoader* loader = loader_.get();
    auto reading = std::async(std::launch::async, [loader, name, path] {
      std::unique_ptr<Texture> t = loader->load(name, path);
      if (t) loader->decode(*t);
      return t;
    });
    reading_.emplace(name, std::make_pair(std::move(path), std::move(reading)));
  }
}

void TextureCache::dropPrefetched() {
  // Each reading ends before its loader may go.
  for (auto& [name, reading] : reading_) reading.second.wait();
  reading_.clear();
}

void TextureCache::setLoader(std::unique_ptr<TextureLoader> loader) {
  dropPrefetched();
  // Textures of the old loader carry its handles: they go with it, and no recorded frame may
  // still draw them.
  Node::invalidateDrawCaches();
  textures_.clear();
  missing_.clear();
  loader_ = loader ? std::move(loader) : std::make_unique<HeaderTextureLoader>();
}

Texture* TextureCache::addImage(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second.get();
  if (auto r = reading_.find(name); r != reading_.end()) {
    const std::string path = r->second.first;
    std::unique_ptr<Texture> tex = r->second.second.get();
    reading_.erase(r);
    return store(name, path, std::move(tex));
  }
  const std::string path = FileUtils::instance().fullPathFor(name);
  return store(name, path, loader_->load(name, path));
}

Texture* TextureCache::store(const std::string& name, const std::string& path, std::unique_ptr<Texture> tex) {
  if (!tex) {
    if (missing_.insert(name).second)
      std::fprintf(stderr, "quindle: picture \"%s\" %s\n", name.c_str(), path.empty() ? "not found" : "cannot be read");
    tex = std::make_unique<Texture>(name, 0, 0);
  }
  return (textures_[name] = std::move(tex)).get();
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::addTexture(const std::string& key, std::unique_ptr<Texture> texture) {
  return (textures_[key] = std::move(texture)).get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
  Node::invalidateDrawCaches();
  textures_.erase(key);
}

void TextureCache::removeAll() {
  dropPrefetched();
  Node::invalidateDrawCaches();
  textures_.clear();
  missing_.clear();
}

void TextureCache::addSpriteFrame(const std::string& frameName, const std::string& textureName, Rect rect) {
  frames_[frameName] = {textureName, rect};
}

SpriteFrame TextureCache::getSpriteFrame(const std::string& name) {
  auto it = frames_.find(name);
  if (it != frames_.end()) return {addImage(it->second.first), it->second.second};
  Texture* tex = addImage(name);
  return {tex, Rect{0, 0, float(tex->getWidth()), float(tex->getHeight())}};
}

}  // namespace engine
