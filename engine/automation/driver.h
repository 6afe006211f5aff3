#pragma once
// Runs a parsed script against the director in simulated time (frames of 1/60 s) and writes
// the state dump. What the engine cannot do by itself (screenshots, waiting for HTTP, the
// settings store, the sounds) the program hands in as callbacks.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/automation/script.h"
#include "engine/core/geometry.h"
#include "engine/services/json_writer.h"

namespace engine {
class Director;
class Node;
}

namespace engine::automation {

// Writes malformed UTF-8 as U+FFFD: the dump is valid JSON whatever a stored value holds.
using JsonWriter = engine::JsonWriter;

// The topmost (last drawn) visible node of that name in the running scene whose centre lies in
// the visible area, or null.
Node* findTopmostVisible(Node* root, const std::string& name);

class ScriptDriver {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  // A drag moves in steps of at most this many design units (and never fewer than 4 steps).
  static constexpr float kDragStep = 20.0f;

  explicit ScriptDriver(Director& director);

  // `sync`: returns once the work in flight has completed (HTTP requests, later).
  void setSyncHook(std::function<void()> hook) { sync_ = std::move(hook); }
  // `screenshot FILE`: false with a message when it could not be written.
  using ScreenshotHook = std::function<bool(const std::string& path, std::string& error)>;
  void setScreenshotHook(ScreenshotHook hook) { screenshot_ = std::move(hook); }

  // Called after every simulated frame (a window shows it).
  void setFrameHook(std::function<void()> hook) { afterFrame_ = std::move(hook); }

  // Adds a member to the dump written by the writer (it must write exactly one value).
  void registerDumpSection(std::string name, std::function<void(JsonWriter&)> write);
  // Adds a member from JSON text; text that does not parse is written as null and reported.
  void registerDumpSectionJson(std::string name, std::function<std::string()> json);

  // Runs the commands; returns the exit status (0 done or quit, 1 a command failed) and
  // explains a failure on `err` with its line number.
  int run(const std::vector<ScriptCommand>& commands, std::ostream& err);
  // Parses and runs a script text; a malformed line runs nothing and returns 2.
  int runText(const std::string& text, std::ostream& err);

  // The dump as JSON text.
  std::string dumpJson() const;
  // Where a script point lands, or nothing for an unknown name.
  std::optional<Vec2> resolve(const ScriptPoint& p) const;

 private:
  void frame();
  void advance(double seconds);
  void touch(int phase, Vec2 at);

  struct Section {
    std::string name;
    std::function<void(JsonWriter&)> write;
  };
  Director& director_;
  std::function<void()> sync_;
  ScreenshotHook screenshot_;
  std::function<void()> afterFrame_;
  std::vector<Section> sections_;
};

}  // namespace engine::automation
