#pragma once
// The automation script: one command a line; '#' at the start of a word starts a comment. Parsing is a pure function
// so that every form of line can be checked without running anything.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/geometry.h"

namespace engine::automation {

// A point of the visible area in design units, or the centre of a named node.
struct ScriptPoint {
  Vec2 at;
  std::string nodeName;  // non-empty: "@NAME"
  bool byName() const { return !nodeName.empty(); }
};

enum class CommandKind { Wait, Touch, Down, Move, Up, Drag, Key, Text, Sync, Screenshot, Dump, Quit };

struct ScriptCommand {
  CommandKind kind = CommandKind::Quit;
  int line = 0;
  double seconds = 0;       // wait
  ScriptPoint a, b;         // touch/down/move/up use a; drag goes from a to b
  std::string argument;     // text, or the file of screenshot/dump
  std::vector<KeyChord> keys;  // key: pressed and released in turn
};

struct ParsedScript {
  std::vector<ScriptCommand> commands;
  int errorLine = 0;  // 0: the whole script is well formed
  std::string error;  // "line N: ..." when malformed
  bool ok() const { return errorLine == 0; }
};

// Bounds of what a line may ask: a longer wait or a point farther out is a malformed line (an
// unbounded one could run for days of frames or overflow the step arithmetic).
inline constexpr double kMaxWaitSeconds = 3600;
inline constexpr float kMaxCoordinate = 10000;  // design units either side of the origin

ParsedScript parseScript(std::string_view text);

const char* commandName(CommandKind kind);

// Every command with what it does, a line each (for the program's --help).
const char* scriptHelp();

}  // namespace engine::automation
