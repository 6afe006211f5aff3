/*
 * Answers the game's HTTP requests. A request first passes the access key check, then goes to the
 * handler of its path, which checks the id and parameters before it touches the database. Updates
 * and notifications go through the one Writer, while ranks, boards and the app version are read on
 * connections borrowed from Readers. Handlers run on the threads of the pool and share the Impl
 * object. A GameServer must be bound before it runs, since run() accepts on the socket that bind()
 * opened.
 */
#include "server/http_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <charconv>
#include <cstdio>
#include <ctime>

#include "server/answers.h"
#include "server/store.h"
#include "server/text.h"
#include "server/update_body.h"
#include "server/writer.h"

namespace qserver {

namespace {

// cpp-httplib listens with a backlog of 5, which drops connections when many players arrive at
// once; the socket is listened on again with a real backlog.
class Http : public httplib::Server {
 public:
  // Holds a usable descriptor only after a successful bind, so bind() asks for it last.
  int socketFd() const { return static_cast<int>(svr_sock_); }
};

// The kernel may cut this to its own limit (net.core.somaxconn on Linux).
constexpr int kListenBacklog = 1024;

void answer(httplib::Response& res, int status, std::string body) {
  res.status = status;
  res.set_content(std::move(body), "application/json");
}

void refuse(httplib::Response& res, int status, std::string_view why) { answer(res, status, errorAnswer(why)); }

// Accepts a decimal of 1 to 9 digits, nothing else.
std::optional<int> smallNumber(const std::string& s) {
  // Nine digits are at most 999,999,999, which fits an int, so from_chars cannot overflow. Leading
  // zeros are accepted: "007" is 7. An empty value, a sign or a space gives nullopt.
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

}  // namespace

bool sameKey(std::string_view given, std::string_view expected) {
  // Starts at 1 for different lengths and is only ever OR-ed into, so a mismatch found early
  // cannot be cleared later. volatile keeps the compiler from ending the loop once the result is
  // known.
  volatile unsigned char diff = given.size() == expected.size() ? 0 : 1;
  for (size_t i = 0; i < expected.size(); ++i) {
    // The loop runs over the expected length; past the end of a shorter key a zero stands in, so
    // nothing is read out of bounds.
    const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    diff = static_cast<unsigned char>(diff | (g ^ static_cast<unsigned char>(expected[i])));
  }
  return diff == 0;
}

bool validPlayerId(std::string_view id) { return !id.empty() && id.size() <= kMaxIdBytes && validText(id); }

// Member order matters: the writer's callback reads config through today(), so config is declared,
// and thus constructed, before writer. In destruction http goes first, while the writer and
// readers its handlers use still exist.
struct GameServer::Impl {
  Impl(Database& d, ServerConfig c) : db(d), config(std::move(c)), writer(d, [this] { return today(); }), readers(d) {}

  Today today() const {
    Today t;
    // The clock's time is taken even when config fixes the date, so only the calendar day is
    // pinned, not the timestamps.
    t.unixTime = static_cast<std::int64_t>(std::time(nullptr));
    if (config.today) {
      t.date = *config.today;
    } else {
      const std::time_t now = static_cast<std::time_t>(t.unixTime);
      // localtime_r fills this local struct; plain localtime would share one static buffer between
      // threads. tm_year counts from 1900 and tm_mon from 0, hence the additions below.
      std::tm local{};
      localtime_r(&now, &local);
      t.date = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    }
    return t;
  }

  void setUp();
  void update(const httplib::Request& req, httplib::Response& res);
  void leaderboard(const httplib::Request& req, httplib::Response& res);
  void notifications(const httplib::Request& req, httplib::Response& res);
  void version(const httplib::Request& req, httplib::Response& res);

  Database& db;
  ServerConfig config;
  Writer writer;
  Readers readers;
  Http http;
  int port = 0;
};

void GameServer::Impl::setUp() {
  const int threads = config.threads;
  // The library owns and deletes the pool it gets here. A connection keeps its thread while it
  // stays open, so the thread count bounds how many clients are served at once.
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http.set_payload_max_length(kMaxBodyBytes);
  http.set_keep_alive_max_count(1000);
  // An idle connection holds a request thread; let it go soon.
  http.set_keep_alive_timeout(2);
  http.set_read_timeout(10);
  http.set_write_timeout(10);
  http.set_tcp_nodelay(true);
  // Not SO_REUSEPORT, which cpp-httplib sets: a second server on a taken port must fail, not
  // share the port with the first.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });

  // Runs before a path is matched, so a request without the right key gets 401 even for an
  // endpoint that does not exist. Handled ends the request here; Unhandled passes it on to the
  // routes.
  http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (!req.has_header("X-AUTH-KEY")) {
      refuse(res, 401, "the X-AUTH-KEY header with the access key is missing");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!sameKey(req.get_header_value("X-AUTH-KEY"), config.accessKey)) {
      refuse(res, 401, "the access key is wrong");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // The group takes one path segment without a slash; handlers read it as matches[1].
  http.Post(R"(/user/update/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { update(q, r); });
  http.Get(R"(/user/leaderboard/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { leaderboard(q, r); });
  http.Get(R"(/user/get_notifications/([^/]+))",
           [this](const httplib::Request& q, httplib::Response& r) { notifications(q, r); });
  http.Post(R"(/user/get_AppVersion/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { version(q, r); });

  // Whatever refused a request without saying why (no such endpoint, a body over the limit,
  // a malformed request) still answers with the error envelope.
  http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
    // A handler that refused through refuse() has already set its reason as the body, which must
    // not be overwritten.
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    std::string why;
    switch (res.status) {
      case 404: why = "no such endpoint: " + req.method + " " + req.path; break;
      case 413: why = "the request body is larger than " + std::to_string(kMaxBodyBytes) + " bytes"; break;
      case 414: why = "the address is too long"; break;
      case 400: why = "malformed request (a bad header, or a POST without Content-Length)"; break;
      default: why = "request refused (" + std::to_string(res.status) + ")";
    }
    res.set_content(errorAnswer(why), "application/json");
    return httplib::Server::HandlerResponse::Handled;
  }));
  http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    // The details go to stderr only; the client gets a general text. The value stays "unknown"
    // when something other than a std::exception was thrown.
    std::string what = "unknown";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "quindle-server: request failed: %s\n", what.c_str());
    refuse(res, 500, "server error");
  });
}

void GameServer::Impl::update(const httplib::Request& req, httplib::Response& res) {
  const std::string id = req.matches[1];
  if (!validPlayerId(id)) return refuse(res, 400, "the player id must be 1 to 128 characters without control characters");
  const BodyRead read = readUpdateBody(req.body);
  if (!read.ok()) return refuse(res, 400, read.error);

  // The job lives on this thread's stack and its result is read right after the call, so
  // writer.update() must be done with it when it returns.
  UpdateJob job{id, read.body, {}};
  const std::string failed = writer.update(job);
  if (!failed.empty()) return refuse(res, 500, failed);
  const PlayerRecord& rec = job.result;

  // Stays -1 when the rank cannot be read. By then the update has succeeded, so the answer is
  // still 200. The rank is read separately after the write, so it can already reflect other
  // players' later updates.
  std::int64_t rank = -1;
  try {
    auto conn = readers.borrow();
    try {
      rank = lifetimeRank(*conn, rec.life.points);
    } catch (const StorageError&) {
      // The inner handler exists because conn is out of scope in the outer one: a connection that
      // failed has to be discarded here, before the error goes on to be reported.
      conn.discard();
      throw;
    }
  } catch (const StorageError& e) {
    // The update is kept; only its place is unknown.
    std::fprintf(stderr, "quindle-server: storage: %s\n", e.what());
  }
  answer(res, 200, updateAnswer(rec, rank));
}

void GameServer::Impl::leaderboard(const httplib::Request& req, httplib::Response& res) {
  const std::string id = req.matches[1];
  if (!validPlayerId(id)) return refuse(res, 400, "the player id must be 1 to 128 characters without control characters");

  BoardQuery q;
  const auto kind = kindFromName(req.get_param_value("type"));
  if (!kind) return refuse(res, 400, "type must be normal, lowest_move, lowest_game_time or game_win_percentage");
  q.kind = *kind;

  // Reads one whole-number parameter into out. Without a fallback the parameter is required. On
  // false the refusal is already written to res, so the caller just returns.
  auto number = [&](const char* name, int lo, int hi, std::optional<int> fallback, int& out) -> bool {
    if (!req.has_param(name)) {
      if (!fallback) {
        refuse(res, 400, std::string(name) + " is missing");
        return false;
      }
      out = *fallback;
      return true;
    }
    const auto v = smallNumber(req.get_param_value(name));
    if (!v || *v < lo || *v > hi) {
      refuse(res, 400, std::string(name) + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
      return false;
    }
    out = *v;
    return true;
  };

  const std::string sub = req.get_param_value("sub_type");
  int year = 0, month = 0, week = 0;
  if (sub == "lifetime") {
    q.period = std::string(kLifetime);
  } else if (sub == "year") {
    if (!number("year", 1, 9999, std::nullopt, year)) return;
    q.period = yearPeriod(year);
  } else if (sub == "month") {
    if (!number("year", 1, 9999, std::nullopt, year) || !number("month", 1, 12, std::nullopt, month)) return;
    q.period = monthPeriod(year, month);
  } else if (sub == "week") {
    if (!number("year", 1, 9999, std::nullopt, year)) return;
    // The upper limit depends on the year, so the year is read first: week 54 is accepted for 2012
    // and refused for 2023, which has 53 rows.
    if (!number("week", 1, weekCount(year), std::nullopt, week)) return;
    // Week 53 of 2024 and week 1 of 2025 both start on 30 December 2024, so both read the board
    // w2024-12-30.
    q.period = weekPeriod(weekStart(year, week));
  } else {
    // A missing sub_type arrives as an empty string and ends here too.
    return refuse(res, 400, "sub_type must be lifetime, year, month or week");
  }
  if (!number("page", 1, 10000, 1, q.page) || !number("records", 1, 100, 10, q.records)) return;

  std::optional<Board> board;
  try {
    auto conn = readers.borrow();
    try {
      // One read transaction covers the settings and the board, so the minimum of games and the
      // rows it is applied to belong to the same state.
      conn->beginRead();
      board = readBoard(*conn, loadSettings(*conn), q, id);
      conn->commit();
      if (!board) return refuse(res, 404, "unknown player " + id);
    } catch (const StorageError&) {
      conn->rollback();
      conn.discard();
      throw;
    }
  } catch (const StorageError& e) {
    std::fprintf(stderr, "quindle-server: storage: %s\n", e.what());
    return refuse(res, 500, "storage failure");
  }
  answer(res, 200, boardAnswer(*board));
}

void GameServer::Impl::notifications(const httplib::Request& req, httplib::Response& res) {
  const std::string id = req.matches[1];
  if (!validPlayerId(id)) return refuse(res, 400, "the player id must be 1 to 128 characters without control characters");
  const std::string old = req.get_param_value("is_old");
  if (old != "true" && old != "false") return refuse(res, 400, "is_old must be true or false");

  // nullopt means an unknown player and gives 404; an empty list is a normal answer.
  std::optional<std::vector<Notification>> list;
  const std::string failed =
      writer.run([&](Connection& c, const ServerSettings&) { list = takeNotifications(c, id, old == "true"); });
  // The list is filled by reference inside the writer's job, so it is looked at only after the job
  // is known to have succeeded.
  if (!failed.empty()) return refuse(res, 500, failed);
  if (!list) return refuse(res, 404, "unknown player " + id);
  answer(res, 200, notificationsAnswer(*list));
}

void GameServer::Impl::version(const httplib::Request& req, httplib::Response& res) {
  const std::string platform = req.matches[1];
  // The platform is only checked, by the rules for a player id but with at most 32 bytes; the same
  // app version is answered for each platform.
  if (!validPlayerId(platform) || platform.size() > 32) return refuse(res, 400, "the platform name is not valid");
  try {
    auto conn = readers.borrow();
    try {
      answer(res, 200, versionAnswer(loadSettings(*conn).appVersion));
    } catch (const StorageError&) {
      conn.discard();
      throw;
    }
  } catch (const StorageError& e) {
    std::fprintf(stderr, "quindle-server: storage: %s\n", e.what());
    refuse(res, 500, "storage failure");
  }
}

GameServer::GameServer(Database& db, ServerConfig config) : impl_(std::make_unique<Impl>(db, std::move(config))) {
  // The handlers capture the Impl pointer, which stays valid because Impl lives on the heap for as
  // long as the server does.
  impl_->setUp();
}

GameServer::~GameServer() = default;

bool GameServer::bind(std::string& error) {
  const std::string& host = impl_->config.host;
  int port = impl_->config.port;
  // With port 0 the system picks the port. Both ways of binding report failure as a negative port,
  // so one check below serves them.
  if (port == 0) {
    port = impl_->http.bind_to_any_port(host);
  } else if (!impl_->http.bind_to_port(host, port)) {
    port = -1;
  }
  if (port < 0) {
    error = "cannot listen on " + host + ":" + std::to_string(impl_->config.port) +
            " (the port is taken, or the address is not one of this machine)";
    return false;
  }
  ::listen(impl_->http.socketFd(), kListenBacklog);
  // The port really bound, which differs from config.port when that is 0.
  impl_->port = port;
  return true;
}

int GameServer::port() const { return impl_->port; }

void GameServer::run() { impl_->http.listen_after_bind(); }

void GameServer::stop() { impl_->http.stop(); }

}  // namespace qserver
