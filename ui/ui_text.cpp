#include "ui/ui_text.h"

// Until the engine's TrueType label lands, a named, sized placeholder node keeps the layout.
std::unique_ptr<engine::Node> makeUiLabel(const std::string& text, float size, engine::Color3B color) {
  auto n = engine::Node::create();
  n->setContentSize({size * 0.55f * float(text.size()), size * 1.2f});
  n->setColor(color);
  return n;
}
