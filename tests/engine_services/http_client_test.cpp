// The HTTP client against real servers on 127.0.0.1 started inside each test: cpp-httplib for
// well-behaved answers, raw sockets for a server that never answers or cuts its body short.

#include "engine/services/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;

// Sends requests through HttpClient to loopback servers and checks what the completion handlers
// were given, how often and on which thread. A test builds a request with request(), which ties it
// to a Result, and passes it to send(); the transfer then runs in the background. Waiting for idle
// and polling are separate steps: the first lets transfers finish, the second runs the handlers on
// the test's own thread, and settle() does both in that order. TestServer answers on worker
// threads, so its request log is locked and its counters are atomic.
std::string patterned(size_t n) {
  std::string s(n, '\0');
  // i * 131 alone repeats every 256 bytes; adding i / 4096 makes neighbouring 4096-byte blocks
  // differ, so a lost or swapped block shows. Byte 0 is 0, while byte 4096 is (4096 * 131 + 1) &
  // 0xff = 1.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 4096) & 0xff);
  return s;
}

// Built on first use and shared by the server's handler and the checks. A static local is
// initialised once even if a worker thread and the test arrive together. 6 << 20 is 6291456 bytes.
const std::string& largeBody() {
  static const std::string body = patterned(6 << 20);
  return body;
}

// The requests the server saw, for checking what went over the wire.
struct Seen {
  // A header the request did not carry is recorded as an empty string.
  std::string method, path, authKey, contentType, body;
};

class TestServer {
 public:
  TestServer() {
    // An idle kept-alive connection gives its worker back after a second, which keeps the server's
    // shutdown short.
    server_.set_keep_alive_timeout(1);
    // More workers than parallel requests: each kept-alive connection holds one.
    server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // The answer repeats method, path and body, so one string comparison checks all three. A GET
    // without a body gives "GET /echo " with its trailing space.
    auto echo = [this](const httplib::Request& req, httplib::Response& res) {
      {
        // Handlers run on several workers at once; the lock covers just the append, not the
        // building of the answer.
        std::lock_guard lock(mutex_);
        seen_.push_back({req.method, req.path, req.get_header_value("X-AUTH-KEY"),
                         req.get_header_value("Content-Type"), req.body});
      }
      res.set_content(req.method + " " + req.path + " " + req.body, "text/plain");
    };
    server_.Get("/echo", echo);
    server_.Post("/echo", echo);
    server_.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
    server_.Get("/large", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(largeBody(), "application/octet-stream");
    });
    server_.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("{\"error\":\"down\"}", "application/json");
    });
    // Trickles a chunk every 50 ms for up to 5 s: longer than any time-out the tests use.
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        // stopping_ lets the destructor end the trickle at the next 50 ms step. A failed write
        // means the client has hung up, and returning false abandons the response.
        for (int i = 0; i < 100 && !stopping_; ++i) {
          if (!sink.write("x", 1)) return false;
          std::this_thread::sleep_for(50ms);
        }
        sink.done();
        return true;
      });
    });
    // Holds its answer for the given milliseconds, counting the requests it holds at once.
    server_.Get("/stall", [this](const httplib::Request& req, httplib::Response& res) {
      const int now = ++stalled_;
      // Raises the maximum without a lock. A failed exchange reloads seen, so the loop goes on
      // only while now is still larger: with now 4 and a stored 3 it writes 4, but if another
      // worker stores 5 first it stops.
      for (int seen = maxStalled_; now > seen && !maxStalled_.compare_exchange_weak(seen, now);) {
      }
      // The ms parameter must be present and numeric, because stoi throws otherwise.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.get_param_value("ms"))));
      // Counted down before the answer goes out. Otherwise the client could start its next request
      // while this one still counted, and the maximum would read too high.
      --stalled_;
      res.set_content("late", "text/plain");
    });
    // Binding comes before the thread starts, so port_ is set by the time a test can call url().
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // The flag goes first because the listening thread waits for its workers when it stops, and a
  // /slow handler would keep it waiting. The join must come before the members are destroyed,
  // since handlers use them.
  ~TestServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<Seen> seen() {
    // Returns a copy taken under the lock, so a test can sort or index it while workers go on
    // appending.
    std::lock_guard lock(mutex_);
    return seen_;
  }
  int maxStalledAtOnce() const { return maxStalled_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> stalled_{0}, maxStalled_{0};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

// Opens a loopback listener on a port the kernel picks and reports it through port. The caller
// owns the returned descriptor and closes it.
int listeningSocket(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(fd, 16);
  // addr went in with port 0, meaning any free port; this reads back the one that was assigned, in
  // network byte order.
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

// Accepts connections (the kernel does) and never says a word.
class SilentServer {
 public:
  SilentServer() { fd_ = listeningSocket(&port_); }
  ~SilentServer() { close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Announces a body of 100000 bytes, sends 1000 and hangs up.
class TruncatingServer {
 public:
  TruncatingServer() {
    fd_ = listeningSocket(&port_);
    thread_ = std::thread([this] {
      pollfd p{fd_, POLLIN, 0};
      while (!stopping_) {
        // Waits at most 50 ms so that stopping_ is checked again; a plain accept would block for
        // good once no more clients come.
        if (poll(&p, 1, 50) <= 0) continue;
        const int c = accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        std::string request;
        char buf[4096];
        // Takes in the request up to the blank line before answering. Closing a socket with unread
        // bytes can reset the connection, and the client would then see a reset instead of a short
        // body.
        while (request.find("\r\n\r\n") == std::string::npos) {
          const ssize_t n = read(c, buf, sizeof buf);
          if (n <= 0) break;
          request.append(buf, static_cast<size_t>(n));
        }
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'a');
        (void)!write(c, answer.data(), answer.size());
        // Ends the body 99000 bytes before its announced length.
        close(c);
      }
    });
  }
  // Joins before closing: the thread still polls fd_, and a closed descriptor number may be reused
  // for something else.
  ~TruncatingServer() {
    stopping_ = true;
    thread_.join();
    close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/cut"; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// A port with nothing listening: bound once to find a free one, then released.
int refusedPort() {
  int port = 0;
  const int fd = listeningSocket(&port);
  close(fd);
  return port;
}

// What a handler saw. calls is kept apart from the response so that "not delivered" (0) differs
// from "delivered as a failure" (1 with succeeded false).
struct Result {
  int calls = 0;
  HttpResponse response;
  std::thread::id thread;
};

// The handler keeps the raw pointer, so out must stay alive and in place until the completion is
// delivered or the client is destroyed. Tests with many results size their vector before sending
// for this reason.
HttpRequest request(HttpRequest::Method method, std::string url, Result* out) {
  HttpRequest r;
  r.method = method;
  r.url = std::move(url);
  r.onComplete = [out](const HttpResponse& response) {
    ++out->calls;
    out->response = response;
    out->thread = std::this_thread::get_id();
  };
  return r;
}

// The 5 s total stays below the 10 s that settle() waits, so a hung transfer ends as a reported
// time-out rather than as a failed wait.
HttpClient::Options quickOptions() {
  HttpClient::Options o;
  o.connectTimeout = 2s;
  o.totalTimeout = 5s;
  return o;
}

// Waits for the transfers and delivers their completions, as one frame step would.
void settle(HttpClient& client) {
  // A failed ASSERT leaves just this function and the calling test carries on, so tests check
  // calls before they trust the response.
  ASSERT_TRUE(client.waitForIdle(10s));
  client.pollCompletions();
}

// Each test gets its own server and client, so the request log and the counters start empty.
class HttpClientTest : public ::testing::Test {
 protected:
  TestServer server_;  // declared first: the client (and its open connections) goes first
  HttpClient client_{quickOptions()};
};

TEST_F(HttpClientTest, GetAndPostCarryHeadersAndBody) {
  Result get, post;
  HttpRequest g = request(HttpRequest::Method::Get, server_.url("/echo"), &get);
  g.headers = {"X-AUTH-KEY:tprxmvazqhondkuyb513"};
  client_.send(std::move(g));
  HttpRequest p = request(HttpRequest::Method::Post, server_.url("/echo"), &post);
  p.headers = {"X-AUTH-KEY:tprxmvazqhondkuyb513", "Content-Type:application/json"};
  p.body = "{\"points\":12,\"name\":\"a\\u0000b\"}";
  client_.send(std::move(p));
  settle(client_);

  ASSERT_EQ(get.calls, 1);
  EXPECT_TRUE(get.response.succeeded) << get.response.error;
  EXPECT_EQ(get.response.statusCode, 200);
  EXPECT_EQ(get.response.body, "GET /echo ");
  EXPECT_EQ(get.response.error, "");
  ASSERT_EQ(post.calls, 1);
  EXPECT_TRUE(post.response.succeeded) << post.response.error;
  EXPECT_EQ(post.response.body, "POST /echo {\"points\":12,\"name\":\"a\\u0000b\"}");

  auto seen = server_.seen();
  ASSERT_EQ(seen.size(), 2u);
  // The two transfers overlap, so their arrival order is not fixed; sorting by method puts GET
  // before POST.
  std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.method < b.method; });
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].authKey, "tprxmvazqhondkuyb513");
  EXPECT_EQ(seen[0].body, "");
  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_EQ(seen[1].authKey, "tprxmvazqhondkuyb513");
  EXPECT_EQ(seen[1].contentType, "application/json");
  EXPECT_EQ(seen[1].body, "{\"points\":12,\"name\":\"a\\u0000b\"}");
}

TEST_F(HttpClientTest, CompletionsArriveOnlyInsidePollOnTheCallingThread) {
  Result r;
  client_.send(request(HttpRequest::Method::Get, server_.url("/echo"), &r));
  EXPECT_EQ(client_.inFlightCount(), 1u);
  ASSERT_TRUE(client_.waitForIdle(10s));
  // A finished transfer leaves the in-flight count and stays in the pending count until it is
  // polled.
  EXPECT_EQ(client_.inFlightCount(), 0u);
  EXPECT_EQ(client_.pendingCompletionCount(), 1u);
  // Gives a handler run from another thread time to show itself before calls is checked.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(r.calls, 0) << "nothing runs outside pollCompletions";
  EXPECT_EQ(client_.pollCompletions(), 1u);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.thread, std::this_thread::get_id());
  EXPECT_EQ(client_.pollCompletions(), 0u) << "each completion is delivered once";
  EXPECT_EQ(r.calls, 1);
}

TEST_F(HttpClientTest, HandlersMaySendAndManyRequestsOverlap) {
  // Sized once and not grown, so the pointers given to request() stay valid. Each body carries its
  // index, which would expose answers swapped between requests.
  std::vector<Result> results(20);
  Result chained;
  for (size_t i = 0; i < results.size(); ++i) {
    HttpRequest r = request(HttpRequest::Method::Post, server_.url("/echo"), &results[i]);
    r.body = std::to_string(i);
    if (i == 0) {
      auto inner = r.onComplete;
      // inner is captured by value because the request is moved away below; client_ and chained
      // outlive the handler. The send happens inside pollCompletions, so the client must accept
      // new requests while delivering.
      r.onComplete = [&, inner](const HttpResponse& response) {
        inner(response);
        client_.send(request(HttpRequest::Method::Get, server_.url("/echo"), &chained));
      };
    }
    client_.send(std::move(r));
  }
  // The first settle delivers the twenty, and request 0's handler sends the chained one during
  // that poll. The second waits for it and delivers it.
  settle(client_);
  settle(client_);
  for (size_t i = 0; i < results.size(); ++i) {
    ASSERT_EQ(results[i].calls, 1) << i;
    EXPECT_EQ(results[i].response.body, "POST /echo " + std::to_string(i));
  }
  EXPECT_EQ(chained.calls, 1);
  EXPECT_TRUE(chained.response.succeeded);
}

TEST_F(HttpClientTest, EmptyBodyIsASuccessWithNoBytes) {
  Result r;
  client_.send(request(HttpRequest::Method::Get, server_.url("/empty"), &r));
  settle(client_);
  ASSERT_EQ(r.calls, 1);
  // A failed transfer can have an empty body as well, so success has to be read from this flag.
  EXPECT_TRUE(r.response.succeeded) << r.response.error;
  EXPECT_EQ(r.response.statusCode, 200);
  EXPECT_TRUE(r.response.body.empty());
}

TEST_F(HttpClientTest, LargeBodyArrivesWhole) {
  Result r;
  client_.send(request(HttpRequest::Method::Get, server_.url("/large"), &r));
  settle(client_);
  ASSERT_EQ(r.calls, 1);
  EXPECT_TRUE(r.response.succeeded) << r.response.error;
  EXPECT_EQ(r.response.body.size(), largeBody().size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print two 6 MiB strings.
  EXPECT_TRUE(r.response.body == largeBody());
}

TEST_F(HttpClientTest, AnswerAboveTheLimitFailsInsteadOfFillingMemory) {
  HttpClient::Options o = quickOptions();
  // 1 MiB against the 6 MiB that /large sends, so the limit is crossed partway through the
  // transfer.
  o.maxBodyBytes = 1 << 20;
  HttpClient small(o);
  Result r;
  small.send(request(HttpRequest::Method::Get, server_.url("/large"), &r));
  settle(small);
  ASSERT_EQ(r.calls, 1);
  EXPECT_FALSE(r.response.succeeded);
  // The bytes received before the limit are withheld, so a handler cannot mistake a part for the
  // whole.
  EXPECT_TRUE(r.response.body.empty());
  EXPECT_NE(r.response.error.find("larger"), std::string::npos) << r.response.error;
}

TEST_F(HttpClientTest, ErrorStatusIsAFailureThatKeepsTheBody) {
  Result r;
  client_.send(request(HttpRequest::Method::Get, server_.url("/error"), &r));
  settle(client_);
  ASSERT_EQ(r.calls, 1);
  EXPECT_FALSE(r.response.succeeded);
  EXPECT_EQ(r.response.statusCode, 500);
  EXPECT_EQ(r.response.body, "{\"error\":\"down\"}");
  // The status is also named in the error text, so a log of the error alone still tells what
  // happened.
  EXPECT_NE(r.response.error.find("500"), std::string::npos);
}

TEST_F(HttpClientTest, SlowServerHitsTheTimeOut) {
  // Covers both sources of the limit: a request's own value, which overrides the client's 5 s, and
  // the client's default. Since /slow keeps sending bytes, this is a limit on the whole transfer,
  // not on silence.
  Result perRequest, byDefault;
  HttpRequest r = request(HttpRequest::Method::Get, server_.url("/slow"), &perRequest);
  r.totalTimeout = 300ms;
  client_.send(std::move(r));
  HttpClient::Options o = quickOptions();
  o.totalTimeout = 300ms;
  HttpClient shortDefault(o);
  shortDefault.send(request(HttpRequest::Method::Get, server_.url("/slow"), &byDefault));
  settle(client_);
  settle(shortDefault);
  for (Result* res : {&perRequest, &byDefault}) {
    ASSERT_EQ(res->calls, 1);
    EXPECT_FALSE(res->response.succeeded);
    EXPECT_TRUE(res->response.body.empty()) << "a cut transfer hands over no partial bytes";
    // Leaves out the first letter so that "Timed out" and "timed out" both match.
    EXPECT_NE(res->response.error.find("imed out"), std::string::npos) << res->response.error;
  }
}

// Six requests hold every connection the client opens to a host; later ones wait their turn and
// their time-outs count from when their own transfer starts, not from when they were sent.
TEST_F(HttpClientTest, RequestWaitingForAConnectionKeepsItsWholeTimeOut) {
  TestServer other;
  // Seven stalls of 1500 ms over six connections: six run at once and the seventh starts when one
  // of them ends. The healthy request therefore waits about 1500 ms, longer than its own 1000 ms
  // limits, and would fail if waiting counted.
  std::vector<Result> stalled(7);
  for (Result& r : stalled) client_.send(request(HttpRequest::Method::Get, server_.url("/stall?ms=1500"), &r));
  Result healthy, elsewhere;
  HttpRequest h = request(HttpRequest::Method::Get, server_.url("/echo"), &healthy);
  h.totalTimeout = 1000ms;
  h.connectTimeout = 1000ms;
  client_.send(std::move(h));
  client_.send(request(HttpRequest::Method::Get, other.url("/echo"), &elsewhere));
  // Polls for about a second, which ends before the first stall does at 1500 ms, so the healthy
  // request must still be undelivered afterwards.
  for (int i = 0; i < 100 && elsewhere.calls == 0; ++i) {
    std::this_thread::sleep_for(10ms);
    client_.pollCompletions();
  }
  EXPECT_EQ(elsewhere.calls, 1) << "another host is not held up by the busy one";
  EXPECT_EQ(healthy.calls, 0);
  settle(client_);
  for (const Result& r : stalled) {
    ASSERT_EQ(r.calls, 1);
    EXPECT_TRUE(r.response.succeeded) << r.response.error;
  }
  ASSERT_EQ(healthy.calls, 1);
  EXPECT_TRUE(healthy.response.succeeded) << healthy.response.error;
  EXPECT_EQ(healthy.response.body, "GET /echo ");
  // Equality also shows that six were really reached. The server has 32 workers, so the cap comes
  // from the client.
  EXPECT_EQ(server_.maxStalledAtOnce(), 6) << "at most six transfers to one host at once";
}

TEST_F(HttpClientTest, ExpiredOwnerDropsTheCompletion) {
  auto alive = std::make_shared<int>(1);
  auto gone = std::make_shared<int>(2);
  Result toAlive, toGone;
  HttpRequest a = request(HttpRequest::Method::Get, server_.url("/echo"), &toAlive);
  // A weak pointer to const void can watch an object of any type without keeping it alive.
  // Requests that set no owner are delivered as usual.
  a.owner = std::weak_ptr<const void>(alive);
  HttpRequest g = request(HttpRequest::Method::Get, server_.url("/echo"), &toGone);
  g.owner = std::weak_ptr<const void>(gone);
  client_.send(std::move(a));
  client_.send(std::move(g));
  // Both transfers finish before the owner goes, so the test shows that ownership is checked at
  // delivery and not just when sending.
  ASSERT_TRUE(client_.waitForIdle(10s));
  gone.reset();  // the scene that sent it is gone before the frame step delivers
  // The return value counts handlers that ran; the dropped completion is not included.
  EXPECT_EQ(client_.pollCompletions(), 1u);
  EXPECT_EQ(toAlive.calls, 1);
  EXPECT_EQ(toGone.calls, 0);
}

TEST_F(HttpClientTest, RecordsWhatWasSentWithSecretsMasked) {
  Result r;
  HttpRequest p = request(HttpRequest::Method::Post, server_.url("/echo"), &r);
  // The lower-case name with a space after its colon shows that masking ignores case and replaces
  // the whole value: it is recorded as "authorization:***". Content-Type is kept as it was.
  p.headers = {"X-AUTH-KEY:tprxmvazqhondkuyb513", "Content-Type:application/json", "authorization: Bearer x"};
  p.body = "{\"a\":1}";
  client_.send(std::move(p));
  client_.send(request(HttpRequest::Method::Get, "gopher://127.0.0.1/", &r));
  // Read before any wait or poll, so the record must be made by send() itself.
  const auto sent = client_.sentRequests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].method, HttpRequest::Method::Post);
  EXPECT_STREQ(methodName(sent[0].method), "POST");
  EXPECT_EQ(sent[0].url, server_.url("/echo"));
  EXPECT_EQ(sent[0].headers,
            (std::vector<std::string>{"X-AUTH-KEY:***", "Content-Type:application/json", "authorization:***"}));
  EXPECT_EQ(sent[0].body, "{\"a\":1}");
  EXPECT_EQ(sent[1].url, "gopher://127.0.0.1/") << "refused requests are recorded too";
  // Delivers both completions while r, which the two requests share, is still alive.
  settle(client_);
  client_.clearSentRequests();
  EXPECT_TRUE(client_.sentRequests().empty());
}

TEST(HttpClientFailures, RefusedConnectionFails) {
  HttpClient client(quickOptions());
  Result r;
  client.send(request(HttpRequest::Method::Get, "http://127.0.0.1:" + std::to_string(refusedPort()) + "/", &r));
  settle(client);
  ASSERT_EQ(r.calls, 1);
  EXPECT_FALSE(r.response.succeeded);
  // Zero means that no HTTP status was received, unlike the 500 of an answered request.
  EXPECT_EQ(r.response.statusCode, 0);
  EXPECT_FALSE(r.response.error.empty());
}

TEST(HttpClientFailures, ServerThatNeverAnswersTimesOut) {
  SilentServer silent;
  HttpClient::Options o = quickOptions();
  // The kernel completes the connection, so the 2 s connect limit does not come into play; the
  // total limit has to end the wait for an answer.
  o.totalTimeout = 300ms;
  HttpClient client(o);
  Result r;
  client.send(request(HttpRequest::Method::Post, silent.url(), &r));
  settle(client);
  ASSERT_EQ(r.calls, 1);
  EXPECT_FALSE(r.response.succeeded);
  EXPECT_NE(r.response.error.find("imed out"), std::string::npos) << r.response.error;
}

TEST(HttpClientFailures, BodyCutShortOfItsLengthFails) {
  TruncatingServer cut;
  HttpClient client(quickOptions());
  Result r;
  client.send(request(HttpRequest::Method::Get, cut.url(), &r));
  settle(client);
  ASSERT_EQ(r.calls, 1);
  EXPECT_FALSE(r.response.succeeded);
  // The status line and 1000 bytes did arrive, yet the handler gets no partial body.
  EXPECT_TRUE(r.response.body.empty());
  EXPECT_FALSE(r.response.error.empty());
}

// With a limit of 3, five sends push out requests 0 and 1 and leave 2, 3 and 4, oldest first.
TEST(HttpClientRecord, KeepsOnlyTheNewestRequests) {
  HttpClient::Options options = quickOptions();
  options.recordLimit = 3;
  HttpClient client(options);
  std::vector<Result> results(5);
  for (int i = 0; i < 5; ++i)
    client.send(request(HttpRequest::Method::Get, "gopher://127.0.0.1/" + std::to_string(i), &results[size_t(i)]));
  const auto sent = client.sentRequests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent.front().url, "gopher://127.0.0.1/2");
  EXPECT_EQ(sent.back().url, "gopher://127.0.0.1/4");
  // Refused requests complete without a transfer, so no wait is needed before their handlers run,
  // and results is still alive here.
  client.pollCompletions();
}

TEST(HttpClientFailures, RefusedAddressesFailWithoutATransfer) {
  struct Case {
    const char* url;
    std::vector<std::string> headers;
  };
  // The addresses cover other schemes, no scheme, an empty string, a space and a missing host. The
  // last two rows use a well-formed address, so the header must be the reason: one holds a line
  // break that would smuggle in a second header, the other has no colon.
  const Case cases[] = {
      {"file:///etc/passwd", {}},
      {"ftp://127.0.0.1/x", {}},
      {"gopher://127.0.0.1/", {}},
      {"127.0.0.1:80/no-scheme", {}},
      {"", {}},
      {"http://127.0.0.1/a b", {}},
      {"http://", {}},
      {"http://127.0.0.1:1/", {"X-Test: a\r\nX-Injected: b"}},
      {"http://127.0.0.1:1/", {"no colon"}},
  };
  HttpClient client(quickOptions());
  std::vector<Result> results(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    HttpRequest r = request(HttpRequest::Method::Get, cases[i].url, &results[i]);
    r.headers = cases[i].headers;
    client.send(std::move(r));
    // Checked right after each send: the refusal is decided inside send(), before anything counts
    // as in flight.
    EXPECT_EQ(client.inFlightCount(), 0u) << cases[i].url;
  }
  // Refusals still reach their handlers through the poll, like finished transfers, so callers have
  // one path for failures.
  EXPECT_EQ(client.pollCompletions(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(results[i].calls, 1) << i;
    EXPECT_FALSE(results[i].response.succeeded) << i;
    EXPECT_FALSE(results[i].response.error.empty()) << i;
  }
}

TEST(HttpClientShutdown, DestroyingWithRequestsInFlightDropsThem) {
  // The servers and results are declared outside the inner block and so outlive the client, whose
  // destructor has to end two transfers that are still open.
  TestServer server;
  SilentServer silent;
  Result slow, mute;
  {
    HttpClient client(quickOptions());
    client.send(request(HttpRequest::Method::Get, server.url("/slow"), &slow));
    client.send(request(HttpRequest::Method::Get, silent.url(), &mute));
    // Returns false when its time runs out, here with one server trickling and the other silent.
    EXPECT_FALSE(client.waitForIdle(100ms)) << "the transfers are still going";
    EXPECT_EQ(client.inFlightCount(), 2u);
  }
  // The client is gone by now, and destroying it must not have run the handlers.
  EXPECT_EQ(slow.calls, 0);
  EXPECT_EQ(mute.calls, 0);
}

}  // namespace
}  // namespace engine
