/*
 * Builds a label in the default font, always fully opaque, and hands its ownership to the caller.
 */
#include "ui/ui_text.h"

#include "engine/nodes/label.h"

std::unique_ptr<engine::Node> makeUiLabel(const std::string& text, float size, engine::Color3B color) {
  auto label = engine::Label::createWithTTF(text, engine::Label::kDefaultFont, size);
  label->setTextColor({color.r, color.g, color.b, 255});
  return label;
}
