#pragma once
// Text from outside (a player's name, a message title) on one line of a fixed width.

#include <string>

namespace engine {
class Label;
}  // namespace engine

// Shows `text` on the label, cut at a character and ended with "..." where it is wider than
// `width`.
void fitLabelText(engine::Label* label, const std::string& text, float width);
