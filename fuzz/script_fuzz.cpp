// The automation script's parser: whatever the text, it gives either commands within the
// bounds the driver can run, or one error naming its line, never both.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/automation/script.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace engine::automation;

void checkPoint(const ScriptPoint& p) {
  // A point given by name has no coordinates to check here.
  if (p.byName()) return;
  FUZZ_CHECK(std::isfinite(p.at.x) && std::isfinite(p.at.y));
  FUZZ_CHECK(std::fabs(p.at.x) <= kMaxCoordinate && std::fabs(p.at.y) <= kMaxCoordinate);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedScript s = parseScript(text);
  if (!s.ok()) {
    // An error anywhere discards the commands read before it, so no half script can run.
    FUZZ_CHECK(s.commands.empty());
    FUZZ_CHECK(s.errorLine >= 1);
    FUZZ_CHECK(s.error.rfind("line " + std::to_string(s.errorLine) + ": ", 0) == 0);
    return 0;
  }
  int lastLine = 0;
  for (const ScriptCommand& c : s.commands) {
    // Strictly rising, so a line gives at most one command and the commands keep the text's order;
    // starting from 0 also makes the first line at least 1.
    FUZZ_CHECK(c.line > lastLine);
    lastLine = c.line;
    switch (c.kind) {
      case CommandKind::Wait:
        // NaN fails these comparisons too, so no separate finite check is needed.
        FUZZ_CHECK(c.seconds >= 0 && c.seconds <= kMaxWaitSeconds);
        break;
      case CommandKind::Touch:
      case CommandKind::Down:
      case CommandKind::Move:
      case CommandKind::Up:
        checkPoint(c.a);
        break;
      case CommandKind::Drag:
        checkPoint(c.a);
        checkPoint(c.b);
        break;
      case CommandKind::Text:
      case CommandKind::Screenshot:
      case CommandKind::Dump:
        FUZZ_CHECK(!c.argument.empty());
        break;
      default:
        break;
    }
  }
  return 0;
}
