// The runner: the search runs off the main thread and its answer arrives on the main thread,
// inside a step of the director; a cancelled or replaced search reports nothing; a runner
// destroyed mid-search stops and joins.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "game/solver/random_deal.h"
#include "game/solver/runner/solver_runner.h"
#include "tests/solver/tables.h"
#include "tests/support/harness.h"

using namespace std::chrono_literals;
using solver_test::TableBuilder;

namespace {

solver::Table easy() { return TableBuilder().pile(1, {"QH"}, {"JH"}).pile(2, {}, {"KH"}).finish(); }
// Lost, and well over a million tables to prove it.
solver::Table hard() { return solver::randomDeal(19, {1, {}, 0}); }
solver::Budget longBudget() { return {100'000'000, std::chrono::milliseconds(60'000)}; }

struct RunnerTest : ::testing::Test {
  testing_support::Harness h;
  void SetUp() override { h.runEmptyScene(); }
  // Steps frames (in real time, for the search thread) until `done` or the time is up.
  template <typename F>
  bool stepUntil(F done, std::chrono::milliseconds max = 10s) {
    const auto end = std::chrono::steady_clock::now() + max;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      h.frame();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
};

TEST_F(RunnerTest, TheAnswerArrivesOnTheMainThreadInsideAStep) {
  solver::SolverRunner runner(h.director());
  std::optional<solver::Result> got;
  std::thread::id on;
  bool duringStep = false;
  runner.start(easy(), {}, [&](const solver::Result& r) {
    got = r;
    on = std::this_thread::get_id();
    duringStep = h.director().isInFrame();
  });
  EXPECT_TRUE(runner.busy());
  // However long the search thread has had, nothing arrives between steps.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(got.has_value());
  ASSERT_TRUE(stepUntil([&] { return got.has_value(); }));
  EXPECT_EQ(on, std::this_thread::get_id());
  EXPECT_TRUE(duringStep);
  EXPECT_EQ(got->verdict, solver::Verdict::Won);
  solver_test::expectWinningLine(easy(), got->line);
  EXPECT_FALSE(runner.busy());
}

TEST_F(RunnerTest, ACancelledSearchReportsNothing) {
  solver::SolverRunner runner(h.director());
  int reports = 0;
  runner.start(hard(), longBudget(), [&](const solver::Result&) { ++reports; });
  std::this_thread::sleep_for(20ms);
  runner.cancel();
  EXPECT_FALSE(runner.busy());
  for (int i = 0; i < 100; ++i) {
    h.frame();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(reports, 0);

  // The runner is free for the next one, which does report.
  std::optional<solver::Result> next;
  runner.start(easy(), {}, [&](const solver::Result& r) { next = r; });
  ASSERT_TRUE(stepUntil([&] { return next.has_value(); }));
  EXPECT_EQ(next->verdict, solver::Verdict::Won);
  EXPECT_EQ(reports, 0);
}

TEST_F(RunnerTest, ANewSearchReplacesTheRunningOne) {
  solver::SolverRunner runner(h.director());
  int firstReports = 0;
  std::optional<solver::Result> second;
  runner.start(hard(), longBudget(), [&](const solver::Result&) { ++firstReports; });
  std::this_thread::sleep_for(50ms);  // the first one is under way
  runner.start(easy(), {}, [&](const solver::Result& r) { second = r; });
  ASSERT_TRUE(stepUntil([&] { return second.has_value(); }));
  EXPECT_EQ(second->verdict, solver::Verdict::Won);
  for (int i = 0; i < 50; ++i) h.frame();
  EXPECT_EQ(firstReports, 0);
}

TEST_F(RunnerTest, DestroyedMidSearchItStopsAndJoins) {
  int reports = 0;
  const auto start = std::chrono::steady_clock::now();
  {
    solver::SolverRunner runner(h.director());
    runner.start(hard(), longBudget(), [&](const solver::Result&) { ++reports; });
    std::this_thread::sleep_for(50ms);
  }
  // Far sooner than the search would have taken.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  for (int i = 0; i < 10; ++i) h.frame();
  EXPECT_EQ(reports, 0);
}

TEST_F(RunnerTest, AHandlerMayStartAnotherSearchOrDestroyTheRunner) {
  auto runner = std::make_unique<solver::SolverRunner>(h.director());
  int answers = 0;
  runner->start(easy(), {}, [&](const solver::Result&) {
    ++answers;
    runner->start(easy(), {}, [&](const solver::Result&) {
      ++answers;
      runner.reset();  // the owner goes away from inside its own answer
    });
  });
  ASSERT_TRUE(stepUntil([&] { return answers == 2; }));
  EXPECT_EQ(runner, nullptr);
  for (int i = 0; i < 10; ++i) h.frame();  // the frame hook went with it
}

// A script's sync takes the answers in between steps: the whole chain of searches a handler
// starts, on the main thread; a search longer than the time given is left running.
TEST_F(RunnerTest, FinishNowTakesInEveryAnswerOfAChainBetweenSteps) {
  solver::SolverRunner runner(h.director());
  int answers = 0;
  std::thread::id on;
  runner.start(easy(), {}, [&](const solver::Result&) {
    ++answers;
    runner.start(easy(), {}, [&](const solver::Result& r) {
      ++answers;
      on = std::this_thread::get_id();
      EXPECT_EQ(r.verdict, solver::Verdict::Won);
    });
  });
  EXPECT_TRUE(runner.finishNow(10s));
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(on, std::this_thread::get_id());
  EXPECT_FALSE(runner.busy());
  EXPECT_TRUE(runner.finishNow(10s)) << "nothing in flight";

  bool hardAnswered = false;
  runner.start(hard(), longBudget(), [&](const solver::Result&) { hardAnswered = true; });
  EXPECT_FALSE(runner.finishNow(50ms));
  EXPECT_FALSE(hardAnswered);
  EXPECT_TRUE(runner.busy());
  runner.cancel();
}

}  // namespace
