// The one JSON writer: whatever bytes a string or a key holds, the text written is valid JSON
// in valid UTF-8, and a bad byte shows as U+FFFD.

#include "engine/services/json_writer.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace engine {
namespace {

TEST(JsonWriter, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"plain", "totalWildCard", "totalWildCard"},
      {"well-formed", "Zo\xC3\xAB \xE2\x9C\x93 \xF0\x9F\x82\xA1", "Zo\xC3\xAB \xE2\x9C\x93 \xF0\x9F\x82\xA1"},
      {"byte 0xFF", "a\xFF" "b", "a" + r + "b"},
      {"cut sequence", "x\xE2\x82", "x" + r + r},
      {"overlong slash", "\xC0\xAF", r + r},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"lone continuation", "\x80z", r + "z"},
      {"NUL inside", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    w.StartObject();
    w.Key(c.in);
    w.String(c.in);
    w.EndObject();
    const std::string json = buf.GetString();
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(json.c_str(), json.size());
    ASSERT_FALSE(doc.HasParseError()) << c.what << ": " << json;
    ASSERT_TRUE(doc.IsObject() && doc.MemberCount() == 1) << c.what;
    const auto& m = *doc.MemberBegin();
    EXPECT_EQ(std::string(m.name.GetString(), m.name.GetStringLength()), c.out) << c.what;
    EXPECT_EQ(std::string(m.value.GetString(), m.value.GetStringLength()), c.out) << c.what;
  }
}

}  // namespace
}  // namespace engine
