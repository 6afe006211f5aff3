/*
 * Breaks styled text into lines of runs and draws each run from a picture made when it first
 * shows. Elements are kept as given, and lines and runs are derived from them, either by
 * continuing at the last line when an element is appended or by starting over when the layout
 * width or height changes. After either, the content size is computed again. The line list is
 * never empty, and the layout code relies on that whenever it takes the last line.
 */
#include "engine/nodes/rich_text.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/text_layout.h"
#include "engine/services/texture_cache.h"

namespace engine {

RichElement RichElement::makeText(int tag, Color3B color, uint8_t opacity, std::string text, std::string font,
                                  float size, bool bold, bool underline) {
  RichElement e;
  e.kind = Kind::Text;
  e.tag = tag;
  e.color = color;
  e.opacity = opacity;
  e.text = std::move(text);
  e.font = std::move(font);
  e.size = size;
  e.bold = bold;
  e.underline = underline;
  return e;
}

RichElement RichElement::makeNewLine(int tag) {
  RichElement e;
  e.kind = Kind::NewLine;
  e.tag = tag;
  return e;
}

RichText::RichText() {
  setAnchorPoint({0.5f, 0.5f});
  relayout();
}

RichText::~RichText() = default;

std::string RichText::describeContent() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += '\n';
    for (const Run& r : lines_[i].runs) out += r.text;
  }
  return out;
}

void RichText::pushBackElement(RichElement element) {
  markDrawChanged();
  elements_.push_back(std::move(element));
  // Passes the stored element, not the parameter: the parameter has been moved from, and
  // layoutElement finds the index from the address inside elements_.
  layoutElement(elements_.back());
  updateSize();
}

void RichText::removeAllElements() {
  elements_.clear();
  relayout();
}

void RichText::setLayoutSize(Size size) {
  if (size == layoutSize_) return;
  layoutSize_ = size;
  relayout();
}

void RichText::relayout() {
  markDrawChanged();
  lines_.clear();
  lines_.emplace_back();
  lastLineHeight_ = 0;
  lastElement_ = -1;
  for (const RichElement& e : elements_) layoutElement(e);
  updateSize();
}

// Closes the current line and opens the next. Clearing lastElement_ keeps text after the break
// from merging into an earlier run. Two breaks after a text leave a blank line of that text's
// height, while a break before any text adds a line of height 0.
void RichText::newLine() {
  Line& cur = lines_.back();
  // An empty line is as tall as the text before it.
  if (cur.runs.empty()) cur.height = lastLineHeight_;
  lines_.emplace_back();
  lastElement_ = -1;
}

void RichText::place(const FontSpec& spec, Color4B color, bool underline, const std::string& piece, float width,
                     bool merge) {
  Line& line = lines_.back();
  const float height = FontRenderer::instance().lineHeight(spec);
  lastLineHeight_ = height;
  // The joined text is measured as a whole, since the widths of its parts need not add up to it.
  // Dropping the picture makes draw render the longer text. The line's height stays, as a merged
  // piece has the same font.
  if (merge && !line.runs.empty()) {
    Run& run = line.runs.back();
    run.text += piece;
    run.width = FontRenderer::instance().measure(spec, run.text);
    run.texture.reset();
    run.rendered = false;
    line.width = run.x + run.width;
    return;
  }
  Run run;
  run.spec = spec;
  run.color = color;
  run.underline = underline;
  run.text = piece;
  run.x = line.width;
  run.width = width;
  run.height = height;
  line.width += width;
  line.height = std::max(line.height, height);
  line.runs.push_back(std::move(run));
}

void RichText::layoutElement(const RichElement& e) {
  const int index = int(&e - elements_.data());
  if (e.kind == RichElement::Kind::NewLine) {
    newLine();
    return;
  }
  FontRenderer& fonts = FontRenderer::instance();
  FontSpec spec;
  spec.file = e.font;
  spec.size = e.size;
  spec.bold = e.bold;
  const Color4B color(e.color, e.opacity);
  const float maxWidth = layoutSize_.width;
  // Pieces: a word with the spaces before it; "\n" inside a text breaks the line too.
  std::string_view text = e.text;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      newLine();
      ++i;
      continue;
    }
    // "ab  cd" gives the pieces "ab" and "  cd", so the spaces travel with the word after them.
    size_t end = i;
    while (end < text.size() && text[end] == ' ') ++end;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    std::string piece(text.substr(i, end - i));
    i = end;
    const bool sameRun = lastElement_ == index && !lines_.back().runs.empty();
    float width = fonts.measure(spec, piece);
    if (maxWidth > 0 && lines_.back().width + width > maxWidth && !lines_.back().runs.empty()) {
      newLine();
      // Spaces at a wrap are dropped. If the piece holds nothing else, the search returns npos and
      // erase empties it.
      piece.erase(0, piece.find_first_not_of(' '));
      if (piece.empty()) continue;
      width = fonts.measure(spec, piece);
    }
    // A word wider than a whole line is cut at code points.
    while (maxWidth > 0 && width > maxWidth && lines_.back().runs.empty()) {
      const size_t n = fittingPrefix(fonts, spec, piece, maxWidth);
      const std::string head = piece.substr(0, n);
      place(spec, color, e.underline, head, fonts.measure(spec, head), false);
      newLine();
      piece.erase(0, n);
      width = fonts.measure(spec, piece);
    }
    if (piece.empty()) continue;
    // After a wrap lastElement_ is -1, so the rest of the element starts a new run on the new
    // line.
    place(spec, color, e.underline, piece, width, sameRun && lastElement_ == index && !lines_.back().runs.empty());
    lastElement_ = index;
  }
}

void RichText::updateSize() {
  float width = 0, height = 0;
  for (const Line& l : lines_) {
    width = std::max(width, l.width);
    height += l.height;
  }
  // A fixed width or height wins over the measured one. Measured sizes round up, so 100.2 becomes
  // 101.
  Node::setContentSize({layoutSize_.width > 0 ? layoutSize_.width : std::ceil(width),
                        layoutSize_.height > 0 ? layoutSize_.height : std::ceil(height)});
}

void RichText::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
  if (color.a == 0) return;
  // Starts at the top of the content and works down, so a fixed height taller than the text leaves
  // its spare room below.
  float top = getContentSize().height;
  for (Line& line : lines_) {
    const float bottom = top - line.height;
    for (Run& run : line.runs) {
      // Runs off the screen or scrolled out of their view make no picture until they show: a
      // long page parked aside costs its layout only. A margin of the run's height covers
      // glyphs reaching past the measured box.
      const float m = std::max(run.height, line.height);
      if (!renderer.canShow(toWorld.applyToRect({run.x - m, bottom - m, run.width + 2 * m, line.height + 2 * m}))) continue;
      if (!run.rendered) {
        // Set before rendering, so a run that yields an empty picture is not tried again at every
        // draw.
        run.rendered = true;
        const TextImage img = FontRenderer::instance().render(run.spec, run.text, run.color);
        if (img.width > 0 && img.height > 0) {
          ++renderCount_;
          run.texture = TextureCache::instance().loader().createFromPixels("richtext", img.width, img.height,
                                                                           img.rgba.data());
        }
      }
      AffineTransform at;
      at.tx = run.x;
      at.ty = bottom;
      if (run.texture && run.texture->isValid()) {
        Quad q;
        q.texture = run.texture.get();
        q.source = {0, 0, float(run.texture->getWidth()), float(run.texture->getHeight())};
        q.size = q.source.size;
        q.toWorld = toWorld * at;
        q.color = color;
        renderer.drawQuad(q);
      }
      if (run.underline) {
        Quad u;
        // Thickness follows the font size: 28 gives 2 units, and sizes up to 14 give the minimum
        // of 1.
        u.size = {run.width, std::max(1.0f, run.spec.size / 14)};
        AffineTransform ut = at;
        ut.ty += run.height * 0.12f;
        u.toWorld = toWorld * ut;
        // The underline has no picture carrying the run's colour, so both colours are multiplied
        // here: 128 with 128 gives 64.
        u.color = Color4B(uint8_t(run.color.r * color.r / 255), uint8_t(run.color.g * color.g / 255),
                          uint8_t(run.color.b * color.b / 255), uint8_t(run.color.a * color.a / 255));
        renderer.drawQuad(u);
      }
    }
    top = bottom;
  }
}

}  // namespace engine
