/*
 * Keeps a filtered UTF-8 string and shows it, or the placeholder when it is empty, through a child
 * label. beginEditing registers a text handler, a touch watcher and a passive timer; insert and
 * backspace then change the text, and dropFocus takes the three back. endEditing calls dropFocus
 * and then the end callback, while onExit calls dropFocus alone. The changed callback runs for
 * typed text and Backspace, not for setText.
 */
#include "engine/nodes/edit_box.h"

#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/nodes/label.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "engine/services/utf8.h"

namespace engine {

namespace {
constexpr const char* kFocusTimer = "editbox.focus";
constexpr float kPadding = 8;

// Single line: no control characters (newlines, tabs, escapes).
std::string printable(std::string_view utf8) {
  std::string out;
  for (char c : utf8::sanitize(utf8)) {
    const auto u = static_cast<unsigned char>(c);
    // Testing single bytes cannot split a character: in UTF-8 every byte of a multi-byte one is
    // 0x80 or above.
    if (u < 0x20 || u == 0x7F) continue;
    out += c;
  }
  return out;
}
}  // namespace

EditBox::EditBox(Size size, const std::string& background) {
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(size);
  setCascadeOpacityEnabled(true);
  if (!background.empty()) {
    auto bg = Sprite::create(background);
    const Size picture = bg->getContentSize();
    bg->setAnchorPoint({0, 0});
    // A picture without a size would divide by zero, so its scale is left alone. A 100 x 50
    // picture in a 300 x 60 box is scaled by 3 and 1.2.
    if (picture.width > 0 && picture.height > 0) bg->setScale(size.width / picture.width, size.height / picture.height);
    background_ = addChild(std::move(bg), -1);
  }
  auto label = Label::createWithTTF("", Label::kDefaultFont, size.height * 0.6f);
  label->setAnchorPoint({0, 0.5f});
  label->setPosition(kPadding, size.height / 2);
  label_ = addChild(std::move(label));

  auto touch = std::make_unique<TouchListener>();
  touch->setSwallowTouches(true);
  // The press only claims the touch; editing starts on release, and only if the finger is still
  // over the box.
  touch->onTouchBegan = [this](const Touch& t) { return isVisibleInTree() && contains(t.location); };
  touch->onTouchEnded = [this](const Touch& t) {
    if (contains(t.location)) beginEditing();
  };
  addTouchListener(std::move(touch));

  auto keys = std::make_unique<KeyListener>();
  keys->onKeyPressed = [this](KeyCode key) {
    if (!editing_) return;
    if (key == KeyCode::Backspace) backspace();
    if (key == KeyCode::Enter) endEditing();
  };
  // The back key first puts the keyboard away, as on a phone.
  keys->onKeyReleased = [this](KeyCode key) {
    if (editing_ && key == KeyCode::Escape) endEditing();
  };
  addKeyListener(std::move(keys));
  refreshLabel();
}

EditBox::~EditBox() {
  // The handlers given to the dispatcher capture this, so they have to go before the box does.
  if (editing_) {
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    events.clearTextHandler(this);
    events.clearTouchWatcher(this);
  }
}

// Inside a scroll view, a point outside the nearest view's visible area does not count, even where
// the box itself extends there.
bool EditBox::contains(Vec2 world) const {
  for (const Node* n = getParent(); n; n = n->getParent())
    if (auto* sv = dynamic_cast<const ScrollView*>(n)) {
      if (!sv->isPointInView(world)) return false;
      break;
    }
  return Rect({0, 0}, getContentSize()).containsPoint(convertToNodeSpace(world));
}

void EditBox::setText(const std::string& utf8) {
  std::string clean = printable(utf8);
  // Cutting comes after the filter, so dropped characters do not use up the length.
  if (maxLength_ > 0) clean = std::string(utf8::firstCodePoints(clean, size_t(maxLength_)));
  if (clean == text_) return;
  text_ = std::move(clean);
  refreshLabel();
}

void EditBox::setPlaceholder(const std::string& text) {
  placeholder_ = printable(text);
  refreshLabel();
}

void EditBox::setMaxLength(int characters) {
  maxLength_ = characters;
  // Passing the current text through setText lets a lower limit cut it at once.
  setText(text_);
}

void EditBox::setFont(const std::string& file, float size) {
  label_->setFontFile(file);
  label_->setFontSize(size);
}

void EditBox::setFontColor(Color4B color) {
  textColor_ = color;
  refreshLabel();
}

void EditBox::setPlaceholderFontColor(Color4B color) {
  placeholderColor_ = color;
  refreshLabel();
}

void EditBox::refreshLabel() {
  const bool showPlaceholder = text_.empty();
  label_->setString(showPlaceholder ? placeholder_ : text_);
  label_->setTextColor(showPlaceholder ? placeholderColor_ : textColor_);
}

void EditBox::beginEditing() {
  if (editing_) return;
  editing_ = true;
  EventDispatcher& events = Director::getInstance()->getEventDispatcher();
  events.setTextHandler(this, [this](const std::string& typed) { insert(typed); });
  events.setTouchWatcher(this, [this](const Touch& t) {
    if (!contains(t.location)) endEditing();
  });
  // Another field (or anything else) taking the keyboard ends this editing; that happens in a
  // frame of input, so the check asks for no frames of its own.
  schedulePassive(kFocusTimer, [this](float) {
    if (editing_ && !Director::getInstance()->getEventDispatcher().isTextHandler(this)) endEditing();
  });
}

void EditBox::dropFocus() {
  editing_ = false;
  unschedule(kFocusTimer);
  EventDispatcher& events = Director::getInstance()->getEventDispatcher();
  events.clearTextHandler(this);
  events.clearTouchWatcher(this);
}

void EditBox::endEditing() {
  if (!editing_) return;
  // Focus goes first, so the callback sees isEditing() as false, and a call of endEditing from
  // inside it returns at once instead of running the callback twice.
  dropFocus();
  if (onEnd_) {
    // The copy keeps the running function alive if it sets another end callback.
    Callback cb = onEnd_;
    cb(this);
  }
}

void EditBox::onExit() {
  // Leaving the scene: no callback into a screen that is going away.
  if (editing_) dropFocus();
  Node::onExit();
}

void EditBox::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                    Color3B parentColor) {
  if (!isVisible()) return;
  const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
  // The clip is pushed after the visibility test and popped after the children, so each push has
  // its pop.
  renderer.pushClip(toWorld.applyToRect(Rect({0, 0}, getContentSize())));
  Node::visit(renderer, parentToWorld, parentOpacity, parentColor);
  renderer.popClip();
}

void EditBox::insert(const std::string& typed) {
  std::string add = printable(typed);
  if (maxLength_ > 0) {
    const size_t have = utf8::countCodePoints(text_);
    // The comparison keeps the unsigned subtraction from wrapping. With a limit of 10 and 8
    // characters present, room is 2, so typing "abc" adds "ab".
    const size_t room = have >= size_t(maxLength_) ? 0 : size_t(maxLength_) - have;
    add = std::string(utf8::firstCodePoints(add, room));
  }
  // Input that was filtered away or found no room changes nothing, so the changed callback stays
  // silent.
  if (add.empty()) return;
  text_ += add;
  refreshLabel();
  if (onChanged_) {
    Callback cb = onChanged_;
    cb(this);
  }
}

void EditBox::backspace() {
  if (text_.empty()) return;
  // One code point goes at a time: a letter followed by a combining accent loses the accent first.
  text_ = std::string(utf8::withoutLastCodePoint(text_));
  refreshLabel();
  if (onChanged_) {
    Callback cb = onChanged_;
    cb(this);
  }
}

}  // namespace engine
