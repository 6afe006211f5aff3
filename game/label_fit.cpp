/*
 * Sets the whole text, then drops code points from the end and measures the label again each time,
 * down to a bare "..." at the narrowest.
 */
#include "game/label_fit.h"

#include <string_view>

#include "engine/nodes/label.h"
#include "engine/services/utf8.h"

void fitLabelText(engine::Label* label, const std::string& text, float width) {
  label->setString(text);
  std::string_view kept = text;
  while (label->getContentSize().width > width && !kept.empty()) {
    kept = engine::utf8::withoutLastCodePoint(kept);
    label->setString(std::string(kept) + "...");
  }
}
