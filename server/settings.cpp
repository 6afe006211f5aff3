/*
 * Reads, checks and prints the settings by name, driven by one table. A row of kEntries ties a
 * name to the ServerSettings member that holds its count; the text settings have no such pointer
 * and are told apart by name. applySetting() finds the row, parses the text and stores the value
 * once it has passed its checks, and settingText() goes the other way. settingsFrom() sends stored
 * pairs through applySetting() on top of the defaults, so they meet the same checks as a newly
 * entered value.
 */
#include "server/settings.h"

#include <charconv>

namespace qserver {

namespace {

using Count = std::int64_t ServerSettings::*;

struct Entry {
  SettingInfo info;
  Count count;  // null for the two text settings
};

constexpr std::int64_t kMaxCount = 1'000'000'000;
constexpr size_t kMaxLevels = 10;  // the game draws medals 1 to 10

// A new count needs only its member and a row here. A new text setting also needs a branch in
// settingText() and applySetting(), because both treat a null-pointer row other than app_version
// as the levels.
const Entry kEntries[] = {
    {{"app_version", "the version the game must have; any other shows the update-required popup"}, nullptr},
    {{"new_player_wild_cards", "wild cards a player starts with"}, &ServerSettings::newPlayerWildCards},
    {{"day_bonus_points", "points within one day that earn the day bonus (0: no day bonus)"},
     &ServerSettings::dayBonusPoints},
    {{"day_bonus_wild_cards", "wild cards of the day bonus"}, &ServerSettings::dayBonusWildCards},
    {{"week_bonus_points", "points within one week that earn the week bonus (0: no week bonus)"},
     &ServerSettings::weekBonusPoints},
    {{"week_bonus_wild_cards", "wild cards of the week bonus"}, &ServerSettings::weekBonusWildCards},
    {{"levels", "NAME:POINTS,... the levels by lifetime points, the first at 0, at most 10"}, nullptr},
    {{"level_bonus_wild_cards", "wild cards for each level reached"}, &ServerSettings::levelBonusWildCards},
    {{"update_bonus_wild_cards", "wild cards for the first sync with a new app version"},
     &ServerSettings::updateBonusWildCards},
    {{"place_top_count", "places of a leaderboard that earn the place bonus when its week, month or year ends"},
     &ServerSettings::placeTopCount},
    {{"place_week_wild_cards", "wild cards of a weekly place bonus"}, &ServerSettings::placeWeekWildCards},
    {{"place_month_wild_cards", "wild cards of a monthly place bonus"}, &ServerSettings::placeMonthWildCards},
    {{"place_year_wild_cards", "wild cards of a yearly place bonus"}, &ServerSettings::placeYearWildCards},
    {{"place_first_multiplier", "the first place earns this many times the place bonus"},
     &ServerSettings::placeFirstMultiplier},
    {{"win_percentage_min_games", "games played within the period before a player is on the win-percentage board"},
     &ServerSettings::winPercentageMinGames},
};

const Entry* find(std::string_view name) {
  for (const Entry& e : kEntries)
    if (e.info.name == name) return &e;
  return nullptr;
}

bool parseCount(std::string_view text, std::int64_t& out) {
  // Ten digits are enough for kMaxCount and cannot overflow 64 bits, so the result of from_chars
  // needs no check. 9999999999 passes here and is refused by the last line, with out already
  // written; callers therefore parse into a local value.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out <= kMaxCount;
}

// Writes the form parseLevels() reads, such as "Beginner:0,Copper:20000". A parsed name holds
// neither ',' nor ':', so the text reads back as the same levels.
std::string levelsText(const std::vector<Level>& levels) {
  std::string out;
  for (const Level& l : levels) {
    if (!out.empty()) out += ',';
    out += l.name + ':' + std::to_string(l.points);
  }
  return out;
}

// Returns the reason for a refusal, or empty text on success. The levels are gathered in a local
// list and moved to out at the very end, so a refused text leaves out as it was.
std::string parseLevels(std::string_view text, std::vector<Level>& out) {
  std::vector<Level> levels;
  size_t start = 0;
  // The <= gives an empty text or a trailing comma one more, empty item, which is then refused for
  // having no colon. After a real last item start is size + 1 and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = text.substr(start, end - start);
    // Splitting at the last colon turns "A:B:5" into the name "A:B", which the name check below
    // refuses.
    const size_t colon = item.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return "each level is NAME:POINTS";
    Level l{std::string(item.substr(0, colon)), 0};
    // The cast keeps the bytes of non-ASCII UTF-8 letters, negative where char is signed, from
    // counting as control characters.
    for (char c : l.name)
      if (static_cast<unsigned char>(c) < 0x20 || c == ':') return "a level name holds a control character or ':'";
    if (!parseCount(item.substr(colon + 1), l.points)) return "level points are a whole number up to 1000000000";
    // levelOf() depends on this strict order: "A:0,B:100,C:100" is refused at C.
    if (levels.empty() ? l.points != 0 : l.points <= levels.back().points)
      return "the first level starts at 0 and each next one at more points";
    levels.push_back(std::move(l));
    start = end + 1;
  }
  if (levels.size() > kMaxLevels) return "at most 10 levels";
  out = std::move(levels);
  return {};
}

}  // namespace

std::span<const SettingInfo> settingList() {
  // Built once on the first call and kept until the program ends, so the returned span stays
  // valid.
  static const std::vector<SettingInfo> list = [] {
    std::vector<SettingInfo> v;
    for (const Entry& e : kEntries) v.push_back(e.info);
    return v;
  }();
  return list;
}

bool validVersion(std::string_view v) {
  if (v.empty() || v.size() > 32) return false;
  for (char c : v)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  return true;
}

std::string settingText(const ServerSettings& s, std::string_view name) {
  const Entry* e = find(name);
  if (!e) return {};
  if (e->count) return std::to_string(s.*(e->count));
  if (name == "app_version") return s.appVersion;
  return levelsText(s.levels);
}

std::string applySetting(ServerSettings& s, std::string_view name, std::string_view value) {
  const Entry* e = find(name);
  if (!e) return "no setting is named '" + std::string(name) + "'";
  if (e->count) {
    std::int64_t n = 0;
    if (!parseCount(value, n)) return std::string(name) + " is a whole number from 0 to 1000000000";
    s.*(e->count) = n;
    return {};
  }
  if (name == "app_version") {
    if (!validVersion(value)) return "a version is 1 to 32 printable characters without blanks";
    s.appVersion = std::string(value);
    return {};
  }
  // Only the levels row gets here, as the counts and app_version have returned above.
  std::string why = parseLevels(value, s.levels);
  return why.empty() ? why : "levels: " + why;
}

ServerSettings settingsFrom(const std::vector<std::pair<std::string, std::string>>& stored,
                            std::vector<std::string>* problems) {
  ServerSettings s;
  // A refused value or unknown name does not stop the rest. When a name comes twice, the later
  // valid value stands.
  for (const auto& [name, value] : stored) {
    std::string why = applySetting(s, name, value);
    if (!why.empty() && problems) problems->push_back("stored setting " + name + " skipped: " + why);
  }
  return s;
}

}  // namespace qserver
