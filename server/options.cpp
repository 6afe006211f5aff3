/*
 * Works out what the program shall do from the environment and the command line. Environment
 * values are taken first and arguments overwrite them; the listen address, key, thread count and
 * date are checked only afterwards, so the same rules hold for both sources. The first mistake
 * ends the reading with a message in the result's error. Words from the first non-option on are
 * kept unchecked as the command.
 */
#include "server/options.h"

#include <charconv>

namespace qserver {

namespace {

bool parseInt(const std::string& s, int lo, int hi, int& out) {
  // Six digits at most cannot overflow an int. On failure out keeps its value, so a default stored
  // there survives.
  if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

bool validKey(const std::string& k) {
  if (k.empty() || k.size() > 256) return false;
  for (char c : k)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  return true;
}

std::string defaultDatabasePath(const Environment& env) {
  auto get = [&](const char* name) -> std::string {
    const char* v = env(name);
    // An unset variable is a null pointer, which a std::string must not be built from; here unset
    // and empty mean the same.
    return v ? v : "";
  };
  // The first usable source wins: QUINDLE_DATA_DIR as it stands, then XDG_DATA_HOME, then HOME,
  // the last two with /quindle added. With none of them the path is ./quindle/server.db.
  std::string dir = get("QUINDLE_DATA_DIR");
  if (dir.empty()) {
    const std::string xdg = get("XDG_DATA_HOME");
    // As the game does: a relative XDG_DATA_HOME is not valid and is ignored.
    if (xdg.starts_with("/")) {
      dir = xdg + "/quindle";
    } else {
      const std::string home = get("HOME");
      dir = (home.empty() ? std::string(".") : home + "/.local/share") + "/quindle";
    }
  }
  return "sqlite:" + dir + "/server.db";
}

}  // namespace

bool isLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.starts_with("127.");
}

// Splits at the port's colon. host and port are changed only when the whole text is valid.
bool splitListen(const std::string& text, std::string& host, int& port, std::string& error) {
  std::string h;
  std::string p;
  if (text.starts_with("[")) {
    const size_t close = text.find("]:");
    if (close == std::string::npos) {
      error = "--listen wants HOST:PORT, e.g. 127.0.0.1:8080 or [::1]:8080";
      return false;
    }
    // In [::1]:8080 the "]:" is at position 4, so the host is the 3 characters after the bracket,
    // ::1, and the port starts at 6.
    h = text.substr(1, close - 1);
    p = text.substr(close + 2);
  } else {
    const size_t colon = text.rfind(':');
    // More than one colon without brackets is refused, because in ::1:8080 the port cannot be told
    // from the address.
    if (colon == std::string::npos || text.find(':') != colon) {
      error = "--listen wants HOST:PORT, e.g. 127.0.0.1:8080 or [::1]:8080";
      return false;
    }
    h = text.substr(0, colon);
    p = text.substr(colon + 1);
  }
  if (h.empty() || !parseInt(p, 0, 65535, port)) {
    error = "--listen wants HOST:PORT with a port from 0 to 65535";
    return false;
  }
  host = h;
  return true;
}

OptionsRead readOptions(const std::vector<std::string>& args, const Environment& env) {
  OptionsRead r;
  Options& o = r.options;
  std::string listen = kDefaultListen;
  std::string database;
  std::string threads;
  std::string today;
  // An empty variable counts as unset, so it does not replace the default.
  if (const char* v = env("QUINDLE_SERVER_LISTEN"); v && *v) listen = v;
  if (const char* v = env("QUINDLE_SERVER_DB"); v && *v) database = v;
  if (const char* v = env("QUINDLE_ACCESS_KEY"); v && *v) o.accessKey = v;
  if (const char* v = env("QUINDLE_SERVER_THREADS"); v && *v) threads = v;
  if (const char* v = env("QUINDLE_SERVER_TODAY"); v && *v) today = v;

  size_t i = 0;
  for (; i < args.size(); ++i) {
    std::string a = args[i];
    if (a == "--help" || a == "-h") {
      // Returns at once, so arguments after --help are not looked at; a mistake before it is
      // reported through error instead.
      o.help = true;
      return r;
    }
    // Options must stand before the command; anything after its first word, even with dashes,
    // belongs to the command.
    if (!a.starts_with("--")) break;
    std::string value;
    bool hasValue = false;
    // Only the first '=' splits, so a value may contain more of them: --db=a=b gives the value
    // a=b.
    if (const size_t eq = a.find('='); eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      hasValue = true;
    }
    std::string* target = a == "--listen"       ? &listen
                          : a == "--db"         ? &database
                          : a == "--access-key" ? &o.accessKey
                          : a == "--threads"    ? &threads
                          : a == "--today"      ? &today
                                                : nullptr;
    if (!target) {
      r.error = "unknown option " + a;
      return r;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return r;
      }
      // The next argument is taken whatever it looks like, even another option's name. The index
      // moves on so that it is not read again as an option.
      value = args[++i];
    }
    *target = value;
  }
  o.command.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());

  if (!splitListen(listen, o.host, o.port, r.error)) return r;
  if (!validKey(o.accessKey)) {
    r.error = "the access key must be 1 to 256 printable ASCII characters without spaces";
    return r;
  }
  // Empty means not given, and the default in Options stays.
  if (!threads.empty() && !parseInt(threads, 1, 4096, o.threads)) {
    r.error = "--threads wants a number from 1 to 4096";
    return r;
  }
  if (!today.empty()) {
    o.today = parseDate(today);
    if (!o.today) {
      r.error = "--today wants a date YYYY-MM-DD";
      return r;
    }
  }
  // Tells main that the path was made up here, in which case it also creates the folder.
  o.defaultDatabase = database.empty();
  o.database = database.empty() ? defaultDatabasePath(env) : database;
  return r;
}

// Written by hand beside readOptions: a changed option, variable or default has to be changed in
// this text too.
std::string usage() {
  return R"(quindle-server: the game server of Quindle

Usage:
  quindle-server [OPTIONS]                      answer the game's requests until stopped
  quindle-server [OPTIONS] notify ID TITLE TEXT  leave a notification for one player
  quindle-server [OPTIONS] notify --all TITLE TEXT
                                                 leave it for every player
  quindle-server [OPTIONS] set-version V         the app version the game must have
  quindle-server [OPTIONS] set NAME VALUE        change a setting of the bonus rules
  quindle-server [OPTIONS] settings              list the settings and their values
  quindle-server --help

Options (each also from the environment variable named after it):
  --listen HOST:PORT   QUINDLE_SERVER_LISTEN   default 127.0.0.1:8080; port 0 takes a free one
  --db URL             QUINDLE_SERVER_DB       sqlite:PATH or postgresql://USER@HOST:PORT/DB;
                                               default sqlite:DATA/server.db, DATA the game's
                                               data folder
  --access-key KEY     QUINDLE_ACCESS_KEY      the key every request must carry; default the
                                               game's built-in key
  --threads N          QUINDLE_SERVER_THREADS  request threads (default 256)
  --today YYYY-MM-DD   QUINDLE_SERVER_TODAY    use this date instead of today's (for tests)

The server listens on loopback unless told otherwise. Stop it with Ctrl-C or SIGTERM.
)";
}

}  // namespace qserver
