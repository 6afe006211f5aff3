/*
 * Builds, on first use, one table of the files the game and the generator share, then answers
 * lookups from it. A builder appends entries group by group, some with fixed names and some from
 * numbered patterns; the finished list goes into a function-local static together with a hash map
 * from name to entry. The public lookups read that static and nothing changes it after
 * construction, so references and pointers handed out stay good until the program's static objects
 * are destroyed. Flag lookup bypasses the table and searches the sorted code array instead.
 */
#include "tools/assetgen/manifest/asset_manifest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>

namespace assets {
namespace {

// ISO 3166-1 alpha-2, lower case, sorted.
constexpr std::string_view kCountryCodes[] = {
    "ad", "ae", "af", "ag", "ai", "al", "am", "ao", "aq", "ar", "as", "at", "au", "aw", "ax", "az",
    "ba", "bb", "bd", "be", "bf", "bg", "bh", "bi", "bj", "bl", "bm", "bn", "bo", "bq", "br", "bs",
    "bt", "bv", "bw", "by", "bz", "ca", "cc", "cd", "cf", "cg", "ch", "ci", "ck", "cl", "cm", "cn",
    "co", "cr", "cu", "cv", "cw", "cx", "cy", "cz", "de", "dj", "dk", "dm", "do", "dz", "ec", "ee",
    "eg", "eh", "er", "es", "et", "fi", "fj", "fk", "fm", "fo", "fr", "ga", "gb", "gd", "ge", "gf",
    "gg", "gh", "gi", "gl", "gm", "gn", "gp", "gq", "gr", "gs", "gt", "gu", "gw", "gy", "hk", "hm",
    "hn", "hr", "ht", "hu", "id", "ie", "il", "im", "in", "io", "iq", "ir", "is", "it", "je", "jm",
    "jo", "jp", "ke", "kg", "kh", "ki", "km", "kn", "kp", "kr", "kw", "ky", "kz", "la", "lb", "lc",
    "li", "lk", "lr", "ls", "lt", "lu", "lv", "ly", "ma", "mc", "md", "me", "mf", "mg", "mh", "mk",
    "ml", "mm", "mn", "mo", "mp", "mq", "mr", "ms", "mt", "mu", "mv", "mw", "mx", "my", "mz", "na",
    "nc", "ne", "nf", "ng", "ni", "nl", "no", "np", "nr", "nu", "nz", "om", "pa", "pe", "pf", "pg",
    "ph", "pk", "pl", "pm", "pn", "pr", "ps", "pt", "pw", "py", "qa", "re", "ro", "rs", "ru", "rw",
    "sa", "sb", "sc", "sd", "se", "sg", "sh", "si", "sj", "sk", "sl", "sm", "sn", "so", "sr", "ss",
    "st", "sv", "sx", "sy", "sz", "tc", "td", "tf", "tg", "th", "tj", "tk", "tl", "tm", "tn", "to",
    "tr", "tt", "tv", "tw", "tz", "ua", "ug", "um", "us", "uy", "uz", "va", "vc", "ve", "vg", "vi",
    "vn", "vu", "wf", "ws", "ye", "yt", "za", "zm", "zw",
};

// Collects entries in call order, which later becomes the order of all(). The vector is public
// because the flag loop in build() appends entries that neither helper can express.
class Builder {
 public:
  std::vector<Entry> entries;

  // A fixed name serves as its own pattern, so withPattern() finds it by its file name. The copy
  // into pattern has to come before name is moved from.
  void add(std::string name, SizeClass c, Size s) {
    std::string pattern = name;
    entries.push_back(Entry{std::move(name), c, s, std::move(pattern), {}});
  }
  // Formats one numbered file and keeps both the pattern and its numbers. The pattern needs
  // exactly one %d per argument, in the same order: "theme_%d_%d_%d.png" with 2, 1, 5 gives
  // "theme_2_1_5.png" and args {2, 1, 5}.
  template <typename... Ints>
  void addPattern(const char* pattern, SizeClass c, Size s, Ints... args) {
    // snprintf cuts off a name of 128 characters or more without reporting it here; the longest
    // pattern below, "thme_%d_Type_1_icon_%d.png", stays far under that.
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, args...);
    // Entry::args holds three ints, so a fourth argument would not compile, and unused places are
    // zero: card_3.png gets {3, 0, 0}.
    entries.push_back(Entry{buf, c, s, pattern, {args...}});
  }
  void addSame(std::initializer_list<const char*> names, SizeClass c, Size s) {
    for (const char* n : names) add(n, c, s);
  }
};

// Runs once, from Index. Entries come out in the order of these statements, so inserting a group
// in the middle shifts everything after it in all(). A repeated name would stay in the list twice,
// while the name map would keep only the first.
std::vector<Entry> build() {
  using C = SizeClass;
  Builder b;

  // Cards: backs, face backgrounds and the pieces of the four face sets.
  for (int i = 1; i <= kCardBackCount; ++i) b.addPattern("card_%d.png", C::Card, kCardSize, i);
  b.addSame({"card_bg.png", "card_bg_blank.png", "WildJokerOnly.png", "wild_card_back.png",
             "Ashadow.png", "shadowDeck.png", "blankShadow.png"},
            C::Card, kCardSize);
  // 20 pixels wider and higher than kCardSize (92 x 142), which leaves a 10 pixel rim on each side
  // when centred on a card.
  b.add("cardGlow.png", C::Picture, {112, 162});
  // Set 2 is left out because its rank pictures carry an extra colour number and come from the
  // next loop. The sets are spelled out here, so raising kFaceSetCount adds suit and court
  // pictures but no rank pictures.
  for (int set : {1, 3, 4}) {
    const Size rank = set == 4 ? Size{22, 28} : Size{36, 32};
    for (int n = 1; n <= 13; ++n) b.addPattern("theme_%d_%d.png", C::CardPart, rank, set, n);
  }
  for (int colour = 1; colour <= 2; ++colour)
    for (int n = 1; n <= 13; ++n)
      b.addPattern("theme_%d_%d_%d.png", C::CardPart, Size{36, 36}, 2, colour, n);
  for (int set = 1; set <= kFaceSetCount; ++set) {
    const Size suit = set == 4 ? Size{22, 22} : Size{60, 60};
    for (int type = 1; type <= 4; ++type)
      b.addPattern("thme_%d_Type_%d.png", C::CardPart, suit, set, type);
    // Courts exist for numbers 11 to 13 only. The 1 after Type_ is part of the pattern text, not
    // an argument: set 4 with n 12 gives "thme_4_Type_1_icon_12.png" and args {4, 12, 0}.
    const Size court = set == 4 ? Size{64, 150} : Size{76, 92};
    for (int n = 11; n <= 13; ++n)
      b.addPattern("thme_%d_Type_1_icon_%d.png", C::CardPart, court, set, n);
  }

  // Backgrounds and the three choosers.
  for (int i = 1; i <= kBackgroundCount; ++i)
    b.addPattern("bg_%d.png", C::Background, kBackgroundSize, i);
  // Shares its count with the bg_ loop, so bg_icon_7.png exists exactly when bg_7.png does.
  for (int i = 1; i <= kBackgroundCount; ++i)
    b.addPattern("bg_icon_%d.png", C::BackgroundIcon, kCardSize, i);
  for (int i = 1; i <= kFaceSetCount; ++i)
    b.addPattern("cardFace_%d.png", C::Picture, Size{480, 150}, i);
  for (int i = 1; i <= kFaceSetCount; ++i) b.addPattern("cardPrev_%d.png", C::Icon, Size{60, 50}, i);
  b.add("themeSelectBack.png", C::Panel, {104, 154});
  b.add("themeSelectGlow.png", C::Picture, {116, 166});
  // The 480 x 150 of the cardFace_ pictures plus 10 pixels on each side; a change to one size
  // needs the other.
  b.add("faceGlow.png", C::Picture, {500, 170});
  b.addSame({"changethemeLogo.png", "changecardThemelogo.png", "changecardfacelogo.png"}, C::Title,
            {440, 80});

  // HUD.
  b.add("settingBack.png", C::Panel, {960, 130});
  b.addSame({"btnSetting.png", "btnHighScore.png", "btnHint.png", "btnUndo.png"}, C::Button,
            {120, 96});
  b.add("btnGmae.png", C::Button, {132, 106});
  b.add("btnSave.png", C::Button, {150, 64});
  b.add("btnAutoFinish.png", C::Button, {300, 80});
  b.add("btnBuy.png", C::Button, {170, 64});
  b.add("btnshop_wildcard_0.png", C::Button, {420, 120});
  b.add("selectPanel1.png", C::Panel, {440, 58});
  b.addSame({"wildCardText.png", "txtremaining.png"}, C::Title, {170, 30});
  for (int i = 1; i <= kLoadingFrameCount; ++i)
    b.addPattern("loading_%d.png", C::Icon, Size{96, 96}, i);

  // Popups, their buttons and titles.
  b.add("exitPopup.png", C::Panel, {580, 520});
  b.add("wildcardPanel.png", C::Panel, {520, 480});
  b.add("settingPanelBg.png", C::Panel, {540, 840});
  b.add("TransparentPanel.png", C::Panel, {600, 880});
  b.add("newGamePanel.png", C::Panel, {420, 580});
  b.add("ShopPanel.png", C::Panel, {560, 820});
  b.add("bonuspanel.png", C::Panel, {480, 70});
  b.addSame({"BtnYes.png", "BtnNo.png", "btnOk.png", "btncancel.png", "btnConfirm.png",
             "btnNewClose.png", "btnShare.png", "btnNext.png"},
            C::Button, {180, 72});
  b.addSame({"yesPlease.png", "noThanks.png"}, C::Button, {210, 72});
  b.addSame({"NewGame.png", "Continue.png", "Update.png"}, C::Button, {240, 76});
  b.addSame({"btnNewGame.png", "btnReume.png", "btnNewHighScore.png", "btnAchievements.png"},
            C::Button, {260, 76});
  b.addSame({"startgamebtn.png", "Login.png", "Logout.png"}, C::Button, {240, 80});
  b.addSame({"facebook_login.png", "google_login.png", "googleplay_login.png", "guest_login.png"},
            C::Button, {420, 88});
  b.addSame({"sounfOn.png", "sounfOff.png", "commonOn.png", "commonOff.png"}, C::Icon, {64, 34});
  b.add("rewaredTextLabel.png", C::Title, {500, 220});
  b.addSame({"titleShop.png", "titleNotifications.png", "titleDailyBonus.png",
             "titleweeklybonus.png", "titlemonthlybonus.png", "titleyearlybonus.png",
             "titlegameupdatebonus.png", "titleLevelBonus.png", "txtAchievements.png"},
            C::Title, {420, 84});
  b.add("winLogo.png", C::Title, {480, 120});
  b.addSame({"bannerAbout.png", "brnnerHowtoPlay.png"}, C::Title, {440, 90});
  b.add("bonusicon.png", C::Icon, {96, 96});
  // Goes by number, not alphabetically, so withPattern() returns 10 after 9 and not after 1.
  for (int i = 1; i <= kAchievementCount; ++i)
    b.addPattern("img_achivement_%d.png", C::Icon, Size{100, 120}, i);
  for (int i = 1; i <= kTutorialPageCount; ++i)
    b.addPattern("tuto_%d.png", C::Picture, Size{660, 1040}, i);
  b.add("hollowmere.png", C::Picture, {320, 120});

  // High scores and leaderboards.
  b.add("highScorePanel.png", C::Panel, {700, 1200});
  b.add("highScoreLogo.png", C::Title, {440, 90});
  b.add("highscorenameback.png", C::Panel, {600, 64});
  b.addSame({"normalleader_1.png", "normalleader_2.png", "leader_select_1.png",
             "leader_select_2.png"},
            C::Button, {160, 56});
  b.addSame({"subleader_btn_1.png", "subleader_btn_2.png"}, C::Button, {160, 50});
  b.addSame({"txtnormal.png", "txtfewestmove.png", "txtfasttime.png", "txtwinper.png",
             "txtlifetime.png", "txtannual.png", "txtmonth.png", "txtweek.png"},
            C::Title, {150, 36});
  b.add("btnleaderok.png", C::Button, {120, 56});
  b.add("btnleadernext.png", C::Button, {56, 56});
  b.add("yearBackPanel.png", C::Panel, {400, 64});
  b.addSame({"btnweeknum.png", "btnweeknum_1.png"}, C::Button, {112, 52});
  b.addSame({"highscorerank.png", "highscorename.png"}, C::Title, {140, 36});
  for (int i = 1; i <= kLeaderKindCount; ++i)
    b.addPattern("highscorepoints_%d.png", C::Title, Size{140, 36}, i);
  for (int i = 1; i <= kRankBadgeCount; ++i)
    b.addPattern("HighScoreRank_%d.png", C::Icon, Size{56, 56}, i);
  for (int i = 1; i <= kMedalCount; ++i) b.addPattern("medal_%d.png", C::Icon, Size{56, 56}, i);
  b.add("highScoreLine.png", C::Picture, {660, 4});

  // Splash and main menu.
  b.add("logo.png", C::Picture, {400, 400});
  b.add("logo-game.png", C::Picture, {640, 1000});
  b.add("star.png", C::Icon, {64, 64});
  b.add("appIcon.png", C::Icon, {64, 64});  // the window's icon
  b.addSame({"play_normal.png", "play_selected.png"}, C::Button, {300, 110});

  // Flags: the blank one first, then one per country code.
  b.add(std::string(kBlankFlag), C::Flag, kFlagSize);
  // addPattern takes ints only, so these entries are made by hand. Their args stay zero, and the
  // code can be read back only from the name. The shared pattern "flags/%s.png" groups the
  // countries; the blank flag has its own name as pattern and is not among them.
  for (std::string_view code : kCountryCodes) {
    std::string name = std::string(kFlagFolder) + std::string(code) + ".png";
    b.entries.push_back(Entry{name, C::Flag, kFlagSize, "flags/%s.png", {}});
  }

  // Particles and their textures.
  b.addSame({"particle_spark.png", "particle_star.png"}, C::ParticleTexture, {32, 32});
  b.add("particle_glow.png", C::ParticleTexture, {64, 64});
  // Files that are not pictures get an empty Size, 0 x 0; the same holds for the fireworks, sounds
  // and font below.
  b.addSame({"CardShine.plist", "Rocket.plist"}, C::Particle, {});
  for (int i = 1; i <= kFireworkCount; ++i) b.addPattern("FireWork_%d.plist", C::Particle, Size{}, i);

  // Sound effects and the font.
  b.addSame({"sfx_btn_click.mp3", "sfx_card_pick.mp3", "sfx_card_drop.mp3", "sfx_card_set.mp3",
             "sfx_game_win.mp3", "sfx_notification.mp3"},
            C::Sound, {});
  b.add(std::string(kFontName), C::Font, {});
  // A member of a local object is not moved implicitly on return, so without std::move the whole
  // vector would be copied.
  return std::move(b.entries);
}

// The map's keys and values point into entries, so the vector must not grow or change after the
// constructor, and a copied Index would still point into the old one.
struct Index {
  // Declared before byName and filled by its initializer, so the list is complete when the
  // constructor body takes addresses.
  std::vector<Entry> entries = build();
  std::unordered_map<std::string_view, const Entry*> byName;
  Index() {
    // emplace ignores a key that is already there, so the first entry with a name wins.
    for (const Entry& e : entries) byName.emplace(e.name, &e);
  }
};

// The static is created on the first call, and the language makes that initialization safe when
// several threads arrive together. Callers get a reference, which keeps the pointers inside Index
// valid.
const Index& index() {
  static const Index idx;
  return idx;
}

}  // namespace

// Has a case for each enumerator and no default, so compilers that check enum switches can point
// out a missing one. The "?" is left for values outside the enum.
std::string_view sizeClassName(SizeClass c) {
  switch (c) {
    case SizeClass::Card: return "card";
    case SizeClass::CardPart: return "card part";
    case SizeClass::Background: return "background";
    case SizeClass::BackgroundIcon: return "background icon";
    case SizeClass::Button: return "button";
    case SizeClass::Panel: return "panel";
    case SizeClass::Title: return "title";
    case SizeClass::Icon: return "icon";
    case SizeClass::Picture: return "picture";
    case SizeClass::Flag: return "flag";
    case SizeClass::ParticleTexture: return "particle texture";
    case SizeClass::Particle: return "particle";
    case SizeClass::Sound: return "sound";
    case SizeClass::Font: return "font";
  }
  return "?";
}

// Works by exclusion: a new SizeClass counts as a picture, with a real pixel size, until it is
// named here. ParticleTexture is a picture, Particle is not.
bool isPicture(SizeClass c) {
  return c != SizeClass::Particle && c != SizeClass::Sound && c != SizeClass::Font;
}

const std::vector<Entry>& all() { return index().entries; }

// Matches the whole name exactly, including case and folder: "flags/de.png" is found, "de.png"
// gives nullptr.
const Entry* find(std::string_view name) {
  const auto& map = index().byName;
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

bool contains(std::string_view name) { return find(name) != nullptr; }

// Scans the full list and compares pattern text; it does no matching of names. "card_%d.png"
// returns 16 entries, while "card_3.png" returns none, because that entry is filed under its
// pattern. An unknown pattern gives an empty vector.
std::vector<const Entry*> withPattern(std::string_view pattern) {
  std::vector<const Entry*> out;
  for (const Entry& e : all())
    if (e.pattern == pattern) out.push_back(&e);
  return out;
}

// A view of the static array, so it costs no copy and does not expire. The blank flag has no code
// here.
std::span<const std::string_view> countryCodes() { return kCountryCodes; }

// "DE" becomes "de" and gives "flags/de.png"; "", "deu" and "zz" all give the blank flag. The
// result is never empty.
std::string flagFor(std::string_view countryCode) {
  if (countryCode.size() == 2) {
    std::string code;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    for (char ch : countryCode) code += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Binary search relies on kCountryCodes staying sorted; a code inserted out of place could be
    // missed and show the blank flag.
    if (std::binary_search(std::begin(kCountryCodes), std::end(kCountryCodes), std::string_view(code)))
      return std::string(kFlagFolder) + code + ".png";
  }
  return std::string(kBlankFlag);
}

}  // namespace assets
