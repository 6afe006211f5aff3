/*
 * Draws textured pictures and plain coloured rectangles as single quads. Each change of picture
 * goes through show, which keeps the cache's hold and the stored serial in step; the destructor
 * gives up the last hold. The content size follows the picture's rectangle and decides the size
 * drawn.
 */
#include "engine/nodes/sprite.h"

#include "engine/core/director.h"
#include "engine/services/texture_cache.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite::Sprite(const std::string& file) : Sprite() { setTexture(file); }

Sprite::~Sprite() { TextureCache::instance().letGo(textureSerial_); }

void Sprite::show(Texture* texture) {
  TextureCache& cache = TextureCache::instance();
  // The old hold is given up by its stored serial, so the old texture is not dereferenced here.
  // Serial 0 stands for no texture.
  cache.letGo(textureSerial_);
  texture_ = texture;
  textureSerial_ = texture ? texture->serial() : 0;
  cache.hold(texture);
}

std::unique_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frame) {
  auto s = std::make_unique<Sprite>();
  s->setSpriteFrame(frame);
  return s;
}

void Sprite::setTexture(const std::string& file) {
  show(TextureCache::instance().addImage(file));
  textureName_ = file;
  rect_ = {0, 0, float(texture_->getWidth()), float(texture_->getHeight())};
  setContentSize(rect_.size);
  markDrawChanged();
}

void Sprite::setSpriteFrame(const std::string& frame) {
  SpriteFrame f = TextureCache::instance().getSpriteFrame(frame);
  show(f.texture);
  // Keeps the frame's name, not the sheet's, while the rectangle selects the frame's part of the
  // sheet.
  textureName_ = frame;
  rect_ = f.rect;
  setContentSize(rect_.size);
  markDrawChanged();
}

void Sprite::setTextureRect(Rect rect) {
  rect_ = rect;
  setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
  if (!texture_ || !texture_->isValid() || color.a == 0) return;
  Quad q;
  q.texture = texture_;
  q.source = rect_;
  // Taken from the content size, not from rect_, so a later setContentSize stretches the picture.
  q.size = getContentSize();
  q.toWorld = toWorld;
  q.color = color;
  q.flipX = isFlippedX();
  q.flipY = isFlippedY();
  q.blend = blend_;
  renderer.drawQuad(q);
}

// The visible size is read once, here; the layer does not follow later changes to it.
ColorLayer::ColorLayer(Color4B color) : ColorLayer(color, Director::getInstance()->getVisibleSize()) {}

ColorLayer::ColorLayer(Color4B color, Size size) {
  setAnchorPoint({0, 0});
  setContentSize(size);
  setColor({color.r, color.g, color.b});
  // Alpha is kept as the node's opacity, apart from the colour; draw receives the two combined
  // again.
  setOpacity(color.a);
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
  if (color.a == 0) return;
  Quad q;
  q.size = getContentSize();
  q.toWorld = toWorld;
  q.color = color;
  renderer.drawQuad(q);
}

}  // namespace engine
