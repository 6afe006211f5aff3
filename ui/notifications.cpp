// The server's messages to the player: fetched a few seconds after every deal (only the unseen
// ones, shown one after another in the view, the newest first) and from the settings entry
// "NOTIFICATIONS" (all of them, listed; a row opens its message). The list (layer 24) is built
// again with each answer that brings messages; the view is layer 25.
#include <string>

#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "game/game_play.h"
#include "game/label_fit.h"
#include "ui/notification_rules.h"
#include "ui/ui_style.h"

using namespace engine;

namespace {
constexpr int kMessageAreaTag = 133;
constexpr float kRowStep = 65;
constexpr float kRowTop = 30;  // a row's centre below the top of the list
constexpr Size kListView{480, 528};
constexpr float kListWidth = 460;
constexpr float kRowX = 215;
constexpr Size kMessageView{500, 315};
constexpr float kMessageWidth = 460, kMessageAreaWidth = 470;
constexpr float kTitleWidth = 520;  // the view's title within its panel
constexpr float kRowTextRoom = 410;
constexpr float kRowTextLeft = 22;  // clear of the row's rounded end

bool bonusOrQuitUp(const PopupLayers& p) {
  return p.isAnyVisible({popup::kQuitConfirmation, popup::kDailyBonus, popup::kWeeklyBonus, popup::kLevelBonus}) ||
         p.isRateVisible();
}
}  // namespace

void GamePlay::addNotificationListContent(PopupFrame& f) {
  addButton(f, "btnNewClose.png", screenPoint(0, -390), GAMEPLAY_HANDLER(btnNotificationCloseCallback));
}

void GamePlay::addNotificationViewContent(PopupFrame& f) {
  auto* title = f.layer->addChild(Label::createWithTTF("lblNotiTItle", Label::kDefaultFont, 35), 2,
                                  std::string("notificationTitle"));
  title->setBold(true);
  // Dark on the light panel: white would not be read there.
  title->setTextColor(ui_style::kTextColor);
  title->setAnchorPoint({0.5f, 0.5f});
  title->setPosition(screenPoint(0, 215));
  notifications_.viewTitle = title;
  addButton(f, "btnNewClose.png", screenPoint(0, -250), GAMEPLAY_HANDLER(btnViewNotiCloseCallback));
}

// --- the requests ---

void GamePlay::fetchNotifications() {
  notifications_.automatic = true;
  sendNotificationsRequest(false);
}

void GamePlay::btnNotificationCallback(MenuItem*) {
  if (bonusOrQuitUp(popups_)) return;
  notifications_.automatic = false;
  playClick();
  popups_.park(popup::kSettings, -popup::kOutOfSightAt);
  popups_.show(popup::kNotificationList);
  sendNotificationsRequest(true);
  showLoading();
}

void GamePlay::onNotiFetchCompleted(const NotificationAnswer& answer) {
  NotificationState& n = notifications_;
  hideLoading();
  n.pending = 0;
  if (!answer.elements) return;
  // An answer without messages leaves the list, and what its rows open, as it was.
  if (*answer.elements >= 1) buildNotificationRows(answer);
  n.pending = int(*answer.elements >= 1 ? n.messageList.size() : 0);
  if (n.automatic && n.pending > 0) {
    popups_.hide(popup::kNotificationList);
    popups_.show(popup::kNotificationView);
    viewNotification(n.pending - 1);
    --n.pending;
  }
}

// The list built again with a row per message; its rows and the lists they open are replaced
// together, so a row always opens the message it names.
void GamePlay::buildNotificationRows(const NotificationAnswer& answer) {
  NotificationState& n = notifications_;
  // Behind an open view the list stays where the view put it.
  const bool viewOpen = popups_.isVisible(popup::kNotificationView);
  const float parkedAt = popups_[popup::kNotificationList] ? popups_[popup::kNotificationList]->getPositionX() : 0;
  createLayerOf(popup::kNotificationList);
  Layer* list = popups_[popup::kNotificationList];
  list->setVisible(true);
  if (viewOpen) list->setPositionX(parkedAt);

  n.messageList.clear();
  n.titleList.clear();
  for (const NotificationEntry& e : answer.entries) {
    n.messageList.push_back(e.message);
    n.titleList.push_back(shownNotificationTitle(e.title));
  }
  const float height = kRowStep * float(n.messageList.size());
  auto view = ScrollView::create();
  view->setViewSize(kListView);
  view->setInnerContainerSize({kListWidth, height});
  view->setScrollBarColor({255, 255, 255});
  view->setPosition(screenPoint(-215, -255));
  view->setName("notificationRows");
  ScrollView* rows = list->addChild(std::move(view), 1);
  PopupFrame frame;
  frame.layer = list;
  frame.menu = rows->addContent(Menu::create(), 1);
  for (size_t k = 0; k < n.titleList.size(); ++k) {
    MenuItemImage* row = addButton(frame, "selectPanel1.png", {kRowX, height - kRowTop - kRowStep * float(k)},
                                   GAMEPLAY_HANDLER(btnViewNotificationCallback), 255);
    row->setScale(0.98f, 1);
    row->setTag(int(k));
    const Size size = row->getContentSize();
    auto* text = row->addChild(Label::createWithTTF("", Label::kDefaultFont, 28), 1, std::string("notificationRowTitle"));
    text->setBold(true);
    text->setTextColor(ui_style::kTextColor);
    text->setAnchorPoint({0, 0.5f});
    text->setPosition(kRowTextLeft, size.height / 2 - 8);
    fitLabelText(text, n.titleList[k], kRowTextRoom);
  }
  rows->jumpToTop();
}

void GamePlay::viewNotification(int index) {
  Layer* view = popups_[popup::kNotificationView];
  view->removeChildByTag(kMessageAreaTag);
  const NotificationState& n = notifications_;
  if (index < 0 || size_t(index) >= n.messageList.size() || size_t(index) >= n.titleList.size()) return;
  fitLabelText(n.viewTitle, n.titleList[size_t(index)], kTitleWidth);
  auto text = Label::createWithTTF(n.messageList[size_t(index)], Label::kDefaultFont, 28, {kMessageWidth, 0});
  text->setBold(true);
  text->setTextColor(ui_style::kTextColor);
  text->setAnchorPoint({0.5f, 0.5f});
  const float height = text->getContentSize().height;
  auto area = ScrollView::create();
  area->setViewSize(kMessageView);
  area->setInnerContainerSize({kMessageAreaWidth, height});
  area->setScrollBarColor({255, 255, 255});
  area->setPosition(screenPoint(-230, -139));
  area->setName("notificationMessage");
  // In the middle of its area, clear of the left edge and of the scroll bar on the right.
  text->setPosition(kMessageAreaWidth / 2, height / 2);
  text->setName("notificationText");
  area->addContent(std::move(text));
  ScrollView* added = view->addChild(std::move(area), 1, kMessageAreaTag);
  added->jumpToTop();
}

// --- the buttons ---

void GamePlay::btnViewNotificationCallback(MenuItem* sender) {
  if (!sender || bonusOrQuitUp(popups_) || isLoadingVisible()) return;
  playClick();
  popups_.park(popup::kNotificationList, -popup::kOutOfSightAt);
  if (Node* background = popups_[popup::kNotificationView]->getChildByName("popupBackground")) background->setVisible(true);
  popups_.show(popup::kNotificationView);
  viewNotification(sender->getTag());
}

void GamePlay::btnViewNotiCloseCallback(MenuItem*) {
  if (bonusOrQuitUp(popups_)) return;
  playClick();
  NotificationState& n = notifications_;
  if (!n.automatic || n.pending < 1) {
    popups_.park(popup::kNotificationList, 0);
    popups_.hide(popup::kNotificationView);
    return;
  }
  popups_.hide(popup::kNotificationList);
  viewNotification(n.pending - 1);
  --n.pending;
}

void GamePlay::btnNotificationCloseCallback(MenuItem*) {
  if (bonusOrQuitUp(popups_) || isLoadingVisible()) return;
  playClick();
  popups_.park(popup::kSettings, 0);
  popups_.hide(popup::kNotificationList);
}
