#pragma once
// Reads the body of an update request: one JSON object of plain members. Everything is checked
// here, before any of it can reach the database: types, ranges, text encoding and length. The
// first problem found refuses the whole body, so a bad request changes nothing.
//
//   member                       accepted
//   name                         text, valid UTF-8, 0 to 64 characters, no U+0000
//   platform, v_no               text, printable ASCII, at most 32 characters
//   points, is_game_win,
//   total_game_played,
//   lowest_move,
//   lowest_game_time             whole number 0 to 2147483647
//   wild_card                    whole number -2147483647 to 2147483647
//   setting_3cards ... (flags)   true/false, 1/0, "1"/"0", "true"/"false"
//   setting_theme, _cardback,
//   _cardface                    whole number 0 to 999, or the same as a decimal text
//   country_code                 two ASCII letters (ISO 3166-1), kept in upper case
//
// Members not listed are ignored (a newer game may send more); a member given twice is refused.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qserver {

struct GameSetting {
  std::string_view name;  // the member, and the column that stores it
  bool flag;              // on/off; otherwise a small number (theme, card back, card face)
};

// In the order the game numbers them.
inline constexpr std::array<GameSetting, 10> kGameSettings = {{
    {"setting_3cards", true},
    {"setting_wildcards", true},
    {"setting_2wildcards", true},
    {"setting_wildcardsathome", true},
    {"setting_multiusewildcards", true},
    {"setting_sound", true},
    {"setting_autohint", true},
    {"setting_cardface", false},
    {"setting_cardback", false},
    {"setting_theme", false},
}};

struct UpdateBody {
  std::optional<std::string> name;
  std::optional<std::string> platform;
  std::optional<std::string> version;  // "v_no"
  std::optional<std::string> countryCode;
  std::optional<std::int64_t> points;
  std::optional<std::int64_t> wildCard;
  std::optional<std::int64_t> wins;    // "is_game_win": wins since the last acknowledged upload
  std::optional<std::int64_t> played;  // "total_game_played": games started since then
  std::optional<std::int64_t> lowestMove;
  std::optional<std::int64_t> lowestGameTime;
  std::array<std::optional<int>, kGameSettings.size()> settings;  // flags as 0 or 1
};

struct BodyRead {
  UpdateBody body;
  std::string error;  // empty when the body was accepted
  bool ok() const { return error.empty(); }
};

BodyRead readUpdateBody(std::string_view text);

}  // namespace qserver
