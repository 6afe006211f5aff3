#pragma once
// Asynchronous HTTP on libcurl: one background thread runs every transfer; completions wait in a
// queue until the main thread calls pollCompletions() (once per frame step), so no handler ever
// runs on another thread. Nothing is retried. Only http:// and https:// addresses are fetched;
// any other address, or a header holding a line break, completes as a failure without a transfer.
// At most six transfers run to one host at once; later ones wait in the client, and their
// time-outs start when their own transfer does.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

struct HttpResponse {
  // The transfer completed and the server answered 2xx. A 4xx/5xx answer is a failure too:
  // callers act on success (reset counters, store an answer) and must not for an error page.
  bool succeeded = false;
  long statusCode = 0;  // 0 when no answer came
  std::string body;     // the answer's bytes; empty after a transfer error
  std::string error;    // empty on success
};

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  std::vector<std::string> headers;  // whole header lines as sent, "Name:value"
  std::string body;                  // sent with POST
  std::optional<std::chrono::milliseconds> connectTimeout;  // else the client's default
  std::optional<std::chrono::milliseconds> totalTimeout;    // else the client's default
  // When given and expired by delivery time, the completion is dropped unseen.
  std::optional<std::weak_ptr<const void>> owner;
  std::function<void(const HttpResponse&)> onComplete;
};

const char* methodName(HttpRequest::Method method);

// What send() was given, for the automation dump. Values of secret headers are masked.
struct SentRequest {
  HttpRequest::Method method = HttpRequest::Method::Get;
  std::string url;
  std::vector<std::string> headers;
  std::string body;
};

class HttpClient {
 public:
  struct Options {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};  // 0: no limit
    // A larger answer fails instead of filling memory.
    std::size_t maxBodyBytes = std::size_t{64} << 20;
    // Header names (any case) whose values the record of sent requests masks.
    std::vector<std::string> secretHeaders{"X-AUTH-KEY", "Authorization"};
    bool recordRequests = true;
    // The record keeps only the newest requests, so a long session does not grow without end.
    std::size_t recordLimit = 256;
  };

  HttpClient();
  explicit HttpClient(Options options);
  // Stops the transfer thread; requests still in flight are abandoned and their completions
  // dropped, never delivered.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Returns at once; the completion arrives through a later pollCompletions().
  void send(HttpRequest request);

  // Runs the handlers of every finished request on the calling thread; returns how many ran.
  // Handlers may send new requests.
  std::size_t pollCompletions();

  // Requests whose transfer has not finished yet (finished ones may still wait for delivery).
  std::size_t inFlightCount() const;
  // Finished requests waiting for pollCompletions().
  std::size_t pendingCompletionCount() const;
  // Blocks in real time until no transfer is in flight or max has passed; true when idle.
  bool waitForIdle(std::chrono::milliseconds max);

  std::vector<SentRequest> sentRequests() const;
  void clearSentRequests();

  void setDefaultTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);
  Options options() const;

 private:
  struct Transfer;
  struct Finished {
    std::uint64_t id;
    HttpResponse response;
  };
  struct Handler {
    std::optional<std::weak_ptr<const void>> owner;
    std::function<void(const HttpResponse&)> onComplete;
  };

  void run();
  void finish(std::uint64_t id, HttpResponse response, bool wasInFlight);
  SentRequest recordOf(const HttpRequest& request) const;

  mutable std::mutex mutex_;
  std::condition_variable idle_;
  Options options_;
  void* multi_ = nullptr;  // CURLM*, kept out of this header
  bool stop_ = false;
  std::uint64_t nextId_ = 1;
  std::size_t inFlight_ = 0;
  std::deque<std::unique_ptr<Transfer>> incoming_;
  std::deque<Finished> finished_;
  std::deque<SentRequest> sent_;
  // Handlers stay here, touched only by send() and pollCompletions(), so captured objects are
  // never used or destroyed on the transfer thread.
  std::unordered_map<std::uint64_t, Handler> handlers_;
  std::thread thread_;
};

}  // namespace engine
