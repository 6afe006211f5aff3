#pragma once
// Runs the scene and the frame. Time is handed in by step(dt); the window backend calls it 60
// times a second, tests and the automation driver call it directly. One Director is current
// at a time (the last one constructed); nodes reach the scheduler and actions through it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/action_manager.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/scheduler.h"
#include "engine/core/view.h"

namespace engine {

class Node;
class Renderer;
class Scene;

class Director {
 public:
  Director();
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // The current director; a process-wide default exists when none was made.
  static Director* getInstance();

  void runWithScene(std::unique_ptr<Scene> scene);
  // The switch happens at the next safe point of the frame; the old scene is then destroyed.
  void replaceScene(std::unique_ptr<Scene> scene);
  Scene* getRunningScene() const { return running_.get(); }
  bool hasPendingScene() const { return next_ != nullptr; }

  // Advances input, timers, actions and frame hooks by dt seconds.
  void step(float dt);
  void drawScene(Renderer& renderer);

  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  void end();
  bool isEnded() const { return ended_; }

  // Seconds until a step can change anything: 0 when the next frame must run (input waiting,
  // a scene switch, an action or a timer of every frame, a busy hook), the time to the next
  // timer otherwise, infinity when nothing is due (paused: only input counts).
  double timeToNextFrame() const;

  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }
  double getTotalTime() const { return totalTime_; }
  uint64_t getFrameCount() const { return frames_; }

  // Called once per step (not while paused), before timers: services deliver their
  // completions here, on the main thread. `busy`, when given, tells whether the hook has work
  // coming (a request in flight): the window then keeps stepping instead of sleeping.
  using FrameHook = std::function<void()>;
  int addFrameHook(FrameHook hook, std::function<bool()> busy = nullptr);
  void removeFrameHook(int id);

  View& getView() { return view_; }
  Size getVisibleSize() const { return view_.getVisibleSize(); }
  Vec2 getVisibleOrigin() const { return view_.getVisibleOrigin(); }
  Scheduler& getScheduler() { return scheduler_; }
  ActionManager& getActionManager() { return actions_; }
  EventDispatcher& getEventDispatcher() { return events_; }

  // Called once a scene switch is done and the old scene is gone (the program lets the old
  // screen's pictures go there).
  void setSceneChangedHook(std::function<void()> hook) { sceneChanged_ = std::move(hook); }

  // A removed node waits here until the end of the frame.
  void releaseLater(std::unique_ptr<Node> node);
  bool isInFrame() const { return inStep_; }

 private:
  void applyPendingScene();
  void flushReleased();

  Director* previous_ = nullptr;
  View view_;
  Scheduler scheduler_;
  ActionManager actions_;
  EventDispatcher events_;
  std::unique_ptr<Scene> running_, next_;
  std::vector<std::unique_ptr<Node>> released_;
  struct Hook {
    int id;
    FrameHook run;
    std::function<bool()> busy;
  };
  std::vector<Hook> hooks_;
  std::function<void()> sceneChanged_;
  int nextHookId_ = 1;
  double interval_ = 1.0 / 60;
  double totalTime_ = 0;
  uint64_t frames_ = 0;
  bool paused_ = false, ended_ = false, inStep_ = false;
};

}  // namespace engine
