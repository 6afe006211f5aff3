#pragma once
// Placing nodes for any window shape: the visible area is the whole window, whatever its ratio,
// so what must stay on screen is placed against it rather than at fixed design positions alone.

#include "engine/core/geometry.h"

namespace engine {

class Director;
class Node;

// The visible area in design units, (0, 0) at its lower left.
Rect visibleRect(const Director& director);

// Moves `node` the least distance that puts its bounding box inside `area` (in the node's
// parent's space), `margin` units from the edges; along an axis where the box is larger than
// the area it is centred on it instead.
void keepInside(Node& node, const Rect& area, float margin = 0);

// The scale that makes a `content` box cover all of `area` (at least 1: it only grows), as a
// background behind a window of any shape needs.
float coverScale(Size content, Size area);

}  // namespace engine
