/*
 * Follows one touch from the press of a menu item to its activation. onTouchBegan finds an enabled
 * item under the finger and keeps it in held_; moves then show it pressed only while the finger is
 * over it, and onTouchEnded activates it if the finger is still there. release lets go of it on
 * lifting, cancelling, dragging in a scroll view, disabling the menu or leaving the scene. Items
 * call updateLook when their state changes, and MenuItemImage answers by choosing which of its
 * child sprites is visible.
 */
#include "engine/nodes/menu.h"

#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"

namespace engine {

// --- MenuItem ---

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

void MenuItem::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Disabling also ends a press, so the item does not look pressed when it is enabled again.
  if (!enabled_) selected_ = false;
  updateLook();
}

void MenuItem::selected() {
  selected_ = true;
  updateLook();
}

void MenuItem::unselected() {
  selected_ = false;
  updateLook();
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // Keep the callback alive while it runs: it may replace itself.
  Callback cb = callback_;
  cb(this);
}

// --- MenuItemImage ---

MenuItemImage::MenuItemImage(const std::string& normal, const std::string& selected, const std::string& disabled,
                             Callback cb) {
  setCallback(std::move(cb));
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
}

std::unique_ptr<MenuItemImage> MenuItemImage::createWithPressedOpacity(const std::string& normal, Callback cb,
                                                                       uint8_t pressedOpacity) {
  // The same file is used for two separate sprites, so the opacity set on the pressed one leaves
  // the normal one as it was.
  auto item = std::make_unique<MenuItemImage>(normal, normal, "", std::move(cb));
  item->getSelectedImage()->setOpacity(pressedOpacity);
  return item;
}

Sprite* MenuItemImage::makeImage(const std::string& file) {
  auto sprite = Sprite::create(file);
  sprite->setAnchorPoint({0, 0});
  return addChild(std::move(sprite));
}

void MenuItemImage::setNormalImage(const std::string& file) {
  if (normal_) {
    normal_->setTexture(file);
  } else {
    normal_ = makeImage(file);
  }
  // Only the normal picture sets the item's size, so the touch area stays the same when another
  // picture is shown.
  setContentSize(normal_->getContentSize());
  updateLook();
}

void MenuItemImage::setSelectedImage(const std::string& file) {
  if (file.empty()) {
    if (selected_) removeChild(selected_);
    // The pointer is cleared along with the child, because updateLook would otherwise still use
    // the removed sprite.
    selected_ = nullptr;
  } else if (selected_) {
    selected_->setTexture(file);
  } else {
    selected_ = makeImage(file);
  }
  updateLook();
}

void MenuItemImage::setDisabledImage(const std::string& file) {
  if (file.empty()) {
    if (disabled_) removeChild(disabled_);
    disabled_ = nullptr;
  } else if (disabled_) {
    disabled_->setTexture(file);
  } else {
    disabled_ = makeImage(file);
  }
  updateLook();
}

void MenuItemImage::updateLook() {
  if (!normal_) return;
  Sprite* shown = normal_;
  // Disabled is tested before selected, and a state without a picture of its own leaves the normal
  // one visible.
  if (!isEnabled() && disabled_) shown = disabled_;
  else if (isSelected() && selected_) shown = selected_;
  normal_->setVisible(shown == normal_);
  if (selected_) selected_->setVisible(shown == selected_);
  if (disabled_) disabled_->setVisible(shown == disabled_);
}

std::string MenuItemImage::describeContent() const {
  // updateLook leaves one picture visible, so the name returned is that of the picture on show.
  for (const Sprite* s : {normal_, selected_, disabled_})
    if (s && s->isVisible()) return s->getTextureName();
  return {};
}

// --- Menu ---

Menu::Menu() {
  setAnchorPoint({0, 0});
  auto listener = std::make_unique<TouchListener>();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
  listener->onTouchMoved = [this](const Touch& t) { onTouchMoved(t); };
  listener->onTouchEnded = [this](const Touch& t) { onTouchEnded(t); };
  listener->onTouchCancelled = [this](const Touch& t) { onTouchCancelled(t); };
  // One finger at a time works a menu.
  listener->setExclusive(true);
  listener_ = addTouchListener(std::move(listener));
}

void Menu::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled_) release();
}

void Menu::onExit() {
  release();
  Node::onExit();
}

void Menu::release() {
  // The item is told only if it is still a child; held_ may otherwise point to one that no longer
  // exists.
  if (held_ && holdsItem()) held_->unselected();
  held_ = nullptr;
}

// Compares addresses without reading through held_, so the test also works for an item already
// destroyed.
bool Menu::holdsItem() const {
  // The held item may have been removed from the menu since the touch began.
  for (Node* child : getChildren())
    if (child == held_) return true;
  return false;
}

ScrollView* Menu::enclosingScrollView() const {
  for (Node* n = getParent(); n; n = n->getParent())
    if (auto* sv = dynamic_cast<ScrollView*>(n)) return sv;
  return nullptr;
}

MenuItem* Menu::itemAt(Vec2 world) const {
  const Vec2 local = convertToNodeSpace(world);
  const auto& sorted = getSortedChildren();
  // Going from the end gives the item later in the sorted order the touch where two overlap. The
  // decrement inside the test lets the unsigned index stop after 0.
  for (size_t i = sorted.size(); i-- > 0;) {
    auto* item = dynamic_cast<MenuItem*>(sorted[i]);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    if (item->getBoundingBox().containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(const Touch& t) {
  // A held item means a touch is already being followed, so another one is refused.
  if (!enabled_ || !isVisibleInTree() || held_) return false;
  ScrollView* sv = enclosingScrollView();
  // Items scrolled out of the visible area cannot be pressed.
  if (sv && !sv->isPointInView(t.location)) return false;
  MenuItem* item = itemAt(t.location);
  if (!item) return false;
  held_ = item;
  inScroll_ = sv != nullptr;
  // Inside a scroll view the view must hear the touch too, to scroll on a drag.
  listener_->setSwallowTouches(swallow_ && !inScroll_);
  item->selected();
  return true;
}

void Menu::onTouchMoved(const Touch& t) {
  if (!held_) return;
  if (!holdsItem()) {
    held_ = nullptr;
    return;
  }
  // A drag past the threshold is taken as scrolling. With held_ cleared, the item is not activated
  // even if the finger comes back to it.
  if (inScroll_ && t.location.distance(t.startLocation) > kDragThreshold) {
    release();
    return;
  }
  const bool over = itemAt(t.location) == held_;
  // Comparing with the present state calls the item only when the finger crosses its edge, not on
  // every move.
  if (over && !held_->isSelected()) held_->selected();
  if (!over && held_->isSelected()) held_->unselected();
}

void Menu::onTouchEnded(const Touch& t) {
  MenuItem* item = held_;
  if (!item) return;
  if (!holdsItem()) {
    held_ = nullptr;
    return;
  }
  // This is worked out before release, which clears held_ and shows the item unpressed before its
  // callback runs.
  const bool over = itemAt(t.location) == item;
  release();
  // Activation comes last and no member is used after it, as the callback may remove the item or
  // the whole menu.
  if (over && enabled_) item->activate();
}

void Menu::onTouchCancelled(const Touch&) { release(); }

}  // namespace engine
