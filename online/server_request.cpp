/*
 * Builds the game's server requests as plain values, without sending anything or keeping state
 * between calls. The functions in request combine a path with a JSON body or a query into a
 * ServerCall; those with a body write it through Body and go through update, which puts the
 * player's id into the path. frameRequest later adds address and headers, or the probe's address
 * and timeouts, and probeReached judges the probe's response.
 */
#include "online/server_request.h"

#include <rapidjson/stringbuffer.h>

#include <array>
#include <cstdint>

#include "engine/services/json_writer.h"

namespace online {

namespace {

using Method = engine::HttpRequest::Method;

// Indexed by kind minus 1; the first entry also serves a kind out of range.
constexpr std::array<std::string_view, 4> kKindNames = {"normal", "lowest_move", "lowest_game_time",
                                                       "game_win_percentage"};
// Indexed by period minus 1. The order must agree with the cases of the switch in leaderboard,
// which add the date each period needs.
constexpr std::array<std::string_view, 4> kPeriodNames = {"lifetime", "year", "month", "week"};

// A body, written member by member. Text that is not well-formed UTF-8 (a damaged stored name)
// has its bad bytes replaced by U+FFFD, so the body is always valid JSON.
class Body {
 public:
  // The constructor opens the object and done() closes it, so done() comes last and once; a body
  // read without it would lack its closing brace.
  Body() { w_.StartObject(); }
  Body& text(std::string_view key, std::string_view value) {
    w_.Key(key);
    w_.String(value);
    return *this;
  }
  Body& number(std::string_view key, std::int64_t value) {
    w_.Key(key);
    w_.Int64(value);
    return *this;
  }
  // A number the server has always received inside quotes.
  Body& quoted(std::string_view key, std::int64_t value) { return text(key, std::to_string(value)); }
  Body& flag(std::string_view key, bool on) { return text(key, on ? "1" : "0"); }
  std::string done() {
    w_.EndObject();
    return std::string(out_.GetString(), out_.GetSize());
  }

 private:
  // Declared before the writer, which is built on this buffer: members are initialised in
  // declaration order.
  rapidjson::StringBuffer out_;
  engine::JsonWriter w_{out_};
};

// Negated in 64 bits: a damaged stored count cannot overflow, the server refuses it instead.
std::int64_t delta(int used) { return -std::int64_t{used}; }

// Body A, and B with the name in front.
std::string countersBody(const std::string_view* name, const UnsyncedCounters& c, std::string_view vNo) {
  Body b;
  // A null name leaves the member out altogether, while a pointer to an empty name still writes
  // "name" as an empty string.
  if (name) b.text("name", *name);
  b.text("platform", kPlatform)
      .number("points", c.offlinePoints)
      .number("wild_card", delta(c.usedWildCard))
      .text("v_no", vNo)
      .number("is_game_win", c.totalWin)
      .number("total_game_played", c.totalPlayed);
  return b.done();
}

// The id is encoded so that a slash or question mark in it cannot split the path or start a query.
std::string updatePath(std::string_view id) { return "/user/update/" + percentEncode(id); }

ServerCall update(ServerRequest id, std::string_view who, std::string body) {
  return {id, Method::Post, updatePath(who), std::move(body)};
}

}  // namespace

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Plain char may be signed, and a byte above 127 would then give a negative index into kHex.
    // As unsigned, byte 0xC3 gives 12 and 3, written as %C3; a space becomes %20.
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string_view leaderboardKindName(int kind) {
  // Kinds count from 1: kind 2 reads entry 1, "lowest_move", while 0 or 5 falls back to "normal".
  return kind >= 1 && kind <= 4 ? kKindNames[size_t(kind - 1)] : kKindNames[0];
}

std::string_view leaderboardPeriodName(int period) {
  return period >= 1 && period <= 4 ? kPeriodNames[size_t(period - 1)] : kPeriodNames[0];
}

namespace request {

ServerCall beforeLoginUpload(std::string_view uniqueId, const UnsyncedCounters& counters, std::string_view vNo) {
  return update(ServerRequest::BeforeLoginUpload, uniqueId, countersBody(nullptr, counters, vNo));
}

ServerCall loginFetch(std::string_view uniqueId, const UnsyncedCounters& counters, std::string_view vNo) {
  return update(ServerRequest::LoginFetch, uniqueId, countersBody(nullptr, counters, vNo));
}

ServerCall logoutUpload(std::string_view userId, std::string_view name, const UnsyncedCounters& counters,
                        std::string_view vNo) {
  return update(ServerRequest::LogoutUpload, userId, countersBody(&name, counters, vNo));
}

ServerCall logoutFetch(std::string_view uniqueId, std::string_view name, const UnsyncedCounters& counters,
                       std::string_view vNo) {
  return update(ServerRequest::LogoutFetch, uniqueId, countersBody(&name, counters, vNo));
}

ServerCall mainMenuSync(std::string_view uniqueId, std::string_view name, const UnsyncedCounters& c,
                        std::string_view vNo, const ProfileSettings& s) {
  // The three designs go as JSON numbers, but the switches go through flag as the strings "1" and
  // "0".
  Body b;
  b.text("name", name)
      .text("platform", kPlatform)
      .number("points", c.offlinePoints)
      .number("wild_card", delta(c.usedWildCard))
      .text("v_no", vNo)
      .number("is_game_win", c.totalWin)
      .number("total_game_played", c.totalPlayed)
      .number("setting_theme", s.theme)
      .number("setting_cardback", s.cardBack)
      .number("setting_cardface", s.cardFace)
      .flag("setting_3cards", s.threeCards)
      .flag("setting_wildcards", s.wildCards)
      .flag("setting_wildcardsathome", s.wildCardsAtHome)
      .flag("setting_2wildcards", s.twoWildCards)
      .flag("setting_autohint", s.autoHint)
      .flag("setting_sound", s.sound);
  return update(ServerRequest::MainMenuSync, uniqueId, b.done());
}

// Sends a single member whose key the caller chooses, with its value as text: "setting_theme" with
// 3 becomes {"setting_theme":"3"}. The main menu's body sends the same setting as a bare number.
ServerCall settingChange(std::string_view uniqueId, std::string_view settingName, int value) {
  Body b;
  b.quoted(settingName, value);
  return update(ServerRequest::SettingChange, uniqueId, b.done());
}

ServerCall scoreReport(std::string_view uniqueId, const ScoreReport& r, std::string_view vNo) {
  Body b;
  // The moves and seconds of the report go out under the "lowest_" keys as they are; no comparison
  // with an earlier best happens here. Two used wild cards are sent as -2.
  b.number("points", r.points)
      .number("lowest_move", r.moves)
      .number("is_game_win", r.totalWin)
      .number("lowest_game_time", r.seconds)
      .number("wild_card", delta(r.usedWildCard))
      .text("v_no", vNo);
  return update(ServerRequest::ScoreReport, uniqueId, b.done());
}

ServerCall wildCardReward(std::string_view uniqueId, int wildCards, std::string_view vNo) {
  Body b;
  // A gain keeps its sign, so five earned cards go as 5, whereas used cards pass through delta and
  // go out negative.
  b.number("wild_card", wildCards).text("v_no", vNo);
  return update(ServerRequest::WildCardReward, uniqueId, b.done());
}

ServerCall gameStarted(std::string_view uniqueId, int totalPlayed, std::string_view vNo) {
  Body b;
  b.number("total_game_played", totalPlayed).text("v_no", vNo);
  return update(ServerRequest::GameStarted, uniqueId, b.done());
}

ServerCall nicknameSave(std::string_view uniqueId, std::string_view nickname, std::string_view vNo) {
  Body b;
  // The points member is a fixed 0, so saving a nickname reports no points, and the stored
  // counters play no part in it.
  b.text("name", nickname).text("platform", kPlatform).number("points", 0).text("v_no", vNo);
  return update(ServerRequest::NicknameSave, uniqueId, b.done());
}

ServerCall leaderboard(std::string_view uniqueId, std::string_view vNo, const LeaderboardQuery& q) {
  std::string t = "/user/leaderboard/" + percentEncode(uniqueId) + "?v_no=" + percentEncode(vNo) +
                  "&type=" + percentEncode(leaderboardKindName(q.kind)) +
                  "&sub_type=" + percentEncode(leaderboardPeriodName(q.period));
  // The date parameters follow the period: 4 adds week and year, 3 adds year and month, 2 the year
  // alone. Period 3 with year 2024 and month 5 gives "&year=2024&month=5". Period 1 adds none, nor
  // does one out of range, which matches its fallback name "lifetime".
  switch (q.period) {
    case 4: t += "&week=" + std::to_string(q.week) + "&year=" + std::to_string(q.year); break;
    case 3: t += "&year=" + std::to_string(q.year) + "&month=" + std::to_string(q.month); break;
    case 2: t += "&year=" + std::to_string(q.year); break;
    default: break;
  }
  t += "&page=1&records=10";
  return {ServerRequest::Leaderboard, Method::Get, std::move(t), {}};
}

ServerCall notifications(std::string_view uniqueId, bool all) {
  return {ServerRequest::Notifications, Method::Get,
          "/user/get_notifications/" + percentEncode(uniqueId) + "?is_old=" + (all ? "true" : "false"), {}};
}

ServerCall appVersion(std::string_view platform) {
  // Unlike the other posts this one has an empty body; the platform travels in the path.
  return {ServerRequest::AppVersion, Method::Post, "/user/get_AppVersion/" + percentEncode(platform), {}};
}

// The target stays empty because frameRequest takes the probe's whole address from the settings.
ServerCall connectivityProbe() { return {ServerRequest::ConnectivityProbe, Method::Get, {}, {}}; }

}  // namespace request

engine::HttpRequest frameRequest(const ServerCall& call, const BuildSettings& settings) {
  engine::HttpRequest r;
  r.method = call.method;
  r.body = call.body;
  // The probe leaves before the headers are set, so the access key goes out only with calls to the
  // game server. It also gets its own timeouts, while game calls keep the defaults of HttpRequest.
  if (!call.toGameServer()) {
    r.url = settings.probeUrl;
    r.connectTimeout = kProbeConnectTimeout;
    r.totalTimeout = kProbeTotalTimeout;
    return r;
  }
  // The targets built above begin with a slash, so a serverUrl ending in one would double it.
  r.url = settings.serverUrl + call.target;
  r.headers = {"X-AUTH-KEY:" + settings.accessKey, "Content-Type:application/json"};
  return r;
}

// Any positive status counts, a 404 or 500 included: the question is whether something answered,
// not what it said.
bool probeReached(const engine::HttpResponse& response) { return response.statusCode > 0; }

}  // namespace online
