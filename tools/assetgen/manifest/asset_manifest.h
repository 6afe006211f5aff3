#pragma once
// The list of every file the game can ask for in its assets folder, with the size each picture
// must have. The generator makes exactly this list and the game's code looks names up in it, so a
// name cannot be added on one side and forgotten on the other. No engine or SDL dependency.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace assets {

// What a file is, and so which size rules it follows.
enum class SizeClass {
  Card,             // card-sized pictures: backs, face backgrounds, joker, overlay, placeholders
  CardPart,         // pieces drawn on a card: rank, suit and court pictures
  Background,       // table backgrounds (the design area plus a margin, see kBackgroundSize)
  BackgroundIcon,   // chooser and settings icons of the backgrounds, card-sized
  Button,           // image buttons; their pressed look is the same picture at opacity 180
  Panel,            // popup panels, bars and plates
  Title,            // banners and word pictures
  Icon,             // small pictures: toggles, badges, medals, previews, loading frames
  Picture,          // logos, tutorial pages, glows, separators
  Flag,             // country flags, kFlagSize
  ParticleTexture,  // textures named by the particle files
  Particle,         // particle definitions (XML property lists)
  Sound,            // MP3 sound effects
  Font,             // TrueType fonts
};

std::string_view sizeClassName(SizeClass c);
bool isPicture(SizeClass c);  // a PNG with a fixed pixel size

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Entry {
  std::string name;        // path inside the assets folder, e.g. "card_3.png" or "flags/de.png"
  SizeClass sizeClass;
  Size size;               // exact pixel size of a picture; 0 x 0 for other files
  std::string pattern;     // the pattern the game formats, e.g. "card_%d.png"; the name itself if fixed
  std::array<int, 3> args{};  // the numbers the pattern was formatted with, in order
};

// One size for every card face and back; the positions of the face's child pictures are in these
// pixels (lower left origin).
inline constexpr Size kCardSize{92, 142};
// Backgrounds are drawn centred and unscaled: the middle 720 x 1280 is the design area, the margin
// covers visible areas from 4:3 (960 wide) to 20:9 (1600 high).
inline constexpr Size kBackgroundSize{960, 1600};
inline constexpr Size kDesignSize{720, 1280};
inline constexpr Size kFlagSize{60, 40};

inline constexpr int kBackgroundCount = 13;    // "bg_%d.png", "bg_icon_%d.png"
inline constexpr int kCardBackCount = 16;      // "card_%d.png"
inline constexpr int kFaceSetCount = 4;        // "cardFace_%d.png", "cardPrev_%d.png", face pictures
inline constexpr int kLoadingFrameCount = 8;   // "loading_%d.png"
inline constexpr int kAchievementCount = 10;   // "img_achivement_%d.png"
inline constexpr int kMedalCount = 10;         // "medal_%d.png", by level number
inline constexpr int kRankBadgeCount = 3;      // "HighScoreRank_%d.png"
inline constexpr int kLeaderKindCount = 4;     // "highscorepoints_%d.png"
inline constexpr int kFireworkCount = 9;       // "FireWork_%d.plist"
inline constexpr int kTutorialPageCount = 2;   // "tuto_%d.png"

inline constexpr std::string_view kFlagFolder = "flags/";
inline constexpr std::string_view kBlankFlag = "flags/a_blankflag.png";
inline constexpr std::string_view kFontName = "Roboto-Medium.ttf";

// Every entry, in a stable order (generation order).
const std::vector<Entry>& all();
// The entry with this name, or nullptr.
const Entry* find(std::string_view name);
bool contains(std::string_view name);
// Every entry made from one pattern, in order of their numbers.
std::vector<const Entry*> withPattern(std::string_view pattern);

// ISO 3166-1 alpha-2 codes in lower case; each has "flags/<code>.png".
std::span<const std::string_view> countryCodes();
// The flag picture for a country code from outside (any case), or the blank flag when the code is
// not a known two-letter code.
std::string flagFor(std::string_view countryCode);

}  // namespace assets
