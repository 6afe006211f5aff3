// The settings (layer 5) that the HUD's settings button opens: a scrolling list of twelve rows
// (the shop, sound, the three appearance choosers with their previews, the automatic hint, the
// information pages, notifications, achievements, the store page), and its three picture
// choosers (layers 6, 7 and 10), whose confirmed choice shows on the live table at once and on
// every later one (stored and sent to the server).
//
//   the list        addSettingsContent, its rows and their handlers
//   the choosers    their layout, select, cancel and confirm
//   appearance      the globals on every background, card and preview
#include <array>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/scroll_view.h"
#include "engine/nodes/sprite.h"
#include "engine/services/application.h"
#include "game/card.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/table_constants.h"
#include "ui/toggle_button.h"
#include "ui/ui_style.h"

using namespace engine;

namespace {

std::string numbered(const char* format, int n) {
  char file[40];
  std::snprintf(file, sizeof file, format, n);
  return file;
}

// --- the list's layout ---
constexpr Vec2 kListAt{-215, -295};
constexpr Size kListView{480, 525}, kListContent{460, 1170};
constexpr float kFirstRowY = 1135, kRowStep = 90, kRowPanelX = 217, kExtraX = 375;
constexpr float kRowLabelSize = 28, kToggleScale = 1.4f, kPreviewScale = 0.35f;
constexpr Size kToggleLabelBox{450, 50};
constexpr float kToggleLabelX = 238;
// Parking places of the settings while a sub-screen shows, in screen widths.
constexpr float kParkedForChooser = -2, kParkedForPage = -5, kParkedForShop = 5;

// The server's numbers of the settings sent from here (entries of SettingName).
constexpr int kSoundSetting = 5, kAutoHintSetting = 6, kCardFaceSetting = 7, kCardBackSetting = 8, kThemeSetting = 9;

enum class RowKind { Plain, Toggle };
struct SettingsRow {
  const char* label;
  float labelX;
  RowKind kind;
  GamePlay::Handler handler;
  const char* handlerName;
};
constexpr SettingsRow kRows[] = {
    {"GET WILD CARDS", 130, RowKind::Plain, GAMEPLAY_HANDLER(btnSettingShopCallBack)},
    {"SOUND", kToggleLabelX, RowKind::Toggle, GAMEPLAY_HANDLER(btnSoundCallback)},
    {"CARD FACE", 90, RowKind::Plain, GAMEPLAY_HANDLER(btnSettingCardFrontCallback)},
    {"CARD BACK", 90, RowKind::Plain, GAMEPLAY_HANDLER(btnSettingCardBackCallback)},
    {"THEME", 60, RowKind::Plain, GAMEPLAY_HANDLER(btnSettingBackThemeCallback)},
    {"AUTO HINT", kToggleLabelX, RowKind::Toggle, GAMEPLAY_HANDLER(btnSettingAutoHintCallback)},
    {"HOW TO PLAY", 110, RowKind::Plain, GAMEPLAY_HANDLER(btnHowtoPlayCallback)},
    {"TUTORIAL", 83, RowKind::Plain, GAMEPLAY_HANDLER(btnTutoViewCallback)},
    {"ABOUT US", 83, RowKind::Plain, GAMEPLAY_HANDLER(btnAboutusCallback)},
    {"NOTIFICATIONS", 118, RowKind::Plain, GAMEPLAY_HANDLER(btnNotificationCallback)},
    {"ACHIEVEMENTS", 121, RowKind::Plain, GAMEPLAY_HANDLER(btnAchievementCallback)},
    {"RATE US", 70, RowKind::Plain, GAMEPLAY_HANDLER(btnRateUsCallback)},
};
constexpr int kSoundRow = 1, kCardFaceRow = 2, kCardBackRow = 3, kThemeRow = 4, kAutoHintRow = 5;

float rowY(int i) { return kFirstRowY - kRowStep * float(i); }

// --- the choosers' layout ---
constexpr float kGridLeft = -190, kGridTop = 272, kGridGapX = 33.5f, kGridGapY = 37, kGlowZ = 15;
constexpr int kGridColumns = 4;
constexpr int kThemes = 13, kCardBacks = 16, kCardFaces = 4;

}  // namespace

// --- the list ---

void GamePlay::addSettingsContent(PopupFrame& f) {
  auto* list = f.layer->addChild(ScrollView::create(), 1, std::string("settingsList"));
  list->setPosition(screenPoint(kListAt.x, kListAt.y));
  list->setViewSize(kListView);
  list->setInnerContainerSize(kListContent);
  list->setScrollBarEnabled(true);
  list->setScrollBarAutoHideEnabled(false);
  // A white bar would vanish on the light panel: it takes the text's colour, so that the player
  // sees there is more below.
  list->setScrollBarColor({ui_style::kTextColor.r, ui_style::kTextColor.g, ui_style::kTextColor.b});
  settings_.list = list;

  // The rows' buttons sit in a menu inside the list, so that a drag on a row scrolls.
  PopupFrame rows = f;
  rows.menu = list->addContent(Menu::create(), popup::kMenuZ);
  GameController* gc = GameController::getInstance();
  for (int i = 0; i < int(std::size(kRows)); ++i) {
    const SettingsRow& r = kRows[size_t(i)];
    const float y = rowY(i);
    if (r.kind == RowKind::Plain) {
      // The whole row is the button, one picture for every state.
      addButton(rows, "selectPanel1.png", {kRowPanelX, y}, r.handler, r.handlerName, 255);
    } else {
      list->addContent(Sprite::create("selectPanel1.png"))->setPosition({kRowPanelX, y});
      const bool on = i == kSoundRow ? gc->isSFXEnabled() : isAutoHintEnable;
      MenuItemImage* toggle = addButton(rows, toggle_button::picture(on, toggle_button::kSetting), {kExtraX, y}, r.handler,
                                        r.handlerName);
      toggle->setScale(kToggleScale);
      (i == kSoundRow ? settings_.soundToggle : settings_.autoHintToggle) = toggle;
    }
    auto* label = list->addContent(r.kind == RowKind::Toggle
                                       ? Label::createWithTTF(r.label, Label::kDefaultFont, kRowLabelSize, kToggleLabelBox,
                                                              TextHAlignment::Left, TextVAlignment::Center)
                                       : Label::createWithTTF(r.label, Label::kDefaultFont, kRowLabelSize),
                                   popup::kMenuZ + 1, i);
    label->setName("settingLabel:" + std::to_string(i));
    label->setBold(true);
    label->setTextColor(ui_style::kTextColor);
    label->setPosition({r.labelX, y});
  }
  // The previews of the three appearance rows; they show above the row's button.
  auto preview = [&](int row, float scale) {
    Sprite* s = list->addContent(Sprite::create("bg_icon_1.png"), popup::kMenuZ + 1);
    s->setPosition({kExtraX, rowY(row)});
    s->setScale(scale);
    return s;
  };
  settings_.facePreview = preview(kCardFaceRow, 1);
  settings_.backPreview = preview(kCardBackRow, kPreviewScale);
  settings_.themePreview = preview(kThemeRow, kPreviewScale);
  settings_.facePreview->setName("facePreview");
  settings_.backPreview->setName("backPreview");
  settings_.themePreview->setName("themePreview");
  showSettingsPreviews();

  addButton(f, "btnShare.png", screenPoint(-110, -375), GAMEPLAY_HANDLER(btnShareCallback));
  addButton(f, "btnNewClose.png", screenPoint(110, -375), GAMEPLAY_HANDLER(btnSettingCloseCallback));
}

void GamePlay::showSettingsPreviews() {
  if (settings_.facePreview) settings_.facePreview->setTexture(numbered("cardPrev_%d.png", CardFront));
  if (settings_.backPreview) settings_.backPreview->setTexture(numbered("card_%d.png", CurCardTheme));
  if (settings_.themePreview) settings_.themePreview->setTexture(numbered("bg_icon_%d.png", CurTheme));
}

void GamePlay::btnSettingCloseCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  popups_.hide(popup::kSettings);
  gameState_ = table::kStatePlay;
}

void GamePlay::btnSettingShopCallBack(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  popups_.show(popup::kShop);
  popups_.park(popup::kSettings, kParkedForShop);
}

void GamePlay::btnSoundCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  GameController* gc = GameController::getInstance();
  // Sound goes off in silence; coming back on, the click is the first sound heard.
  const bool on = !gc->isSFXEnabled();
  gc->setSFXEnabled(on);
  if (on) playClick();
  toggle_button::show(settings_.soundToggle, on, toggle_button::kSetting);
  changeSetting(kSoundSetting, on ? 1 : 0);
}

void GamePlay::btnSettingAutoHintCallback(MenuItem*) {
  if (isBlockingPopupVisible()) return;
  playClick();
  isAutoHintEnable = !isAutoHintEnable;
  toggle_button::show(settings_.autoHintToggle, isAutoHintEnable, toggle_button::kSetting);
  changeSetting(kAutoHintSetting, isAutoHintEnable ? 1 : 0);
  GameController::getInstance()->setBoolForKey("isAutoHintEnable", isAutoHintEnable);
}

namespace {
// A row that leaves the list for a sub-screen parks the list aside.
bool leaveSettings(GamePlay& g, float parkAt) {
  if (g.isBlockingPopupVisible()) return false;
  g.playClick();
  g.popups().park(popup::kSettings, parkAt);
  return true;
}
}  // namespace

void GamePlay::btnSettingCardFrontCallback(MenuItem*) {
  if (leaveSettings(*this, kParkedForChooser)) popups_.show(popup::kCardFaceChooser);
}

void GamePlay::btnSettingCardBackCallback(MenuItem*) {
  if (leaveSettings(*this, kParkedForChooser)) popups_.show(popup::kCardBackChooser);
}

void GamePlay::btnSettingBackThemeCallback(MenuItem*) {
  if (leaveSettings(*this, kParkedForChooser)) popups_.show(popup::kBackgroundChooser);
}

void GamePlay::btnHowtoPlayCallback(MenuItem*) {
  if (leaveSettings(*this, kParkedForChooser)) popups_.park(popup::kHowToPlay, 0);
}

void GamePlay::btnTutoViewCallback(MenuItem*) {
  if (leaveSettings(*this, kParkedForPage)) popups_.show(popup::kTutorial);
}

void GamePlay::btnAboutusCallback(MenuItem*) {
  if (leaveSettings(*this, kParkedForPage)) popups_.park(popup::kAbout, 0);
}

// The store page, through the engine's opener: it answers even while another popup is in charge.
void GamePlay::btnRateUsCallback(MenuItem*) {
  const AppContext* ctx = AppContext::get();
  Application::instance().openURL(ctx ? ctx->settings().storeUrl : BuildSettings{}.storeUrl);
}

// --- the choosers ---

namespace {
struct ChooserSpec {
  const char* picture;  // by number
  int count;
  bool frames;  // "themeSelectBack.png" under each picture
  bool column;  // one column at x = 0
  const char* glow;
};
constexpr ChooserSpec kThemeChooser{"bg_icon_%d.png", kThemes, true, false, "themeSelectGlow.png"};
constexpr ChooserSpec kCardBackChooser{"card_%d.png", kCardBacks, true, false, "themeSelectGlow.png"};
constexpr ChooserSpec kCardFaceChooser{"cardFace_%d.png", kCardFaces, false, true, "faceGlow.png"};

// The pictures in their grid (or column), each over its frame, the glow on the current one,
// cancel and confirm.
void buildChooser(GamePlay& g, PopupFrame& f, ChooserState& state, int current, const ChooserSpec& spec,
                  GamePlay::Handler select, const char* selectName, GamePlay::Handler cancel, const char* cancelName,
                  GamePlay::Handler confirm, const char* confirmName) {
  PopupFrame pictures = f;
  pictures.menu = f.layer->addChild(Menu::create(), popup::kMenuZ, std::string("pictures"));
  state.pictures.clear();
  for (int n = 1; n <= spec.count; ++n) {
    const std::string file = numbered(spec.picture, n);
    const Size size = Sprite::create(file)->getContentSize();
    const int c = spec.column ? 0 : (n - 1) % kGridColumns, r = spec.column ? n - 1 : (n - 1) / kGridColumns;
    const Vec2 at = spec.column ? g.screenPoint(0, kGridTop - (size.height + kGridGapY) * float(r))
                                : g.screenPoint(kGridLeft + (size.width + kGridGapX) * float(c),
                                                kGridTop - (size.height + kGridGapY) * float(r));
    if (spec.frames) f.layer->addChild(Sprite::create("themeSelectBack.png"), 1)->setPosition(at);
    MenuItemImage* item = g.addButton(pictures, file, at, select, selectName);
    item->setTag(n);
    state.pictures.push_back(item);
  }
  state.pending = current >= 1 && current <= spec.count ? current : 1;
  state.glow = f.layer->addChild(Sprite::create(spec.glow), kGlowZ, std::string("chooserGlow"));
  state.glow->setPosition(state.pictures[size_t(state.pending - 1)]->getPosition());
  g.addButton(f, "btncancel.png", g.screenPoint(-120, -475), cancel, cancelName);
  g.addButton(f, "btnConfirm.png", g.screenPoint(120, -475), confirm, confirmName);
}
}  // namespace

void GamePlay::addBackgroundChooserContent(PopupFrame& f) {
  settings_.chooserBackground = f.background;
  buildChooser(*this, f, settings_.background, CurTheme, kThemeChooser, GAMEPLAY_HANDLER(btnThemeSelectCallback),
                    GAMEPLAY_HANDLER(btnThemeCancelCallback), GAMEPLAY_HANDLER(btnThemeConfirmCallback));
}

void GamePlay::addCardBackChooserContent(PopupFrame& f) {
  buildChooser(*this, f, settings_.cardBack, CurCardTheme, kCardBackChooser, GAMEPLAY_HANDLER(btnCardThemeSelectCallback),
                    GAMEPLAY_HANDLER(btnCardThemeCancelCallback), GAMEPLAY_HANDLER(btnCardThemeConfirmCallback));
}

void GamePlay::addCardFaceChooserContent(PopupFrame& f) {
  buildChooser(*this, f, settings_.cardFace, CardFront, kCardFaceChooser, GAMEPLAY_HANDLER(btnCardFrontSelectCallback),
                    GAMEPLAY_HANDLER(btnCardFrontCancelCallback), GAMEPLAY_HANDLER(btnCardFrontConfirmCallback));
}

namespace {
// A picture touched: it becomes the pending choice and the glow moves onto it.
bool selectPicture(GamePlay& g, ChooserState& state, MenuItem* sender) {
  if (g.isBlockingPopupVisible() || !sender) return false;
  g.playClick();
  state.pending = sender->getTag();
  state.glow->setPosition(sender->getPosition());
  return true;
}

// Cancel and confirm both lead back to the list.
bool closeChooser(GamePlay& g, int id) {
  if (g.isBlockingPopupVisible()) return false;
  g.playClick();
  g.popups().park(popup::kSettings, 0);
  g.popups().hide(id);
  return true;
}
}  // namespace

void GamePlay::btnThemeSelectCallback(MenuItem* sender) {
  // The chooser's own background previews the theme at once.
  if (selectPicture(*this, settings_.background, sender) && settings_.chooserBackground)
    settings_.chooserBackground->setTexture(numbered("bg_%d.png", settings_.background.pending));
}

void GamePlay::btnCardThemeSelectCallback(MenuItem* sender) { selectPicture(*this, settings_.cardBack, sender); }
void GamePlay::btnCardFrontSelectCallback(MenuItem* sender) { selectPicture(*this, settings_.cardFace, sender); }

void GamePlay::btnThemeCancelCallback(MenuItem*) {
  if (closeChooser(*this, popup::kBackgroundChooser) && settings_.chooserBackground)
    settings_.chooserBackground->setTexture(numbered("bg_%d.png", CurTheme));
}

void GamePlay::btnCardThemeCancelCallback(MenuItem*) { closeChooser(*this, popup::kCardBackChooser); }
void GamePlay::btnCardFrontCancelCallback(MenuItem*) { closeChooser(*this, popup::kCardFaceChooser); }

void GamePlay::btnThemeConfirmCallback(MenuItem*) {
  if (!closeChooser(*this, popup::kBackgroundChooser)) return;
  CurTheme = settings_.background.pending;
  changeSetting(kThemeSetting, CurTheme);
  GameController::getInstance()->setIntegerForKey("CurTheme", CurTheme);
  showBackgrounds();
}

void GamePlay::btnCardThemeConfirmCallback(MenuItem*) {
  if (!closeChooser(*this, popup::kCardBackChooser)) return;
  CurCardTheme = settings_.cardBack.pending;
  changeSetting(kCardBackSetting, CurCardTheme);
  GameController::getInstance()->setIntegerForKey("CurCardTheme", CurCardTheme);
  showCardBacks();
}

void GamePlay::btnCardFrontConfirmCallback(MenuItem*) {
  if (!closeChooser(*this, popup::kCardFaceChooser)) return;
  CardFront = settings_.cardFace.pending;
  changeSetting(kCardFaceSetting, CardFront);
  GameController::getInstance()->setIntegerForKey("CardFront", CardFront);
  showCardFaces();
}

// --- appearance ---

namespace {
// The cards of the deal whose pictures follow the appearance: the 52 and the wild cards in use.
template <class Fn>
void forEachCard(const std::array<Card*, 52>& cards, const std::vector<Card*>& wild, Fn fn) {
  for (Card* c : cards)
    if (c) fn(c);
  for (int k = 0; k < TotalWildCard && size_t(k) < wild.size(); ++k) fn(wild[size_t(k)]);
}
}  // namespace

// Pictures change in place: no sprite is made or moved, so the table's model is untouched.
void GamePlay::showBackgrounds() {
  const std::string bg = numbered("bg_%d.png", CurTheme);
  for (Sprite* s : screen_.backgrounds)
    if (s) s->setTexture(bg);
  showSettingsPreviews();
}

void GamePlay::showCardBacks() {
  forEachCard(cards_, wildCards_, [](Card* c) { c->changeCardTheme(); });
  showSettingsPreviews();
}

void GamePlay::showCardFaces() {
  forEachCard(cards_, wildCards_, [](Card* c) { c->changeCardFront(); });
  showSettingsPreviews();
}

void GamePlay::showAppearance() {
  showBackgrounds();
  showCardBacks();
  showCardFaces();
}
