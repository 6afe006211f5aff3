// A healthy store the player cannot write: a read-only file, a read-only folder, or both. The
// store is opened in a child process with an ordinary user's rights (root ignores permission
// bits), and must read every value, keep changes in memory, say so in one line and leave the
// folder exactly as it found it.

#include "engine/services/key_value_store.h"

#include "tests/engine_services/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = readAll(e.path());
  return files;
}

// The user the child runs as: an ordinary one even when the tests run as root.
uid_t childUid() { return geteuid() == 0 ? kNobody : geteuid(); }

// Runs `body` in a child with childUid()'s rights and its stderr in `errors`; returns its exit
// status (the body returns a bit set of failures).
int runAsOrdinaryUser(const fs::path& errors, const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(fd, 2);
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(200);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 300;
}

struct Case {
  const char* name;
  bool fileReadOnly;
  bool folderReadOnly;
  bool lastChangesInLog;  // the writer died before folding its log into the file
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReadOnlyStoreTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // The child must reach the folder.
    fs::permissions(dir_.path(), fs::perms(0755));
    fs::create_directory(data_);
  }
  void TearDown() override {
    // Writable again, so the scratch folder can go.
    fs::permissions(data_, fs::perms(0755));
  }

  test::TempDir dir_;
  fs::path data_ = dir_.path() / "data";
  fs::path file_ = data_ / "quindle.db";
};

TEST_P(ReadOnlyStoreTest, IsReadUsedInMemoryAndLeftUntouched) {
  const Case& c = GetParam();
  {
    KeyValueStore store(file_);
    ASSERT_TRUE(store.isPersistent()) << store.openProblem();
    store.set("totalWildCard", "5");
    store.set("playerName", std::string("Ada\0\xff", 5));
  }
  if (c.lastChangesInLog) {
    // A writer that ends without closing leaves its last commit in the log only.
    const pid_t pid = fork();
    if (pid == 0) {
      auto* store = new KeyValueStore(file_);
      _exit(store->set("totalWildCard", "7") ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(status, 0);
    ASSERT_GT(fs::file_size(file_.string() + "-wal"), 0u);
  }
  const std::string expectedWild = c.lastChangesInLog ? "7" : "5";
  for (const auto& e : fs::directory_iterator(data_)) {
    if (c.fileReadOnly) {
      fs::permissions(e.path(), fs::perms(0444));
    } else if (geteuid() == 0) {
      ASSERT_EQ(chown(e.path().c_str(), childUid(), childUid()), 0);
    }
  }
  fs::permissions(data_, fs::perms(c.folderReadOnly ? 0555 : (geteuid() == 0 ? 0777 : 0755)));
  const auto before = snapshot(data_);

  const fs::path errors = dir_.path() / "stderr.txt";
  const int failures = runAsOrdinaryUser(errors, [&] {
    int f = 0;
    KeyValueStore store(file_);
    if (!store.isReadOnly() || store.isPersistent()) f |= 1;
    if (store.get("totalWildCard") != expectedWild) f |= 2;
    if (store.get("playerName") != std::string("Ada\0\xff", 5)) f |= 4;
    if (store.set("totalWildCard", "9")) f |= 8;  // not on disk: must not say so
    if (store.get("totalWildCard") != "9") f |= 16;
    if (store.batch([](KeyValueStore::Batch& b) { b.set("b", "1"); })) f |= 8;
    if (store.get("b") != "1") f |= 16;
    return f;
  });
  EXPECT_EQ(failures, 0) << "bits: 1 not read-only, 2 and 4 values not read, 8 a set said it was stored, "
                            "16 memory lost a change";
  const std::string err = readAll(errors);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(file_.string()), std::string::npos) << err;
  EXPECT_NE(err.find("changes will not be kept"), std::string::npos) << err;

  const auto after = snapshot(data_);
  if (c.lastChangesInLog) {
    // Reading a log takes its index file; the store and the log stay as they were.
    for (const char* name : {"quindle.db", "quindle.db-wal"}) EXPECT_TRUE(after.at(name) == before.at(name)) << name;
  } else {
    EXPECT_TRUE(after == before) << "nothing written, moved or made beside the store";
  }
}

INSTANTIATE_TEST_SUITE_P(Rights, ReadOnlyStoreTest,
                         ::testing::Values(Case{"readOnlyFile", true, false, false},
                                           Case{"readOnlyFolder", false, true, false},
                                           Case{"readOnlyFileAndFolder", true, true, false},
                                           // (A writable file whose log and index exist can be
                                           // written in a read-only folder: not a case here.)
                                           Case{"readOnlyFileWithItsLog", true, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A store whose header says only a newer SQLite may write it: it opens, but its first write
// would fail. It is read-only from the start, like a file the player may not write.
TEST(ReadOnlyStore, FileOnlyANewerWriterMayChangeIsUsedReadOnly) {
  test::TempDir dir;
  const fs::path file = dir.path() / "quindle.db";
  fs::copy_file(std::string(QUINDLE_STORE_FIXTURES) + "/newer_write_version.db", file);
  const std::string original = readAll(file);
  ::testing::internal::CaptureStderr();
  {
    KeyValueStore store(file);
    EXPECT_TRUE(store.isReadOnly());
    EXPECT_EQ(store.get("totalWildCard"), "5");
    EXPECT_EQ(store.get("playerName"), "Ad\xff" "a");
    EXPECT_FALSE(store.set("totalWildCard", "6"));
    EXPECT_EQ(store.get("totalWildCard"), "6");
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("changes will not be kept"), std::string::npos) << err;
  EXPECT_TRUE(readAll(file) == original);
  EXPECT_EQ(snapshot(dir.path()).size(), 1u) << "nothing made beside it";
}

}  // namespace
}  // namespace engine
