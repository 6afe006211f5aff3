// The account's costs a player waits for: the main menu's merge of a profile into the settings
// store (each key written through to disk), and the whole main-menu sync against a real server
// on loopback (SQLite): the upload, the answer read and merged.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/game_controller.h"
#include "engine/services/http_client.h"
#include "online/profile_merge.h"
#include "online/server_answer.h"
#include "online/server_link.h"
#include "online/server_request.h"
#include "tests/support/controller_support.h"
#include "tests/support/server_process.h"

namespace {

using namespace online;

// Both benchmarks time mergeProfile with ProfileMerge::MainMenu, each over its own
// ControllerStore. The first feeds it this fixed answer, the second sends a sync through
// HttpClient to a server process and merges what comes back. There the callback and the waiting
// loop share one optional flag. clearBonusLists runs inside both timed loops, so its cost is in
// both figures.
const char* kProfile = R"({"data":{"name":"Ada","points":900,"total_game_win":3,"total_game_played":8,
  "wild_card":12,"setting_theme":5,"setting_cardback":7,"setting_cardface":2,"setting_3cards":false,
  "setting_wildcards":true,"setting_wildcardsathome":false,"setting_2wildcards":false,
  "setting_multiusewildcards":true,"setting_sound":true,"setting_autohint":true,
  "wild_card_bonus":[{"type":"update_game_wild_card","wild_card":5},
                     {"type":"top_user_weekly_normal_leaderboard","wild_card":10}]}})";

void BM_MainMenuMerge(benchmark::State& state) {
  testing_support::ControllerStore store("bench-merge");
  // Parsed once before the loop, so the figure leaves out reading the JSON.
  const ServerAnswer answer = ServerAnswer::read(kProfile);
  for (auto _ : state) {
    mergeProfile(ProfileMerge::MainMenu, answer.data());
    clearBonusLists();
  }
}
BENCHMARK(BM_MainMenuMerge)->Unit(benchmark::kMicrosecond);

void BM_MainMenuSyncRoundTrip(benchmark::State& state) {
  testing_support::ServerProcess server;
  if (!server.ok()) {
    state.SkipWithError(server.error().c_str());
    return;
  }
  testing_support::ControllerStore store("bench-sync");
  BuildSettings s;
  s.serverUrl = server.baseUrl();
  engine::HttpClient http;
  for (auto _ : state) {
    // Empty until the answer comes, then true for a merged sync and false for a failed or refused
    // one. The callback holds it by reference, so the pass must not end before the callback has
    // run.
    std::optional<bool> merged;
    send(http, s, request::mainMenuSync("bench-player", "Ada", storedCounters(), "1.0", storedProfileSettings()),
         std::nullopt, [&merged](const engine::HttpResponse& r) {
           const ServerAnswer a = ServerAnswer::read(r.body);
           merged = r.succeeded && !a.isRefused();
           if (*merged) mergeProfile(ProfileMerge::MainMenu, a.data());
           clearBonusLists();
         });
    while (!merged) {
      http.waitForIdle(std::chrono::milliseconds(100));
      http.pollCompletions();
    }
    if (!*merged) state.SkipWithError("the server refused the sync");
  }
  server.stop();
}
// Wall time, because this thread spends much of a pass waiting, and its CPU time would leave out
// the server's work.
BENCHMARK(BM_MainMenuSyncRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
