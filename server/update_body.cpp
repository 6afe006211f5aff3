/*
 * Turns a request body into an UpdateBody, or into one error message, without building a JSON
 * tree. readUpdateBody drives the parser, which calls Handler for each token: Key picks the field,
 * and the value event that follows checks the value and stores it. The first failed check keeps
 * its message and returns false, which ends the parse. A depth counter lets the value of an
 * unknown member pass unread, however deep it nests. The filled body is moved out only after the
 * whole text was accepted.
 */
#include "server/update_body.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <bitset>
#include <limits>

namespace qserver {

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr size_t kMaxNameChars = 64;
constexpr size_t kMaxTagChars = 32;

enum class Field {
  Name, Platform, Version, Country, Points, WildCard, Wins, Played, LowestMove, LowestGameTime,
  Setting0,  // Setting0 + i is kGameSettings[i]
  // With ten fields before Setting0 and ten settings this is 20, so Unknown also counts the real
  // fields and sizes seen_.
  Unknown = Setting0 + static_cast<int>(kGameSettings.size()),
};

struct Member {
  std::string_view key;
  Field field;
};

constexpr Member kMembers[] = {
    {"name", Field::Name},
    {"platform", Field::Platform},
    {"v_no", Field::Version},
    {"country_code", Field::Country},
    {"points", Field::Points},
    {"wild_card", Field::WildCard},
    {"is_game_win", Field::Wins},
    {"total_game_played", Field::Played},
    {"lowest_move", Field::LowestMove},
    {"lowest_game_time", Field::LowestGameTime},
};

// Matches exactly, case included. A setting maps by its index: "setting_sound" is entry 5 of
// kGameSettings, which gives Setting0 + 5.
Field fieldOf(std::string_view key) {
  for (const Member& m : kMembers)
    if (m.key == key) return m.field;
  for (size_t i = 0; i < kGameSettings.size(); ++i)
    if (kGameSettings[i].name == key) return static_cast<Field>(static_cast<int>(Field::Setting0) + static_cast<int>(i));
  return Field::Unknown;
}

// Well-formed UTF-8: the parser checks the body's own bytes, but an escaped lone surrogate
// ("\udca1") decodes to bytes that are not.
bool isUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    // Length 0 marks a byte that cannot begin a character: a stray continuation byte, C0 and C1,
    // or F5 and above.
    size_t len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((b(i + k) & 0xC0) != 0x80) return false;
    // These leads narrow the range of their second byte. U+DCA1 would be ED B2 A1, and B2 is above
    // 9F, so it is refused.
    if ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) > 0x9F) || (c == 0xF0 && b(i + 1) < 0x90) ||
        (c == 0xF4 && b(i + 1) > 0x8F))
      return false;  // overlong, a surrogate, or beyond U+10FFFF
    i += len;
  }
  return true;
}

// Counts the bytes that are not continuation bytes, so the result is right only for text that
// isUtf8 has passed. C3 A9 counts as one character.
size_t utf8Chars(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// SAX handler: sees the body as a stream of events and stops at the first problem, so nothing
// deep or large is ever built.
class Handler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
 public:
  UpdateBody body;
  std::string error;

  bool StartObject() {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return nested();
  }
  // The depth goes down before the comparison. In {"x":{"y":1}} the skip begins at depth 1, the
  // inner object raises the depth to 2, and its end brings it back to 1, which ends the skip.
  bool EndObject(rapidjson::SizeType) {
    --depth_;
    if (depth_ == skipFrom_) skipFrom_ = 0;
    return true;
  }
  bool StartArray() {
    if (depth_ == 0) return fail("the body must be a JSON object");
    return nested();
  }
  bool EndArray(rapidjson::SizeType) { return EndObject(0); }

  // Keys inside a skipped value are not looked up, so {"x":{"points":1},"points":2} is accepted
  // with 2 points. Only known fields are tracked in seen_; an unknown member may repeat.
  bool Key(const char* s, rapidjson::SizeType len, bool) {
    if (skipping()) return true;
    key_.assign(s, len);
    field_ = fieldOf(key_);
    if (field_ != Field::Unknown) {
      const auto bit = static_cast<size_t>(field_);
      if (seen_.test(bit)) return fail("'" + key_ + "' is given twice");
      seen_.set(bit);
    }
    return true;
  }

  // A null for a known member is a wrong type, not a way to leave it out or clear it.
  bool Null() { return accept() && (ignored() || wrongType()); }
  bool Bool(bool b) {
    if (!accept()) return false;
    if (ignored()) return true;
    if (const GameSetting* g = setting(); g && g->flag) return set(b ? 1 : 0);
    return wrongType();
  }
  bool Int(int i) { return integer(i); }
  bool Uint(unsigned u) { return integer(u); }
  bool Int64(std::int64_t i) { return integer(i); }
  bool Uint64(std::uint64_t u) {
    // Clamping keeps a huge number positive and above the accepted ranges. A cast alone would turn
    // 18446744073709551615 into -1, which wild_card would accept.
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    return integer(u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(u));
  }
  // The parser reports a number with a fraction or an exponent here, so 5.0 and 1e3 are refused
  // for a known member even though they are whole.
  bool Double(double) { return accept() && (ignored() || wrongType()); }

  bool String(const char* s, rapidjson::SizeType len, bool) {
    if (!accept()) return false;
    if (ignored()) return true;
    const std::string_view v(s, len);
    switch (field_) {
      case Field::Name:
        if (v.find('\0') != std::string_view::npos) return fail("'name' must not hold U+0000");
        // Must come before the count below, which trusts the bytes to be well formed.
        if (!isUtf8(v)) return fail("'name' is not valid UTF-8");
        if (utf8Chars(v) > kMaxNameChars) return fail("'name' is longer than 64 characters");
        body.name = std::string(v);
        return true;
      case Field::Country: {
        const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
        if (v.size() != 2 || !letter(v[0]) || !letter(v[1])) return fail("'country_code' must be two letters");
        std::string code(v);
        // Only ASCII letters get this far, so plain arithmetic will do and no locale plays a part:
        // "nl" becomes "NL".
        for (char& c : code) c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
        body.countryCode = std::move(code);
        return true;
      }
      case Field::Platform:
      case Field::Version:
        for (char c : v)
          if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            return fail("'" + key_ + "' must be printable ASCII");
        // All bytes are ASCII by now, so the size in bytes is the number of characters.
        if (v.size() > kMaxTagChars) return fail("'" + key_ + "' is longer than 32 characters");
        (field_ == Field::Platform ? body.platform : body.version) = std::string(v);
        return true;
      default:
        break;
    }
    if (const GameSetting* g = setting()) {
      // The game sends settings as quoted decimals.
      if (g->flag) {
        if (v == "1" || v == "true") return set(1);
        if (v == "0" || v == "false") return set(0);
        return fail("'" + key_ + "' must be 1 or 0");
      }
      // At most three digits reach std::stoi, so it can neither throw nor overflow. Leading zeros
      // are fine: "007" is stored as 7.
      if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != std::string_view::npos)
        return fail("'" + key_ + "' must be a whole number from 0 to 999");
      return set(std::stoi(std::string(v)));
    }
    return wrongType();
  }

 private:
  bool skipping() const { return skipFrom_ != 0; }

  // A scalar is only welcome as a member's value, not as the whole document.
  bool accept() { return depth_ > 0 || fail("the body must be a JSON object"); }
  // The value of a member we do not read.
  bool ignored() const { return skipping() || field_ == Field::Unknown; }

  // Reached only for an object or array inside the document. A skip begins at depth 1, since
  // anything deeper is already within a skipped value; that is why 0 is free to mean "not
  // skipping".
  bool nested() {
    if (skipping()) {
      ++depth_;
      return true;
    }
    if (field_ != Field::Unknown) return wrongType();
    // A member we do not know may hold anything; skip it whole.
    skipFrom_ = depth_;
    ++depth_;
    return true;
  }

  // Null for every field that is not a setting. Unknown falls just past the end of kGameSettings
  // and so gives null too.
  const GameSetting* setting() const {
    const int i = static_cast<int>(field_) - static_cast<int>(Field::Setting0);
    if (i < 0 || i >= static_cast<int>(kGameSettings.size())) return nullptr;
    return &kGameSettings[static_cast<size_t>(i)];
  }

  // Only for a field for which setting() is not null; any other would index outside the array.
  bool set(int v) {
    body.settings[static_cast<size_t>(static_cast<int>(field_) - static_cast<int>(Field::Setting0))] = v;
    return true;
  }

  // All whole-number events end here as 64-bit values, so the range is checked before anything is
  // narrowed to int.
  bool integer(std::int64_t v) {
    if (!accept()) return false;
    if (ignored()) return true;
    auto inRange = [&](std::int64_t lo, std::optional<std::int64_t>& out) {
      if (v < lo || v > kInt32Max)
        return fail("'" + key_ + "' must be a whole number from " + std::to_string(lo) + " to 2147483647");
      out = v;
      return true;
    };
    switch (field_) {
      case Field::Points: return inRange(0, body.points);
      // The range is symmetric: -2147483647 is accepted and -2147483648 is refused.
      case Field::WildCard: return inRange(-kInt32Max, body.wildCard);
      case Field::Wins: return inRange(0, body.wins);
      case Field::Played: return inRange(0, body.played);
      case Field::LowestMove: return inRange(0, body.lowestMove);
      case Field::LowestGameTime: return inRange(0, body.lowestGameTime);
      default: break;
    }
    if (const GameSetting* g = setting()) {
      if (g->flag) {
        if (v == 0 || v == 1) return set(static_cast<int>(v));
        return fail("'" + key_ + "' must be 1 or 0");
      }
      if (v < 0 || v > 999) return fail("'" + key_ + "' must be a whole number from 0 to 999");
      return set(static_cast<int>(v));
    }
    return wrongType();
  }

  bool wrongType() {
    if (skipping()) return true;
    const char* want = "a whole number";
    if (field_ == Field::Name || field_ == Field::Platform || field_ == Field::Version) want = "a string";
    if (const GameSetting* g = setting()) want = g->flag ? "1 or 0" : "a whole number from 0 to 999";
    return fail("'" + key_ + "' must be " + want);
  }

  // Returns false so that callers can pass it straight on to the parser, which stops on it. The
  // first message is kept.
  bool fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }

  int depth_ = 0;
  int skipFrom_ = 0;  // depth of the unknown member being skipped, 0 when none
  std::string key_;
  Field field_ = Field::Unknown;
  std::bitset<static_cast<size_t>(Field::Unknown)> seen_;
};

}  // namespace

BodyRead readUpdateBody(std::string_view text) {
  BodyRead out;
  // JSON has no raw U+0000; the reader would take one for the end of the text.
  if (text.find('\0') != std::string_view::npos) {
    out.error = "the body is not valid JSON: it holds a zero byte";
    return out;
  }
  Handler handler;
  // Reads by length, so the text needs no terminating zero. At its end the stream yields '\0',
  // which is why a zero byte inside the text is refused above.
  rapidjson::MemoryStream raw(text.data(), text.size());
  rapidjson::Reader reader;
  // Iterative: a deeply nested body costs heap, never stack.
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
  const rapidjson::ParseResult r = reader.Parse<kFlags>(raw, handler);
  // Checked before the parser's own result: a handler that returns false also makes the parse end
  // in an error, whose general text would hide the precise message.
  if (!handler.error.empty()) {
    out.error = handler.error;
  } else if (r.IsError()) {
    out.error = std::string("the body is not valid JSON: ") + rapidjson::GetParseError_En(r.Code()) + " (at byte " +
                std::to_string(r.Offset()) + ")";
  } else {
    out.body = std::move(handler.body);
  }
  return out;
}

}  // namespace qserver
