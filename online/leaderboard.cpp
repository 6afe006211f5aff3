// The high-score panel (layer 13): the server's top ten of one kind and period with the player's
// own row, the tabs, the navigation by year, month and week with the week calendar, and the
// nickname. Also the leaderboard request and onTopUserInfo, the one reader of update and
// leaderboard answers, which hands the rewards and achievements to online/bonuses.cpp.
//
//   layout        addHighScoresContent and its rows, tabs, navigation and nickname bar
//   opening       btnHighScoreCallback, btnHighCloseCallback, fetchLeaderbord
//   tabs          btnMainLeaderCallback, btnSubLeaderCallback, btnLeaderOKCallback
//   navigation    year, month and week arrows, the week calendar
//   nickname      the edit prompt, btnSaveCallback, btnShareCallback
//   answers       onTopUserInfo, the rows of a leaderboard answer, an update answer's rows
#include <algorithm>
#include <array>
#include <string>

#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/nodes/edit_box.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "engine/services/file_utils.h"
#include "game/game_play.h"
#include "game/label_fit.h"
#include "game/screen_globals.h"
#include "game/table_constants.h"
#include "online/achievement_rules.h"
#include "online/leaderboard_rules.h"
#include "online/server_answer.h"
#include "online/server_link.h"
#include "online/server_request.h"
#include "platform/extras.h"

using namespace engine;

namespace {

// The text colour of the light panels (the screens' own style).
const Color4B kTextColor{61, 16, 30, 255};

constexpr int kLifetime = 1, kMonth = 3, kWeek = 4;  // the periods that the panel tells apart

constexpr std::array<const char*, 4> kKindLabels = {"txtnormal.png", "txtfewestmove.png", "txtfasttime.png", "txtwinper.png"};
constexpr std::array<const char*, 4> kPeriodLabels = {"txtlifetime.png", "txtannual.png", "txtmonth.png", "txtweek.png"};
constexpr std::array<const char*, 12> kMonthNames = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                     "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr std::array<const char*, 7> kWeekdays = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// Layout, as offsets from the centre of the visible area.
constexpr float kLogoY = 545;
constexpr float kNameBarY = 460;
constexpr float kKindTabY = 390, kPeriodTabY = 325;
constexpr std::array<float, 4> kTabX = {-255, -85, 85, 255};
constexpr float kNavY = 258;
constexpr float kYearNavX = -175, kSecondNavX = 75, kOkX = 280;
constexpr float kHeaderY = 190;
constexpr float kFirstRowY = 130;
constexpr float kRowGap = 10;          // between a row's badge and the next
constexpr float kLineBelow = 28;       // the separator under a row
constexpr float kBadgeX = -290, kFlagX = -210, kMedalX = -140, kNameX = 30, kValueX = 270;
constexpr float kValueRight = kValueX + 45;  // the right edge of the value column
constexpr float kRowTextSize = 25;
constexpr float kNameWidth = 250;      // the room a name has between the medal and the value
constexpr float kCloseY = -600;
// The week calendar: its scroll view, the days 70 apart, a week a row from the top.
constexpr float kCalendarX = -310, kCalendarY = -480;
constexpr Size kCalendarView{660, 630}, kCalendarInner{630, 4400};
constexpr float kDayStep = 70, kFirstDayX = 180, kFirstWeekY = 4358, kWeekStep = 80, kWeekButtonX = 60;
constexpr float kMonthNameX = 380, kMonthNameAbove = 32;
constexpr float kYearArrowRest = 1.0f;
constexpr uint8_t kDimmedArrow = 180;

const Color4B kWhite{255, 255, 255, 255};
const Color4B kWeekdayColor{220, 220, 220, 255};
const Color4B kCaptionColor{120, 90, 60, 255};
// The player's own row stands out in gold.
const Color3B kOwnRowTint{255, 190, 60};
const Color4B kOutsideYear{140, 140, 140, 255};
// The days of each month take the next colour in turn.
const std::array<Color4B, 4> kMonthColors = {Color4B{111, 252, 100, 255}, Color4B{231, 209, 20, 255},
                                              Color4B{255, 150, 40, 255}, Color4B{100, 180, 255, 255}};

Label* addLabel(Node* parent, const std::string& text, float size, Color4B color, Vec2 at, int z = 1) {
  auto* l = parent->addChild(Label::createWithTTF(text, Label::kDefaultFont, size), z);
  l->setBold(true);
  l->setTextColor(color);
  l->setAnchorPoint({0.5f, 0.5f});
  l->setPosition(at);
  return l;
}

float nameWidth(const std::string& text) {
  auto probe = Label::createWithTTF(text, Label::kDefaultFont, kRowTextSize);
  probe->setBold(true);
  return probe->getContentSize().width;
}

void dim(MenuItemImage* arrow, bool dimmed) {
  if (!arrow) return;
  arrow->setOpacity(dimmed ? kDimmedArrow : 255);
  arrow->setEnabled(!dimmed);
}

std::string tabPicture(bool kind, int tag, bool chosen) {
  if (kind) {
    const bool outer = tag == 1 || tag == 4;
    return chosen ? (outer ? "leader_select_1.png" : "leader_select_2.png") : (outer ? "normalleader_1.png" : "normalleader_2.png");
  }
  return chosen ? "subleader_btn_2.png" : "subleader_btn_1.png";
}

int currentYear() { return GameController::getInstance()->getExtras()->getCurentYear(); }

}  // namespace

// --- layout ---

void GamePlay::addHighScoresContent(PopupFrame& f) {
  LeaderboardPanel& p = leaderboard_;
  p = LeaderboardPanel{};
  Layer* layer = f.layer;
  auto picture = [&](Node* parent, const std::string& file, Vec2 at, int z = 1) {
    Sprite* s = parent->addChild(Sprite::create(file), z);
    s->setPosition(at);
    return s;
  };
  picture(layer, "highScoreLogo.png", screenPoint(0, kLogoY));

  // The nickname bar.
  picture(layer, "highscorenameback.png", screenPoint(-100, kNameBarY))->setScale(0.8f);
  Label* yourName = addLabel(layer, "Your Name :", 24, kTextColor, screenPoint(-320, kNameBarY), 2);
  yourName->setAnchorPoint({0, 0.5f});
  auto box = EditBox::create({270, 44});
  box->setFont(Label::kDefaultFont, 30);
  box->setFontColor(kTextColor);
  box->setPlaceholder("Nick Name");
  box->setMaxLength(leaderboard::kNicknameMaxChars);
  box->setText(GameController::getInstance()->getStringForKey("username", "Guest"));
  box->setPosition(screenPoint(-15, kNameBarY));
  box->setName("nickname");
  p.nameBox = layer->addChild(std::move(box), 2);
  addButton(f, "btnSave.png", screenPoint(250, kNameBarY), GAMEPLAY_HANDLER(btnSaveCallback));

  // The tabs, each with its word on it.
  for (int i = 0; i < 4; ++i) {
    const int tag = i + 1;
    MenuItemImage* kind = addButton(f, tabPicture(true, tag, tag == MainLeaderValue), screenPoint(kTabX[size_t(i)], kKindTabY),
                                    GAMEPLAY_HANDLER(btnMainLeaderCallback));
    kind->setTag(tag);
    picture(kind, kKindLabels[size_t(i)], {kind->getContentSize().width / 2, kind->getContentSize().height / 2});
    p.kindTabs[size_t(i)] = kind;
    MenuItemImage* period = addButton(f, tabPicture(false, tag, tag == SubLeaderValue),
                                      screenPoint(kTabX[size_t(i)], kPeriodTabY), GAMEPLAY_HANDLER(btnSubLeaderCallback));
    period->setTag(tag);
    picture(period, kPeriodLabels[size_t(i)], {period->getContentSize().width / 2, period->getContentSize().height / 2});
    p.periodTabs[size_t(i)] = period;
  }

  // The navigation: a plate for the year and one for the month or the week, their arrows in the
  // layer's menu (hidden with their plate).
  auto nav = [&](LeaderboardNav& n, float x, const char* caption, const char* name, Handler prev, const char* prevName,
                 Handler next, const char* nextName) {
    auto group = Node::create();
    group->setName(name);
    n.group = layer->addChild(std::move(group), 1);
    picture(n.group, "yearBackPanel.png", screenPoint(x, kNavY), 0)->setScale(0.6f, 1);
    addLabel(n.group, caption, 15, kCaptionColor, screenPoint(x, kNavY + 17));
    n.value = addLabel(n.group, "", 24, kTextColor, screenPoint(x, kNavY - 8));
    n.prev = addButton(f, "btnleadernext.png", screenPoint(x - 92, kNavY), prev, prevName);
    // The same arrow, pointing back.
    for (Sprite* arrow : {n.prev->getNormalImage(), n.prev->getSelectedImage(), n.prev->getDisabledImage()})
      if (arrow) arrow->setFlippedX(true);
    n.next = addButton(f, "btnleadernext.png", screenPoint(x + 92, kNavY), next, nextName);
  };
  nav(p.year, kYearNavX, "YEAR", "yearNav", GAMEPLAY_HANDLER(btnYearPrevCallback), GAMEPLAY_HANDLER(btnYearNextCallback));
  nav(p.month, kSecondNavX, "MONTH", "monthNav", GAMEPLAY_HANDLER(btnMonthPrevCallback),
      GAMEPLAY_HANDLER(btnMonthNextCallback));
  nav(p.week, kSecondNavX, "WEEK NO", "weekNav", GAMEPLAY_HANDLER(btnWeekPrevCallback), GAMEPLAY_HANDLER(btnWeekNextCallback));
  p.okButton = addButton(f, "btnleaderok.png", screenPoint(kOkX, kNavY), GAMEPLAY_HANDLER(btnLeaderOKCallback));

  // The list: its header, ten rows and the player's own row below them.
  auto area = Node::create();
  area->setName("leaderRows");
  p.rowArea = layer->addChild(std::move(area), 1);
  picture(p.rowArea, "highscorerank.png", screenPoint(-250, kHeaderY));
  picture(p.rowArea, "highscorename.png", screenPoint(kNameX, kHeaderY));
  p.valueHeader = picture(p.rowArea, "highscorepoints_" + std::to_string(MainLeaderValue) + ".png", screenPoint(kValueX - 15, kHeaderY));
  const float badgeHeight = Sprite("HighScoreRank_1.png").getContentSize().height;
  for (int i = 0; i <= LeaderboardPanel::kRows; ++i) {
    LeaderboardRow& r = p.rows[size_t(i)];
    const bool own = i == LeaderboardPanel::kOwnRow;
    const std::string suffix = own ? "own" : std::to_string(i + 1);
    auto group = Node::create();
    group->setName("leaderRow:" + suffix);
    group->setPosition(0, screenPoint(0, kFirstRowY - (badgeHeight + kRowGap) * float(i)).y);
    r.group = p.rowArea->addChild(std::move(group), own ? 2 : 1);
    if (own) p.ownSlotY = r.group->getPositionY();
    const float cx = screen_.W / 2;
    if (own) {
      p.ownHighlight = picture(r.group, "selectPanel1.png", {cx, 0}, 0);
      p.ownHighlight->setScale(680.0f / p.ownHighlight->getContentSize().width, 1.05f);
      p.ownHighlight->setColor(kOwnRowTint);
      p.ownHighlight->setOpacity(110);
    }
    r.badge = picture(r.group, leaderboard::rankBadge(i + 1), {cx + kBadgeX, 0});
    r.badge->setScale(0.9f);
    r.rank = addLabel(r.group, std::to_string(i + 1), kRowTextSize, kWhite, {cx + kBadgeX, 0}, 2);
    r.flag = picture(r.group, leaderboard::blankFlag(screen_.flagFolder), {cx + kFlagX, 0});
    r.medal = picture(r.group, leaderboard::medalPicture(1), {cx + kMedalX, 0});
    r.medal->setScale(0.8f);
    r.name = addLabel(r.group, "", kRowTextSize, kWhite, {cx + kNameX, 0});
    // Figures line up on their right edge, as a column of numbers should.
    r.value = addLabel(r.group, "0", kRowTextSize, kWhite, {cx + kValueRight, 0});
    r.value->setAnchorPoint({1, 0.5f});
    if (!own) {
      r.line = picture(r.group, "highScoreLine.png", {cx, -kLineBelow});
      r.line->setScaleX(0.98f);
    }
    r.flag->setName("leaderFlag:" + suffix);
    r.medal->setName("leaderMedal:" + suffix);
    r.name->setName("leaderName:" + suffix);
    r.value->setName("leaderValue:" + suffix);
    r.rank->setName("leaderRank:" + suffix);
    r.group->setVisible(false);
  }

  // The week calendar's area: the weekday header over the scroll view of the weeks.
  auto calendar = Node::create();
  calendar->setName("weekCalendar");
  p.calendarArea = layer->addChild(std::move(calendar), 1);
  for (size_t k = 0; k < kWeekdays.size(); ++k)
    addLabel(p.calendarArea, kWeekdays[k], 29, kWeekdayColor, screenPoint(kFirstDayX + kCalendarX + kDayStep * float(k), kHeaderY));
  p.calendarArea->setVisible(false);

  addButton(f, "btnShare.png", screenPoint(-130, kCloseY), GAMEPLAY_HANDLER(btnShareCallback))->setScale(0.75f);
  addButton(f, "btnNewClose.png", screenPoint(130, kCloseY), GAMEPLAY_HANDLER(btnHighCloseCallback))->setScale(0.75f);

  // The prompt that says why a nickname cannot be saved, over the panel.
  auto prompt = Layer::create();
  prompt->setName("editPrompt");
  p.editPrompt = layer->addChild(std::move(prompt), popup::kMenuZ + 1);
  p.editPrompt->addChild(ColorLayer::create({0, 0, 0, 100}), 0);
  picture(p.editPrompt, "exitPopup.png", screenPoint(0, 0), 0)->setScale(0.85f, 0.6f);
  p.editPromptText = p.editPrompt->addChild(Label::createWithTTF("", Label::kDefaultFont, 28, {420, 0}, TextHAlignment::Center), 1,
                                            std::string("editPromptText"));
  p.editPromptText->setTextColor(kTextColor);
  p.editPromptText->setAnchorPoint({0.5f, 0.5f});
  p.editPromptText->setPosition(screenPoint(0, 40));
  PopupFrame promptFrame;
  promptFrame.layer = p.editPrompt;
  promptFrame.menu = p.editPrompt->addChild(Menu::create(), popup::kMenuZ, std::string("menu"));
  addButton(promptFrame, "btnOk.png", screenPoint(-100, -80), GAMEPLAY_HANDLER(btnEditOkCallback));
  addButton(promptFrame, "btncancel.png", screenPoint(100, -80), GAMEPLAY_HANDLER(btnEditCancelCallback));
  p.editPrompt->setVisible(false);

  setYear(CurYear);
  setMonth(CurMonth);
  showPeriodNavigation();
}

// --- opening and closing ---

void GamePlay::btnHighScoreCallback(MenuItem* sender) {
  if (popups_.isAnyVisible({popup::kQuitConfirmation, popup::kShop, popup::kDailyBonus, popup::kWeeklyBonus,
                            popup::kLevelBonus}) ||
      popups_.isRateVisible())
    return;
  const bool fromPanel = sender && sender->getTag() == popup::kHighScoreFromPanelTag;
  if (!fromPanel && (gameState_ == table::kStateBlocked || gameState_ == table::kStatePopup ||
                     gameState_ == table::kStateWon || popups_.isVisible(popup::kNotificationView)))
    return;
  playClick();
  if (fromPanel) {
    if (gameState_ != table::kStatePopup && gameState_ != table::kStateWon) gameState_ = table::kStatePopup;
    popups_.show(popup::kHighScores);
    popups_.park(popup::kWinPanel, 2);
  } else {
    gameState_ = table::kStatePopup;
    popups_.show(popup::kHighScores);
  }
  popups_.park(popup::kNewGamePanel, 2);
  fetchLeaderbord();
}

void GamePlay::btnHighCloseCallback(MenuItem*) {
  if (isBlockingPopupVisible() || popups_.isConnectionErrorVisible() || leaderboard_.editPrompt->isVisible()) return;
  playClick();
  if (leaderboard_.nameBox->isEditing()) leaderboard_.nameBox->endEditing();
  if (gameState_ != table::kStatePlay && gameState_ != table::kStateWon) gameState_ = table::kStatePlay;
  popups_.hide(popup::kHighScores);
  popups_.park(popup::kNewGamePanel, 0);
  popups_.park(popup::kWinPanel, 0);
}

void GamePlay::fetchLeaderbord() {
  const online::LeaderboardQuery query{MainLeaderValue, SubLeaderValue, CurYear, CurMonth, CurWeek};
  // Only the newest request's answer is read, with the kind and period it asked for: tabs
  // pressed quickly one after another never show an older board under a newer tab.
  const int ticket = ++leaderboard_.requestsSent;
  online::send(online::request::leaderboard(online::uniqueId(), online::appVersion(), query), lifetime(),
               [this, ticket, query](const engine::HttpResponse& r) {
                 if (ticket != leaderboard_.requestsSent) return;
                 leaderboard_.answerKind = query.kind;
                 leaderboard_.answerPeriod = query.period;
                 onCommonAnswer(r, CommonRequest::Leaderboard);
               });
  if (popups_.isVisible(popup::kHighScores)) showLoading();
}

// --- tabs ---

void GamePlay::btnMainLeaderCallback(MenuItem* sender) {
  if (!sender || popups_.isConnectionErrorVisible() || sender->getTag() == MainLeaderValue) return;
  playClick();
  MainLeaderValue = sender->getTag();
  for (int tag = 1; tag <= 4; ++tag) leaderboard_.kindTabs[size_t(tag - 1)]->setNormalImage(tabPicture(true, tag, tag == MainLeaderValue));
  if (SubLeaderValue == kLifetime) fetchLeaderbord();
}

void GamePlay::btnSubLeaderCallback(MenuItem* sender) {
  if (!sender || popups_.isConnectionErrorVisible() || sender->getTag() == SubLeaderValue) return;
  playClick();
  SubLeaderValue = sender->getTag();
  for (int tag = 1; tag <= 4; ++tag)
    leaderboard_.periodTabs[size_t(tag - 1)]->setNormalImage(tabPicture(false, tag, tag == SubLeaderValue));
  showPeriodNavigation();
  if (SubLeaderValue == kLifetime) fetchLeaderbord();
}

void GamePlay::btnLeaderOKCallback(MenuItem*) {
  if (popups_.isConnectionErrorVisible()) return;
  playClick();
  fetchLeaderbord();
  if (SubLeaderValue != kWeek) showLeaderboardRows();
}

void GamePlay::showLeaderboardRows() {
  leaderboard_.calendarArea->setVisible(false);
  leaderboard_.rowArea->setVisible(true);
}

// The navigation of the period chosen; the week shows its calendar in place of the rows.
void GamePlay::showPeriodNavigation() {
  LeaderboardPanel& p = leaderboard_;
  const int period = SubLeaderValue;
  p.year.group->setVisible(period != kLifetime);
  p.month.group->setVisible(period == kMonth);
  p.week.group->setVisible(period == kWeek);
  p.okButton->setVisible(period != kLifetime);
  auto arrows = [](LeaderboardNav& n, bool shown) {
    n.prev->setVisible(shown);
    n.next->setVisible(shown);
  };
  arrows(p.year, period != kLifetime);
  arrows(p.month, period == kMonth);
  arrows(p.week, period == kWeek);
  if (period != kWeek) {
    showLeaderboardRows();
    return;
  }
  if (!p.calendar || p.calendarYear != CurYear) createNewYearCalender(CurYear);
  p.rowArea->setVisible(false);
  p.calendarArea->setVisible(true);
  if (p.weeksInYear > 0) {
    const float percent = float(CurWeek) * 100.0f / float(p.weeksInYear);
    if (percent > 10) p.calendar->jumpToPercentVertical(std::min(percent, 100.0f));
  }
}

// --- year, month and week ---

void GamePlay::setYear(int year) {
  CurYear = year;
  leaderboard_.year.value->setString(std::to_string(year));
  const int now = currentYear();
  dim(leaderboard_.year.prev, year <= 1);
  // No board has figures for a year still to come.
  dim(leaderboard_.year.next, now > 0 && year >= now);
}

void GamePlay::setMonth(int month) {
  CurMonth = std::clamp(month, 1, 12);
  leaderboard_.month.value->setString(kMonthNames[size_t(CurMonth - 1)]);
  dim(leaderboard_.month.prev, CurMonth == 1);
  dim(leaderboard_.month.next, CurMonth == 12);
}

// The week chosen: its label, its button marked, the arrows at the ends dimmed.
void GamePlay::showWeek(int week) {
  LeaderboardPanel& p = leaderboard_;
  if (p.weeksInYear > 0) week = std::clamp(week, 1, p.weeksInYear);
  CurWeek = week;
  p.week.value->setString(std::to_string(week));
  for (size_t i = 0; i < p.weekButtons.size(); ++i)
    p.weekButtons[i]->setNormalImage(int(i) + 1 == week ? "btnweeknum_1.png" : "btnweeknum.png");
  dim(p.week.prev, week <= 1);
  dim(p.week.next, week >= p.weeksInYear);
}

void GamePlay::btnYearNextCallback(MenuItem* sender) {
  if (popups_.isConnectionErrorVisible() || leaderboard_.yearArrowsResting) return;
  playClick();
  // A second tap within the second is not a second year.
  leaderboard_.yearArrowsResting = true;
  scheduleOnce("yearArrowRest", [this](float) { leaderboard_.yearArrowsResting = false; }, kYearArrowRest);
  setYear(CurYear + (sender == leaderboard_.year.prev ? -1 : 1));
  createNewYearCalender(CurYear);
}

void GamePlay::btnYearPrevCallback(MenuItem* sender) {
  btnYearNextCallback(sender ? sender : leaderboard_.year.prev);
}

void GamePlay::btnMonthNextCallback(MenuItem* sender) {
  if (popups_.isConnectionErrorVisible()) return;
  playClick();
  setMonth(CurMonth + (sender == leaderboard_.month.prev ? -1 : 1));
}

void GamePlay::btnMonthPrevCallback(MenuItem* sender) { btnMonthNextCallback(sender ? sender : leaderboard_.month.prev); }

void GamePlay::btnWeekNextCallback(MenuItem* sender) {
  if (popups_.isConnectionErrorVisible()) return;
  playClick();
  showWeek(CurWeek + (sender == leaderboard_.week.prev ? -1 : 1));
}

void GamePlay::btnWeekPrevCallback(MenuItem* sender) { btnWeekNextCallback(sender ? sender : leaderboard_.week.prev); }

void GamePlay::btnWeekNoCallback(MenuItem* sender) {
  if (!sender || popups_.isConnectionErrorVisible()) return;
  playClick();
  showWeek(sender->getTag());
}

void GamePlay::createNewYearCalender(int year) {
  LeaderboardPanel& p = leaderboard_;
  if (p.calendar) p.calendar->removeFromParent();
  p.weekButtons.clear();
  auto view = ScrollView::create();
  view->setViewSize(kCalendarView);
  const std::vector<int> days = leaderboard::calendarDays(GameController::getInstance()->getExtras()->getAllDaysOfYear(year));
  p.weeksInYear = leaderboard::calendarWeeks(days.size(), LeaderboardPanel::kMaxWeeks);
  // As tall as its weeks, so that the last one ends the list.
  view->setInnerContainerSize({kCalendarInner.width, std::max(kCalendarView.height, kWeekStep * float(p.weeksInYear))});
  view->setScrollBarColor({255, 255, 255});
  view->setScrollBarOpacity(255);
  view->setPosition(screenPoint(kCalendarX, kCalendarY));
  view->setName("weekGrid");
  p.calendar = p.calendarArea->addChild(std::move(view), 1);
  p.calendarYear = year;
  // The first week's row this far below the top.
  const float firstWeekY = p.calendar->getInnerContainerSize().height - (kCalendarInner.height - kFirstWeekY);
  PopupFrame weeks;
  weeks.menu = p.calendar->addContent(Menu::create(), 1);
  Node* inner = p.calendar->getInnerContainer();
  // Months counted by the "1"s: 0 before the first (the end of December before), 13 after the
  // twelfth (the start of January after), both outside the year.
  int month = 0;
  for (int w = 0; w < p.weeksInYear; ++w) {
    const float y = firstWeekY - kWeekStep * float(w);
    MenuItemImage* button = addButton(weeks, "btnweeknum.png", {kWeekButtonX, y}, GAMEPLAY_HANDLER(btnWeekNoCallback));
    button->setTag(w + 1);
    addLabel(button, "WEEK " + std::to_string(w + 1), 18, kTextColor,
             {button->getContentSize().width / 2, button->getContentSize().height / 2});
    p.weekButtons.push_back(button);
    for (int k = 0; k < 7; ++k) {
      const size_t i = size_t(w) * 7 + size_t(k);
      if (i >= days.size() || days[i] == 0) continue;
      if (days[i] == 1) {
        ++month;
        if (month <= 12)
          addLabel(inner, kMonthNames[size_t(month - 1)], 18, kMonthColors[size_t(month - 1) % kMonthColors.size()],
                   {kMonthNameX, y + kMonthNameAbove});
      }
      const Color4B color = month >= 1 && month <= 12 ? kMonthColors[size_t(month - 1) % kMonthColors.size()] : kOutsideYear;
      addLabel(inner, std::to_string(days[i]), 29, color, {kFirstDayX + kDayStep * float(k), y});
    }
  }
  showWeek(CurWeek);
}

// --- the nickname ---

void GamePlay::showEditPrompt(const std::string& message) {
  leaderboard_.editPromptText->setString(message);
  leaderboard_.editPrompt->setVisible(true);
}

void GamePlay::btnEditCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  leaderboard_.editPrompt->setVisible(true);
}

// Back to the box, to mend the nickname.
void GamePlay::btnEditOkCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  leaderboard_.editPrompt->setVisible(false);
  leaderboard_.nameBox->beginEditing();
}

// The nickname as it was.
void GamePlay::btnEditCancelCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  leaderboard_.editPrompt->setVisible(false);
  leaderboard_.nameBox->setText(GameController::getInstance()->getStringForKey("username", "Guest"));
}

void GamePlay::btnSaveCallback(MenuItem*) {
  if (popups_.isConnectionErrorVisible()) return;
  GameController* gc = GameController::getInstance();
  EditBox* box = leaderboard_.nameBox;
  if (box->isEditing()) box->endEditing();
  const leaderboard::NicknameCheck check = leaderboard::checkNickname(box->getText(), nameWidth, kNameWidth);
  if (check.nickname.empty()) {
    box->setText(gc->getStringForKey("username", "Guest"));
    showEditPrompt(check.problem);
    return;
  }
  if (popups_.isRateVisible()) return;
  playClick();
  // A nickname the server would refuse, or that the rows cannot show, is not sent.
  if (!check.problem.empty()) {
    showEditPrompt(check.problem);
    return;
  }
  box->setText(check.nickname);
  sendToCommonCompletion(online::request::nicknameSave(online::uniqueId(), check.nickname, online::appVersion()),
                         CommonRequest::Nickname);
  gc->setStringForKey("username", check.nickname);
}

void GamePlay::btnShareCallback(MenuItem*) {
  if (popups_.isConnectionErrorVisible() || isBlockingPopupVisible()) return;
  playClick();
  GameController::getInstance()->getExtras()->showShareContent("", leaderboard_.userPoints);
}

// --- answers ---

void GamePlay::onTopUserInfo(int, const online::ServerAnswer& answer, CommonRequest request) {
  const online::JsonObject data = answer.data();
  // A leaderboard answer from elsewhere than fetchLeaderbord is of the board selected now.
  if (request != CommonRequest::Leaderboard) {
    leaderboard_.answerKind = MainLeaderValue;
    leaderboard_.answerPeriod = SubLeaderValue;
  }
  if (data.has("leaderBoardData")) {
    readLeaderboardAnswer(data);
  } else {
    if (data.getString("unique_id")) refreshRowsOf(data);
    readRewards(data, request);
  }
  announceAchievements();
  if (!data.has("leaderBoardData") && gameState_ == table::kStateWon) showPendingBonusPopup();
}

// place: the row's place in the list (its badge, and its rank when the answer gives none); 0
// keeps the badge and rank it shows.
void GamePlay::fillRow(LeaderboardRow& row, const online::JsonObject& data, int place) {
  const int kind = leaderboard_.shownKind;
  if (place > 0) {
    const auto rank = data.getInt("rankNum");
    row.badge->setTexture(leaderboard::rankBadge(place));
    row.rank->setString(std::to_string(rank && *rank > 0 ? *rank : place));
  }
  fitLabelText(row.name, data.getString("name").value_or(std::string()), kNameWidth);
  row.value->setString(leaderboard::valueText(kind, data.getNumber(leaderboard::valueMember(kind))));
  row.flag->setTexture(leaderboard::flagPicture(screen_.flagFolder, data.getString("country_code").value_or(std::string()),
                                                [](const std::string& file) { return FileUtils::instance().isFileExist(file); }));
  row.medal->setTexture(leaderboard::medalPicture(data.getInt("current_level_number")));
}

void GamePlay::placeOwnRow(float y, bool shown) {
  LeaderboardRow& own = leaderboard_.rows[LeaderboardPanel::kOwnRow];
  own.group->setPositionY(y);
  own.group->setVisible(shown);
}

void GamePlay::readLeaderboardAnswer(const online::JsonObject& data) {
  LeaderboardPanel& p = leaderboard_;
  GameController* gc = GameController::getInstance();
  const int kind = p.answerKind;
  p.shownKind = kind;
  p.shownPeriod = p.answerPeriod;
  p.leaderboardIds.clear();
  p.valueHeader->setTexture("highscorepoints_" + std::to_string(std::clamp(kind, 1, 4)) + ".png");
  const std::vector<online::JsonObject> rows = data.getObjects("leaderBoardData");
  const size_t shown = std::min(rows.size(), size_t(LeaderboardPanel::kRows));
  // Rows of an earlier board that this one does not fill go, and so does the own row until the
  // answer places it.
  for (int i = 0; i <= LeaderboardPanel::kRows; ++i) p.rows[size_t(i)].group->setVisible(size_t(i) < shown);
  const std::string me = online::uniqueId();
  LeaderboardRow& own = p.rows[LeaderboardPanel::kOwnRow];
  bool found = false;
  for (size_t i = 0; i < shown; ++i) {
    LeaderboardRow& row = p.rows[i];
    fillRow(row, rows[i], int(i) + 1);
    const std::string id = rows[i].getString("unique_id").value_or(std::string());
    p.leaderboardIds.push_back(id);
    if (found || id != me) continue;
    found = true;
    if (kind == 1) p.userPoints = rows[i].getInt("points").value_or(p.userPoints);
    if (!p.nameBox->isEditing()) p.nameBox->setText(rows[i].getString("name").value_or(std::string()));
    if (const auto rank = rows[i].getInt("rankNum")) p.userRank = *rank;
    fillRow(own, rows[i], int(i) + 1);
    placeOwnRow(row.group->getPositionY(), p.userRank >= 0);
    if (p.userRank >= 1 && p.userRank <= 10) {
      Extras* extras = gc->getExtras();
      const bool decemberFirst = extras->getCurentDay() == 1 && extras->getCurentMonth() == 12;
      achievements::Unlocked unlocked{};
      for (int n = 1; n <= achievements::kCount; ++n) unlocked[size_t(n - 1)] = gc->getBoolForKey(achievements::key(n), false);
      unlockAchievements(achievements::unlockedByTopTen(p.userRank, kind, decemberFirst, unlocked));
    }
  }
  if (found) return;
  const online::JsonObject mine = data.getObject("user_info");
  if (!mine.isObject()) return;
  const std::string name = gc->getStringForKey("username", "Guest");
  if (!p.nameBox->isEditing()) p.nameBox->setText(name);
  p.leaderboardIds.push_back(mine.getString("unique_id").value_or(std::string()));
  p.userRank = mine.getInt("rankNum").value_or(-1);
  fillRow(own, mine, std::max(p.userRank, 1));
  fitLabelText(own.name, name, kNameWidth);
  placeOwnRow(p.ownSlotY, p.userRank >= 0);
}

// An update answer names the player: their rows show its name, flag and medal, and its figures
// where the board shown is the lifetime one (an update answer's figures are lifetime figures).
void GamePlay::refreshRowsOf(const online::JsonObject& data) {
  LeaderboardPanel& p = leaderboard_;
  const std::string id = data.getString("unique_id").value_or(std::string());
  auto refresh = [&](LeaderboardRow& row) {
    const std::string value = row.value->getString();
    fillRow(row, data, 0);
    if (p.shownPeriod != kLifetime) row.value->setString(value);
  };
  for (size_t i = 0; i < p.leaderboardIds.size() && i < size_t(LeaderboardPanel::kRows); ++i)
    if (p.leaderboardIds[i] == id && p.rows[i].group->isVisible()) refresh(p.rows[i]);
  LeaderboardRow& own = p.rows[LeaderboardPanel::kOwnRow];
  if (id == online::uniqueId() && own.group->isVisible()) refresh(own);
}
