// Writes the moves that win a dealt game as lines of a driver script: win_script GAME.json reads
// the table from a dump (its "game" member, as `dump` writes it right after the deal), asks the
// solver for a winning line, and prints one touch or drag per move until the table is ready to
// finish by itself, then the press of the auto-finish button. The wild cards are left at home.
// Not a test: a maintainer's tool for the README's winning script.
#include <rapidjson/document.h>

#include <array>
#include <cstdio>
#include <map>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s GAME.json\n", argv[0]);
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
