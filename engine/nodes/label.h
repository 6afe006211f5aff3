#pragma once
// TrueType text. The layout (line breaks, content size) follows every change at once, so callers
// can read the size right after setting the text; the picture is made when the label is next
// drawn, and only when something that shows has changed.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/services/font.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
 public:
  // The game's text font.
  static constexpr const char* kDefaultFont = "Roboto-Medium.ttf";

  Label();
  ~Label() override;
  // `dimensions`: a box to align the text in; a width wraps the text to it, a zero height
  // follows the text.
  static std::unique_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                              Size dimensions = {}, TextHAlignment h = TextHAlignment::Left,
                                              TextVAlignment v = TextVAlignment::Top);
  // Any installed sans font; the name is only a wish.
  static std::unique_ptr<Label> createWithSystemFont(const std::string& text, const std::string& fontName, float size,
                                                     Size dimensions = {}, TextHAlignment h = TextHAlignment::Left,
                                                     TextVAlignment v = TextVAlignment::Top);
  const char* typeName() const override { return "Label"; }
  std::string describeContent() const override { return text_; }

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setFontFile(const std::string& file);  // empty: the system font
  const std::string& getFontFile() const { return spec_.file; }
  void setFontSize(float size);
  float getFontSize() const { return spec_.size; }
  void setBold(bool bold);
  bool isBold() const { return spec_.bold; }
  void enableOutline(Color4B color, int width);
  void disableOutline();
  int getOutlineWidth() const { return spec_.outline; }
  // The colour the glyphs are rendered in (the node's colour still tints the picture).
  void setTextColor(Color4B color);
  Color4B getTextColor() const { return textColor_; }
  void setDimensions(Size dimensions);
  Size getDimensions() const { return dimensions_; }
  // Wraps to `width` with a height that follows the text.
  void setWidth(float width) { setDimensions({width, 0}); }
  void setAlignment(TextHAlignment h, TextVAlignment v);
  void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
  void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
  TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  TextVAlignment getVerticalAlignment() const { return vAlign_; }

  // Lines after wrapping.
  const std::vector<std::string>& getLines() const { return lines_; }
  size_t getLineCount() const { return lines_.size(); }
  // How many times the picture has been made (layout alone does not count).
  int getRenderCount() const { return renderCount_; }
  // Makes the picture now if it is out of date; null for empty text.
  Texture* getTexture();

  void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

 private:
  void relayout();
  void renderPicture();
  static float pictureScale();
  static constexpr float kMaxPictureScale = 4;

  std::string text_;
  FontSpec spec_;
  Color4B textColor_{255, 255, 255, 255};
  Size dimensions_;
  TextHAlignment hAlign_ = TextHAlignment::Left;
  TextVAlignment vAlign_ = TextVAlignment::Top;
  std::vector<std::string> lines_;
  std::vector<float> lineWidths_;
  float lineHeight_ = 0;
  bool pictureDirty_ = true;
  float pictureScale_ = 1;  // pixels of the picture a unit
  int renderCount_ = 0;
  std::unique_ptr<Texture> texture_;
};

}  // namespace engine
