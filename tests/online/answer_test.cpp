// The answer reader: the envelope ("data", "error"), bodies that are not one JSON object, and
// members read with their type checked, a member of the wrong type skipped like a missing one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "online/server_answer.h"

namespace {

using online::JsonObject;
using online::ServerAnswer;

// Each row is one raw body with the four things read from it. A refusal and a payload are judged
// separately, so one body can carry both, and "{}" is well formed with neither.
TEST(ServerAnswer, ReadsTheEnvelope) {
  struct Case {
    const char* what;
    // Held as a std::string because the NUL row needs its length: 11 characters of complete JSON,
    // the NUL and a brace make 13. A plain C string would end at the NUL and read as a well-formed
    // answer.
    std::string body;
    // In the rows where wellFormed is false the other two are false as well: a body that can't be
    // read is neither a refusal nor a payload.
    bool wellFormed, refused, data;
    // Empty both without an error and with one that carries no text, so isRefused() has to tell
    // these apart: {"error":{"code":3}} is refused with an empty message.
    const char* message;
  } cases[] = {
      {"payload", R"({"data":{"points":5}})", true, false, true, ""},
      {"refusal", R"({"error":"the access key is wrong"})", true, true, false, "the access key is wrong"},
      {"refusal beside a payload", R"({"data":{"points":5},"error":"late"})", true, true, true, "late"},
      {"a refusal without text", R"({"error":{"code":3}})", true, true, false, ""},
      {"a null error is none", R"({"error":null,"data":{}})", true, false, true, ""},
      {"no payload", R"({})", true, false, false, ""},
      {"payload of another type", R"({"data":"points"})", true, false, false, ""},
      {"whitespace around", " \n{\"data\":{}}\r\n ", true, false, true, ""},
      {"empty body", "", false, false, false, ""},
      {"an error page", "<html><body>502 Bad Gateway</body></html>", false, false, false, ""},
      {"cut off", R"({"data":{"points":5})", false, false, false, ""},
      {"two documents", R"({"data":{}}{"error":"x"})", false, false, false, ""},
      {"trailing garbage", R"({"data":{}} x)", false, false, false, ""},
      {"an array", R"([{"data":{}}])", false, false, false, ""},
      {"a string", R"("error")", false, false, false, ""},
      {"not UTF-8", "{\"data\":{\"name\":\"\xFF\xFE\"}}", false, false, false, ""},
      {"a NUL byte in the text", std::string("{\"data\":{}}\0{", 13), false, false, false, ""},
      {"NaN", R"({"data":{"points":NaN}})", false, false, false, ""},
      {"a lone high surrogate", R"({"data":{"name":"a\ud83c"}})", false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ServerAnswer a = ServerAnswer::read(c.body);
    EXPECT_EQ(a.isWellFormed(), c.wellFormed);
    EXPECT_EQ(a.isRefused(), c.refused);
    // data() is called for malformed bodies too and must still return something that can be asked
    // isObject().
    EXPECT_EQ(a.data().isObject(), c.data);
    EXPECT_EQ(a.errorMessage(), c.message);
  }
}

// A reader that recursed once per bracket could exhaust the stack here and take the whole test
// program down, rather than fail one expectation.
TEST(ServerAnswer, SurvivesNestingOfAnyDepth) {
  const size_t depth = 1'000'000;
  // A million arrays opened and none closed: the text ends too early, so it counts as cut off.
  const ServerAnswer open = ServerAnswer::read(std::string(depth, '['));
  EXPECT_FALSE(open.isWellFormed());

  // Here the brackets balance, so the depth alone must not make the answer malformed, and "points"
  // beside the deep member stays readable.
  const std::string deep = R"({"data":{"points":7,"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}}";
  const ServerAnswer a = ServerAnswer::read(deep);
  ASSERT_TRUE(a.isWellFormed());
  EXPECT_EQ(a.data().getInt("points"), 7);
}

// One member read by every accessor: only the accessor of its type gives a value.
TEST(ServerAnswer, AMemberOfTheWrongTypeIsSkippedLikeAMissingOne) {
  struct Case {
    // Spliced into the body as raw JSON, so a text value brings its own quotes: 5 is a number and
    // "5" a string.
    const char* json;  // the value of "m"
    std::optional<int> asInt;
    std::optional<double> asNumber;
    std::optional<std::string> asString;
    // The false row expects an optional that holds false, which is not equal to an empty one, so a
    // flag that is off stays distinct from a flag that is missing.
    std::optional<bool> asBool;
    bool asObject;
  } cases[] = {
      {"5", 5, 5.0, {}, {}, false},
      {"-12", -12, -12.0, {}, {}, false},
      {"2147483647", 2147483647, 2147483647.0, {}, {}, false},
      {"2147483648", {}, 2147483648.0, {}, {}, false},  // too large for an int
      {"-2147483649", {}, -2147483649.0, {}, {}, false},
      {"5.0", {}, 5.0, {}, {}, false},  // a fraction is not a count
      {"33.33", {}, 33.33, {}, {}, false},
      {"\"5\"", {}, {}, "5", {}, false},
      {"\"1\"", {}, {}, "1", {}, false},  // a flag as text is not on
      {"\"true\"", {}, {}, "true", {}, false},
      {"true", {}, {}, {}, true, false},
      {"false", {}, {}, {}, false, false},
      {"1", 1, 1.0, {}, {}, false},  // nor is a flag as a number
      {"null", {}, {}, {}, {}, false},
      {"[]", {}, {}, {}, {}, false},
      {"{}", {}, {}, {}, {}, true},
      {"\"a\\u0000b\"", {}, {}, std::string("a\0b", 3), {}, false},
      {"\"\\ud83c\\udca1\"", {}, {}, "\xF0\x9F\x82\xA1", {}, false},  // a surrogate pair
      {"\"a\\udca1\"", {}, {}, {}, {}, false},  // a lone surrogate is no text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The row "5" becomes {"data":{"m":5}}. The std::string in front is what lets the + operators
    // join the C strings.
    const ServerAnswer a = ServerAnswer::read(std::string(R"({"data":{"m":)") + c.json + "}}");
    // Holds for the lone low surrogate row as well: that body is still well formed and only
    // getString() gives nothing, while the lone high surrogate in the envelope test spoils its
    // whole body.
    ASSERT_TRUE(a.isWellFormed());
    const JsonObject d = a.data();
    // Presence is independent of type: even a null member counts as there, though no accessor
    // gives a value for it.
    EXPECT_TRUE(d.has("m"));
    EXPECT_EQ(d.getInt("m"), c.asInt);
    EXPECT_EQ(d.getNumber("m"), c.asNumber);
    EXPECT_EQ(d.getString("m"), c.asString);
    EXPECT_EQ(d.getBool("m"), c.asBool);
    EXPECT_EQ(d.getObject("m").isObject(), c.asObject);
    // No row holds an array with elements, so either no value or an empty list passes. The &&
    // keeps the optional from being dereferenced when it is empty.
    EXPECT_FALSE(d.getElements("m").has_value() && !d.getElements("m")->empty());
    // A missing member reads the same as a wrong one.
    EXPECT_FALSE(d.has("n"));
    EXPECT_EQ(d.getInt("n"), std::nullopt);
    EXPECT_EQ(d.getString("n"), std::nullopt);
    EXPECT_EQ(d.getBool("n"), std::nullopt);
    EXPECT_FALSE(d.getObject("n").isObject());
  }
}

// The array mixes objects with text, a number and null, to contrast getObjects(), which filters,
// with getElements(), which keeps each position.
TEST(ServerAnswer, ReadsNestedObjectsAndArraysOfThem) {
  const ServerAnswer a = ServerAnswer::read(R"({"data":{
      "wild_card_bonus":[{"type":"day_points_wild_card","wild_card":5,"day_points":1200},
                         "junk", 7, null, {"type":3}, {"wild_card":10}],
      "user_info":{"unique_id":"dev-1","rankNum":-1,"game_win_percentage":150},
      "leaderBoardData":{"not":"an array"}}})");
  const JsonObject d = a.data();
  const auto bonuses = d.getObjects("wild_card_bonus");
  // The objects sit at positions 0, 4 and 5 of the array and become 0, 1 and 2 here. ASSERT stops
  // the test before a shorter list is indexed out of range.
  ASSERT_EQ(bonuses.size(), 3u) << "elements that are not objects are left out";
  EXPECT_EQ(bonuses[0].getString("type"), "day_points_wild_card");
  EXPECT_EQ(bonuses[0].getInt("day_points"), 1200);
  EXPECT_EQ(bonuses[1].getString("type"), std::nullopt) << "a number where text belongs";
  EXPECT_EQ(bonuses[2].getInt("wild_card"), 10);

  const auto all = d.getElements("wild_card_bonus");
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 6u) << "positions stay those of the answer";
  // Position 1 is the text "junk". It stays in the list as an element that is not an object, and
  // asking it for a member answers false.
  EXPECT_FALSE((*all)[1].isObject());
  EXPECT_FALSE((*all)[1].has("type"));

  const JsonObject own = d.getObject("user_info");
  EXPECT_EQ(own.getString("unique_id"), "dev-1");
  EXPECT_EQ(own.getInt("rankNum"), -1);
  // Written as the integer 150 in the body, yet readable as a number with a fraction, as "5" is in
  // the accessor table.
  EXPECT_EQ(own.getNumber("game_win_percentage"), 150.0);
  EXPECT_TRUE(d.getObjects("leaderBoardData").empty());
  // For a member that is not an array, getObjects() returns an empty list while getElements()
  // returns no value at all.
  EXPECT_FALSE(d.getElements("leaderBoardData").has_value());
}

TEST(ServerAnswer, ANotificationAnswerIsAnArrayPayload) {
  const ServerAnswer a = ServerAnswer::read(
      R"({"data":[{"notification_id":"4","notification_title":"Hi","notification_message":"Text"},{"x":1}]})");
  // An array payload is not an object, so data() can't reach it and the caller has to go through
  // dataElements().
  EXPECT_FALSE(a.data().isObject());
  const auto list = a.dataElements();
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].getString("notification_id"), "4");
  // An element without the expected member keeps its place in the list, and only the read of that
  // member comes back empty.
  EXPECT_EQ((*list)[1].getString("notification_id"), std::nullopt);
  // A null payload in a well-formed answer and a body that isn't JSON both give no list, so a
  // caller needs isWellFormed() to tell them apart.
  const ServerAnswer none = ServerAnswer::read(R"({"data":null})"), garbage = ServerAnswer::read("garbage");
  EXPECT_FALSE(none.dataElements().has_value());
  EXPECT_FALSE(garbage.dataElements().has_value());
}

}  // namespace
