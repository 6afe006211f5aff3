#pragma once
// Where a dropped card lands: on a card when its bounds contain that card's position, on a
// placeholder when the placeholder's bounds contain the dropped card's position. A pile or
// foundation says it is empty by its placeholder's opacity.

#include "engine/nodes/sprite.h"
#include "game/table_constants.h"

namespace placement {

inline bool landsOnCard(const engine::Node* dropped, const engine::Node* target) {
  return dropped->getBoundingBox().containsPoint(target->getPosition());
}
inline bool landsOnPlaceholder(const engine::Node* dropped, const engine::Node* holder) {
  return holder->getBoundingBox().containsPoint(dropped->getPosition());
}
inline bool isEmpty(const engine::Sprite* holder) { return holder->getOpacity() == table::kEmptyMark; }

}  // namespace placement
