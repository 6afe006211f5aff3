// The reader of the game server's answers: whatever the body, it never crashes, a body it does
// not take reads as no answer at all, and every member it hands on has the type it was asked for.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/services/utf8.h"
#include "fuzz/fuzz_check.h"
#include "online/notification_answer.h"
#include "online/server_answer.h"

namespace {

using online::JsonObject;

bool isUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = engine::utf8::sequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Every accessor on every member of an object, and into its objects and arrays a few levels.
void readAll(const JsonObject& o, int depth) {
  if (!o.isObject() || depth > 4) return;
  for (const auto& m : o.value()->GetObject()) {
    const std::string_view name(m.name.GetString(), m.name.GetStringLength());
    FUZZ_CHECK(o.has(name));
    const auto asInt = o.getInt(name);
    const auto asNumber = o.getNumber(name);
    const auto asString = o.getString(name);
    const auto asBool = o.getBool(name);
    const JsonObject asObject = o.getObject(name);
    const auto elements = o.getElements(name);
    // One type each: an int is also a number, nothing else overlaps.
    const int kinds = (asNumber ? 1 : 0) + (asString ? 1 : 0) + (asBool ? 1 : 0) + (asObject.isObject() ? 1 : 0) +
                      (elements ? 1 : 0);
    FUZZ_CHECK(kinds <= 1);
    FUZZ_CHECK(!asInt || (asNumber && double(*asInt) == *asNumber));
    if (asString) FUZZ_CHECK(isUtf8(*asString));
    if (elements) {
      FUZZ_CHECK(o.getObjects(name).size() <= elements->size());
      for (const JsonObject& e : *elements) readAll(e, depth + 1);
    } else {
      FUZZ_CHECK(o.getObjects(name).empty());
    }
    readAll(asObject, depth + 1);
  }
}

// The notification reader: at most one entry per element, every text valid UTF-8, and nothing
// at all from a body the answer reader does not take.
void readNotifications(std::string_view body, const online::ServerAnswer& answer) {
  const NotificationAnswer n = online::readNotifications(body);
  if (!n.elements) {
    FUZZ_CHECK(n.entries.empty());
    return;
  }
  FUZZ_CHECK(answer.isWellFormed());
  FUZZ_CHECK(n.entries.size() <= *n.elements);
  for (const NotificationEntry& e : n.entries) FUZZ_CHECK(isUtf8(e.title) && isUtf8(e.message));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const online::ServerAnswer answer = online::ServerAnswer::read(body);
  readNotifications(body, answer);
  if (!answer.isWellFormed()) {
    FUZZ_CHECK(!answer.isRefused());
    FUZZ_CHECK(!answer.data().isObject());
    FUZZ_CHECK(!answer.dataElements());
    FUZZ_CHECK(answer.errorMessage().empty());
    return 0;
  }
  if (!answer.isRefused()) FUZZ_CHECK(answer.errorMessage().empty());
  FUZZ_CHECK(isUtf8(answer.errorMessage()));
  readAll(answer.root(), 0);
  return 0;
}
