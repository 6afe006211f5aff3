/*
 * Separates layout, done at once in design units, from the picture, made later in pixels. Setters
 * that can change the size call relayout, which wraps and measures the text and sets the content
 * size; text colour and alignment only mark the picture stale. draw asks getTexture, which calls
 * renderPicture when the mark is set or the window's scale has changed. The picture is then drawn
 * as one quad, divided by pictureScale_ to return to units.
 */
#include "engine/nodes/label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/nodes/text_layout.h"
#include "engine/services/texture_cache.h"

namespace engine {

Label::Label() {
  setAnchorPoint({0.5f, 0.5f});
  spec_.file = kDefaultFont;
  relayout();
}

Label::~Label() = default;

std::unique_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                            Size dimensions, TextHAlignment h, TextVAlignment v) {
  // The fields are written directly so the text is laid out once, where the setters would do it
  // for each value.
  auto label = std::make_unique<Label>();
  label->spec_.file = fontFile;
  label->spec_.size = size;
  label->dimensions_ = dimensions;
  label->hAlign_ = h;
  label->vAlign_ = v;
  label->text_ = text;
  label->relayout();
  return label;
}

std::unique_ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& /*fontName*/,
                                                   float size, Size dimensions, TextHAlignment h, TextVAlignment v) {
  return createWithTTF(text, "", size, dimensions, h, v);
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  relayout();
}

void Label::setFontFile(const std::string& file) {
  if (file == spec_.file) return;
  spec_.file = file;
  relayout();
}

void Label::setFontSize(float size) {
  if (size == spec_.size) return;
  spec_.size = size;
  relayout();
}

void Label::setBold(bool bold) {
  if (bold == spec_.bold) return;
  spec_.bold = bold;
  relayout();
}

void Label::enableOutline(Color4B color, int width) {
  // A negative width becomes 0 before the comparison, so it counts as no outline.
  width = std::max(0, width);
  if (width == spec_.outline && color == spec_.outlineColor) return;
  spec_.outline = width;
  spec_.outlineColor = color;
  relayout();
}

// Passing the stored colour back means a label without an outline compares equal and is not laid
// out again.
void Label::disableOutline() { enableOutline(spec_.outlineColor, 0); }

void Label::setTextColor(Color4B color) {
  if (color == textColor_) return;
  textColor_ = color;
  // The glyph colour is part of the picture but changes no size, so the layout stands.
  pictureDirty_ = true;
  markDrawChanged();
}

void Label::setDimensions(Size dimensions) {
  if (dimensions == dimensions_) return;
  dimensions_ = dimensions;
  relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  if (h == hAlign_ && v == vAlign_) return;
  hAlign_ = h;
  vAlign_ = v;
  pictureDirty_ = true;
  markDrawChanged();
}

void Label::relayout() {
  FontRenderer& fonts = FontRenderer::instance();
  lines_.clear();
  lineWidths_.clear();
  float width = 0;
  // Empty text leaves no lines, so the text height below is 0 whatever lineHeight_ still holds
  // from earlier text.
  if (!text_.empty()) {
    lines_ = wrapText(fonts, spec_, text_, dimensions_.width);
    lineHeight_ = fonts.lineHeight(spec_);
    for (const std::string& line : lines_) {
      lineWidths_.push_back(fonts.measure(spec_, line));
      width = std::max(width, lineWidths_.back());
    }
  }
  const float textHeight = lineHeight_ * float(lines_.size());
  // Each side is chosen on its own: a positive dimension is taken as it is, otherwise the text's
  // size is rounded up. Text 100.2 wide with dimensions {0, 50} gives 101 x 50.
  Node::setContentSize({dimensions_.width > 0 ? dimensions_.width : std::ceil(width),
                        dimensions_.height > 0 ? dimensions_.height : std::ceil(textHeight)});
  pictureDirty_ = true;
  markDrawChanged();
}

// A view scale of 0.5 gives 1, 2.5 stays 2.5, and 6 is held to 4, which bounds the size of the
// picture.
float Label::pictureScale() {
  // Text is rendered at the window's pixels where they are finer than the design's units, so it
  // stays sharp on a large or high-density window; never coarser than one pixel a unit.
  return std::clamp(Director::getInstance()->getView().getScale(), 1.0f, kMaxPictureScale);
}

void Label::renderPicture() {
  // The mark and the scale are settled before the early return, so an empty label does not come
  // back here on every draw.
  pictureDirty_ = false;
  texture_.reset();
  pictureScale_ = pictureScale();
  const Size box = getContentSize();
  if (lines_.empty() || box.width < 1 || box.height < 1) return;
  ++renderCount_;
  FontRenderer& fonts = FontRenderer::instance();
  const float k = pictureScale_;
  FontSpec spec = spec_;
  // Size and outline grow together, so the glyphs are rendered larger, not stretched: size 20 with
  // outline 2 at scale 1.5 becomes 30 and 3.
  spec.size *= k;
  spec.outline = int(std::lround(float(spec_.outline) * k));
  TextImage canvas;
  canvas.width = int(std::ceil(box.width * k));
  canvas.height = int(std::ceil(box.height * k));
  // Zeroed RGBA pixels are fully transparent, so only the glyphs show.
  canvas.rgba.assign(size_t(canvas.width) * size_t(canvas.height) * 4, 0);
  const float textHeight = lineHeight_ * float(lines_.size());
  float top = 0;  // units from the top of the picture
  // Two lines of 30 in a box of 100 start at 20; text taller than the box gives a negative start.
  if (vAlign_ == TextVAlignment::Center) top = (box.height - textHeight) / 2;
  if (vAlign_ == TextVAlignment::Bottom) top = box.height - textHeight;
  for (size_t i = 0; i < lines_.size(); ++i) {
    // An empty line draws nothing but keeps its height, since each line is placed by its index.
    if (lines_[i].empty()) continue;
    const TextImage line = fonts.render(spec, lines_[i], textColor_);
    float x = 0;  // pixels
    if (hAlign_ == TextHAlignment::Center) x = (float(canvas.width) - float(line.width)) / 2;
    if (hAlign_ == TextHAlignment::Right) x = float(canvas.width - line.width);
    // x is already in pixels, while top and the line height are in units and need k. Using the
    // layout's line height keeps the lines where relayout counted them.
    blitOver(canvas, line, int(std::lround(x)), int(std::lround((top + lineHeight_ * float(i)) * k)));
  }
  texture_ = TextureCache::instance().loader().createFromPixels("label", canvas.width, canvas.height, canvas.rgba.data());
}

Texture* Label::getTexture() {
  // A change of the window's scale does not set the mark, so the scale is compared as well.
  if (pictureDirty_ || pictureScale_ != pictureScale()) renderPicture();
  return texture_.get();
}

void Label::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
  // A label off the screen (in a popup parked aside) or transparent makes no picture.
  if (color.a == 0 || !renderer.canShow(toWorld.applyToRect(Rect({0, 0}, getContentSize())))) return;
  Texture* tex = getTexture();
  if (!tex || !tex->isValid()) return;
  Quad q;
  q.texture = tex;
  q.source = {0, 0, float(tex->getWidth()), float(tex->getHeight())};
  // A picture 150 pixels wide at scale 1.5 covers 100 units.
  q.size = {float(tex->getWidth()) / pictureScale_, float(tex->getHeight()) / pictureScale_};
  q.toWorld = toWorld;
  q.color = color;
  q.flipX = isFlippedX();
  q.flipY = isFlippedY();
  renderer.drawQuad(q);
}

}  // namespace engine
