#pragma once
// A node that shows a picture named by its file. Its content size is the picture's; the
// picture can be replaced in place, keeping the node's place in the tree and its actions.

#include <memory>
#include <string>

#include "engine/core/node.h"

namespace engine {

class Sprite : public Node {
 public:
  Sprite();
  explicit Sprite(const std::string& file);
  ~Sprite() override;
  static std::unique_ptr<Sprite> create(const std::string& file) { return std::make_unique<Sprite>(file); }
  // A named frame of a sheet, or a plain picture of that name.
  static std::unique_ptr<Sprite> createWithSpriteFrameName(const std::string& frame);
  const char* typeName() const override { return "Sprite"; }
  std::string describeContent() const override { return textureName_; }

  void setTexture(const std::string& file);
  void setSpriteFrame(const std::string& frame);
  const std::string& getTextureName() const { return textureName_; }
  Texture* getTexture() const { return texture_; }
  void setTextureRect(Rect rect);
  Rect getTextureRect() const { return rect_; }

  void setBlendMode(BlendMode b) {
    blend_ = b;
    markDrawChanged();
  }
  BlendMode getBlendMode() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

 private:
  void show(Texture* texture);
  Texture* texture_ = nullptr;
  uint64_t textureSerial_ = 0;
  std::string textureName_;
  Rect rect_;
  BlendMode blend_ = BlendMode::Normal;
};

// A solid colour over the whole visible area (or a given size), at an alpha.
class ColorLayer : public Node {
 public:
  explicit ColorLayer(Color4B color);
  ColorLayer(Color4B color, Size size);
  static std::unique_ptr<ColorLayer> create(Color4B color) { return std::make_unique<ColorLayer>(color); }
  static std::unique_ptr<ColorLayer> create(Color4B color, Size size) { return std::make_unique<ColorLayer>(color, size); }
  const char* typeName() const override { return "ColorLayer"; }
  void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;
};

}  // namespace engine
