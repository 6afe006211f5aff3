/*
 * Turns script text into a list of commands, or into a single error that names the line. Each line
 * loses its comment and outer blanks and is split into words; the first word picks the branch that
 * checks the rest. The words are views into the caller's text, while node names, typed text and
 * file names are copied into the commands. The first malformed line drops the commands gathered so
 * far and ends the parse.
 */
#include "engine/automation/script.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace engine::automation {

namespace {

// Counting '\r' as a blank lets trim() remove it from lines that end in CR LF.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// '#' at the start of a word begins a comment, to the end of the line; inside a word ("a#b",
// "shot#2.png") it is part of it.
std::string_view stripComment(std::string_view s) {
  // The test for i == 0 comes first, so s[i - 1] is never read before the start of the line.
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '#' && (i == 0 || isSpace(s[i - 1]))) return s.substr(0, i);
  return s;
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isSpace(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !isSpace(s[j])) ++j;
    // Only non-empty words are kept, which lets points() call front() without a check. Trailing
    // blanks leave i equal to j and add nothing.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::optional<double> number(std::string_view w) {
  double v = 0;
  const char* end = w.data() + w.size();
  auto [p, ec] = std::from_chars(w.data(), end, v);
  // The whole word must be consumed, so "5px" is refused, and so is "+5", since from_chars takes
  // no leading plus. It does accept "inf" and "nan", which the last test turns away.
  if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Reads `count` points from w[from...]: each is "@NAME" or two numbers.
bool points(const std::vector<std::string_view>& w, size_t from, int count, ScriptPoint* out, std::string& why) {
  // Advances by one word for a name and by two for a pair of numbers, so the forms can be mixed:
  // for "drag @A 10 20" it goes from 1 to 2 to 4, which is the word count.
  size_t i = from;
  for (int k = 0; k < count; ++k) {
    if (i >= w.size()) {
      why = "missing coordinates";
      return false;
    }
    if (w[i].front() == '@') {
      if (w[i].size() == 1) {
        why = "a node name must follow '@'";
        return false;
      }
      // Names come from words split at blanks, so a node whose name holds a space cannot be
      // addressed this way.
      out[k].nodeName = std::string(w[i].substr(1));
      ++i;
      continue;
    }
    if (i + 1 >= w.size()) {
      why = "missing coordinates";
      return false;
    }
    auto x = number(w[i]), y = number(w[i + 1]);
    if (!x || !y) {
      why = "coordinates must be numbers or @NAME";
      return false;
    }
    // Checked as doubles, before the narrowing to float below. The limit itself is allowed: 10000
    // passes and 10000.5 does not.
    if (std::fabs(*x) > kMaxCoordinate || std::fabs(*y) > kMaxCoordinate) {
      why = "coordinates must lie within " + std::to_string(int(kMaxCoordinate)) + " of the origin";
      return false;
    }
    out[k].at = {float(*x), float(*y)};
    i += 2;
  }
  // Words left over are an error: "touch 1 2 3" stops at index 3 of 4 words.
  if (i != w.size()) {
    why = "too many arguments";
    return false;
  }
  return true;
}

}  // namespace

const char* scriptHelp() {
  return "  wait SECONDS       let simulated time pass (frames of 1/60 s)\n"
         "  touch X Y          press and lift at a point (design units, origin at the\n"
         "                     lower left); any X Y may be @NAME, the centre of the\n"
         "                     topmost visible node of that name\n"
         "  down X Y           put a finger down\n"
         "  move X Y           move it\n"
         "  up X Y             lift it\n"
         "  drag X1 Y1 X2 Y2   press, move in steps, lift\n"
         "  key NAME...        press and release keys in turn, with modifiers: key\n"
         "                     ctrl+z, key shift+tab, key tab tab space (back is the\n"
         "                     back key, Escape on the desktop)\n"
         "  text TEXT          type into the focused field\n"
         "  sync               wait for HTTP requests in flight and the solver's searches\n"
         "  dump FILE          write the state as JSON (scene, nodes, table, settings,\n"
         "                     sounds, requests)\n"
         "  screenshot FILE    write a PNG of the screen\n"
         "  quit               end the run\n"
         "  # ...              a comment\n";
}

const char* commandName(CommandKind kind) {
  // There is no default case, so compilers that check enum switches can point out a kind without a
  // name. The "?" below is for values outside the enum.
  switch (kind) {
    case CommandKind::Wait: return "wait";
    case CommandKind::Touch: return "touch";
    case CommandKind::Down: return "down";
    case CommandKind::Move: return "move";
    case CommandKind::Up: return "up";
    case CommandKind::Drag: return "drag";
    case CommandKind::Key: return "key";
    case CommandKind::Text: return "text";
    case CommandKind::Sync: return "sync";
    case CommandKind::Screenshot: return "screenshot";
    case CommandKind::Dump: return "dump";
    case CommandKind::Quit: return "quit";
  }
  return "?";
}

ParsedScript parseScript(std::string_view text) {
  ParsedScript result;
  int lineNo = 0;
  size_t pos = 0;
  // Uses <= so that the last line is read even without a newline; the position then moves past the
  // end and stops the loop. Empty text makes one pass and yields a well-formed script with no
  // commands.
  while (pos <= text.size()) {
    const size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    // Counted before blank and comment lines are skipped, so the number matches the line in the
    // text.
    ++lineNo;

    std::string_view line = trim(stripComment(raw));
    if (line.empty()) continue;
    const std::vector<std::string_view> w = words(line);
    // The line is trimmed and not empty, so a first word exists and starts at the line's first
    // character. The cut by its length below depends on that.
    const std::string_view verb = w[0];
    // The rest of the line after the verb, as typed (text and file names may hold spaces).
    const std::string_view rest = trim(line.substr(verb.size()));

    ScriptCommand cmd;
    cmd.line = lineNo;
    std::string why;
    // Only records the error and empties the list; each caller must return right after it.
    auto fail = [&](std::string message) {
      result.errorLine = lineNo;
      result.error = "line " + std::to_string(lineNo) + ": " + message + ": " + std::string(line);
      result.commands.clear();
    };

    if (verb == "wait") {
      cmd.kind = CommandKind::Wait;
      // A wrong number of words and a bad number both end as an empty value and share one message.
      // Zero is accepted and runs no frames.
      auto s = w.size() == 2 ? number(w[1]) : std::nullopt;
      if (!s || *s < 0 || *s > kMaxWaitSeconds) {
        fail("wait needs one number of seconds, from 0 to " + std::to_string(int(kMaxWaitSeconds)));
        return result;
      }
      cmd.seconds = *s;
    } else if (verb == "touch" || verb == "down" || verb == "move" || verb == "up") {
      cmd.kind = verb == "touch" ? CommandKind::Touch
                 : verb == "down" ? CommandKind::Down
                 : verb == "move" ? CommandKind::Move
                                  : CommandKind::Up;
      if (!points(w, 1, 1, &cmd.a, why)) {
        fail(std::string(verb) + " needs X Y or @NAME (" + why + ")");
        return result;
      }
    } else if (verb == "drag") {
      cmd.kind = CommandKind::Drag;
      // points() writes to consecutive elements, so the pair is read into an array and then copied
      // to the separate members a and b.
      ScriptPoint p[2];
      if (!points(w, 1, 2, p, why)) {
        fail("drag needs X1 Y1 X2 Y2, either pair may be @NAME (" + why + ")");
        return result;
      }
      cmd.a = p[0];
      cmd.b = p[1];
    } else if (verb == "key") {
      cmd.kind = CommandKind::Key;
      for (size_t i = 1; i < w.size(); ++i) {
        const auto chord = parseKeyChord(w[i]);
        // One unknown key rejects the whole line, so no key of it is ever pressed.
        if (!chord) {
          fail("unknown key \"" + std::string(w[i]) + "\" (a key name such as escape, space, left, tab, a to z, 0 to 9, f1 to f12, after modifiers such as ctrl+ or shift+)");
          return result;
        }
        cmd.keys.push_back(*chord);
      }
      if (cmd.keys.empty()) {
        fail("key needs a key name, such as escape, space or ctrl+z");
        return result;
      }
    } else if (verb == "text") {
      cmd.kind = CommandKind::Text;
      if (rest.empty()) {
        fail("text needs the text to type");
        return result;
      }
      // Blanks inside the text are kept, but comments are already gone: "text hello #1" types only
      // "hello".
      cmd.argument = std::string(rest);
    } else if (verb == "screenshot" || verb == "dump") {
      cmd.kind = verb == "dump" ? CommandKind::Dump : CommandKind::Screenshot;
      if (rest.empty()) {
        fail(std::string(verb) + " needs a file name");
        return result;
      }
      cmd.argument = std::string(rest);
    } else if (verb == "sync" || verb == "quit") {
      cmd.kind = verb == "sync" ? CommandKind::Sync : CommandKind::Quit;
      if (w.size() != 1) {
        fail(std::string(verb) + " takes no arguments");
        return result;
      }
    } else {
      fail("unknown command \"" + std::string(verb) + "\"");
      return result;
    }
    result.commands.push_back(std::move(cmd));
  }
  return result;
}

}  // namespace engine::automation
