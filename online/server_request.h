#pragma once
// The requests the game sends to its server: one typed builder per request of the catalogue,
// which only puts the sender's values into the request's path and body, and one frame
// (frameRequest) that turns any of them into the HTTP request: method, address = base address
// + path and query, the two headers, the body.
//
//   #   builder               method and path                            body   sender
//   1   beforeLoginUpload     POST /user/update/ID                       A      sign-in, guest progress
//   2   loginFetch            POST /user/update/ID                       A      sign-in, social id
//   3   logoutUpload          POST /user/update/ID (signed-in user)      B      logout
//   4   logoutFetch           POST /user/update/ID (device)              B      logout
//   5   mainMenuSync          POST /user/update/ID                       C      main menu
//   6   settingChange         POST /user/update/ID                       D      one option changed
//   7   scoreReport           POST /user/update/ID                       E      a game won
//   8   wildCardReward        POST /user/update/ID                       F      a rewarded video
//   9   gameStarted           POST /user/update/ID                       G      the start button
//   10  nicknameSave          POST /user/update/ID                       H      the high-score panel
//   11  leaderboard           GET  /user/leaderboard/ID?...              -      the high-score panel
//   12  notifications         GET  /user/get_notifications/ID?is_old=... -     notifications
//   13  appVersion            POST /user/get_AppVersion/PLATFORM         -      main menu
//   14  connectivityProbe     GET  the probe page (no headers)           -      logout
//
// Bodies are written by a JSON writer, member by member in the order the server has always
// received them, so a name holding quotes, backslashes or control characters stays one string;
// for ordinary values the bytes are those of the old printf templates. Ids and names in paths
// and queries are percent-encoded.

#include <chrono>
#include <string>
#include <string_view>

#include "app/build_settings.h"
#include "engine/services/http_client.h"

namespace online {

// The catalogue's numbers, which tests and the automation dump speak of.
enum class ServerRequest : int {
  BeforeLoginUpload = 1,
  LoginFetch = 2,
  LogoutUpload = 3,
  LogoutFetch = 4,
  MainMenuSync = 5,
  SettingChange = 6,
  ScoreReport = 7,
  WildCardReward = 8,
  GameStarted = 9,
  NicknameSave = 10,
  Leaderboard = 11,
  Notifications = 12,
  AppVersion = 13,
  ConnectivityProbe = 14,
};

// One request before its frame: what the builder made of the sender's values.
struct ServerCall {
  ServerRequest id = ServerRequest::ConnectivityProbe;
  engine::HttpRequest::Method method = engine::HttpRequest::Method::Get;
  std::string target;  // path and query after the base address; empty for the probe
  std::string body;    // empty: none is sent
  bool toGameServer() const { return id != ServerRequest::ConnectivityProbe; }
};

// The probe only asks whether the network is there: it gives up long before the client's own
// time-outs would, so a logout on a dead connection says so in seconds.
inline constexpr std::chrono::milliseconds kProbeConnectTimeout{5'000};
inline constexpr std::chrono::milliseconds kProbeTotalTimeout{8'000};

// The platform name every body and the version call carry.
inline constexpr const char* kPlatform = "Android";

// Progress not yet acknowledged by the server (stored "offlinePoints", "usedWildCard",
// "totalWin", "totalPlayed"). The bodies send usedWildCard negated, as a delta of the balance.
struct UnsyncedCounters {
  int offlinePoints = 0;
  int usedWildCard = 0;
  int totalWin = 0;
  int totalPlayed = 0;
};

// The options the main menu uploads with the profile (body C): stored "CurTheme",
// "CurCardTheme", "CardFront" and the switches, sent as "1" or "0".
struct ProfileSettings {
  int theme = 1;
  int cardBack = 1;
  int cardFace = 1;
  bool threeCards = true;
  bool wildCards = true;
  bool wildCardsAtHome = true;
  bool twoWildCards = true;
  bool autoHint = true;
  bool sound = true;
};

// A won game's report (body E).
struct ScoreReport {
  int points = 0;       // "offlinePoints" before this win + the game's score
  int moves = 0;        // the move counter
  int totalWin = 0;     // stored "totalWin", this win counted
  int seconds = 0;      // the game's time, minutes * 60 + seconds
  int usedWildCard = 0; // stored "usedWildCard", sent negated
};

// The selection of a leaderboard (request 11): kind 1..4 and period 1..4 as the panel numbers
// them; a kind outside 1..4 asks for points, a period outside 2..4 for the lifetime board.
struct LeaderboardQuery {
  int kind = 1;    // 1 points, 2 fewest moves, 3 fastest time, 4 win percentage
  int period = 1;  // 1 lifetime, 2 year, 3 month, 4 week
  int year = 1;
  int month = 1;
  int week = 45;
};

namespace request {

ServerCall beforeLoginUpload(std::string_view uniqueId, const UnsyncedCounters& counters, std::string_view vNo);
ServerCall loginFetch(std::string_view uniqueId, const UnsyncedCounters& counters, std::string_view vNo);
ServerCall logoutUpload(std::string_view userId, std::string_view name, const UnsyncedCounters& counters,
                        std::string_view vNo);
ServerCall logoutFetch(std::string_view uniqueId, std::string_view name, const UnsyncedCounters& counters,
                       std::string_view vNo);
ServerCall mainMenuSync(std::string_view uniqueId, std::string_view name, const UnsyncedCounters& counters,
                        std::string_view vNo, const ProfileSettings& settings);
// settingName: an entry of SettingName; value as the option screens give it (sent quoted).
ServerCall settingChange(std::string_view uniqueId, std::string_view settingName, int value);
ServerCall scoreReport(std::string_view uniqueId, const ScoreReport& report, std::string_view vNo);
ServerCall wildCardReward(std::string_view uniqueId, int wildCards, std::string_view vNo);
// totalPlayed: the stored count after this start was added to it.
ServerCall gameStarted(std::string_view uniqueId, int totalPlayed, std::string_view vNo);
ServerCall nicknameSave(std::string_view uniqueId, std::string_view nickname, std::string_view vNo);
ServerCall leaderboard(std::string_view uniqueId, std::string_view vNo, const LeaderboardQuery& query);
// all: every message (the settings entry), else only the unseen ones (after a deal).
ServerCall notifications(std::string_view uniqueId, bool all);
ServerCall appVersion(std::string_view platform = kPlatform);
ServerCall connectivityProbe();

}  // namespace request

// The leaderboard's "type" and "sub_type" strings for a kind and a period (1-based).
std::string_view leaderboardKindName(int kind);
std::string_view leaderboardPeriodName(int period);

// The frame of every request: the address is the base address of the settings + the call's
// target (the probe page for the probe), the game server's requests carry "X-AUTH-KEY:" with
// the access key and "Content-Type:application/json". The probe has time-outs of its own; the
// others take the client's. No completion is set.
engine::HttpRequest frameRequest(const ServerCall& call, const BuildSettings& settings);

// Whether the probe reached its page: any answer at all counts, since the probe asks about the
// connection, not the page (the game server answers its own front page with a refusal).
bool probeReached(const engine::HttpResponse& response);

// RFC 3986 percent-encoding of everything but the unreserved characters.
std::string percentEncode(std::string_view text);

}  // namespace online
