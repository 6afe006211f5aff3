// The shared list itself: every numbered family the game formats is complete, names are unique,
// and flag lookups from outside input stay inside the flags folder.

#include "tools/assetgen/manifest/asset_manifest.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>

namespace {

TEST(Manifest, NamesAreUniqueAndFindable) {
  std::set<std::string> seen;
  for (const assets::Entry& e : assets::all()) {
    EXPECT_TRUE(seen.insert(e.name).second) << "twice: " << e.name;
    // Compares addresses: find must hand back this very entry, not an equal one elsewhere.
    EXPECT_EQ(assets::find(e.name), &e);
    // Works both ways: a picture needs a width and height above zero, and an entry that is not a
    // picture must not have both.
    EXPECT_EQ(assets::isPicture(e.sizeClass), e.size.width > 0 && e.size.height > 0) << e.name;
  }
  EXPECT_EQ(assets::find("no_such_picture.png"), nullptr);
}

// Each pattern the game formats, and the numbers it formats it with.
struct Family {
  const char* pattern;
  // Always three numbers, whatever the pattern takes. printf-style functions ignore surplus
  // arguments, so the unused places are filled with 0.
  std::vector<std::array<int, 3>> args;
};

// Both ends are included. Without a lead, range(1, 2) gives {1, 0, 0} and {2, 0, 0}; with a lead
// of 5 it gives {5, 1, 0} and {5, 2, 0}. Because 0 means no lead, it cannot itself be used as one.
std::vector<std::array<int, 3>> range(int lo, int hi, int lead = 0) {
  std::vector<std::array<int, 3>> out;
  for (int i = lo; i <= hi; ++i) out.push_back(lead ? std::array{lead, i, 0} : std::array{i, 0, 0});
  return out;
}

std::vector<Family> families() {
  std::vector<Family> f = {
      {"card_%d.png", range(1, 16)},          {"bg_%d.png", range(1, 13)},
      {"bg_icon_%d.png", range(1, 13)},       {"cardFace_%d.png", range(1, 4)},
      {"cardPrev_%d.png", range(1, 4)},       {"loading_%d.png", range(1, 8)},
      {"img_achivement_%d.png", range(1, 10)}, {"tuto_%d.png", range(1, 2)},
      {"HighScoreRank_%d.png", range(1, 3)},  {"highscorepoints_%d.png", range(1, 4)},
      {"medal_%d.png", range(1, 10)},         {"FireWork_%d.plist", range(1, 9)},
  };
  // Rank pictures: sets 1, 3 and 4 by rank (set 4's standard parts use set 1), set 2 by colour.
  Family ranks{"theme_%d_%d.png", {}}, colourRanks{"theme_%d_%d_%d.png", {}};
  Family suits{"thme_%d_Type_%d.png", {}}, courts{"thme_%d_Type_1_icon_%d.png", {}};
  for (int set : {1, 3, 4})
    for (int n = 1; n <= 13; ++n) ranks.args.push_back({set, n, 0});
  for (int colour = 1; colour <= 2; ++colour)
    for (int n = 1; n <= 13; ++n) colourRanks.args.push_back({2, colour, n});
  for (int set = 1; set <= 4; ++set) {
    for (int type = 1; type <= 4; ++type) suits.args.push_back({set, type, 0});
    // Ranks 11 to 13 are the court cards.
    for (int n = 11; n <= 13; ++n) courts.args.push_back({set, n, 0});
  }
  f.push_back(ranks);
  f.push_back(colourRanks);
  f.push_back(suits);
  f.push_back(courts);
  return f;
}

TEST(Manifest, EveryNumberedFamilyIsComplete) {
  for (const Family& fam : families()) {
    for (const auto& a : fam.args) {
      char name[128];
      std::snprintf(name, sizeof name, fam.pattern, a[0], a[1], a[2]);
      const assets::Entry* e = assets::find(name);
      ASSERT_NE(e, nullptr) << name;
      // The name alone could belong to an entry listed under another pattern.
      EXPECT_EQ(e->pattern, fam.pattern) << name;
    }
    // The loop proved that each expected name is there; the equal count proves there are no
    // extras, such as an eleventh medal. Extending a family therefore means changing its range
    // above too.
    EXPECT_EQ(assets::withPattern(fam.pattern).size(), fam.args.size()) << fam.pattern;
  }
}

TEST(Manifest, CardPicturesShareOneSize) {
  // The choosers put one frame and one glow under backs and background icons alike.
  for (const assets::Entry& e : assets::all()) {
    if (e.sizeClass == assets::SizeClass::Card || e.sizeClass == assets::SizeClass::BackgroundIcon) {
      // Needs no picture files, as it compares the sizes stated in the manifest.
      EXPECT_EQ(e.size, assets::kCardSize) << e.name;
    }
  }
  const assets::Entry* bg = assets::find("bg_1.png");
  ASSERT_NE(bg, nullptr);
  // A background must cover the whole design area, so it may be larger but not smaller.
  EXPECT_GE(bg->size.width, assets::kDesignSize.width);
  EXPECT_GE(bg->size.height, assets::kDesignSize.height);
}

TEST(Manifest, OneFlagPerCountryCode) {
  const auto codes = assets::countryCodes();
  // Pins the length of the list, so adding or dropping a code means changing this number.
  EXPECT_EQ(codes.size(), 249u);
  for (std::string_view code : codes) {
    // Must stay an ASSERT, because the next check reads both characters.
    ASSERT_EQ(code.size(), 2u);
    // The casts are needed because islower is undefined for negative char values.
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(code[0])) &&
                std::islower(static_cast<unsigned char>(code[1])))
        << code;
    EXPECT_TRUE(assets::contains("flags/" + std::string(code) + ".png")) << code;
  }
  EXPECT_TRUE(assets::contains(assets::kBlankFlag));
}

TEST(Manifest, FlagForOutsideInput) {
  // Upper and lower case lead to the same flag. The rest falls back to the blank one: empty,
  // unlisted, too short or too long codes, and those with characters that could form a path. "a_"
  // is how the blank flag's own file name starts.
  const struct {
    const char* code;
    const char* flag;
  } cases[] = {
      {"de", "flags/de.png"},   {"DE", "flags/de.png"},   {"Us", "flags/us.png"},
      {"", "flags/a_blankflag.png"},      {"xx", "flags/a_blankflag.png"},
      {"d", "flags/a_blankflag.png"},     {"deu", "flags/a_blankflag.png"},
      {"..", "flags/a_blankflag.png"},    {"/e", "flags/a_blankflag.png"},
      {"a_", "flags/a_blankflag.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(assets::flagFor(c.code), c.flag) << '"' << c.code << '"';
}

}  // namespace
