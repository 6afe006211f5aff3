#pragma once
// Starts the project's own game server, quindle-server, as a real process on loopback for a
// test or a benchmark, and stops it again.
//
//   testing_support::ServerProcess server;          // a free port, a fresh database
//   ASSERT_TRUE(server.ok()) << server.error();
//   httplib::Client http(server.host(), server.port());   // or the engine's client on baseUrl()
//   ...
//   EXPECT_EQ(server.stop(), 0);                     // a clean exit (no sanitizer report)
//
// The fresh database is a SQLite file in a temporary folder, unless the environment names a
// throwaway PostgreSQL cluster (QUINDLE_TEST_POSTGRES=URL, or QUINDLE_TEST_POSTGRES_FILE=a file
// holding it): then each server gets a schema of its own there, dropped afterwards. A given
// database URL is used as it is. The temporary folder and the schema go when the object does.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

inline constexpr const char* kServerAccessKey = "tprxmvazqhondkuyb513";

struct ServerOptions {
  std::string database;                   // empty: a fresh one, as above
  std::string accessKey = kServerAccessKey;
  std::vector<std::string> args;          // more options, e.g. {"--today", "2026-03-14"}
  std::vector<std::pair<std::string, std::string>> env;
};

class ServerProcess {
 public:
  explicit ServerProcess(ServerOptions options = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool ok() const { return pid_ > 0; }
  const std::string& error() const { return error_; }

  const std::string& host() const { return host_; }
  int port() const { return port_; }
  std::string baseUrl() const;  // "http://127.0.0.1:PORT"
  const std::string& accessKey() const { return options_.accessKey; }
  const std::string& database() const { return database_; }
  bool onPostgres() const;

  // SIGTERM, then waits; the exit status (0 for a clean stop), or 128 + signal. The server's
  // output goes to stderr when it is not 0.
  int stop();
  // Stops and starts again on the same database, with these options instead of the first ones.
  bool restart(std::vector<std::string> args);

  struct Run {
    int status = -1;
    std::string output;  // stdout and stderr together
  };
  // One administrator's command on the same database, e.g. {"notify", "id", "Title", "Text"}.
  Run admin(const std::vector<std::string>& args) const;

  std::string log() const;
  // The server program: QUINDLE_SERVER_BINARY, else the one this build made.
  static std::string binary();

 private:
  bool start();
  bool prepareDatabase();
  std::vector<std::string> environment() const;

  ServerOptions options_;
  std::string tempDir_;
  std::string database_;
  std::string pgBase_;
  std::string pgSchema_;
  std::string host_ = "127.0.0.1";
  int port_ = 0;
  pid_t pid_ = -1;
  std::string error_;
  int starts_ = 0;
};

}  // namespace testing_support
