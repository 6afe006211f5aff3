#pragma once
// Every change to the database goes through one writer thread, which commits the jobs waiting
// at that moment together: one synced commit answers many requests (group commit), and the
// single writer keeps each player's read-modify-write whole. Each job runs inside its own
// savepoint, so a job that fails is undone alone and the others of its batch still commit.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/settings.h"
#include "server/storage/database.h"

namespace qserver {

class Writer {
 public:
  // Runs inside the batch's transaction with the settings read at the batch's start; throws
  // StorageError to fail.
  using Job = std::function<void(Connection&, const ServerSettings&)>;
  static constexpr size_t kMaxBatch = 256;

  // Throws StorageError when the database cannot be reached.
  explicit Writer(Database& db);
  ~Writer();  // finishes the jobs already queued

  // Blocks until the job's changes are committed; empty on success, else what went wrong
  // (nothing of the job is kept then).
  std::string run(Job job);

 private:
  struct Pending {
    Job job;
    std::promise<std::string> done;
  };

  void loop();
  void runBatch(std::vector<Pending>& batch);

  Database& db_;
  std::unique_ptr<Connection> conn_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

// Connections for reading, shared by the request threads.
class Readers {
 public:
  explicit Readers(Database& db) : db_(db) {}

  class Lease {
   public:
    Lease(Readers& r, std::unique_ptr<Connection> c) : readers_(&r), conn_(std::move(c)) {}
    Lease(Lease&&) = default;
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
  static constexpr size_t kMaxIdle = 32;
  Database& db_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace qserver
