#pragma once
// The HTTP side: one process, a pool of request threads, every endpoint of the game.
//
//   POST /user/update/ID                 merge the body into the player's record; the record
//   GET  /user/leaderboard/ID?...        top rows of one board and the caller's own row
//   GET  /user/get_notifications/ID?is_old=true|false
//                                        unseen (false) or all notifications, then seen
//   POST /user/get_AppVersion/PLATFORM   the version the game must have
//
// Every request needs the header X-AUTH-KEY with the access key. A refusal is answered with
// a 4xx status and {"error": "..."}; it changes nothing.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/calendar.h"
#include "server/storage/database.h"

namespace qserver {

inline constexpr size_t kMaxBodyBytes = 16 * 1024;
inline constexpr size_t kMaxIdBytes = 128;

struct ServerConfig {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port
  std::string accessKey;
  int threads = 256;
  std::optional<Date> today;  // a fixed date instead of the clock's
};

// Compares the whole of both keys whatever they hold, so the time taken tells nothing about
// the expected key.
bool sameKey(std::string_view given, std::string_view expected);

// A player id from a path: 1 to 128 bytes of valid UTF-8 without control characters.
bool validPlayerId(std::string_view id);

class GameServer {
 public:
  // Throws StorageError when the database cannot be reached.
  GameServer(Database& db, ServerConfig config);
  ~GameServer();

  // Binds the listening socket; false with the reason when it cannot.
  bool bind(std::string& error);
  int port() const;
  // Answers requests until stop().
  void run();
  // From any thread, also a signal watcher.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qserver
