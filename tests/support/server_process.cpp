/*
 * Runs the server binary as a child process on a database chosen for it. The constructor makes a
 * temporary folder, settles the database URL, then spawns the child and polls its log until the
 * listening port appears. A step that fails leaves its reason in error_ and no positive pid_,
 * which is what ok() tests. Restarts and administrator's commands reuse the same folder and
 * database. The destructor ends the child first, then drops the schema and removes the folder.
 */
#include "tests/support/server_process.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// A variable that is set but empty counts as unset, and the URL wins over the file. An empty
// result makes prepareDatabase() use SQLite.
std::string postgresBase() {
  if (const char* v = std::getenv("QUINDLE_TEST_POSTGRES"); v && *v) return v;
  if (const char* f = std::getenv("QUINDLE_TEST_POSTGRES_FILE"); f && *f) return trimmed(readFile(f));
  return {};
}

// Runs one statement on the cluster; empty on success, else the reason.
std::string pgExec(const std::string& url, const std::string& sql) {
  PGconn* c = PQconnectdb(url.c_str());
  std::string why;
  if (PQstatus(c) != CONNECTION_OK) {
    why = PQerrorMessage(c);
  } else {
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);  // "drop cascades to ..."
    PGresult* r = PQexec(c, sql.c_str());
    // Only a statement that returns no rows ends in PGRES_COMMAND_OK; a SELECT would be reported
    // as a failure.
    if (PQresultStatus(r) != PGRES_COMMAND_OK) why = PQresultErrorMessage(r);
    PQclear(r);
  }
  // Needed after a failed connection too. The message was copied into `why` because libpq's own
  // text goes with the connection.
  PQfinish(c);
  return why;
}

// Starts argv with stdout and stderr into outPath. The child is ended when the process that
// started it dies (a crashed test leaves no server behind); start it from a thread that lives
// as long as it should.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outPath,
            std::string& error) {
  // Both arrays are built before the fork, since allocating in the child could deadlock on a lock
  // another thread held. They borrow the strings' memory and end in null, as execve requires.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
    return -1;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || dup2(in, 0) < 0) _exit(126);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal covers only a parent that dies after the prctl call. If it died earlier,
    // the child already has another parent and leaves here.
    if (getppid() != parent) _exit(125);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

int statusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  // A child ended by SIGKILL (9) gives 137.
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

}  // namespace

ServerProcess::ServerProcess(ServerOptions options) : options_(std::move(options)) {
  // A peer that closes early must not end the test process.
  signal(SIGPIPE, SIG_IGN);
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quindle-server-XXXXXX";
  // mkdtemp replaces the X's in place, so `pattern` then holds the folder's real name.
  if (!mkdtemp(pattern.data())) {
    error_ = "cannot make a temporary folder";
    return;
  }
  tempDir_ = pattern;
  if (prepareDatabase()) start();
}

ServerProcess::~ServerProcess() {
  stop();
  // pgSchema_ is set only for a schema made here, so a database given by the caller is never
  // dropped.
  if (!pgSchema_.empty()) pgExec(pgBase_, "DROP SCHEMA IF EXISTS " + pgSchema_ + " CASCADE");
  if (!tempDir_.empty()) {
    std::error_code ec;
    fs::remove_all(tempDir_, ec);
  }
}

bool ServerProcess::prepareDatabase() {
  if (!options_.database.empty()) {
    database_ = options_.database;
    return true;
  }
  pgBase_ = postgresBase();
  if (pgBase_.empty()) {
    database_ = "sqlite:" + tempDir_ + "/server.db";
    return true;
  }
  static std::atomic<int> counter{0};
  std::random_device rd;
  char name[64];
  // The pid separates test processes and the counter separates servers within one. Lower-case
  // letters, digits and underscores need no quoting in the SQL or escaping in the URL.
  std::snprintf(name, sizeof name, "t_%d_%d_%08x", static_cast<int>(getpid()), counter++, rd());
  pgSchema_ = name;
  if (std::string why = pgExec(pgBase_, "CREATE SCHEMA " + pgSchema_); !why.empty()) {
    error_ = "cannot make a schema on the test cluster: " + why;
    // Keeps the destructor from dropping a schema that was not made.
    pgSchema_.clear();
    return false;
  }
  // %3D is an escaped "=", so each connection starts with search_path set to the schema and
  // unqualified table names resolve there.
  database_ = pgBase_ + (pgBase_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + pgSchema_;
  return true;
}

bool ServerProcess::onPostgres() const { return database_.starts_with("postgres"); }

std::string ServerProcess::binary() {
  if (const char* v = std::getenv("QUINDLE_SERVER_BINARY"); v && *v) return v;
  return QUINDLE_SERVER_BINARY;
}

std::string ServerProcess::baseUrl() const { return "http://" + host_ + ":" + std::to_string(port_); }

std::vector<std::string> ServerProcess::environment() const {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    // The test decides these, not the shell that runs it.
    if (v.starts_with("QUINDLE_SERVER_") || v.starts_with("QUINDLE_ACCESS_KEY=")) continue;
    env.emplace_back(v);
  }
  env.push_back("QUINDLE_ACCESS_KEY=" + options_.accessKey);
  for (const auto& [k, v] : options_.env) env.push_back(k + "=" + v);
  return env;
}

bool ServerProcess::start() {
  // A new log for each start, so the port line of an earlier run cannot be mistaken for this
  // one's.
  const std::string logPath = tempDir_ + "/server-" + std::to_string(++starts_) + ".log";
  std::vector<std::string> argv{binary(), "--listen", "127.0.0.1:0", "--db", database_};
  argv.insert(argv.end(), options_.args.begin(), options_.args.end());
  pid_ = spawn(argv, environment(), logPath, error_);
  if (pid_ < 0) return false;

  // Ready when it says where it listens.
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  const std::string marker = "listening on http://127.0.0.1:";
  while (Clock::now() < deadline) {
    const std::string out = readFile(logPath);
    // The log may be read while it is being written; without the newline check, port 54321 could
    // be taken as 543.
    if (const size_t at = out.find(marker); at != std::string::npos && out.find('\n', at) != std::string::npos) {
      port_ = std::atoi(out.c_str() + at + marker.size());
      return true;
    }
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
      error_ = "quindle-server exited (" + std::to_string(statusOf(raw)) + ") before it listened:\n" + out;
      // waitpid has reaped the child, so its pid may be reused; -1 keeps stop() from signalling a
      // stranger.
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  error_ = "quindle-server did not listen within 60 s:\n" + readFile(logPath);
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return false;
}

int ServerProcess::stop() {
  // With nothing running this returns 0, so the destructor may call it after a test already has.
  if (pid_ <= 0) return 0;
  kill(pid_, SIGTERM);
  int raw = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  pid_t done = 0;
  while ((done = waitpid(pid_, &raw, WNOHANG)) == 0 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // A child still running at the deadline is killed and yields 137, so a hung shutdown does not
  // pass for a clean stop.
  if (done != pid_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &raw, 0);
  }
  pid_ = -1;
  const int status = statusOf(raw);
  if (status != 0) std::fprintf(stderr, "quindle-server ended with %d:\n%s\n", status, log().c_str());
  return status;
}

// The new process asks for a free port again, so port() and baseUrl() must be read afresh
// afterwards.
bool ServerProcess::restart(std::vector<std::string> args) {
  stop();
  options_.args = std::move(args);
  error_.clear();
  return start();
}

ServerProcess::Run ServerProcess::admin(const std::vector<std::string>& args) const {
  Run run;
  // Shared by all objects and atomic, so commands run at the same time write to separate files.
  static std::atomic<int> n{0};
  const std::string outPath = tempDir_ + "/admin-" + std::to_string(++n) + ".log";
  std::vector<std::string> argv{binary(), "--db", database_};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string error;
  const pid_t pid = spawn(argv, environment(), outPath, error);
  // status stays -1 here, which tells a failed fork from a command that ran and exited.
  if (pid < 0) {
    run.output = error;
    return run;
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  run.status = statusOf(raw);
  run.output = readFile(outPath);
  return run;
}

std::string ServerProcess::log() const { return readFile(tempDir_ + "/server-" + std::to_string(starts_) + ".log"); }

}  // namespace testing_support
