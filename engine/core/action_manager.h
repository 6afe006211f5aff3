#pragma once
// Steps the actions of every node that has some. The actions live in their node; this keeps
// the list of nodes to visit, in the order they first ran an action.

#include <cstddef>
#include <vector>

namespace engine {

class Node;

class ActionManager {
 public:
  void add(Node* target);
  void remove(Node* target);
  void update(double dt);
  bool isUpdating() const { return updating_; }
  size_t targetCount() const { return targets_.size(); }
  // An action of a running, unpaused node will advance in the next update.
  bool hasRunningActions() const;

 private:
  std::vector<Node*> targets_;
  bool updating_ = false;
};

}  // namespace engine
