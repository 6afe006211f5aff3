#pragma once
// The command line of quindle-server. Each option can also come from the environment; the
// command line wins.
//
//   --listen HOST:PORT   QUINDLE_SERVER_LISTEN   default 127.0.0.1:8080 (port 0: any free port)
//   --db URL             QUINDLE_SERVER_DB       sqlite:PATH or postgresql://...; default
//                                                sqlite:DATA/server.db, DATA the game's data folder
//   --access-key KEY     QUINDLE_ACCESS_KEY      the key the game sends; default the game's own
//   --threads N          QUINDLE_SERVER_THREADS  request threads, default 256
//   --today YYYY-MM-DD   QUINDLE_SERVER_TODAY    take this date instead of the clock's (tests)
//
// Options come before the command; after it every word is the command's.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/calendar.h"

namespace qserver {

// The game's built-in access key; a server for a group should be given its own.
inline constexpr const char* kDefaultAccessKey = "tprxmvazqhondkuyb513";
inline constexpr const char* kDefaultListen = "127.0.0.1:8080";

struct Options {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string database;
  bool defaultDatabase = true;  // the folder of the default file may need making
  std::string accessKey = kDefaultAccessKey;
  int threads = 256;
  std::optional<Date> today;
  bool help = false;
  std::vector<std::string> command;  // empty: serve
};

struct OptionsRead {
  Options options;
  std::string error;
};

using Environment = std::function<const char*(const char*)>;

OptionsRead readOptions(const std::vector<std::string>& args, const Environment& env);

// "HOST:PORT", "[v6]:PORT"; false with the reason.
bool splitListen(const std::string& text, std::string& host, int& port, std::string& error);

bool isLoopback(const std::string& host);

std::string usage();

}  // namespace qserver
