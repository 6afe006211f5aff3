#pragma once
// What GamePlay keeps of the hints: the useful moves found (a card to move and the node it goes
// to: a card, or the placeholder of an empty pile or foundation), the next one to show, and the
// copies of cards that the hint animation slides about.

#include <cstddef>
#include <vector>

class Card;
namespace engine {
class Node;
}  // namespace engine

struct HintState {
  std::vector<Card*> sources;
  std::vector<engine::Node*> targets;
  size_t cursor = 0;
  std::vector<Card*> dummies;
};
