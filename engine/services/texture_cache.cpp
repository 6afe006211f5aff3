/*
 * Turns picture names into shared textures. addImage answers from the textures already held, then
 * from a background read, then from disk; both loading paths end in store, which puts a zero-size
 * texture in place of a failure. The cache owns the textures and hands out raw pointers, good
 * until the entry is removed or replaced. Sprites pair hold with letGo, and dropUnshown goes by
 * those counts. The maps have no lock, so calls belong on one thread; prefetch's threads touch
 * just the loader and their own copies.
 */
#include "engine/services/texture_cache.h"

#include <cstdio>

#include "engine/core/node.h"
#include "engine/services/file_utils.h"

namespace engine {

std::unique_ptr<Texture> TextureLoader::loadFile(const std::string& name, const std::string& fullPath,
                                                 std::string* error) {
  const PictureFile file = readPictureFile(fullPath);
  if (!file.check.info) {
    if (error) *error = file.check.error;
    return nullptr;
  }
  std::unique_ptr<Texture> tex = load(name, file.bytes, *file.check.info);
  if (!tex && error) *error = "cannot be decoded";
  return tex;
}

std::unique_ptr<Texture> HeaderTextureLoader::load(const std::string& name, std::string_view /*bytes*/,
                                                   const PictureInfo& info) {
  return std::make_unique<Texture>(name, info.width, info.height);
}

std::unique_ptr<Texture> HeaderTextureLoader::createFromPixels(const std::string& name, int width, int height,
                                                              const unsigned char* /*rgba*/) {
  return std::make_unique<Texture>(name, width, height);
}

namespace {
// A plain bool outside the cache has no destructor, so letGo can still read it after the static
// cache is gone.
bool g_cacheAlive = false;
}

TextureCache::TextureCache() : loader_(std::make_unique<HeaderTextureLoader>()) { g_cacheAlive = true; }
// reading_ is declared after loader_ and so destroyed first; futures from std::async wait for
// their threads, so no read outlives its loader.
TextureCache::~TextureCache() { g_cacheAlive = false; }

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
  if (!loader_->loadsInBackground()) return;
  for (const std::string& name : names) {
    // A started read enters reading_ at once, so a name listed twice starts one thread.
    if (textures_.count(name) || reading_.count(name)) continue;
    std::string path = FileUtils::instance().fullPathFor(name);
    if (path.empty()) continue;  // reported when it is asked for
    TextureLoader* loader = loader_.get();
    // Shared by the thread, which writes the reason, and the Reading, which keeps it for addImage.
    auto why = std::make_shared<std::string>();
    auto reading = std::async(std::launch::async, [loader, name, path, why] {
      std::unique_ptr<Texture> t = loader->loadFile(name, path, why.get());
      if (t) loader->decode(*t);
      return t;
    });
    reading_.emplace(name, Reading{std::move(reading), std::move(why)});
  }
}

void TextureCache::dropPrefetched() {
  // Each reading ends before its loader may go.
  for (auto& [name, reading] : reading_) reading.texture.wait();
  // Reasons of unclaimed failures go too, unreported; a later addImage reads the file again.
  reading_.clear();
}

void TextureCache::setLoader(std::unique_ptr<TextureLoader> loader) {
  dropPrefetched();
  // Textures of the old loader carry its handles: they go with it, and no recorded frame may
  // still draw them.
  Node::invalidateDrawCaches();
  textures_.clear();
  shownBy_.clear();
  missing_.clear();
  // A null loader falls back to the header reader, because loader() and addImage dereference
  // loader_ unchecked.
  loader_ = loader ? std::move(loader) : std::make_unique<HeaderTextureLoader>();
}

Texture* TextureCache::addImage(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second.get();
  if (auto r = reading_.find(name); r != reading_.end()) {
    // Blocks until the thread is done, and only then is *why ready to read.
    std::unique_ptr<Texture> tex = r->second.texture.get();
    // Copied before the erase, which may free the string.
    const std::string why = *r->second.why;
    reading_.erase(r);
    return store(name, std::move(tex), why);
  }
  const std::string path = FileUtils::instance().fullPathFor(name);
  // Stays for an empty path; loadFile writes its own reason over it on failure.
  std::string why = "not found";
  std::unique_ptr<Texture> tex = path.empty() ? nullptr : loader_->loadFile(name, path, &why);
  return store(name, std::move(tex), why);
}

Texture* TextureCache::store(const std::string& name, std::unique_ptr<Texture> tex, const std::string& why) {
  if (!tex) {
    // insert is true for a name's first failure, so asking again after removeTextureForKey prints
    // nothing until missing_ is cleared.
    if (missing_.insert(name).second) std::fprintf(stderr, "quindle: picture \"%s\" %s\n", name.c_str(), why.c_str());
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
  if (auto it = textures_.find(key); it != textures_.end()) {
    shownBy_.erase(it->second->serial());
    textures_.erase(it);
  }
}

void TextureCache::hold(const Texture* texture) {
  if (texture) ++shownBy_[texture->serial()];
}

void TextureCache::letGo(uint64_t serial) {
  if (!g_cacheAlive) return;  // sprites of static scenes may go after the cache
  // The count stops at 0 but the entry stays: 0 means shown before and no more, no entry means
  // never shown.
  if (auto it = shownBy_.find(serial); it != shownBy_.end() && it->second > 0) --it->second;
}

size_t TextureCache::dropUnshown() {
  size_t dropped = 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    auto shown = shownBy_.find(it->second->serial());
    // Two holds and two letGo calls leave 0, so the texture goes; a preloaded one has no entry and
    // stays.
    if (shown != shownBy_.end() && shown->second == 0) {
      shownBy_.erase(shown);
      it = textures_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  if (dropped) Node::invalidateDrawCaches();
  return dropped;
}

void TextureCache::removeAll() {
  dropPrefetched();
  // loader_ and frames_ stay, so a sprite frame asked for later loads its texture again.
  Node::invalidateDrawCaches();
  textures_.clear();
  shownBy_.clear();
  missing_.clear();
}

void TextureCache::addSpriteFrame(const std::string& frameName, const std::string& textureName, Rect rect) {
  frames_[frameName] = {textureName, rect};
}

SpriteFrame TextureCache::getSpriteFrame(const std::string& name) {
  auto it = frames_.find(name);
  if (it != frames_.end()) return {addImage(it->second.first), it->second.second};
  Texture* tex = addImage(name);
  // For a missing picture addImage's texture is 0 by 0, and so is this frame.
  return {tex, Rect{0, 0, float(tex->getWidth()), float(tex->getHeight())}};
}

}  // namespace engine
