#pragma once
// A single-line text field. A tap on it takes the keyboard (the dispatcher's text handler);
// typed text is appended up to a maximum length counted in characters (code points), never
// splitting one; Backspace removes the last character. Editing ends on Enter, on Escape (the
// back key puts the keyboard away), on a tap anywhere else, or when something else takes the
// keyboard, and then the end callback runs.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"

namespace engine {

class Label;
class Sprite;
struct Touch;

class EditBox : public Node {
 public:
  using Callback = std::function<void(EditBox* sender)>;

  // `background`: an optional picture stretched over the box.
  explicit EditBox(Size size, const std::string& background = "");
  ~EditBox() override;
  static std::unique_ptr<EditBox> create(Size size, const std::string& background = "") {
    return std::make_unique<EditBox>(size, background);
  }
  const char* typeName() const override { return "EditBox"; }
  std::string describeContent() const override { return text_; }

  // Malformed UTF-8 and control characters are dropped; the text is cut to the maximum length.
  void setText(const std::string& utf8);
  const std::string& getText() const { return text_; }
  void setPlaceholder(const std::string& text);
  const std::string& getPlaceholder() const { return placeholder_; }
  // In characters; 0 or less: no limit.
  void setMaxLength(int characters);
  int getMaxLength() const { return maxLength_; }
  void setFont(const std::string& file, float size);
  void setFontColor(Color4B color);
  void setPlaceholderFontColor(Color4B color);
  Label* getLabel() const { return label_; }

  void setEditingDidEndCallback(Callback cb) { onEnd_ = std::move(cb); }
  void setTextChangedCallback(Callback cb) { onChanged_ = std::move(cb); }

  bool isEditing() const { return editing_; }
  void beginEditing();
  // Drops the keyboard and runs the end callback (once per editing).
  void endEditing();

  void onExit() override;
  // Text longer than the box is cut off at its edges.
  void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
             Color3B parentColor) override;

 private:
  void insert(const std::string& utf8);
  void backspace();
  void refreshLabel();
  bool contains(Vec2 world) const;
  void dropFocus();

  Label* label_ = nullptr;
  Sprite* background_ = nullptr;
  std::string text_, placeholder_;
  Color4B textColor_{255, 255, 255, 255}, placeholderColor_{160, 160, 160, 255};
  int maxLength_ = 0;
  bool editing_ = false;
  Callback onEnd_, onChanged_;
};

}  // namespace engine
