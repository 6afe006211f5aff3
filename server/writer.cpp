/*
 * Sends writes through one thread and one connection, and lends out a bounded set of other
 * connections. Callers of run and update queue a Pending and block on its future. loop takes up to
 * kMaxBatch of them and runBatch puts them in one transaction, so an answer comes only after the
 * commit or a failure; an empty text means success. Readers hands its connections out as leases
 * that return them when they end.
 */
#include "server/writer.h"

#include <cstdio>

#include "server/board_counts.h"
#include "server/store.h"

namespace qserver {

namespace {

void reportRecount(std::int64_t rows, const char* what) {
  if (rows > 0)
    std::fprintf(stderr, "quindle-server: counted %s of %lld leaderboard rows again\n", what,
                 static_cast<long long>(rows));
}

}  // namespace

Writer::Writer(Database& db, Clock clock) : db_(db), clock_(std::move(clock)), conn_(db.connect()) {
  // The boards' counts are made before the first request, e.g. after an upgrade.
  Connection& c = *conn_;
  c.beginWrite();
  try {
    const ServerSettings settings = loadSettings(c);
    reportRecount(prepareCounts(c, settings.winPercentageMinGames), "the buckets");
    c.commit();
    countedFor_ = settings.winPercentageMinGames;
  } catch (...) {
    c.rollback();
    throw;
  }
  // Started last, since loop uses the other members; if the counting throws, no thread exists.
  thread_ = std::thread([this] { loop(); });
}

Writer::~Writer() {
  {
    // Set under the lock, so the thread cannot miss it between its check and its wait. Jobs
    // already queued still run before join returns.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::string Writer::run(Job job) { return enqueue(Pending{std::move(job), nullptr, {}}); }

// Queued by address: the caller's job stays alive because the caller blocks until the answer is
// there.
std::string Writer::update(UpdateJob& job) { return enqueue(Pending{nullptr, &job, {}}); }

std::string Writer::enqueue(Pending p) {
  std::future<std::string> done;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return "the server is stopping";
    queue_.push_back(std::move(p));
    // Taken under the lock; afterwards the thread may move the entry away.
    done = queue_.back().done.get_future();
  }
  wake_.notify_one();
  // Must not be reached from within a job: the writer thread would wait for itself.
  return done.get();
}

void Writer::loop() {
  for (;;) {
    std::vector<Pending> batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing left to do
      while (!queue_.empty() && batch.size() < kMaxBatch) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    runBatch(batch);
  }
}

void Writer::runBatch(std::vector<Pending>& batch) {
  std::vector<std::string> results(batch.size());
  // Answers every caller, so runBatch must return right after it; a promise takes a value only
  // once.
  auto failAll = [&](const std::string& why) {
    std::fprintf(stderr, "quindle-server: storage: %s\n", why.c_str());
    for (auto& p : batch) p.done.set_value("storage failure");
  };
  try {
    if (!conn_) conn_ = db_.connect();
  } catch (const StorageError& e) {
    failAll(e.what());
    return;
  }
  Connection& c = *conn_;
  try {
    if (!c.reconnect()) throw StorageError("the database cannot be reached");
    c.beginWrite();
    const ServerSettings settings = loadSettings(c);
    // The minimum of games changed since the counts were made (or a batch failed since): the
    // win-percentage counts are made again before this batch changes them.
    const std::int64_t minGames = settings.winPercentageMinGames;
    if (countedFor_ != minGames) {
      countedFor_.reset();
      reportRecount(prepareCounts(c, minGames), "the win-percentage buckets");
    }
    // Updates run together after the other jobs, whatever their order in the queue, and with the
    // settings read before those jobs.
    std::vector<UpdateJob*> updates;
    for (size_t i = 0; i < batch.size(); ++i) {
      if (batch[i].update) {
        updates.push_back(batch[i].update);
        continue;
      }
      c.run("SAVEPOINT job");
      try {
        batch[i].job(c, settings);
        c.run("RELEASE SAVEPOINT job");
      } catch (const std::exception& e) {
        std::fprintf(stderr, "quindle-server: storage: %s\n", e.what());
        results[i] = "storage failure";
        // When this fails too, the whole batch is lost and reported below.
        c.run("ROLLBACK TO SAVEPOINT job");
        c.run("RELEASE SAVEPOINT job");
      }
    }
    // Updates alone in their batch need no savepoint: if they fail, all of the batch fails. Else
    // a savepoint keeps the other jobs when the updates fail.
    const bool alone = updates.size() == batch.size();
    if (!updates.empty() && alone) {
      applyUpdates(c, settings, clock_(), updates);
    } else if (!updates.empty()) {
      c.defer("SAVEPOINT updates");
      try {
        applyUpdates(c, settings, clock_(), updates);
        c.run("RELEASE SAVEPOINT updates");
      } catch (const std::exception& e) {
        std::fprintf(stderr, "quindle-server: storage: %s\n", e.what());
        for (size_t i = 0; i < batch.size(); ++i)
          if (batch[i].update) results[i] = "storage failure";
        c.run("ROLLBACK TO SAVEPOINT updates");
        c.run("RELEASE SAVEPOINT updates");
      }
    }
    c.commit();
    countedFor_ = minGames;
  } catch (const std::exception& e) {
    c.rollback();
    // A recount made in this transaction was undone with it, so the next batch must count again.
    countedFor_.reset();
    failAll(e.what());
    return;
  }
  for (size_t i = 0; i < batch.size(); ++i) batch[i].done.set_value(std::move(results[i]));
}

Readers::Lease::~Lease() {
  if (readers_) readers_->giveBack(std::move(conn_));
}

void Readers::giveBack(std::unique_ptr<Connection> c) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (c) {
      idle_.push_back(std::move(c));
    } else {
      --open_;  // dropped after a failure
    }
  }
  freed_.notify_one();
}

Readers::Lease Readers::borrow() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    freed_.wait(lock, [this] { return !idle_.empty() || open_ < kMax; });
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(c));
    }
    // The place is taken under the lock but the slow connect happens outside it, so kMax holds and
    // other borrowers are not held up.
    ++open_;
  }
  try {
    return Lease(*this, db_.connect());
  } catch (...) {
    // Gives the place back; otherwise each failed connect would shrink the pool for good.
    giveBack(nullptr);
    throw;
  }
}

}  // namespace qserver
