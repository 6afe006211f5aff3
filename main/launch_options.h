#pragma once
// The desktop program's command line.

#include <optional>
#include <string>

namespace quindle {

struct LaunchOptions {
  bool headless = false;
  bool demo = false;  // the engine's demo scene instead of the launch sequence
  int windowWidth = 540;
  int windowHeight = 960;
  std::string dataDir;
  std::string configFile;
  std::string scriptFile;
  std::optional<long> seed;
  bool winnableDeals = false;
  // --solve SEED: the solver's verdict on the game's deal of that seed, then exit.
  std::optional<long> solveSeed;
  int solveDraw = 1;  // --draw 1|3
  int solveWild = 1;  // --wild none|home|shuffled (or 1|2|3, as the game numbers them)
  bool help = false;
  bool version = false;
};

struct ParsedLaunch {
  LaunchOptions options;
  std::string error;  // non-empty: the command line is wrong
  bool ok() const { return error.empty(); }
};

ParsedLaunch parseLaunchOptions(int argc, const char* const* argv);
std::string launchUsage();

}  // namespace quindle
