#pragma once

#include "engine/core/node.h"

namespace engine {

// The root of a running tree; its size is the visible area.
class Scene : public Node {
 public:
  Scene();
  static std::unique_ptr<Scene> create() { return std::make_unique<Scene>(); }
  const char* typeName() const override { return "Scene"; }
  // Something the scene wants in the automation dump (JSON text of an object, or empty).
  virtual std::string dumpState() const { return {}; }
  // The numeric id the game gives its scenes (0 splash, 1 main menu, 4 game, ...).
  int getSceneId() const { return sceneId_; }
  void setSceneId(int id) { sceneId_ = id; }

 private:
  int sceneId_ = -1;
};

// A full-screen node anchored at the lower left.
class Layer : public Node {
 public:
  Layer();
  static std::unique_ptr<Layer> create() { return std::make_unique<Layer>(); }
  const char* typeName() const override { return "Layer"; }
};

}  // namespace engine
