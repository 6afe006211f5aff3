#pragma once
// The server's messages to the player as the game screen keeps them: an answer as read (every
// element of its "data", those without an id left out), and the list (layer 24) and the view
// (layer 25) built from it. Engine types only.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Label;
}  // namespace engine

struct NotificationEntry {
  std::string title;
  std::string message;
};

// A notification answer. `elements` is nothing when the request failed, was refused or the body
// had no "data" array; otherwise the array's length, entries holding those with an id in order.
struct NotificationAnswer {
  std::optional<size_t> elements;
  std::vector<NotificationEntry> entries;
};

struct NotificationState {
  bool automatic = false;  // the fetch after a deal (unseen messages), else the settings entry
  // Messages of the last answer still to be shown one after another (automatic mode).
  int pending = 0;
  // What the rows of the list show, by row: the rows and these lists are replaced together, so
  // a row always opens its own message.
  std::vector<std::string> messageList;
  std::vector<std::string> titleList;  // shortened
  engine::Label* viewTitle = nullptr;
};
