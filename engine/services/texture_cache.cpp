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

void TextureCache::setLoader(std::unique_ptr<TextureLoader> loader) {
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
  const std::string path = FileUtils::instance().fullPathFor(name);
  std::unique_ptr<Texture> tex = loader_->load(name, path);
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
