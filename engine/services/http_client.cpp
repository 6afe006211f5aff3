/*
 * Runs HTTP transfers on one background thread through a curl multi handle and hands the answers
 * to whichever thread polls. send checks a request, files its handler under an id and queues a
 * Transfer; run takes the queue over, starts what the per-host limit allows and passes each
 * outcome to finish; pollCompletions pairs outcomes with handlers by id and calls them. mutex_
 * guards what both sides share. While the thread runs, the curl handles are its own, and
 * curl_multi_wakeup is the one multi call made from outside.
 */
#include "engine/services/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace engine {

namespace {

void globalInitOnce() {
  // curl_global_init is not safe to race with other curl calls; do it once, before any thread.
  static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (rc != CURLE_OK) std::fprintf(stderr, "http: curl_global_init failed: %s\n", curl_easy_strerror(rc));
}

// Only text is lowered, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool hasControlOrSpace(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

// Empty when the address may be fetched, else why not. *host gets "scheme://host:port".
std::string checkUrl(const std::string& url, std::string* host) {
  if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://"))
    return "only http:// and https:// addresses are fetched";
  if (hasControlOrSpace(url)) return "the address holds spaces or control characters";
  CURLU* parsed = curl_url();
  CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
  std::string key;
  // rc keeps the first failure, so the parts after it are not asked for. CURLU_DEFAULT_PORT fills
  // in the scheme's port: an https address without a port and one with :443 get the same key and
  // share one limit.
  for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
    char* value = nullptr;
    if (rc == CURLUE_OK) rc = curl_url_get(parsed, part, &value, CURLU_DEFAULT_PORT);
    if (value) key += std::string(part == CURLUPART_HOST ? "://" : part == CURLUPART_PORT ? ":" : "") + value;
    curl_free(value);
  }
  curl_url_cleanup(parsed);
  if (rc != CURLUE_OK) return std::string("malformed address: ") + curl_url_strerror(rc);
  for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  *host = std::move(key);
  return {};
}

// Like a browser: a burst of requests queues for a few connections to one server instead of
// flooding its accept queue (a dropped connect costs a one-second retransmit). The queue is
// ours, not curl's: curl starts a request's time-outs when it is added, so one that waited for
// a connection behind slow ones would time out without ever being sent.
constexpr int kMaxTransfersPerHost = 6;

std::string checkHeaders(const std::vector<std::string>& headers) {
  for (const auto& h : headers) {
    // A line break would let a value smuggle in headers or a second request.
    if (h.find_first_of("\r\n", 0) != std::string::npos || h.find('\0') != std::string::npos)
      return "a header holds a line break";
    const auto colon = h.find(':');
    if (colon == std::string::npos || colon == 0) return "a header has no name";
  }
  return {};
}

bool sameNameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A negative duration becomes 0, which curl reads as no limit for the whole transfer but as its
// own built-in default for connecting.
long toCurlMs(std::chrono::milliseconds ms) { return static_cast<long>(std::max<std::int64_t>(0, ms.count())); }

}  // namespace

const char* methodName(HttpRequest::Method method) { return method == HttpRequest::Method::Post ? "POST" : "GET"; }

// One request together with its curl state. After prepare, curl holds pointers to this object, its
// body and its errorText, so it lives behind a unique_ptr and must neither move nor have its body
// changed until the transfer ends.
struct HttpClient::Transfer {
  std::uint64_t id = 0;
  HttpRequest::Method method = HttpRequest::Method::Get;
  std::string url;
  std::string host;  // scheme://host:port, the unit of the per-host limit
  std::string body;
  std::vector<std::string> headers;
  std::chrono::milliseconds connectTimeout{0};
  std::chrono::milliseconds totalTimeout{0};
  std::size_t maxBodyBytes = 0;

  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  std::string received;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};

  // run takes the easy handle out of the multi handle before a started transfer is destroyed. The
  // header list is freed last because the easy handle refers to it.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
  }

  static size_t write(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    // Tested before appending, so received never passes the limit: with a limit of 100 and 90
    // bytes held, a chunk of 10 fits and one of 11 stops the transfer.
    if (t->received.size() + n > t->maxBodyBytes) {
      t->tooLarge = true;
      return 0;  // makes curl stop with a write error
    }
    t->received.append(data, n);
    return n;
  }

  bool prepare() {
    easy = curl_easy_init();
    if (!easy) return false;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, toCurlMs(connectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, toCurlMs(totalTimeout));
    // Refuses an answer whose announced length is too big before its body is read; write catches
    // those that announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    for (const auto& h : headers) headerList = curl_slist_append(headerList, h.c_str());
    if (method == HttpRequest::Method::Post) {
      // No "Expect: 100-continue" pause before large bodies.
      headerList = curl_slist_append(headerList, "Expect:");
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // The explicit size lets the body hold zero bytes. CURLOPT_POSTFIELDS stores the pointer
      // without copying.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    } else {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    return true;
  }

  HttpResponse result(CURLcode code) {
    HttpResponse r;
    // A status can be present although the transfer failed later, such as a 200 whose body broke
    // off, so success is decided by code and status together.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.statusCode);
    if (code == CURLE_OK) {
      r.body = std::move(received);
      // prepare does not turn on redirects, so a 302 ends here as a failure, with its status and
      // body still passed on.
      r.succeeded = r.statusCode >= 200 && r.statusCode < 300;
      if (!r.succeeded) r.error = "the server answered with status " + std::to_string(r.statusCode);
      return r;
    }
    // Stopping from write gives curl's general write error; tooLarge lets the message name the
    // real cause.
    if (tooLarge || code == CURLE_FILESIZE_EXCEEDED)
      r.error = "the answer is larger than " + std::to_string(maxBodyBytes) + " bytes";
    else
      r.error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
    return r;
  }
};

HttpClient::HttpClient() : HttpClient(Options{}) {}

// The thread starts last, once multi_ is set, because run reads it at once. If multi_ is null, run
// returns immediately and send fails each request itself.
HttpClient::HttpClient(Options options) : options_(std::move(options)) {
  globalInitOnce();
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Cuts short a poll that could sleep for up to a second. The multi handle may be cleaned up only
  // after the join, since run uses it until it returns.
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
  if (thread_.joinable()) thread_.join();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

SentRequest HttpClient::recordOf(const HttpRequest& request) const {
  SentRequest rec{request.method, request.url, request.headers, request.body};
  for (auto& h : rec.headers) {
    const auto colon = h.find(':');
    if (colon == std::string::npos) continue;
    std::string_view name(h.data(), colon);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    for (const auto& secret : options_.secretHeaders) {
      if (sameNameNoCase(name, secret)) {
        // "Authorization: abc" is recorded as "Authorization:***".
        h = h.substr(0, colon + 1) + "***";
        break;
      }
    }
  }
  return rec;
}

void HttpClient::send(HttpRequest request) {
  std::string host;
  std::string problem = checkUrl(request.url, &host);
  if (problem.empty()) problem = checkHeaders(request.headers);

  auto transfer = std::make_unique<Transfer>();
  transfer->method = request.method;
  transfer->url = request.url;
  transfer->host = std::move(host);
  transfer->headers = request.headers;
  transfer->body = std::move(request.body);

  std::lock_guard lock(mutex_);
  if (options_.recordRequests) {
    // The body was moved into the transfer above, so the record needs a copy of it; without
    // recording, that copy is saved.
    request.body = transfer->body;
    sent_.push_back(recordOf(request));
    while (sent_.size() > options_.recordLimit) sent_.pop_front();
  }
  const std::uint64_t id = nextId_++;
  // A refused request gets an id and a handler too, so its failure arrives through pollCompletions
  // like any other outcome and not from inside send.
  handlers_[id] = Handler{std::move(request.owner), std::move(request.onComplete)};
  if (!problem.empty() || !multi_) {
    HttpResponse failed;
    failed.error = problem.empty() ? "the HTTP client could not start" : problem;
    // Queued directly rather than through finish, which would lock mutex_ a second time and
    // deadlock. inFlight_ was not raised for this request, so it is not lowered either.
    finished_.push_back({id, std::move(failed)});
    return;
  }
  transfer->id = id;
  transfer->connectTimeout = request.connectTimeout.value_or(options_.connectTimeout);
  transfer->totalTimeout = request.totalTimeout.value_or(options_.totalTimeout);
  transfer->maxBodyBytes = options_.maxBodyBytes;
  incoming_.push_back(std::move(transfer));
  // Counted from here, not from the start of the transfer, so waitForIdle also waits for requests
  // held back by the per-host limit.
  ++inFlight_;
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::finish(std::uint64_t id, HttpResponse response, bool wasInFlight) {
  {
    std::lock_guard lock(mutex_);
    // The outcome is queued and the count lowered under one lock, so a thread that sees zero in
    // flight finds the outcomes already in finished_.
    finished_.push_back({id, std::move(response)});
    if (wasInFlight) --inFlight_;
  }
  idle_.notify_all();
}

void HttpClient::run() {
  auto* multi = static_cast<CURLM*>(multi_);
  if (!multi) return;
  // These three belong to this thread and need no lock. perHost must match active: it goes up when
  // a transfer is added and down when one is removed.
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
  std::unordered_map<std::string, int> perHost;  // transfers running, by host
  std::deque<std::unique_ptr<Transfer>> waiting;  // in the order sent
  while (true) {
    {
      // Held just long enough to take the new requests over, so send never waits for network work.
      std::lock_guard lock(mutex_);
      if (stop_) break;
      for (auto& t : incoming_) waiting.push_back(std::move(t));
      incoming_.clear();
    }
    // Start what the limit allows, oldest first; the rest keep their place.
    for (auto it = waiting.begin(); it != waiting.end();) {
      Transfer& t = **it;
      // A full host is passed over, not waited for: with six transfers to A running and A7, B1
      // waiting, B1 starts and A7 stays in line.
      if (perHost[t.host] >= kMaxTransfersPerHost) {
        ++it;
        continue;
      }
      std::unique_ptr<Transfer> owned = std::move(*it);
      it = waiting.erase(it);
      if (!owned->prepare() || curl_multi_add_handle(multi, owned->easy) != CURLM_OK) {
        HttpResponse failed;
        failed.error = "the transfer could not be set up";
        finish(owned->id, std::move(failed), true);
        continue;
      }
      ++perHost[owned->host];
      CURL* easy = owned->easy;
      active.emplace(easy, std::move(owned));
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    bool freed = false;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = active.find(msg->easy_handle);
      if (it == active.end()) continue;
      // Copied first, because msg is no longer valid once the handle is removed. result still
      // reads the easy handle, so the transfer is erased after it, and the id is saved for finish.
      const CURLcode code = msg->data.result;
      curl_multi_remove_handle(multi, it->first);
      HttpResponse response = it->second->result(code);
      const std::uint64_t id = it->second->id;
      if (--perHost[it->second->host] == 0) perHost.erase(it->second->host);
      active.erase(it);
      finish(id, std::move(response), true);
      freed = true;
    }
    // A finished transfer may have made room for a waiting one: start it without sleeping.
    curl_multi_poll(multi, nullptr, 0, freed && !waiting.empty() ? 0 : 1000, nullptr);
  }
  // Shutting down: abandon what is still running; its handlers are dropped with the client.
  for (auto& [easy, t] : active) curl_multi_remove_handle(multi, easy);
}

std::size_t HttpClient::pollCompletions() {
  std::deque<Finished> ready;
  {
    std::lock_guard lock(mutex_);
    // Takes the whole batch at once. Handlers then run without the lock, so they can call send; a
    // request that finishes meanwhile is delivered by a later call.
    ready.swap(finished_);
  }
  std::size_t delivered = 0;
  for (auto& f : ready) {
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      auto it = handlers_.find(f.id);
      if (it == handlers_.end()) continue;
      handler = std::move(it->second);
      handlers_.erase(it);
    }
    // Holds the owner for the length of the call, so it cannot be destroyed on another thread
    // while its handler runs. A request without an owner is delivered unconditionally.
    std::shared_ptr<const void> keepAlive;
    if (handler.owner) {
      keepAlive = handler.owner->lock();
      if (!keepAlive) continue;  // the sender is gone: drop, never call into it
    }
    if (handler.onComplete) {
      handler.onComplete(f.response);
      ++delivered;
    }
  }
  return delivered;
}

std::size_t HttpClient::inFlightCount() const {
  std::lock_guard lock(mutex_);
  return inFlight_;
}

std::size_t HttpClient::pendingCompletionCount() const {
  std::lock_guard lock(mutex_);
  return finished_.size();
}

// True says nothing about handlers: the outcomes may still be waiting for pollCompletions.
bool HttpClient::waitForIdle(std::chrono::milliseconds max) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, max, [this] { return inFlight_ == 0; });
}

std::vector<SentRequest> HttpClient::sentRequests() const {
  std::lock_guard lock(mutex_);
  // A copy made under the lock, so the caller can read it while send records more.
  return {sent_.begin(), sent_.end()};
}

void HttpClient::clearSentRequests() {
  std::lock_guard lock(mutex_);
  sent_.clear();
}

// Applies to requests sent from now on; those already queued carry the times that send gave them.
void HttpClient::setDefaultTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
  std::lock_guard lock(mutex_);
  options_.connectTimeout = connect;
  options_.totalTimeout = total;
}

HttpClient::Options HttpClient::options() const {
  std::lock_guard lock(mutex_);
  return options_;
}

}  // namespace engine
