// The cost of one frame step: timers, actions and the tree bookkeeping, without drawing.
#include <benchmark/benchmark.h>

#include "engine/backend/headless/headless_backend.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/nodes/sprite.h"

using namespace engine;

// 60 sprites each sliding back and forth for ever, as cards do during a deal.
static void BM_Step60MovingSprites(benchmark::State& state) {
  HeadlessBackend::install();
  Director director;
  director.runWithScene(Scene::create());
  for (int i = 0; i < 60; ++i) {
    Sprite* s = director.getRunningScene()->addChild(Sprite::create("card_1.png"), i);
    s->setPosition(float(i * 10), 100);
    s->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.2, {100, 50}), MoveBy::create(0.2, {-100, -50}))));
  }
  for (auto _ : state) director.step(1.0f / 60);
  state.SetLabel("ns per step");
}
BENCHMARK(BM_Step60MovingSprites);

// A large, mostly idle tree with a timer on every tenth node.
static void BM_Step1000Nodes(benchmark::State& state) {
  HeadlessBackend::install();
  Director director;
  director.runWithScene(Scene::create());
  Node* parent = director.getRunningScene();
  int fired = 0;
  for (int i = 0; i < 1000; ++i) {
    Node* n = parent->addChild(Node::create(), i % 7);
    if (i % 10 == 0) n->schedule("t", [&fired](float) { ++fired; }, 0.5f);
    if (i % 50 == 0) parent = n;
  }
  for (auto _ : state) director.step(1.0f / 60);
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_Step1000Nodes);
