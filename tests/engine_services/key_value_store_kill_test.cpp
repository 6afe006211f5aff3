// A child process writes to the store and is killed with SIGKILL at a random moment; the parent
// then opens the store and checks that every set the child saw return is there, whole.

#include "engine/services/key_value_store.h"

#include "tests/engine_services/test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <map>
#include <random>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A value of several pages whose every byte depends on the key and the sequence number, so a
// torn or mixed value cannot pass as whole.
std::string valueFor(int key, std::int64_t seq, size_t size) {
  std::string v = "seq=" + std::to_string(seq) + ";key=" + std::to_string(key) + ";";
  std::uint64_t x = static_cast<std::uint64_t>(seq) * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(key);
  while (v.size() < size) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    v.push_back(static_cast<char>(x >> 56));
  }
  return v;
}

size_t sizeForSet(std::int64_t seq) { return 40 + static_cast<size_t>(seq * 7919 % 24000); }

// The sequence number a value claims, or -1 when it does not parse.
std::int64_t seqOf(const std::string& value) {
  if (value.rfind("seq=", 0) != 0) return -1;
  return std::strtoll(value.c_str() + 4, nullptr, 10);
}

struct Child {
  pid_t pid = -1;
  int reports = -1;  // read end: one int64 per returned write
};

template <typename Body>
Child startChild(Body body) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    body(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

bool readReport(int fd, std::int64_t* value) {
  size_t got = 0;
  auto* p = reinterpret_cast<char*>(value);
  while (got < sizeof *value) {
    const ssize_t n = read(fd, p + got, sizeof *value - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

void report(int fd, std::int64_t value) {
  // Pipe writes this small are atomic.
  if (write(fd, &value, sizeof value) != sizeof value) _exit(4);
}

// Reads `before` reports, waits a random while, kills the child and collects every report it
// made before dying. Returns false when the child ended by itself.
bool killAfter(Child& child, int before, std::chrono::microseconds delay, std::vector<std::int64_t>* reports) {
  std::int64_t r;
  while (static_cast<int>(reports->size()) < before && readReport(child.reports, &r)) reports->push_back(r);
  usleep(static_cast<useconds_t>(delay.count()));
  kill(child.pid, SIGKILL);
  int status = 0;
  waitpid(child.pid, &status, 0);
  while (readReport(child.reports, &r)) reports->push_back(r);
  close(child.reports);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

constexpr int kKeys = 24;

TEST(KeyValueStoreKill, EverySetThatReturnedSurvivesWhole) {
  test::TempDir dir;
  const fs::path file = dir.path() / "quindle.db";
  std::mt19937 rng(12345);
  std::map<int, std::int64_t> lastReturned;  // key -> seq of its last set that returned
  std::int64_t nextSeq = 0;

  for (int round = 0; round < 6; ++round) {
    const std::int64_t start = nextSeq;
    Child child = startChild([&](int out) {
      KeyValueStore store(file);
      if (!store.isPersistent() || !store.openProblem().empty()) _exit(3);
      for (std::int64_t seq = start;; ++seq) {
        const int key = static_cast<int>(seq % kKeys);
        if (!store.set("key" + std::to_string(key), valueFor(key, seq, sizeForSet(seq)))) _exit(5);
        report(out, seq);
      }
    });
    ASSERT_GT(child.pid, 0);
    std::vector<std::int64_t> reports;
    const int before = std::uniform_int_distribution<int>(5, 60)(rng);
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng));
    ASSERT_TRUE(killAfter(child, before, delay, &reports)) << "the child stopped before it was killed";
    ASSERT_GE(reports.size(), static_cast<size_t>(before));
    for (std::int64_t seq : reports) lastReturned[static_cast<int>(seq % kKeys)] = seq;
    const std::int64_t lastReported = reports.back();

    ::testing::internal::CaptureStderr();
    KeyValueStore store(file);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(store.isPersistent());
    ASSERT_TRUE(store.movedAsidePath().empty()) << "a killed writer must leave a file that opens";
    for (const auto& [k, v] : store.allEntries()) {
      const int key = std::stoi(k.substr(3));
      const std::int64_t seq = seqOf(v);
      ASSERT_GE(seq, 0) << "torn value under " << k;
      EXPECT_EQ(seq % kKeys, key) << k;
      EXPECT_EQ(v, valueFor(key, seq, sizeForSet(seq))) << "torn value under " << k;
      // The one set in progress at the kill may or may not have landed; nothing later can.
      EXPECT_LE(seq, lastReported + 1) << k;
    }
    for (const auto& [key, seq] : lastReturned) {
      const std::string stored = store.get("key" + std::to_string(key));
      EXPECT_GE(seqOf(stored), seq) << "a set that returned was lost: key" << key;
    }
    nextSeq = lastReported + 2;
  }
}

constexpr int kBatchKeys = 120;

// ~30 KB a value: a batch of 120 is larger than SQLite's page cache and spills to the log
// before it commits.
size_t sizeForBatch(int key) { return 28000 + static_cast<size_t>(key) * 17; }

TEST(KeyValueStoreKill, InterruptedBatchIsAllOrNothing) {
  test::TempDir dir;
  const fs::path file = dir.path() / "quindle.db";
  std::mt19937 rng(777);
  std::int64_t committed = -1;  // round of the batch found last time
  std::int64_t nextRound = 0;

  for (int attempt = 0; attempt < 6; ++attempt) {
    const std::int64_t start = nextRound;
    Child child = startChild([&](int out) {
      KeyValueStore store(file);
      if (!store.isPersistent() || !store.openProblem().empty()) _exit(3);
      for (std::int64_t r = start;; ++r) {
        const bool ok = store.batch([&](KeyValueStore::Batch& b) {
          for (int k = 0; k < kBatchKeys; ++k) b.set("b" + std::to_string(k), valueFor(k, r, sizeForBatch(k)));
          // A removal rides along: exactly one marker must exist afterwards.
          b.remove("marker" + std::to_string(r - 1));
          b.set("marker" + std::to_string(r), "x");
        });
        if (!ok) _exit(5);
        report(out, r);
      }
    });
    ASSERT_GT(child.pid, 0);
    std::vector<std::int64_t> reports;
    const int before = std::uniform_int_distribution<int>(0, 2)(rng);
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(rng));
    ASSERT_TRUE(killAfter(child, before, delay, &reports));
    const std::int64_t lastReported = reports.empty() ? committed : reports.back();

    KeyValueStore store(file);
    ASSERT_TRUE(store.isPersistent());
    ASSERT_TRUE(store.movedAsidePath().empty());
    const auto entries = store.allEntries();
    std::int64_t round = -1;
    int markers = 0;
    int values = 0;
    for (const auto& [k, v] : entries) {
      if (k.rfind("marker", 0) == 0) {
        ++markers;
        continue;
      }
      ++values;
      const int key = std::stoi(k.substr(1));
      const std::int64_t seq = seqOf(v);
      if (round == -1) round = seq;
      EXPECT_EQ(seq, round) << "keys of different batches are mixed: " << k;
      EXPECT_EQ(v, valueFor(key, seq, sizeForBatch(key))) << "torn value under " << k;
    }
    if (round == -1) {
      EXPECT_EQ(lastReported, -1) << "a batch that returned was lost";
      EXPECT_EQ(markers, 0);
    } else {
      EXPECT_EQ(values, kBatchKeys);
      EXPECT_EQ(markers, 1);
      EXPECT_TRUE(store.has("marker" + std::to_string(round)));
      EXPECT_GE(round, lastReported) << "a batch that returned was lost";
      EXPECT_LE(round, lastReported + 1);
    }
    committed = round;
    nextRound = std::max(round, lastReported) + 1;
  }
}

// A write that fails (here: the file size limit, as a full disk would) is reported once, says
// false, keeps the value in memory for the run and leaves the file as it was.
TEST(KeyValueStoreWriteFailure, IsReportedOnceAndLeavesTheFileIntact) {
  test::TempDir dir;
  const fs::path file = dir.path() / "quindle.db";
  const fs::path errors = dir.path() / "stderr.txt";
  {
    KeyValueStore store(file);
    ASSERT_TRUE(store.set("a", "small"));
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    KeyValueStore store(file);
    if (!store.isPersistent()) _exit(100);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 256 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string big(1 << 20, 'x');
    int result = 0;
    if (store.set("a", big)) result |= 1;
    if (store.get("a") != big) result |= 2;
    if (store.set("b", big)) result |= 4;
    if (store.batch([&](KeyValueStore::Batch& b) { b.set("c", big); })) result |= 8;
    if (store.get("c") != big) result |= 16;
    _exit(result);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "bits: 1 set said true, 2 memory lost the value, 4 second set said true, "
                                       "8 batch said true, 16 memory lost the batch";
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  const std::string err = text.str();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("cannot write"), std::string::npos) << err;

  KeyValueStore store(file);
  EXPECT_TRUE(store.movedAsidePath().empty());
  EXPECT_EQ(store.get("a"), "small");
  EXPECT_FALSE(store.has("b"));
  EXPECT_FALSE(store.has("c"));
}

}  // namespace
}  // namespace engine
