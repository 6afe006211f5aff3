/*
 * Turns the command line into a LaunchOptions value or one error message, and builds the usage and
 * help texts. parseLaunchOptions walks the arguments once from left to right, using the small
 * parsers for numbers and sizes, and returns at the first bad argument. Checks that involve
 * several options wait until the walk is over, so the options may come in any order. The caller
 * must test ok() before using the options, since after an error they may be partly filled.
 */
#include "main/launch_options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "app/build_settings.h"
#include "app/data_folder.h"
#include "engine/automation/script.h"

namespace quindle {

namespace {

// Succeeds only if the whole text is one decimal number: "12x", "+5", " 5" and an empty text all
// fail, as does a number too large for long. A leading minus is accepted.
bool parseLong(std::string_view s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Splits at the first x, so "540x960" gives 540 and 960, while "540x" fails on an empty half and
// "540x960x2" on the second half "960x2". w and h are written only after all checks pass, so a
// failure leaves the defaults in place.
bool parseSize(std::string_view s, int& w, int& h) {
  const size_t x = s.find('x');
  if (x == std::string_view::npos) return false;
  long lw = 0, lh = 0;
  if (!parseLong(s.substr(0, x), lw) || !parseLong(s.substr(x + 1), lh)) return false;
  // The limits are checked while the values are still long, before they are narrowed to int.
  if (lw < 16 || lh < 16 || lw > 16384 || lh > 16384) return false;
  w = int(lw);
  h = int(lh);
  return true;
}

}  // namespace

// The match is exact and case matters. The names are also spelled out in the usage text and in the
// error for --renderer, so a new one must be added there too.
bool isRendererName(std::string_view name) { return name == "surface" || name == "software" || name == "opengl"; }

// One text serves both --help and the message after a bad command line. The defaults it quotes,
// such as 540x960, --draw 1 and --wild none, are written by hand and must be kept equal to those
// in LaunchOptions.
std::string launchUsage() {
  return "usage: quindle [options]\n"
         "  --headless        run a script without a window, in simulated time\n"
         "  --demo            open the engine's demo scene instead of the splash and menu\n"
         "  --window WxH      window size in pixels (default 540x960, fitted to the\n"
         "                    display)\n"
         "  --data-dir DIR    folder of the settings store, device id and quindle.conf\n"
         "  --config FILE     settings of the build (default DIR/quindle.conf)\n"
         "  --seed N          seed every random choice with N instead of the time\n"
         "  --winnable-deals  deal only games the solver proved won (also\n"
         "                    winnable_deals = on in quindle.conf)\n"
         "  --solve SEED      print whether the game's deal of SEED can be won, and the\n"
         "                    winning line, then exit; with --draw 1|3 (default 1) and\n"
         "                    --wild none|home|shuffled (default none; two wild cards\n"
         "                    of multiple use, a stock of 5)\n"
         "  --script FILE     run an automation script in simulated time (in the window\n"
         "                    too, without --headless; screenshots are window-sized)\n"
         "  --renderer NAME   how the window draws: surface (the default: only what\n"
         "                    changed, in its own pixels), software or opengl (SDL's\n"
         "                    renderers, whole frames); also $QUINDLE_RENDERER\n"
         "  --frame-log FILE  write a line for every frame the window presents: its\n"
         "                    number, CLOCK_MONOTONIC nanoseconds, pixels and\n"
         "                    rectangles presented\n"
         "  --version         print the version and exit\n"
         "  --help            print this and exit\n";
}

// Extends the usage text with the data folder, settings, keys and script commands. File names and
// setting names come from their constants and tables, so those parts follow a change there; the
// player's settings and the keys are plain text and must be edited by hand.
std::string launchHelp(const std::string& dataDir) {
  const std::string store = kStoreFileName;
  std::string s = launchUsage();
  s += "\nData folder: " + dataDir +
       "\n  --data-dir DIR, else $QUINDLE_DATA_DIR, else $XDG_DATA_HOME/quindle, else\n"
       "  ~/.local/share/quindle. It holds:\n"
       "  " + store + "        the settings, statistics and saved game (SQLite, table kv\n"
       "                    of key and value):\n"
       "                    sqlite3 " + store + " \"SELECT key, CAST(value AS TEXT) FROM kv\"\n"
       "  " + std::string(kDeviceIdFileName) + "         this installation's id\n"
       "  " + std::string(BuildSettings::kFileName) +
       "      the settings of the build, key = value lines (or --config\n"
       "                    FILE); each key may also come from the variable beside it:\n";
  // The first pass finds the longest key, and the second pads each key to that width plus two so
  // the variables line up. With a longest key of 14, a key of 9 gets 7 spaces; no key is cut,
  // because none is longer than width.
  size_t width = 0;
  for (const BuildSettingName& n : buildSettingNames()) width = std::max(width, std::string_view(n.key).size());
  for (const BuildSettingName& n : buildSettingNames()) {
    std::string key = n.key;
    key.resize(width + 2, ' ');
    s += "    " + key + "$" + n.envName + "\n";
  }
  // The store's text encoding trips a hand edit: a bool is the key name followed by the word.
  s += "\nThe player's settings in " + store +
       " (a bool is stored as the key followed by\n"
       "true or false, isSFXEnable as isSFXEnabletrue; an int as decimal text):\n"
       "    isSFXEnable, isAutoHintEnable  sound effects, the automatic hint (bool)\n"
       "    GameMode                       cards turned from the stock, 1 or 3\n"
       "    WildCardMode                   wild cards: 1 none, 2 at home, 3 shuffled in\n"
       "    TotalWildCard_                 wild cards a deal, 1 or 2\n"
       "    unlimitedwildcard              a wild card sent home plays again (bool)\n"
       "    CurTheme, CurCardTheme         the background, the card back\n"
       "    CardFront                      the card face\n"
       "    totalWildCard                  the player's stock of wild cards\n";
  s += "\nKeys in the game:\n"
       "  arrows, Tab, Shift+Tab  move the cursor over cards and places\n"
       "  Space, Enter        take the card under the cursor (with the cards on it);\n"
       "                      again to drop it there (where it was: as a tap)\n"
       "  Ctrl+Z, U           undo        H  hint        Ctrl+N  the new-game panel\n"
       "  W                   send the wild card under the cursor home\n"
       "  Escape              put a taken card back; else back (close a popup, quit)\n"
       "  Enter on a popup    its answer: close how to play, next tutorial page, play\n"
       "                      as a guest, Start, new game, resume the saved game, OK\n";
  s += "\nOther environment: $QUINDLE_RENDERER (as --renderer); SDL's own\n"
       "($SDL_VIDEODRIVER, $SDL_AUDIODRIVER, $SDL_FRAMEBUFFER_ACCELERATION).\n"
       "\nScript commands (--script FILE, one a line):\n";
  // The engine supplies the list of commands, so a change to its help text shows here without an
  // edit.
  s += engine::automation::scriptHelp();
  return s;
}

ParsedLaunch parseLaunchOptions(int argc, const char* const* argv) {
  ParsedLaunch r;
  LaunchOptions& o = r.options;
  bool drawOrWild = false;
  // Starts at 1 because argv[0] is the program's name. A repeated option overwrites the earlier
  // value, so the last one wins.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Fetches the argument after the current one and moves i past it, so the loop does not read it
    // as an option. Whatever follows is taken, even if it starts with dashes: "--config --demo"
    // names a file called --demo. A missing or an empty value sets the error and returns false.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        r.error = std::string(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      if (out.empty()) r.error = std::string(arg) + " needs a value";
      return !out.empty();
    };
    std::string v;
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--demo") {
      o.demo = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--window") {
      if (!value(v)) return r;
      if (!parseSize(v, o.windowWidth, o.windowHeight)) {
        r.error = "--window wants WIDTHxHEIGHT in pixels, e.g. 540x960, not \"" + v + "\"";
        return r;
      }
      o.windowGiven = true;
    } else if (arg == "--data-dir") {
      if (!value(o.dataDir)) return r;
    } else if (arg == "--config") {
      if (!value(o.configFile)) return r;
    } else if (arg == "--script") {
      if (!value(o.scriptFile)) return r;
    } else if (arg == "--renderer") {
      if (!value(o.renderer)) return r;
      if (!isRendererName(o.renderer)) {
        r.error = "--renderer wants surface, software or opengl, not \"" + o.renderer + "\"";
        return r;
      }
    } else if (arg == "--frame-log") {
      if (!value(o.frameLog)) return r;
    } else if (arg == "--seed") {
      if (!value(v)) return r;
      long n = 0;
      if (!parseLong(v, n)) {
        r.error = "--seed wants a whole number, not \"" + v + "\"";
        return r;
      }
      // The optional keeps seed 0 apart from no seed at all, and negative seeds are accepted too.
      o.seed = n;
    } else if (arg == "--winnable-deals") {
      o.winnableDeals = true;
    } else if (arg == "--solve") {
      if (!value(v)) return r;
      long n = 0;
      if (!parseLong(v, n)) {
        r.error = "--solve wants a whole number, not \"" + v + "\"";
        return r;
      }
      o.solveSeed = n;
    } else if (arg == "--draw") {
      if (!value(v)) return r;
      // Compared as text, so "01" is refused although it is the number 1.
      if (v != "1" && v != "3") {
        r.error = "--draw wants 1 or 3, not \"" + v + "\"";
        return r;
      }
      o.solveDraw = v == "1" ? 1 : 3;
      drawOrWild = true;
    } else if (arg == "--wild") {
      if (!value(v)) return r;
      // Words and digits lead to the same mode: "home" and "2" both give 2. Zero is not a mode and
      // marks an unknown word.
      const int mode = v == "none" || v == "1" ? 1 : v == "home" || v == "2" ? 2 : v == "shuffled" || v == "3" ? 3 : 0;
      if (mode == 0) {
        r.error = "--wild wants none, home or shuffled, not \"" + v + "\"";
        return r;
      }
      o.solveWild = mode;
      drawOrWild = true;
    } else {
      r.error = "unknown option " + std::string(arg);
      return r;
    }
  }
  // solveDraw and solveWild have valid defaults, so their values cannot show whether the option
  // was given; drawOrWild remembers it. "--draw 3 --solve 7" passes in either order, while "--draw
  // 3" alone is an error.
  if (drawOrWild && !o.solveSeed) r.error = "--draw and --wild go with --solve SEED";
  // Without a window and without a script there would be nothing to see or do.
  else if (o.headless && o.scriptFile.empty() && !o.solveSeed && !o.help && !o.version)
    r.error = "--headless runs a script: give it --script FILE";
  return r;
}

}  // namespace quindle
