// quindle-server: serves the game's requests, or runs one administrator's command.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "server/http_server.h"
#include "server/options.h"
#include "server/settings.h"
#include "server/store.h"
#include "server/text.h"

namespace {

using namespace qserver;

constexpr size_t kMaxTitleBytes = 200;
constexpr size_t kMaxMessageBytes = 4000;

// Reports and returns 1, so a caller can write "return fail(...)". Wrong usage is reported the
// same way, but the caller then returns 2 itself.
int fail(const std::string& why) {
  std::fprintf(stderr, "quindle-server: %s\n", why.c_str());
  return 1;
}

// Runs fn in one write transaction; false (reported) when the storage failed.
template <class Fn>
bool inWrite(Database& db, Fn fn) {
  // The inner catch rolls back on any exception, including one fn throws itself; only a
  // StorageError becomes false, others go on to the caller. A failure in connect() or beginWrite()
  // skips the rollback, as no transaction is open yet.
  try {
    auto c = db.connect();
    c->beginWrite();
    try {
      fn(*c);
      c->commit();
    } catch (...) {
      c->rollback();
      throw;
    }
    return true;
  } catch (const StorageError& e) {
    fail(std::string("storage: ") + e.what());
    return false;
  }
}

int notify(Database& db, const std::vector<std::string>& args) {
  // args[0] is the command word itself, so three arguments make four entries.
  if (args.size() != 4) {
    fail("notify wants ID TITLE TEXT (or --all TITLE TEXT)");
    return 2;
  }
  const std::string& id = args[1];
  const std::string& title = args[2];
  const std::string& text = args[3];
  // The title may not be empty, while the text may. Both limits count bytes, not characters, so
  // accented letters use up more than one.
  if (!validText(title) || title.empty() || title.size() > kMaxTitleBytes)
    return fail("the title must be 1 to 200 bytes of UTF-8 text on one line");
  if (!validText(text, true) || text.size() > kMaxMessageBytes)
    return fail("the text must be at most 4000 bytes of UTF-8 text");
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  // Option reading stops at the command word, so --all arrives here as an ordinary argument. It
  // has to be tested before the id check.
  if (id == "--all") {
    std::int64_t count = 0;
    if (!inWrite(db, [&](Connection& c) { count = addNotificationToAll(c, title, text, now); })) return 1;
    std::printf("notification left for %lld players\n", static_cast<long long>(count));
    return 0;
  }
  if (!validPlayerId(id)) return fail("the player id is not valid");
  // Set inside the transaction: false means that no such player exists, which is a different
  // failure from the storage one reported by inWrite.
  bool known = false;
  if (!inWrite(db, [&](Connection& c) { known = addNotification(c, id, title, text, now); })) return 1;
  if (!known) return fail("no player " + id + " (a player is known after their game first synced)");
  std::printf("notification left for %s\n", id.c_str());
  return 0;
}

int setSetting(Database& db, const std::string& name, const std::string& value) {
  // The value is first applied to a throwaway settings object, so an unknown name or a bad value
  // is refused before anything is written.
  ServerSettings probe;
  if (std::string why = applySetting(probe, name, value); !why.empty()) return fail(why);
  if (!inWrite(db, [&](Connection& c) { storeSetting(c, name, value); })) return 1;
  std::printf("%s = %s\n", name.c_str(), value.c_str());
  return 0;
}

int listSettings(Database& db) {
  ServerSettings s;
  std::vector<std::string> problems;
  if (!inWrite(db, [&](Connection& c) { s = loadSettings(c, &problems); })) return 1;
  // Problems go to stderr, so stdout carries just the settings.
  for (const std::string& p : problems) std::fprintf(stderr, "quindle-server: %s\n", p.c_str());
  for (const SettingInfo& info : settingList())
    std::printf("%s = %s\n    %.*s\n", std::string(info.name).c_str(), settingText(s, info.name).c_str(),
                static_cast<int>(info.meaning.size()), info.meaning.data());
  return 0;
}

int serve(Database& db, const Options& o) {
  // Signals are taken by one thread that stops the server; a closed connection is not one.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before any thread is started: threads inherit the mask, and an unblocked one would
  // take SIGTERM with its default action and end the process at once. Blocked signals stay pending
  // until sigwait takes them.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed would otherwise kill the process; now the write
  // just fails.
  signal(SIGPIPE, SIG_IGN);

  ServerConfig config;
  config.host = o.host;
  config.port = o.port;
  config.accessKey = o.accessKey;
  config.threads = o.threads;
  config.today = o.today;

  try {
    GameServer server(db, config);
    std::string error;
    if (!server.bind(error)) return fail(error);
    if (!isLoopback(o.host) && o.accessKey == kDefaultAccessKey)
      std::fprintf(stderr,
                   "quindle-server: warning: listening beyond this machine with the game's built-in access key, "
                   "which every copy of the game knows; give this server its own with --access-key or "
                   "QUINDLE_ACCESS_KEY\n");
    const std::string host = o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
    std::printf("quindle-server: listening on http://%s:%d (%s)\n", host.c_str(), server.port(), db.describe().c_str());
    // Into a pipe or file stdout is buffered, so without the flush a waiting script would not see
    // the port until much later.
    std::fflush(stdout);

    std::thread watcher([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      server.stop();
    });
    server.run();
    // Ends the watcher when the server stopped for another reason.
    pthread_kill(watcher.native_handle(), SIGTERM);
    // The watcher uses server and stopSignals by reference, so it must have ended before they go
    // out of scope; destroying a thread that is still joinable would also terminate the program.
    watcher.join();
  } catch (const StorageError& e) {
    return fail(std::string("storage: ") + e.what());
  }
  std::printf("quindle-server: stopped\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const OptionsRead read = readOptions(args, [](const char* name) { return std::getenv(name); });
  if (read.options.help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  if (!read.error.empty()) {
    fail(read.error + " (see quindle-server --help)");
    return 2;
  }
  const Options& o = read.options;

  const std::vector<std::string>& cmd = o.command;
  const std::string verb = cmd.empty() ? "" : cmd[0];
  // Checked before the database is opened, so a mistyped command neither creates nor migrates one.
  // The argument count of notify is checked later, in notify() itself.
  if (!verb.empty() && verb != "notify" && verb != "set-version" && verb != "set" && verb != "settings") {
    fail("unknown command " + verb + " (see quindle-server --help)");
    return 2;
  }
  if ((verb == "set-version" && cmd.size() != 2) || (verb == "set" && cmd.size() != 3) ||
      (verb == "settings" && cmd.size() != 1)) {
    fail("wrong number of arguments for " + verb + " (see quindle-server --help)");
    return 2;
  }

  if (o.defaultDatabase) {
    // substr(7) drops the "sqlite:" prefix, which the default path is sure to have:
    // sqlite:/data/quindle/server.db makes /data/quindle. Passing ec keeps a failure from throwing
    // here.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(o.database.substr(7)).parent_path(), ec);
  }
  std::string error;
  std::unique_ptr<Database> db = openDatabase(o.database, error);
  if (!db) return fail(error);
  try {
    // Runs ahead of every command as well as the server, so a command can be the first thing run
    // on a new database.
    migrate(*db);
  } catch (const StorageError& e) {
    return fail(std::string("storage: ") + e.what());
  }

  if (verb == "notify") return notify(*db, cmd);
  if (verb == "set-version") return setSetting(*db, "app_version", cmd[1]);
  if (verb == "set") return setSetting(*db, cmd[1], cmd[2]);
  if (verb == "settings") return listSettings(*db);
  return serve(*db, o);
}
