// Load on a real quindle-server, on each storage:
//   1. 200 clients at once, each sending 50 updates with a leaderboard read after each one;
//      prints requests and updates per second and the latencies, and checks that the server's
//      sums equal the sums sent (no update lost).
//   2. Leaderboard reads over 100,000 players, for each kind, lifetime and week; then the load
//      of 1. again among them.
// SQLite syncs every commit (WAL, synchronous = FULL); PostgreSQL runs in a throwaway durable
// cluster (fsync on). Build without sanitizers for real figures:
//   cmake -S . -B build/bench -DQUINDLE_TESTS=OFF && cmake --build build/bench --target bench_server
//   build/bench/bin/bench_server [--storage sqlite|postgresql] [--clients N] [--updates N] [--players N]
//                                [--postgres URL]   (an existing cluster instead of a throwaway one)
//                                [--rate N]   (N updates a second offered in all, paced; latencies
//                                              from each update's due time)
#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "server/board_counts.h"
#include "server/calendar.h"
#include "server/rules.h"
#include "server/settings.h"
#include "server/storage/database.h"
#include "tests/support/server_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::ServerOptions;
using testing_support::ServerProcess;

struct Config {
  std::vector<std::string> storages{"sqlite", "postgresql"};
  int clients = 200;
  int updates = 50;
  int players = 100000;
  std::string postgres;  // an existing cluster instead of a throwaway one
  // Updates a second offered by all clients together, each client's spread evenly; 0: each
  // client sends as soon as its previous answer came (the server's most).
  double rate = 0;
};

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

// The machine's load average over the last 1, 5 and 15 minutes: the figures mean little
// without it on a shared machine.
std::string loadAverage() {
  char buf[64] = {};
  FILE* f = std::fopen("/proc/loadavg", "r");
  if (!f) return "unknown";
  const bool ok = std::fscanf(f, "%63[0-9. ]", buf) == 1;
  std::fclose(f);
  std::string s = ok ? buf : "unknown";
  // The first three fields only.
  size_t at = 0;
  for (int i = 0; i < 3 && at != std::string::npos; ++i) at = s.find(' ', at + 1);
  return at == std::string::npos ? s : s.substr(0, at);
}

httplib::Headers frame(const ServerProcess& s) { return {{"X-AUTH-KEY", s.accessKey()}}; }

struct Sent {
  long long points = 0, wildCards = 0, wins = 0, played = 0;
};

bool setSetting(const ServerProcess& s, const char* name, const char* value) {
  const auto run = s.admin({"set", name, value});
  if (run.status != 0) std::fprintf(stderr, "bench: %s", run.output.c_str());
  return run.status == 0;
}

bool load(const ServerProcess& server, const Config& cfg) {
  for (const char* s : {"day_bonus_wild_cards", "week_bonus_wild_cards", "level_bonus_wild_cards",
                        "update_bonus_wild_cards", "place_week_wild_cards", "place_month_wild_cards",
                        "place_year_wild_cards", "new_player_wild_cards"})
    if (!setSetting(server, s, "0")) return false;

  std::vector<std::vector<double>> updateMs(static_cast<size_t>(cfg.clients));
  std::vector<std::vector<double>> readMs(static_cast<size_t>(cfg.clients));
  std::vector<Sent> sent(static_cast<size_t>(cfg.clients));
  std::atomic<int> failures{0};
  std::mutex gate;
  std::condition_variable open;
  bool go = false;
  int ready = 0;
  Clock::time_point start;

  const char* kinds[] = {"normal", "lowest_move", "lowest_game_time", "game_win_percentage"};
  std::vector<std::thread> threads;
  for (int c = 0; c < cfg.clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client http(server.host(), server.port());
      http.set_keep_alive(true);
      // As the game's libcurl does: with Nagle's algorithm the body of each POST, written after
      // its headers, waits for the server's delayed acknowledgement (about 40 ms).
      http.set_tcp_nodelay(true);
      http.set_read_timeout(60);
      const std::string id = "load-" + std::to_string(c);
      std::mt19937 rng(static_cast<unsigned>(c));
      Sent& s = sent[static_cast<size_t>(c)];
      {
        std::unique_lock<std::mutex> lock(gate);
        ++ready;
        open.notify_all();
        open.wait(lock, [&] { return go; });
      }
      for (int u = 0; u < cfg.updates; ++u) {
        // At a rate, an update is due at its time and its latency counts from then, also when
        // the client is late because the answers before it were.
        Clock::time_point due = Clock::now();
        if (cfg.rate > 0) {
          due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                            (static_cast<double>(u) * cfg.clients + c) / cfg.rate));
          std::this_thread::sleep_until(due);
        }
        char body[256];
        if (u % 2 == 0) {
          const int points = static_cast<int>(rng() % 1000) + 1;
          const int cards = static_cast<int>(rng() % 3);
          std::snprintf(body, sizeof body,
                        "{\"points\":%d,\"lowest_move\":%d,\"is_game_win\":%d,\"lowest_game_time\":%d,\"wild_card\":%d,"
                        "\"v_no\":\"%s\"}",
                        points, 80 + static_cast<int>(rng() % 200), 1, 60 + static_cast<int>(rng() % 600), cards, "1.0");
          s.points += points;
          s.wildCards += cards;
          s.wins += 1;
        } else {
          std::snprintf(body, sizeof body, "{\"total_game_played\":%d,\"v_no\":\"%s\"}", 1, "1.0");
          s.played += 1;
        }
        auto r = http.Post(("/user/update/" + id).c_str(), frame(server), body, "application/json");
        updateMs[static_cast<size_t>(c)].push_back(msSince(due));
        if (!r || r->status != 200) ++failures;

        const std::string query = "/user/leaderboard/" + id + "?v_no=1.0&type=" + kinds[u % 4] +
                                  (u % 8 < 4 ? "&sub_type=lifetime" : "&sub_type=year&year=2026") + "&page=1&records=10";
        const Clock::time_point t = Clock::now();
        auto b = http.Get(query.c_str(), frame(server));
        readMs[static_cast<size_t>(c)].push_back(msSince(t));
        if (!b || b->status != 200) ++failures;
      }
    });
  }
  {
    std::unique_lock<std::mutex> lock(gate);
    open.wait(lock, [&] { return ready == cfg.clients; });
    go = true;
    start = Clock::now();
  }
  open.notify_all();
  for (auto& t : threads) t.join();
  const double seconds = msSince(start) / 1000.0;

  std::vector<double> up, rd, all;
  for (int c = 0; c < cfg.clients; ++c) {
    up.insert(up.end(), updateMs[static_cast<size_t>(c)].begin(), updateMs[static_cast<size_t>(c)].end());
    rd.insert(rd.end(), readMs[static_cast<size_t>(c)].begin(), readMs[static_cast<size_t>(c)].end());
  }
  all = up;
  all.insert(all.end(), rd.begin(), rd.end());

  // Every player's record against what was sent.
  int lost = 0;
  httplib::Client http(server.host(), server.port());
  for (int c = 0; c < cfg.clients; ++c) {
    auto r = http.Post(("/user/update/load-" + std::to_string(c)).c_str(), frame(server), "{}", "application/json");
    rapidjson::Document d;
    if (r) d.Parse(r->body.c_str());
    const Sent& s = sent[static_cast<size_t>(c)];
    const bool ok = r && r->status == 200 && d.IsObject() && d.HasMember("data") &&
                    d["data"]["points"].GetInt64() == s.points && d["data"]["wild_card"].GetInt64() == s.wildCards &&
                    d["data"]["total_game_win"].GetInt64() == s.wins &&
                    d["data"]["total_game_played"].GetInt64() == s.played;
    if (!ok) ++lost;
  }

  const double updates = static_cast<double>(up.size());
  std::printf("  %d clients x %d updates, a leaderboard read after each", cfg.clients, cfg.updates);
  if (cfg.rate > 0) std::printf(", %.0f updates/s offered", cfg.rate);
  std::printf(": %.2f s\n", seconds);
  std::printf("  requests/s %8.0f   updates/s %8.0f   (failed requests: %d)\n", static_cast<double>(all.size()) / seconds,
              updates / seconds, failures.load());
  std::printf("  update  p50 %6.2f ms   p99 %6.2f ms   max %7.2f ms\n", percentile(up, 0.5), percentile(up, 0.99),
              percentile(up, 1.0));
  std::printf("  read    p50 %6.2f ms   p99 %6.2f ms   max %7.2f ms\n", percentile(rd, 0.5), percentile(rd, 0.99),
              percentile(rd, 1.0));
  std::printf("  all     p99 %6.2f ms\n", percentile(all, 0.99));
  std::printf("  players whose server sums differ from the sums sent: %d of %d\n", lost, cfg.clients);
  std::printf("  machine load average %s\n", loadAverage().c_str());
  return lost == 0 && failures == 0;
}

// Fills the database straight through the storage layer: players, with their lifetime and
// this week's figures, random but plausible.
bool populate(const std::string& url, int players, const qserver::Date& today) {
  std::string error;
  auto db = qserver::openDatabase(url, error);
  if (!db) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return false;
  }
  auto c = db->connect();
  const qserver::Periods p = qserver::periodsOf(today);
  std::mt19937 rng(7);
  auto rnd = [&](unsigned n) { return static_cast<std::int64_t>(rng() % n); };
  constexpr int kBatch = 500;
  for (int from = 0; from < players; from += kBatch) {
    const int n = std::min(kBatch, players - from);
    c->beginWrite();
    std::string psql =
        "INSERT INTO players (unique_id, name, wild_card, level, day_points, created, updated) VALUES ";
    std::string ssql = "INSERT INTO stats (period, unique_id, points, wins, played, win_pct) VALUES ";
    std::string rsql = "INSERT INTO records (period, unique_id, lowest_move, lowest_game_time) VALUES ";
    std::vector<qserver::SqlValue> pp, sp, rp;
    for (int i = 0; i < n; ++i) {
      const std::string id = "crowd-" + std::to_string(from + i);
      psql += i ? ", (?, ?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?, ?)";
      pp.insert(pp.end(), {id, "Player " + std::to_string(from + i), std::int64_t{10}, std::int64_t{1}, std::int64_t{0},
                           std::int64_t{0}, std::int64_t{0}});
      const std::int64_t played = 1 + rnd(400);
      const std::int64_t wins = rnd(static_cast<unsigned>(played + 1));
      const std::int64_t points = wins * (100 + rnd(900));
      const std::string periods[] = {std::string(qserver::kLifetime), p.week};
      for (int k = 0; k < 2; ++k) {
        const std::int64_t w = k ? wins / 4 : wins;
        const std::int64_t g = k ? std::max<std::int64_t>(1, played / 4) : played;
        ssql += sp.empty() ? "(?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?)";
        sp.insert(sp.end(), {periods[k], id, k ? points / 4 : points, w, g, qserver::winPercentage(w, g)});
        if (!w) continue;
        const std::int64_t moves = 60 + rnd(300);
        const std::int64_t seconds = 90 + rnd(900);
        rsql += rp.empty() ? "(?, ?, ?, ?)" : ", (?, ?, ?, ?)";
        rp.insert(rp.end(), {periods[k], id, moves, seconds});
      }
    }
    c->run(psql, pp);
    c->run(ssql, sp);
    if (!rp.empty()) c->run(rsql, rp);
    c->commit();
  }
  // Written behind the server's back, so the boards' counts are made again, as a server does at
  // its start after an upgrade.
  const auto t0 = Clock::now();
  c->beginWrite();
  const std::int64_t rows = qserver::recountBoards(*c, qserver::ServerSettings{}.winPercentageMinGames, false);
  c->commit();
  std::printf("  the boards' counts made from %lld rows in %.2f s\n", static_cast<long long>(rows),
              msSince(t0) / 1000.0);
  // As autovacuum would have by the time such a crowd has played: PostgreSQL counts from the
  // index alone only where its visibility map says so.
  if (url.starts_with("postgres")) {
    c->run("VACUUM ANALYZE");
    // And those rows long on disk: without this the load below starts while the system still
    // writes out the hundreds of megabytes just loaded, and each commit's sync waits behind
    // them (half a second a commit was seen). Needs a superuser; elsewhere it is left out.
    try {
      c->run("CHECKPOINT");
    } catch (const qserver::StorageError& e) {
      std::printf("  (no CHECKPOINT: %s)\n", e.what());
    }
  }
  return true;
}

bool boards(const ServerProcess& server, int players) {
  const qserver::Date today{2026, 3, 11};
  const auto t0 = Clock::now();
  if (!populate(server.database(), players, today)) return false;
  std::printf("  %d players written in %.1f s\n", players, msSince(t0) / 1000.0);

  httplib::Client http(server.host(), server.port());
  http.set_keep_alive(true);
  const std::string caller = "crowd-" + std::to_string(players / 2);
  const qserver::Date monday = qserver::mondayOf(today);
  // The week query names the week by its calendar row.
  int week = 1;
  while (qserver::weekStart(today.year, week) != monday) ++week;
  const char* kinds[] = {"normal", "lowest_move", "lowest_game_time", "game_win_percentage"};
  bool ok = true;
  double worstP99 = 0;
  for (const bool weekly : {false, true}) {
    for (const char* kind : kinds) {
      const std::string path = "/user/leaderboard/" + caller + "?v_no=1.0&type=" + kind +
                               (weekly ? "&sub_type=week&week=" + std::to_string(week) + "&year=2026"
                                       : std::string("&sub_type=lifetime")) +
                               "&page=1&records=10";
      std::vector<double> ms;
      long long rank = 0;
      for (int i = 0; i < 100; ++i) {
        const auto t = Clock::now();
        auto r = http.Get(path.c_str(), frame(server));
        ms.push_back(msSince(t));
        if (!r || r->status != 200) {
          ok = false;
          break;
        }
        if (i == 0) {
          rapidjson::Document d;
          d.Parse(r->body.c_str());
          rank = d["data"]["user_info"]["rankNum"].GetInt64();
        }
      }
      worstP99 = std::max(worstP99, percentile(ms, 0.99));
      std::printf("  %-8s %-20s p50 %6.2f ms   p99 %6.2f ms   (caller's place %lld)\n", weekly ? "week" : "lifetime",
                  kind, percentile(ms, 0.5), percentile(ms, 0.99), rank);
    }
  }
  std::printf("  slowest board p99 %.2f ms (goal: under 20 ms)\n", worstP99);
  std::printf("  machine load average %s\n", loadAverage().c_str());
  return ok;
}

// A durable throwaway cluster, removed again whatever happens.
struct Cluster {
  std::string state;
  std::string url;
  bool start() {
    state = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/quindle-bench-pg-" +
            std::to_string(getpid());
    const std::string cmd = std::string(QUINDLE_PG_CLUSTER) + " start " + state + " --durable";
    FILE* out = popen(cmd.c_str(), "r");
    if (!out) return false;
    char line[512] = {};
    if (!std::fgets(line, sizeof line, out)) line[0] = 0;
    const int rc = pclose(out);
    url = line;
    while (!url.empty() && (url.back() == '\n' || url.back() == ' ')) url.pop_back();
    return rc == 0 && !url.empty();
  }
  ~Cluster() {
    if (!state.empty()) std::system((std::string(QUINDLE_PG_CLUSTER) + " stop " + state).c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  Config cfg;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--storage") cfg.storages = {argv[i + 1]};
    else if (a == "--clients") cfg.clients = std::atoi(argv[i + 1]);
    else if (a == "--updates") cfg.updates = std::atoi(argv[i + 1]);
    else if (a == "--players") cfg.players = std::atoi(argv[i + 1]);
    else if (a == "--postgres") cfg.postgres = argv[i + 1];
    else if (a == "--rate") cfg.rate = std::atof(argv[i + 1]);
  }
  bool ok = true;
  for (const std::string& storage : cfg.storages) {
    std::printf("%s\n", storage.c_str());
    Cluster cluster;
    if (storage == "postgresql" && !cfg.postgres.empty()) {
      setenv("QUINDLE_TEST_POSTGRES", cfg.postgres.c_str(), 1);
    } else if (storage == "postgresql") {
      if (!cluster.start()) {
        std::fprintf(stderr, "bench: no PostgreSQL cluster\n");
        return 1;
      }
      setenv("QUINDLE_TEST_POSTGRES", cluster.url.c_str(), 1);
    } else {
      unsetenv("QUINDLE_TEST_POSTGRES");
      unsetenv("QUINDLE_TEST_POSTGRES_FILE");
    }
    {
      ServerProcess server;
      if (!server.ok()) {
        std::fprintf(stderr, "bench: %s\n", server.error().c_str());
        return 1;
      }
      ok = load(server, cfg) && ok;
      server.stop();
    }
    {
      ServerOptions o;
      o.args = {"--today", "2026-03-11"};
      ServerProcess server(o);
      if (!server.ok()) {
        std::fprintf(stderr, "bench: %s\n", server.error().c_str());
        return 1;
      }
      ok = boards(server, cfg.players) && ok;
      // Updates where the boards are long: every answer's place is counted among them.
      std::printf("  the same load among those %d players:\n", cfg.players);
      ok = load(server, cfg) && ok;
      server.stop();
    }
  }
  return ok ? 0 : 1;
}
