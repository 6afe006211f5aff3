// The table of a seeded deal, as the automation dump shows it, against a copy kept as text in
// the test tree: any change to the deal (which card goes where, faces, z-orders, marks,
// positions) shows up at a glance as a diff of that file.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/game/table_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string compact(const rapidjson::Value& v) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  v.Accept(w);
  return buf.GetString();
}

// The dump with one line per member, and one line per stack, card and placeholder.
std::string lines(const std::string& json) {
  rapidjson::Document doc;
  doc.Parse(json.c_str());
  if (doc.HasParseError() || !doc.IsObject()) return "not a JSON object: " + json;
  std::string out = "{\n";
  for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
    if (m != doc.MemberBegin()) out += ",\n";
    out += "\"" + std::string(m->name.GetString()) + "\": ";
    if (!m->value.IsObject()) {
      out += compact(m->value);
      continue;
    }
    out += "{\n";
    for (auto e = m->value.MemberBegin(); e != m->value.MemberEnd(); ++e) {
      if (e != m->value.MemberBegin()) out += ",\n";
      out += "  \"" + std::string(e->name.GetString()) + "\": " + compact(e->value);
    }
    out += "\n}";
  }
  return out + "\n}\n";
}

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct GoldenDeal {
  const char* name;
  int gameMode, wildMode;
  long seed;
};

void PrintTo(const GoldenDeal& c, std::ostream* os) { *os << c.name; }

struct DealGoldenTest : TableFixture, ::testing::WithParamInterface<GoldenDeal> {};

TEST_P(DealGoldenTest, TheTableAfterTheDealIsTheKeptOne) {
  const GoldenDeal& c = GetParam();
  deal(c.gameMode, c.wildMode, 2, c.seed);
  h.advance(7.1);  // dealt, tops turned up, open for play
  const std::string got = lines(game->dumpTable());
  const fs::path kept = fs::path(QUINDLE_GOLDEN_DIR) / (std::string(c.name) + ".json");
  const std::string want = readText(kept);
  if (got != want) {
    const fs::path actual = fs::path(QUINDLE_GOLDEN_OUT) / (std::string(c.name) + ".json");
    fs::create_directories(actual.parent_path());
    std::ofstream(actual, std::ios::binary) << got;
    FAIL() << "the deal differs from " << kept << "; this deal is in " << actual
           << ". If the change is meant, copy it over the kept one:\n  cp " << actual << " " << kept;
  }
}

INSTANTIATE_TEST_SUITE_P(Deals, DealGoldenTest,
                         ::testing::Values(GoldenDeal{"deal_seed7_three_card_wild_at_home", 3, 2, 7},
                                           GoldenDeal{"deal_seed12_one_card_wild_shuffled_in", 1, 3, 12}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
