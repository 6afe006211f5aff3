#pragma once
// Image buttons gathered in a menu. The menu takes a touch on its topmost visible, enabled item
// (hit test on the item's bounding box), shows it pressed while the finger stays on it, and calls
// the item back on release; releasing outside cancels. Inside a scroll view, a drag that moves
// more than a few units hands the touch to the scroll view instead of pressing.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"

namespace engine {

class Sprite;
class ScrollView;
struct Touch;
class TouchListener;

class MenuItem : public Node {
 public:
  using Callback = std::function<void(MenuItem* sender)>;

  MenuItem();
  const char* typeName() const override { return "MenuItem"; }

  void setCallback(Callback cb) { callback_ = std::move(cb); }
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  // Called by the menu: pressed look on and off, and the press itself.
  virtual void selected();
  virtual void unselected();
  virtual void activate();

 protected:
  virtual void updateLook() {}

 private:
  Callback callback_;
  bool enabled_ = true, selected_ = false;
};

class MenuItemImage : public MenuItem {
 public:
  // The opacity of the normal picture that serves as the pressed one (the UI's button style).
  static constexpr uint8_t kPressedOpacity = 180;

  // Empty `selected` or `disabled` files show the normal picture in that state.
  MenuItemImage(const std::string& normal, const std::string& selected, const std::string& disabled, Callback cb);
  static std::unique_ptr<MenuItemImage> create(const std::string& normal, const std::string& selected, Callback cb) {
    return std::make_unique<MenuItemImage>(normal, selected, "", std::move(cb));
  }
  static std::unique_ptr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                               const std::string& disabled, Callback cb) {
    return std::make_unique<MenuItemImage>(normal, selected, disabled, std::move(cb));
  }
  // The normal picture again as the pressed one, at `pressedOpacity`.
  static std::unique_ptr<MenuItemImage> createWithPressedOpacity(const std::string& normal, Callback cb,
                                                                 uint8_t pressedOpacity = kPressedOpacity);
  const char* typeName() const override { return "MenuItemImage"; }
  // The picture now shown.
  std::string describeContent() const override;

  void setNormalImage(const std::string& file);
  void setSelectedImage(const std::string& file);
  void setDisabledImage(const std::string& file);
  Sprite* getNormalImage() const { return normal_; }
  Sprite* getSelectedImage() const { return selected_; }
  Sprite* getDisabledImage() const { return disabled_; }

 protected:
  void updateLook() override;

 private:
  Sprite* makeImage(const std::string& file);
  Sprite* normal_ = nullptr;
  Sprite* selected_ = nullptr;
  Sprite* disabled_ = nullptr;
};

class Menu : public Node {
 public:
  // A drag longer than this (design units) inside a scroll view scrolls instead of pressing.
  static constexpr float kDragThreshold = 10;

  Menu();
  static std::unique_ptr<Menu> create() { return std::make_unique<Menu>(); }
  const char* typeName() const override { return "Menu"; }

  template <class T>
  T* addItem(std::unique_ptr<T> item, int z = 0, int tag = kInvalidTag) {
    return addChild(std::move(item), z, tag);
  }
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // Off: a touch on an item still reaches the listeners below the menu.
  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }
  // The item held down now, if any.
  MenuItem* getSelectedItem() const { return held_; }

  void onExit() override;

 private:
  MenuItem* itemAt(Vec2 world) const;
  ScrollView* enclosingScrollView() const;
  bool onTouchBegan(const Touch& t);
  void onTouchMoved(const Touch& t);
  void onTouchEnded(const Touch& t);
  void onTouchCancelled(const Touch& t);
  void release();
  bool holdsItem() const;

  TouchListener* listener_ = nullptr;
  MenuItem* held_ = nullptr;
  bool inScroll_ = false;
  bool enabled_ = true, swallow_ = true;
};

}  // namespace engine
