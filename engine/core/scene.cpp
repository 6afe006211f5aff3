/*
 * Both constructors take the director's visible size once, so nothing here follows a later change
 * of it.
 */
#include "engine/core/scene.h"

#include "engine/core/director.h"

namespace engine {

Scene::Scene() {
  setAnchorPoint({0, 0});
  setContentSize(Director::getInstance()->getVisibleSize());
}

Layer::Layer() {
  setAnchorPoint({0, 0});
  setContentSize(Director::getInstance()->getVisibleSize());
}

}  // namespace engine
