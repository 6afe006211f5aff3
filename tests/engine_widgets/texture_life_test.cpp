// Pictures live as long as a screen shows them: after a scene change the old screen's pictures
// go, unless the new screen shows them too; a picture never shown (preloaded) stays.
#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/nodes/sprite.h"
#include "engine/services/texture_cache.h"
#include "tests/engine_widgets/widgets_fixture.h"

using namespace engine;

class TextureLife : public WidgetsTest {};

TEST_F(TextureLife, AnOldScreensPicturesGoUnlessTheNewOneShowsThem) {
  auto& cache = TextureCache::instance();
  cache.removeAll();
  harness_.director().setSceneChangedHook([&cache] { cache.dropUnshown(); });
  cache.addImage("button_disabled.png");  // preloaded, shown by no one
  Scene* first = harness_.scene();
  first->addChild(Sprite::create("button.png"));
  first->addChild(Sprite::create("spark.png"));
  Sprite* swapped = first->addChild(Sprite::create("button_pressed.png"));
  swapped->setTexture("spark.png");  // button_pressed.png is shown no more

  auto next = Scene::create();
  next->addChild(Sprite::create("spark.png"));  // the next screen shows it too
  harness_.director().replaceScene(std::move(next));
  harness_.frame();
  EXPECT_FALSE(cache.isCached("button.png"));
  EXPECT_FALSE(cache.isCached("button_pressed.png"));
  EXPECT_TRUE(cache.isCached("spark.png"));
  EXPECT_TRUE(cache.isCached("button_disabled.png"));
  // A sprite made afterwards reads its picture again.
  EXPECT_EQ(harness_.scene()->addChild(Sprite::create("button.png"))->getTexture()->getName(), "button.png");
  harness_.director().setSceneChangedHook(nullptr);
}
