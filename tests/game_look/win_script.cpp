// Writes the moves that win a dealt game as lines of a driver script: win_script GAME.json reads
// the table from a dump (its "game" member, as `dump` writes it right after the deal), asks the
// solver for a winning line, and prints one touch or drag per move until the table is ready to
// finish by itself, then the press of the auto-finish button. The wild cards are left at home.
// With --keys it plays every move by the keyboard instead: the cursor led by Tab and Shift+Tab
// (the game's own cursor rule, followed here on the solver's table), Space to take and to drop.
// Not a test: a maintainer's tool for the README's winning scripts.
#include <rapidjson/document.h>

#include <array>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <fstream>
#include <sstream>
#include <string>

#include "game/key_cursor.h"
#include "game/solver/rules.h"
#include "game/solver/solver.h"

namespace {

// Where the cards of the piles lie, as the game lays them: a card put on a pile lies 35 below the
// one under it. A card with others on it is taken by its visible top strip.
constexpr float kPlacedStep = 35, kCoveredGrip = 52;
struct Point {
  float x = 0, y = 0;
};

bool readyToFinish(const solver::Table& t) {
  if (!t.stacks[solver::kStock].empty()) return false;
  for (int p = solver::kFirstPile; p <= solver::kLastPile; ++p)
    for (const solver::TableCard& c : t.stacks[size_t(p)])
      if (!c.faceUp) return false;
  return true;
}

std::string placeName(const solver::Table& t, int stack) {
  const auto& cards = t.stacks[size_t(stack)];
  if (!cards.empty()) return "card:" + std::to_string(cards.back().id);
  if (stack >= solver::kFirstFoundation) return "foundation:" + std::to_string(stack - solver::kFirstFoundation + 1);
  return "pile:" + std::to_string(stack);
}

// The game's cursor places on the solver's table, in Tab order; `taken` (stack, index) collapses
// the piles to their tops and the taken card, as the game does while a card is held.
std::vector<CursorSpot> spotsOf(const solver::Table& t, int homeSpots, int takenStack = 0, int takenIndex = -1) {
  std::vector<CursorSpot> out;
  for (int p = solver::kFirstPile; p <= solver::kLastPile; ++p) {
    const auto& cards = t.stacks[size_t(p)];
    const size_t before = out.size();
    for (size_t i = 0; i < cards.size(); ++i) {
      if (!cards[i].faceUp) continue;
      if (takenStack && (takenStack == p ? int(i) != takenIndex : i + 1 != cards.size())) continue;
      out.push_back({CursorPlace::Pile, p, int(i), 0, 1});
    }
    if (out.size() == before) out.push_back({CursorPlace::Pile, p, -1, 0, 1});
  }
  out.push_back({CursorPlace::Stock, 0, -1, 0, 0});
  bool waste = false;
  for (const solver::TableCard& c : t.stacks[solver::kStock]) waste = waste || c.faceUp;
  if (waste) out.push_back({CursorPlace::Waste, 0, -1, 0, 0});
  for (int f = 1; f <= 4; ++f) out.push_back({CursorPlace::Foundation, f, -1, 0, 0});
  for (int k = 0; k < homeSpots; ++k) out.push_back({CursorPlace::Home, k, -1, 0, 2});
  return out;
}

// Leads the cursor from where it stands to `to` by the shorter way round, and prints the keys.
void lead(std::string& keys, CursorSpot& cursor, const std::vector<CursorSpot>& spots, const CursorSpot& to) {
  const size_t n = spots.size(), from = findCursor(spots, cursor), target = findCursor(spots, to);
  const size_t ahead = (target + n - from) % n, back = (from + n - target) % n;
  for (size_t i = 0; i < std::min(ahead, back); ++i) keys += ahead <= back ? " tab" : " shift+tab";
  cursor = spots[target];
}

CursorSpot spotOfStack(const solver::Table& t, int stack, int card) {
  if (stack == solver::kStock) return {CursorPlace::Waste, 0, -1, 0, 0};
  if (stack >= solver::kFirstFoundation) return {CursorPlace::Foundation, stack - solver::kFirstFoundation + 1, -1, 0, 0};
  const auto& cards = t.stacks[size_t(stack)];
  int depth = int(cards.size()) - 1;
  for (size_t i = 0; i < cards.size(); ++i)
    if (cards[i].id == card) depth = int(i);
  return {CursorPlace::Pile, stack, depth, 0, 1};
}

int playByKeys(solver::Table t, const std::vector<solver::Move>& line, int homeSpots) {
  CursorSpot cursor;
  std::printf("key tab                 # shows the cursor\n");
  cursor = spotsOf(t, homeSpots)[findCursor(spotsOf(t, homeSpots), cursor)];
  for (const solver::Move& m : line) {
    std::string keys;
    const std::vector<CursorSpot> spots = spotsOf(t, homeSpots);
    cursor = spots[findCursor(spots, cursor)];
    switch (m.kind) {
      case solver::Move::Kind::Turn:
      case solver::Move::Kind::Recycle:
        lead(keys, cursor, spots, {CursorPlace::Stock, 0, -1, 0, 0});
        std::printf("key%s space   # %s\nwait %d\n", keys.c_str(), solver::describe(m).c_str(),
                    m.kind == solver::Move::Kind::Turn ? 1 : 4);
        break;
      case solver::Move::Kind::Card: {
        const CursorSpot from = spotOfStack(t, m.from, m.card);
        lead(keys, cursor, spots, from);
        keys += " space";
        const std::vector<CursorSpot> held = spotsOf(t, homeSpots, m.from, from.depth);
        cursor = held[findCursor(held, cursor)];
        lead(keys, cursor, held, spotOfStack(t, m.to, -1));
        std::printf("key%s space   # %s\nwait 1\n", keys.c_str(), solver::describe(m).c_str());
        break;
      }
      default:
        std::fprintf(stderr, "win_script: a wild-card move: %s\n", solver::describe(m).c_str());
        return 1;
    }
    solver::applyMove(t, m);
    solver::turnUpPileTops(t);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool byKeys = argc == 3 && std::string(argv[1]) == "--keys";
  if (byKeys) {
    argv[1] = argv[2];
    argc = 2;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [--keys] GAME.json\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document doc;
  if (doc.Parse(text.str().c_str()).HasParseError() || !doc.IsObject()) {
    std::fprintf(stderr, "win_script: %s is not a dump\n", argv[1]);
    return 1;
  }
  const rapidjson::Value& game = doc.HasMember("game") ? doc["game"] : doc;
  if (!game.IsObject() || !game.HasMember("stacks") || !game.HasMember("cards")) {
    std::fprintf(stderr, "win_script: no table in %s\n", argv[1]);
    return 1;
  }
  solver::Table t;
  std::map<int, Point> at;    // pile cards
  std::array<Point, 8> base;  // each pile's place, from its bottom card

  t.draw = doc.HasMember("settings") && doc["settings"].HasMember("GameMode") &&
                   std::string(doc["settings"]["GameMode"].GetString()) == "1"
               ? 1
               : 3;
  for (int s = 1; s <= 13; ++s) {
    if (s == solver::kHome) continue;
    for (const auto& id : game["stacks"][std::to_string(s).c_str()].GetArray()) {
      const rapidjson::Value& c = game["cards"][std::to_string(id.GetInt()).c_str()];
      t.stacks[size_t(s)].push_back({id.GetInt(), c["open"].GetBool()});
      if (s <= solver::kLastPile) {
        at[id.GetInt()] = {c["x"].GetFloat(), c["y"].GetFloat()};
        if (t.stacks[size_t(s)].size() == 1) base[size_t(s)] = at[id.GetInt()];
      }
    }
  }
  if (const std::string bad = solver::checkTable(t); !bad.empty()) {
    std::fprintf(stderr, "win_script: %s\n", bad.c_str());
    return 1;
  }
  const solver::Result r = solver::solve(t, {20'000'000, std::chrono::milliseconds(60'000)});
  if (r.verdict != solver::Verdict::Won) {
    std::fprintf(stderr, "win_script: the deal is %s\n", solver::verdictName(r.verdict));
    return 1;
  }
  if (byKeys) {
    // The home spots are places of the cursor when the game plays with wild cards: those not
    // parked far below the table.
    int homeSpots = 0;
    for (const auto& c : game["cards"].GetObject())
      if (std::atoi(c.name.GetString()) >= solver::kWildIdBase && c.value["y"].GetFloat() > -1e6f) ++homeSpots;
    return playByKeys(t, r.line, homeSpots);
  }
  bool ready = false;
  for (const solver::Move& m : r.line) {
    if ((ready = readyToFinish(t))) break;
    switch (m.kind) {
      case solver::Move::Kind::Turn:
        std::printf("touch @stock\nwait 1\n");
        break;
      case solver::Move::Kind::Recycle:
        std::printf("touch @stock\nwait 4\n");
        break;
      case solver::Move::Kind::Card: {
        const auto& from = t.stacks[size_t(m.from)];
        if (m.from <= solver::kLastPile && from.back().id != m.card) {
          const Point p = at[m.card];
          std::printf("drag %g %g @%s\nwait 1\n", p.x, p.y + kCoveredGrip, placeName(t, m.to).c_str());
        } else {
          std::printf("drag @card:%d @%s\nwait 1\n", m.card, placeName(t, m.to).c_str());
        }
        if (m.to <= solver::kLastPile) {
          const auto& onto = t.stacks[size_t(m.to)];
          Point next = onto.empty() ? base[size_t(m.to)] : Point{at[onto.back().id].x, at[onto.back().id].y - kPlacedStep};
          bool moving = m.from > solver::kLastPile;
          for (const solver::TableCard& c : from) {
            moving = moving || c.id == m.card;
            if (!moving) continue;
            at[c.id] = next;
            next.y -= kPlacedStep;
            if (m.from > solver::kLastPile) break;
          }
          if (m.from > solver::kLastPile) at[m.card] = onto.empty() ? base[size_t(m.to)] : Point{at[onto.back().id].x, at[onto.back().id].y - kPlacedStep};
        }
        break;
      }
      default:
        std::fprintf(stderr, "win_script: a wild-card move: %s\n", solver::describe(m).c_str());
        return 1;
    }
    solver::applyMove(t, m);
    solver::turnUpPileTops(t);
  }
  if (!ready) {
    std::fprintf(stderr, "win_script: the winning line plays the stock out last: nothing is left to finish by itself\n");
    return 1;
  }
  std::printf("touch @btnAutoCollect\n");
  return 0;
}
