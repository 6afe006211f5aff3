// The request frame and the answer reader: building and framing a request, reading an update
// answer and a full leaderboard answer, and one request's round trip through the engine's HTTP
// client to a real quindle-server on loopback (SQLite).
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include "online/server_answer.h"
#include "online/server_link.h"
#include "online/server_request.h"
#include "tests/support/server_process.h"

namespace {

using namespace online;

// Measures a request's cost in separate parts: framing alone, reading alone, and a whole exchange.
// The framing benchmarks send nothing, so the fixed address here needs no listener; the round trip
// replaces it with its server process's address. The reading benchmark works on text that
// leaderboardAnswer puts together from row, so it needs no server either.
BuildSettings settings() {
  BuildSettings s;
  s.serverUrl = "http://127.0.0.1:8080";
  return s;
}

void BM_FrameMainMenuSync(benchmark::State& state) {
  const BuildSettings s = settings();
  for (auto _ : state) {
    // The request is built anew in each pass, so the time covers building as well as framing. The
    // quotes in the name put characters that JSON must escape into the input.
    engine::HttpRequest r = frameRequest(request::mainMenuSync("device-0123456789", "Ada \"the\" player",
                                                               {1200, 3, 2, 7}, "1.0", {}), s);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_FrameMainMenuSync);

void BM_FrameLeaderboard(benchmark::State& state) {
  const BuildSettings s = settings();
  for (auto _ : state) {
    engine::HttpRequest r = frameRequest(request::leaderboard("device-0123456789", "1.0", {2, 4, 2026, 3, 11}), s);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_FrameLeaderboard);

// Points fall as the rank rises, which keeps the rows in board order: row(0) has 100000 points at
// rank 1, row(42) has 99958 at rank 43.
std::string row(int i) {
  return R"({"unique_id":"player-)" + std::to_string(i) + R"(","name":"Player )" + std::to_string(i) +
         R"(","points":)" + std::to_string(100000 - i) +
         R"(,"total_game_win":40,"total_game_played":90,"lowest_move":88,"lowest_game_time":190,)"
         R"("game_win_percentage":44.44,"country_code":"","current_level_number":3,"rankNum":)" +
         std::to_string(i + 1) + "}";
}

std::string leaderboardAnswer() {
  std::string s = R"({"data":{"leaderBoardData":[)";
  // The first row gets no comma before it, which keeps the array valid JSON.
  for (int i = 0; i < 10; ++i) s += (i ? "," : "") + row(i);
  return s + R"(],"user_info":)" + row(42) + "}}";
}

void BM_ReadLeaderboardAnswer(benchmark::State& state) {
  const std::string body = leaderboardAnswer();
  for (auto _ : state) {
    const ServerAnswer a = ServerAnswer::read(body);
    long sum = 0;
    for (const JsonObject& r : a.data().getObjects("leaderBoardData")) {
      // Reading the fields into a sum that is then kept stops the compiler from dropping the
      // reads. For the ten rows it comes to 999955 points plus 55 for the ranks, 1000010.
      sum += r.getInt("points").value_or(0) + r.getInt("rankNum").value_or(0);
      benchmark::DoNotOptimize(r.getString("name"));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_ReadLeaderboardAnswer);

// One update after another through the engine's client to a real server: a full round trip.
void BM_UpdateRoundTrip(benchmark::State& state) {
  testing_support::ServerProcess server;
  if (!server.ok()) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  BuildSettings s = settings();
  s.serverUrl = server.baseUrl();
  engine::HttpClient http;
  for (auto _ : state) {
    // Any status ends the wait below, also one other than 200, which is checked only afterwards.
    std::optional<long> status;
    send(http, s, request::gameStarted("bench-player", 1, "1.0"), std::nullopt,
         [&status](const engine::HttpResponse& r) { status = r.statusCode; });
    while (!status) {
      http.waitForIdle(std::chrono::milliseconds(100));
      http.pollCompletions();
    }
    if (*status != 200) state.SkipWithError("the server refused the update");
  }
  server.stop();
}
BENCHMARK(BM_UpdateRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
