/*
 * Gives both faces of a toggle the picture for its state, then sets the selected one's opacity.
 */
#include "ui/toggle_button.h"

#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"

namespace toggle_button {

void show(engine::MenuItemImage* toggle, bool on, Pictures p) {
  if (!toggle) return;
  toggle->setNormalImage(picture(on, p));
  toggle->setSelectedImage(picture(on, p));
  toggle->getSelectedImage()->setOpacity(kSwitchedPressedOpacity);
}

}  // namespace toggle_button
