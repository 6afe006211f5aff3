#pragma once
// Rich text: a sequence of elements (runs of text, each with its own font, size, colour and
// weight, and forced line breaks) laid out to a width with word wrapping. Lines are stacked from
// the top of the content; runs of different sizes on one line share their bottom edge.
// Appending an element continues the layout where it stopped, so the size is always current.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/services/font.h"

namespace engine {

struct RichElement {
  enum class Kind { Text, NewLine };
  Kind kind = Kind::Text;
  int tag = 0;
  std::string text;
  std::string font = "Roboto-Medium.ttf";
  float size = 24;
  Color3B color;
  uint8_t opacity = 255;
  bool bold = false;
  bool underline = false;

  static RichElement makeText(int tag, Color3B color, uint8_t opacity, std::string text, std::string font, float size,
                              bool bold = false, bool underline = false);
  static RichElement makeNewLine(int tag = 0);
};

class RichText : public Node {
 public:
  RichText();
  ~RichText() override;
  static std::unique_ptr<RichText> create() { return std::make_unique<RichText>(); }
  const char* typeName() const override { return "RichText"; }
  // All the text, lines joined with "\n".
  std::string describeContent() const override;

  void pushBackElement(RichElement element);
  void removeAllElements();
  const std::vector<RichElement>& getElements() const { return elements_; }
  // The width to wrap to (0: only new-line elements break lines) and an optional fixed height
  // (0: the height follows the text).
  void setLayoutSize(Size size);
  Size getLayoutSize() const { return layoutSize_; }

  struct Run {
    FontSpec spec;
    Color4B color;
    bool underline = false;
    std::string text;
    float x = 0, width = 0, height = 0;
    std::unique_ptr<Texture> texture;
    bool rendered = false;
  };
  struct Line {
    std::vector<Run> runs;
    float width = 0, height = 0;
  };
  const std::vector<Line>& getLines() const { return lines_; }
  // Pictures made so far (each run is made once).
  int getRenderCount() const { return renderCount_; }

  void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

 private:
  void relayout();
  void layoutElement(const RichElement& e);
  void newLine();
  void place(const FontSpec& spec, Color4B color, bool underline, const std::string& piece, float width, bool merge);
  void updateSize();

  std::vector<RichElement> elements_;
  Size layoutSize_;
  std::vector<Line> lines_;
  float lastLineHeight_ = 0;
  int lastElement_ = -1;  // element of the last run, to merge pieces into one run
  int renderCount_ = 0;
};

}  // namespace engine
