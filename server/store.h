#pragma once
// The game's records over any storage backend: the update merge with its bonuses, the
// leaderboards, notifications and the server settings. Every SQL text here is fixed; values
// always travel as bound parameters.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/calendar.h"
#include "server/rules.h"
#include "server/settings.h"
#include "server/storage/database.h"
#include "server/update_body.h"

namespace qserver {

struct Today {
  Date date;
  std::int64_t unixTime = 0;
};

// What an update answer reports about the player.
struct PlayerRecord {
  std::string uniqueId;
  std::optional<std::string> name;  // absent until the game sent one
  std::string countryCode;           // two letters, empty until the game sent one
  std::int64_t wildCard = 0;
  int level = 1;
  std::string status;
  Stats life;
  std::array<std::optional<int>, kGameSettings.size()> settings;
  std::vector<Bonus> bonuses;
};

struct UpdateJob {
  std::string id;
  UpdateBody body;
  PlayerRecord result;
};

// Inside a write transaction: applies the jobs in their order (several may name one player),
// creating a player on their first update. The tables are read and written a few times for
// the whole batch, not for each job, which is what lets one writer keep up with many clients.
void applyUpdates(Connection& c, const ServerSettings& s, const Today& t, const std::vector<UpdateJob*>& jobs);
PlayerRecord applyUpdate(Connection& c, const ServerSettings& s, const Today& t, const std::string& id,
                         const UpdateBody& body);

ServerSettings loadSettings(Connection& c, std::vector<std::string>* problems = nullptr);
void storeSetting(Connection& c, const std::string& name, const std::string& value);

bool playerExists(Connection& c, const std::string& id);
// 1-based place of this lifetime points total on the lifetime board.
std::int64_t lifetimeRank(Connection& c, std::int64_t points);

struct BoardQuery {
  Kind kind = Kind::Points;
  std::string period{kLifetime};
  int page = 1;
  int records = 10;
};

struct BoardRow {
  std::string uniqueId;
  std::string name;
  std::string countryCode;
  int level = 1;
  Stats stats;
  double winPct = 0;
  std::int64_t rank = -1;  // -1: not on this board
};

struct Board {
  std::vector<BoardRow> rows;
  BoardRow own;
};

// Inside a read transaction; nothing when the caller is unknown.
std::optional<Board> readBoard(Connection& c, const ServerSettings& s, const BoardQuery& q, const std::string& id);

struct Notification {
  std::int64_t id = 0;
  std::string title;
  std::string message;
};
inline constexpr int kMaxNotificationsAnswered = 100;

// The unseen notifications, or all (the newest 100) when all is true; all of them are seen
// afterwards. Nothing when the player is unknown.
std::optional<std::vector<Notification>> takeNotifications(Connection& c, const std::string& id, bool all);
// False when the player is unknown.
bool addNotification(Connection& c, const std::string& id, const std::string& title, const std::string& message,
                     std::int64_t unixTime);
// To every player; returns how many got it.
std::int64_t addNotificationToAll(Connection& c, const std::string& title, const std::string& message,
                                  std::int64_t unixTime);

}  // namespace qserver
