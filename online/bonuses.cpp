// The server's rewards and the player's achievements: the reward members of an update answer
// (announced by layers 19, 20 and 26 when the game is won, credited by the balance the answer
// carries), the rewards of an app update or a board's place (layer 22, one after another), the
// ten achievements with their panel (layer 21) and the pictures that slide in when one unlocks.
//
//   popups        the content of layers 19, 20, 26, 22 and 21
//   rewards       readRewards: the rewards, what the answer acknowledges, the achievements it unlocks
//   announcing    the end-of-game chain 19, 20, 26; layer 22 and its lists; the sliding pictures
//   panel         btnAchievementCallback and its close
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/game_play.h"
#include "game/screen_globals.h"
#include "game/table_constants.h"
#include "online/achievement_rules.h"
#include "online/profile_merge.h"
#include "online/server_answer.h"

using namespace engine;

namespace {

// The text colour of the light panels (the screens' own style).
const Color4B kTextColor{61, 16, 30, 255};

// The texts' grey on the plates.
const Color4B kPlateText{163, 163, 163, 255};
constexpr float kTitleY = 330, kHeadlineY = 215, kFirstPlateY = 95, kSecondPlateY = -25, kOkY = -300;
constexpr int kLockedOpacity = 80;
constexpr float kHeadlineAboveName = 14, kNameBelowHeadline = 16;  // layer 22's first plate
// The sliding picture of an achievement: in from above the screen, a second in view, out again.
constexpr float kSlideOut = 100, kSlideIn = 180;
constexpr float kSlideStagger = 2, kSlideInTime = 0.5f, kSlideStay = 1, kSlideOutTime = 0.3f;
constexpr int kSlideZ = 100;

// The lists of layer 22, in the order they are announced.
enum BonusList { kUpdateList, kWeeklyList, kMonthlyList, kYearlyList, kListCount };
struct ListOf {
  std::vector<std::string>* names;
  std::vector<int>* values;
  const char* title;
};
std::array<ListOf, kListCount> bonusLists() {
  return {{{&UpdateBonusName, &UpdateBonusVal, "titlegameupdatebonus.png"},
           {&WeeklyBonusName, &WeeklyBonusVal, "titleweeklybonus.png"},
           {&MonthlyBonusName, &MonthlyBonusVal, "titlemonthlybonus.png"},
           {&YearlyBonusName, &YearlyBonusVal, "titleyearlybonus.png"}}};
}

std::string wonText(int wildCards) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "You Won %d Wild Cards", wildCards);
  return buf;
}

Label* addText(PopupFrame& f, const std::string& text, float size, Color4B color, Vec2 at, const char* name) {
  auto* l = f.layer->addChild(Label::createWithTTF(text, Label::kDefaultFont, size), 2, std::string(name));
  l->setBold(true);
  l->setTextColor(color);
  l->setAnchorPoint({0.5f, 0.5f});
  l->setPosition(at);
  return l;
}

Sprite* addPicture(PopupFrame& f, const std::string& file, Vec2 at) {
  Sprite* s = f.layer->addChild(Sprite::create(file), 1);
  s->setPosition(at);
  return s;
}

achievements::Unlocked storedAchievements() {
  const GameController* gc = GameController::getInstance();
  achievements::Unlocked u{};
  for (int n = 1; n <= achievements::kCount; ++n) u[size_t(n - 1)] = gc->getBoolForKey(achievements::key(n), false);
  return u;
}

// Layers 19, 20 and 26 share their look: the title, the headline, a plate with what was
// reached and a plate with the wild cards won.
struct RewardLabels {
  Label* reached;
  Label* won;
};

RewardLabels addRewardPopup(GamePlay& g, PopupFrame& f, const char* title, const std::string& reached,
                                   float reachedSize, const char* prefix) {
  addPicture(f, title, g.screenPoint(0, kTitleY));
  addText(f, "Congratulations !", 40, kTextColor, g.screenPoint(0, kHeadlineY), "bonusHeadline");
  addPicture(f, "bonuspanel.png", g.screenPoint(0, kFirstPlateY));
  addPicture(f, "bonuspanel.png", g.screenPoint(0, kSecondPlateY));
  addPicture(f, "bonusicon.png", g.screenPoint(0, kSecondPlateY - 120));
  RewardLabels out{};
  out.reached = addText(f, reached, reachedSize, kPlateText, g.screenPoint(0, kFirstPlateY), (std::string(prefix) + "Points").c_str());
  out.won = addText(f, wonText(1000), 30, kPlateText, g.screenPoint(0, kSecondPlateY), (std::string(prefix) + "Count").c_str());
  return out;
}

}  // namespace

// --- popups ---

void GamePlay::addDailyBonusContent(PopupFrame& f) {
  const RewardLabels l = addRewardPopup(*this, f, "titleDailyBonus.png", "Earned 1000 Points in a Day", 28, "daily");
  bonuses_.dailyPoints = l.reached;
  bonuses_.dailyCount = l.won;
  addButton(f, "btnOk.png", screenPoint(0, kOkY), GAMEPLAY_HANDLER(btnDailyOkCallBack));
}

void GamePlay::addWeeklyBonusContent(PopupFrame& f) {
  const RewardLabels l = addRewardPopup(*this, f, "titleweeklybonus.png", "Earned 5000 Points in a Week", 28, "weekly");
  bonuses_.weeklyPoints = l.reached;
  bonuses_.weeklyCount = l.won;
  addButton(f, "btnOk.png", screenPoint(0, kOkY), GAMEPLAY_HANDLER(btnWeeklyOkCallBack));
}

void GamePlay::addLevelBonusContent(PopupFrame& f) {
  const RewardLabels l = addRewardPopup(*this, f, "titleLevelBonus.png", "Reached 20,000 points - Copper Level", 20, "level");
  bonuses_.levelText = l.reached;
  bonuses_.levelCount = l.won;
  addButton(f, "btnOk.png", screenPoint(0, kOkY), GAMEPLAY_HANDLER(btnLevelOkCallBack));
}

void GamePlay::addLeaderboardBonusContent(PopupFrame& f) {
  bonuses_.otherTitle = addPicture(f, "titleweeklybonus.png", screenPoint(0, kTitleY));
  addText(f, "Congratulations !", 40, kTextColor, screenPoint(0, kHeadlineY), "bonusHeadline");
  addPicture(f, "bonuspanel.png", screenPoint(0, kFirstPlateY));
  addPicture(f, "bonuspanel.png", screenPoint(0, kSecondPlateY));
  addPicture(f, "bonusicon.png", screenPoint(0, kSecondPlateY - 120));
  bonuses_.otherHeadline = addText(f, "You Reached Top-10 in Leaderboard", 23, kPlateText, screenPoint(0, kFirstPlateY + kHeadlineAboveName), "otherHeadline");
  bonuses_.otherName = addText(f, "", 24, kPlateText, screenPoint(0, kFirstPlateY - kNameBelowHeadline), "otherName");
  bonuses_.otherCount = addText(f, wonText(1000), 30, kPlateText, screenPoint(0, kSecondPlateY), "otherCount");
  bonuses_.otherList = -1;
  addButton(f, "btnOk.png", screenPoint(0, kOkY), GAMEPLAY_HANDLER(btnOtherLeadeOkCallBack));
}

void GamePlay::addAchievementsContent(PopupFrame& f) {
  // What earns each, under its picture.
  static constexpr std::array<const char*, achievements::kCount> kMeaning = {
      "25 games won",        "25,000 points",     "A win within 3 min", "Top 10 in points", "Top 10 in win rate",
      "Top 10 fastest time", "Top 10 on 1 Dec",   "100,000 points",     "A win in < 100 moves", "All the others"};
  addPicture(f, "txtAchievements.png", screenPoint(0, kTitleY));
  const achievements::Unlocked unlocked = storedAchievements();
  for (int i = 0; i < achievements::kCount; ++i) {
    const float x = -200 + 100 * float(i % 5), y = i < 5 ? 160 : -50;
    Sprite* icon = addPicture(f, achievements::picture(i + 1), screenPoint(x, y));
    icon->setName("achievement:" + std::to_string(i + 1));
    icon->setOpacity(unlocked[size_t(i)] ? 255 : kLockedOpacity);
    achievements_.icons[size_t(i)] = icon;
    auto* meaning = f.layer->addChild(
        Label::createWithTTF(kMeaning[size_t(i)], Label::kDefaultFont, 15, {96, 0}, TextHAlignment::Center), 2);
    meaning->setTextColor(kTextColor);
    meaning->setAnchorPoint({0.5f, 1});
    meaning->setPosition(screenPoint(x, y - 66));
  }
  achievements_.unlockedText = addText(f, "", 30, kTextColor, screenPoint(0, -190), "achievementsUnlocked");
  achievements_.unlockedText->setString("Achievements Unlocked " + std::to_string(achievements::countUnlocked(unlocked)) + "/10");
  addButton(f, "btnNewClose.png", screenPoint(0, kOkY), GAMEPLAY_HANDLER(btnAchievementCloseCallback));
}

// --- rewards ---

void GamePlay::readRewards(const online::JsonObject& data, CommonRequest request) {
  GameController* gc = GameController::getInstance();
  BonusPopups& b = bonuses_;
  // 1. The level reached, for the level reward's text.
  if (const auto status = data.getString("status")) b.levelName = *status;

  // 2. The rewards of this answer, announced when the game is won.
  for (const online::JsonObject& bonus : data.getObjects("wild_card_bonus")) {
    const auto type = bonus.getString("type");
    if (!type) continue;
    const auto wildCards = bonus.getInt("wild_card");
    char text[128];
    if (*type == "day_points_wild_card") {
      b.pendingDailyBonus = true;
      if (wildCards) b.dailyCount->setString(wonText(*wildCards));
      if (const auto points = bonus.getInt("day_points")) {
        std::snprintf(text, sizeof text, "Earned %d Points in a Day", *points);
        b.dailyPoints->setString(text);
      }
    } else if (*type == "week_points_wild_card") {
      b.pendingWeeklyBonus = true;
      if (wildCards) b.weeklyCount->setString(wonText(*wildCards));
      // On the weekly popup's own plate: the daily one keeps the day's points.
      if (const auto points = bonus.getInt("week_points")) {
        std::snprintf(text, sizeof text, "Earned %d Points in a Week", *points);
        b.weeklyPoints->setString(text);
      }
    } else if (*type == "status_change_wild_card") {
      b.pendingLevelBonus = true;
      if (wildCards) b.levelCount->setString(wonText(*wildCards));
      if (const auto points = bonus.getInt("status_change_points"); points && *points < INT32_MAX) {
        std::snprintf(text, sizeof text, "Reached %d points - %s Level", *points + 1, b.levelName.c_str());
        b.levelText->setString(text);
      }
    }
  }
  // Rewards of an app update or a board's place wait for layer 22 of the next game screen.
  online::appendBonusLists(data);

  // 3. What the answer acknowledges: the counters its request carried (the score report's own
  // completion has already taken off what it carried). The balance includes every reward; a use
  // of a wild card not yet counted by the server is kept off it.
  bool points = false, wins = false, used = false, played = false;
  switch (request) {
    case CommonRequest::GameStarted: played = true; break;
    case CommonRequest::Unnamed:
      points = wins = used = gameState_ == table::kStateWon;
      played = gameState_ == table::kStateBlocked;
      break;
    default: break;
  }
  if (const auto balance = data.getInt("wild_card")) {
    if (used) {
      gc->setIntegerForKey("totalWildCard", std::max(0, *balance));
      gc->setIntegerForKey("usedWildCard", 0);
    } else if (request != CommonRequest::Unnamed) {
      gc->setIntegerForKey("totalWildCard", int(std::max<int64_t>(INT32_MIN, int64_t{*balance} - gc->getIntegerForKey("usedWildCard", 0))));
    }
  }
  if (points && data.getInt("points")) gc->setIntegerForKey("offlinePoints", 0);
  if (wins && data.getInt("total_game_win")) gc->setIntegerForKey("totalWin", 0);
  if (played && data.getInt("total_game_played")) gc->setIntegerForKey("totalPlayed", 0);
  if (const auto rank = data.getInt("rankNum")) leaderboard_.userRank = *rank;

  // 4. The achievements of the player's figures.
  const achievements::Figures figures{data.getInt("total_game_win"), data.getInt("points"),
                                      data.getInt("lowest_game_time"), data.getInt("lowest_move")};
  unlockAchievements(achievements::unlockedByFigures(figures, storedAchievements()));
}

void GamePlay::unlockAchievements(const std::vector<int>& numbers) {
  GameController* gc = GameController::getInstance();
  for (int n : numbers) {
    if (n < 1 || n > achievements::kCount || gc->getBoolForKey(achievements::key(n), false)) continue;
    gc->setBoolForKey(achievements::key(n), true);
    achievements_.achievementQueue.push_back(achievements::picture(n));
  }
}

// --- announcing ---

void GamePlay::announceAchievements() {
  if (achievements::unlocksTheLast(storedAchievements())) unlockAchievements({achievements::kCount});
  const float W = screen_.W, H = screen_.H;
  std::vector<std::string>& queue = achievements_.achievementQueue;
  for (size_t i = 0; i < queue.size(); ++i) {
    Sprite* s = addChild(Sprite::create(queue[i]), kSlideZ, std::string("achievementSlide"));
    s->setPosition(W / 2, H + kSlideOut);
    s->runAction(Sequence::create(DelayTime::create(kSlideStagger * float(i)),
                                  EaseBackOut::create(MoveTo::create(kSlideInTime, {W / 2, H - kSlideIn})),
                                  DelayTime::create(kSlideStay), MoveTo::create(kSlideOutTime, {W / 2, H + kSlideOut}),
                                  RemoveSelf::create()));
  }
  queue.clear();
  const achievements::Unlocked unlocked = storedAchievements();
  for (int i = 0; i < achievements::kCount; ++i)
    if (Sprite* icon = achievements_.icons[size_t(i)]) icon->setOpacity(unlocked[size_t(i)] ? 255 : kLockedOpacity);
  if (achievements_.unlockedText)
    achievements_.unlockedText->setString("Achievements Unlocked " + std::to_string(achievements::countUnlocked(unlocked)) + "/10");
}

// The first reward waiting, once the game is won; one popup at a time, the next after its OK.
void GamePlay::showPendingBonusPopup() {
  BonusPopups& b = bonuses_;
  if (popups_.isAnyVisible({popup::kDailyBonus, popup::kWeeklyBonus, popup::kLevelBonus})) return;
  if (b.pendingDailyBonus) {
    b.pendingDailyBonus = false;
    popups_.show(popup::kDailyBonus);
  } else if (b.pendingWeeklyBonus) {
    b.pendingWeeklyBonus = false;
    popups_.show(popup::kWeeklyBonus);
  } else if (b.pendingLevelBonus) {
    b.pendingLevelBonus = false;
    popups_.show(popup::kLevelBonus);
  }
}

void GamePlay::btnDailyOkCallBack(MenuItem*) {
  playClick();
  popups_.hide(popup::kDailyBonus);
  BonusPopups& b = bonuses_;
  if (b.pendingWeeklyBonus) {
    b.pendingWeeklyBonus = false;
    popups_.show(popup::kWeeklyBonus);
  } else if (b.pendingLevelBonus) {
    b.pendingLevelBonus = false;
    popups_.show(popup::kLevelBonus);
  }
}

void GamePlay::btnWeeklyOkCallBack(MenuItem*) {
  playClick();
  popups_.hide(popup::kWeeklyBonus);
  if (bonuses_.pendingLevelBonus) {
    bonuses_.pendingLevelBonus = false;
    popups_.show(popup::kLevelBonus);
  }
}

void GamePlay::btnLevelOkCallBack(MenuItem*) {
  playClick();
  popups_.hide(popup::kLevelBonus);
}

bool GamePlay::announcePendingBonus() {
  const auto lists = bonusLists();
  for (int l = 0; l < kListCount; ++l) {
    const ListOf& list = lists[size_t(l)];
    if (list.names->empty() || list.values->empty()) continue;
    showBonusEntry(l);
    popups_.show(popup::kLeaderboardBonus);
    return true;
  }
  bonuses_.otherList = -1;
  return false;
}

// The first entry of a list on layer 22.
void GamePlay::showBonusEntry(int l) {
  const ListOf list = bonusLists()[size_t(l)];
  BonusPopups& b = bonuses_;
  b.otherList = l;
  b.otherTitle->setTexture(list.title);
  // An app update is no place on a board.
  b.otherHeadline->setString(l == kUpdateList ? "Thank You for Updating the Game" : "You Reached Top-10 in Leaderboard");
  b.otherName->setString(list.names->front());
  // Alone on its plate when there is no name under it.
  b.otherHeadline->setPositionY(screenPoint(0, kFirstPlateY + (list.names->front().empty() ? 0 : kHeadlineAboveName)).y);
  b.otherCount->setString(wonText(list.values->front()));
}

void GamePlay::btnOtherLeadeOkCallBack(MenuItem*) {
  playClick();
  BonusPopups& b = bonuses_;
  if (b.otherList >= 0) {
    const ListOf list = bonusLists()[size_t(b.otherList)];
    if (!list.names->empty()) list.names->erase(list.names->begin());
    if (!list.values->empty()) list.values->erase(list.values->begin());
  }
  if (announcePendingBonus()) return;
  popups_.hide(popup::kLeaderboardBonus);
  // The saved game's question, when it is up, still comes before the options.
  if (popups_.isVisible(popup::kContinueSavedGame)) return;
  popups_.park(popup::kNewGameOptions, 0);
  popups_.park(popup::kSignIn, 0);
}

// --- the achievements panel ---

void GamePlay::btnAchievementCallback(MenuItem*) {
  if (popups_.isAnyVisible({popup::kQuitConfirmation, popup::kDailyBonus, popup::kWeeklyBonus, popup::kLevelBonus,
                            popup::kLeaderboardBonus}) ||
      popups_.isRateVisible())
    return;
  playClick();
  popups_.park(popup::kSettings, -popup::kOutOfSightAt);
  popups_.park(popup::kWinPanel, -popup::kOutOfSightAt);
  popups_.show(popup::kAchievements);
}

void GamePlay::btnAchievementCloseCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  popups_.park(popup::kSettings, 0);
  popups_.park(popup::kWinPanel, 0);
  popups_.hide(popup::kAchievements);
}
