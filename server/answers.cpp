/*
 * Turns player records, boards, notifications and a version into JSON text. Each public function
 * makes a fresh Json, writes through its writer with small helpers for members, and copies the
 * finished text out with done(). Board rows and update answers share figures(), so their common
 * numbers are formed alike.
 */
#include "server/answers.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace qserver {

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void text(JsonWriter& w, std::string_view key, std::string_view value) {
  // The length is passed along because a string_view need not end in a null.
  w.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
  w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

void number(JsonWriter& w, std::string_view key, std::int64_t value) {
  w.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
  w.Int64(value);
}

void real(JsonWriter& w, std::string_view key, double value) {
  w.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
  w.Double(value);
}

// The figures a leaderboard row and an update answer share.
void figures(JsonWriter& w, const Stats& s) {
  number(w, "points", s.points);
  number(w, "total_game_win", s.wins);
  number(w, "total_game_played", s.played);
  // A player without a record still gets the member, with kNoRecord as its value, so it is never
  // missing from the answer.
  number(w, "lowest_move", s.lowestMove.value_or(kNoRecord));
  number(w, "lowest_game_time", s.lowestGameTime.value_or(kNoRecord));
  real(w, "game_win_percentage", winPercentage(s.wins, s.played));
}

void row(JsonWriter& w, const BoardRow& r) {
  w.StartObject();
  text(w, "unique_id", r.uniqueId);
  // A board row shows an empty name as Guest, whereas updateAnswer leaves the name member out when
  // there is none.
  text(w, "name", r.name.empty() ? "Guest" : r.name);
  figures(w, r.stats);
  text(w, "country_code", r.countryCode);
  number(w, "current_level_number", r.level);
  number(w, "rankNum", r.rank);
  w.EndObject();
}

// Win percentages go out with two decimals: 33.33, not 33.333333333333336.
struct Json {
  // Must be declared before w, which is built on it; members are initialised in the order of
  // declaration.
  rapidjson::StringBuffer buf;
  JsonWriter w{buf};
  // The writer cuts digits off rather than rounding: 66.6667 goes out as 66.66. Integers are not
  // affected.
  Json() { w.SetMaxDecimalPlaces(2); }
};

// Copies the text, since the buffer goes away with the caller's Json.
std::string done(rapidjson::StringBuffer& buf) { return std::string(buf.GetString(), buf.GetSize()); }

}  // namespace

std::string errorAnswer(std::string_view message) {
  Json json;
  auto& w = json.w;
  auto& buf = json.buf;
  w.StartObject();
  text(w, "error", message);
  w.EndObject();
  return done(buf);
}

std::string updateAnswer(const PlayerRecord& r, std::int64_t rank) {
  Json json;
  auto& w = json.w;
  auto& buf = json.buf;
  w.StartObject();
  w.Key("data");
  w.StartObject();
  text(w, "unique_id", r.uniqueId);
  if (r.name) text(w, "name", *r.name);
  figures(w, r.life);
  number(w, "wild_card", r.wildCard);
  text(w, "status", r.status);
  number(w, "current_level_number", r.level);
  text(w, "country_code", r.countryCode);
  number(w, "rankNum", rank);
  for (size_t i = 0; i < kGameSettings.size(); ++i) {
    // A setting without a value is left out altogether, which keeps it apart from one stored as 0.
    // Index i pairs kGameSettings with r.settings, so the two must keep the same order.
    if (!r.settings[i]) continue;
    const std::string_view name = kGameSettings[i].name;
    if (kGameSettings[i].flag) {
      w.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
      // A flag stored as a number goes out as a JSON boolean: 0 is false, anything else true.
      w.Bool(*r.settings[i] != 0);
    } else {
      number(w, name, *r.settings[i]);
    }
  }
  w.Key("wild_card_bonus");
  w.StartArray();
  for (const Bonus& b : r.bonuses) {
    w.StartObject();
    text(w, "type", b.type);
    number(w, "wild_card", b.wildCards);
    // The bonus itself names the member that carries its count; with an empty name the count is
    // not sent.
    if (!b.countMember.empty()) number(w, b.countMember, b.count);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  w.EndObject();
  return done(buf);
}

std::string boardAnswer(const Board& b) {
  Json json;
  auto& w = json.w;
  auto& buf = json.buf;
  w.StartObject();
  w.Key("data");
  w.StartObject();
  w.Key("leaderBoardData");
  w.StartArray();
  for (const BoardRow& r : b.rows) row(w, r);
  w.EndArray();
  w.Key("user_info");
  // The player's own row is written even when it is also among the rows above.
  row(w, b.own);
  w.EndObject();
  w.EndObject();
  return done(buf);
}

std::string notificationsAnswer(const std::vector<Notification>& list) {
  Json json;
  auto& w = json.w;
  auto& buf = json.buf;
  w.StartObject();
  w.Key("data");
  w.StartArray();
  for (const Notification& n : list) {
    w.StartObject();
    // The id is sent as a string, so 7 becomes "7".
    text(w, "notification_id", std::to_string(n.id));
    text(w, "notification_title", n.title);
    text(w, "notification_message", n.message);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  return done(buf);
}

std::string versionAnswer(std::string_view version) {
  Json json;
  auto& w = json.w;
  auto& buf = json.buf;
  w.StartObject();
  w.Key("data");
  w.StartObject();
  text(w, "version", version);
  w.EndObject();
  w.EndObject();
  return done(buf);
}

}  // namespace qserver
