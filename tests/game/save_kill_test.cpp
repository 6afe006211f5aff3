// A child process saves the game in a loop, as the Save button and the No answer write it, and is
// killed with SIGKILL at random moments; after each kill the store opens and holds either no
// record, or one whole record that reads back as one of those written, and what else was stored
// is still there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/game_controller.h"
#include "engine/services/key_value_store.h"
#include "game/savedgame.h"
#include "tests/game/saved_record_cases.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes one int on the pipe after each save that returned; the parent waits for a few.
void saveInALoop(const std::filesystem::path& file, const std::vector<savedgame::Entries>& writes, int out) {
  engine::KeyValueStore store(file);
  if (!store.isPersistent() || !store.openProblem().empty()) _exit(3);
  GameController::getInstance()->setStore(&store);
  for (int32_t n = 0;; ++n) {
    if (!GameController::getInstance()->setStoredTexts(writes[size_t(n) % writes.size()])) _exit(5);
    if (write(out, &n, sizeof n) != sizeof n) _exit(4);
  }
}

TEST(SavedGameKill, AKilledSaveLeavesNoRecordOrOneWholeRecord) {
  testing_support::TempDir dir("savekill");
  const std::filesystem::path file = dir.path() / "store.db";
  // A short record, a long one (200 undo records) and the cleared one, in turn.
  const std::vector<savedgame::Record> records = {saved_cases::sampleRecord(), saved_cases::withStockTurns(200, 1)};
  const std::vector<savedgame::Entries> writes = {savedgame::write(records[0]), savedgame::write(records[1]),
                                                  savedgame::cleared()};
  {
    engine::KeyValueStore store(file);
    ASSERT_TRUE(store.set("totalWildCard", "9"));
    ASSERT_TRUE(store.set("username", "Ann"));
  }
  std::mt19937 rng(1515);
  int none = 0, cleared = 0, whole = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      saveInALoop(file, writes, fds[1]);
    }
    ASSERT_GT(pid, 0);
    close(fds[1]);
    // Some saves returned (none at all in a few rounds), then a random moment.
    const int saves = std::uniform_int_distribution<int>(0, 4)(rng);
    int32_t n = 0;
    for (int i = 0; i < saves && read(fds[0], &n, sizeof n) == sizeof n;) ++i;
    usleep(useconds_t(std::uniform_int_distribution<int>(0, 12000)(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

    ::testing::internal::CaptureStderr();
    engine::KeyValueStore store(file);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(store.isPersistent());
    ASSERT_TRUE(store.movedAsidePath().empty()) << "a killed save must leave a store that opens";
    EXPECT_EQ(store.find("totalWildCard"), "9");
    EXPECT_EQ(store.find("username"), "Ann");
    const std::optional<std::string> reset = store.find(savedgame::kResetKey);
    if (!reset) {
      ++none;
      for (const auto& [key, text] : writes[2]) EXPECT_FALSE(store.has(key)) << key << " without the rest";
      continue;
    }
    if (*reset == "isGameResettrue") {
      ++cleared;
      for (const auto& [key, text] : writes[2]) EXPECT_EQ(store.find(key), text) << key << " is not cleared";
      continue;
    }
    ++whole;
    const savedgame::ReadResult back = savedgame::read([&](const std::string& key) { return store.find(key); });
    ASSERT_TRUE(back.record) << back.fault;
    EXPECT_TRUE(*back.record == records[0] || *back.record == records[1]) << "a mix of two records";
  }
  std::printf("kills: %d before the first save, %d cleared, %d with a whole record\n", none, cleared, whole);
}

}  // namespace
