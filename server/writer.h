#pragma once
// Every change to the database goes through one writer thread, which commits the jobs waiting
// at that moment together: one synced commit answers many requests (group commit), and the
// single writer keeps each player's read-modify-write whole. The updates of a batch are merged
// together (a few statements for all of them); every other job runs in its own savepoint, so a
// job that fails is undone alone and the rest of its batch still commits.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/settings.h"
#include "server/storage/database.h"
#include "server/store.h"

namespace qserver {

class Writer {
 public:
  // Runs inside the batch's transaction with the settings read at the batch's start; throws
  // StorageError to fail.
  using Job = std::function<void(Connection&, const ServerSettings&)>;
  using Clock = std::function<Today()>;
  static constexpr size_t kMaxBatch = 256;

  // Throws StorageError when the database cannot be reached. The clock dates each batch.
  Writer(Database& db, Clock clock);
  ~Writer();  // finishes the jobs already queued

  // Blocks until the job's changes are committed; empty on success, else what went wrong
  // (nothing of the job is kept then).
  std::string run(Job job);
  // The same for a game update; its result is in job.result afterwards.
  std::string update(UpdateJob& job);

 private:
  struct Pending {
    Job job;
    UpdateJob* update = nullptr;
    std::promise<std::string> done;
  };

  std::string enqueue(Pending p);

  void loop();
  void runBatch(std::vector<Pending>& batch);

  Database& db_;
  Clock clock_;
  std::unique_ptr<Connection> conn_;
  // The minimum of games the boards' counts were made for, as last committed; empty: to be
  // read again from the database.
  std::optional<std::int64_t> countedFor_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

// Connections for reading, shared by the request threads: at most kMax at once, so that a
// crowd of requests waits a moment for a connection instead of opening one each (PostgreSQL
// would refuse them beyond its limit).
class Readers {
 public:
  static constexpr size_t kMax = 32;
  explicit Readers(Database& db) : db_(db) {}

  class Lease {
   public:
    Lease(Readers& r, std::unique_ptr<Connection> c) : readers_(&r), conn_(std::move(c)) {}
    Lease(Lease&& o) noexcept : readers_(std::exchange(o.readers_, nullptr)), conn_(std::move(o.conn_)) {}
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    Connection& operator*() { return *conn_; }
    Connection* operator->() { return conn_.get(); }
    // A connection that failed is not handed out again.
    void discard() { conn_.reset(); }

   private:
    Readers* readers_;
    std::unique_ptr<Connection> conn_;
  };

  // Throws StorageError when no connection can be made.
  Lease borrow();

 private:
  void giveBack(std::unique_ptr<Connection> c);

  Database& db_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
  size_t open_ = 0;  // connections made and not dropped, idle or lent
};

}  // namespace qserver
