// The popup layers of the game screen: the catalogue of layers 0 to 29 (z-order, how each starts,
// the frame of each), createLayerOf, which builds a frame and hands it to the layer's content
// method, the buttons' names for scripts, the checks that keep two popups from acting at once,
// and the layers built here in full (2, the empty overlay; 4 and 14, the wild-card panel).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_controller.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/game_play.h"
#include "game/options.h"

using namespace engine;

namespace {

enum class Start { Hidden, Shown, Parked };

// How a layer is framed: the panel picture (an offset from the centre and a scale), an optional
// title picture above it, and whether the layer has its own copy of the table's background.
struct Picture {
  const char* file = nullptr;
  float dx = 0, dy = 0, sx = 1, sy = 1;
};

struct LayerSpec {
  int z;
  Start start;
  bool background;
  Picture panel;
  Picture title;
  void (GamePlay::*content)(PopupFrame&);
};

constexpr Picture kNone{};
constexpr Picture kOptionsPanel{"newGamePanel.png", -2, -75, 1.55f, 1.35f};
constexpr Picture kChooserPanel{"TransparentPanel.png"};
constexpr Picture kPagePanel{"TransparentPanel.png", 0, -70, 1.2f, 1.2f};

using G = GamePlay;
// By id. Layers of equal z-order stack in the order of construction (kConstructionOrder).
constexpr LayerSpec kCatalogue[popup::kCount] = {
    /* 0 HUD */ {3, Start::Shown, false, kNone, kNone, &G::addHudContent},
    /* 1 tutorial */ {3, Start::Hidden, false, {"tuto_1.png"}, kNone, &G::addTutorialContent},
    /* 2 empty overlay */ {3, Start::Hidden, false, kNone, kNone, &G::addEmptyOverlayContent},
    /* 3 reward offer */ {3, Start::Hidden, false, {"exitPopup.png"}, {"rewaredTextLabel.png"}, &G::addRewardOfferContent},
    /* 4 wild-card panel */ {3, Start::Hidden, false, {"wildcardPanel.png"}, kNone, &G::addWildCardPanelContent},
    /* 5 settings */ {3, Start::Hidden, true, {"settingPanelBg.png", 3, 0}, kNone, &G::addSettingsContent},
    /* 6 background chooser */
    {3, Start::Hidden, true, kChooserPanel, {"changethemeLogo.png", 0, 470}, &G::addBackgroundChooserContent},
    /* 7 card back chooser */
    {3, Start::Hidden, true, kChooserPanel, {"changecardThemelogo.png", 0, 470}, &G::addCardBackChooserContent},
    /* 8 new-game panel */ {3, Start::Hidden, false, {"newGamePanel.png"}, kNone, &G::addNewGamePanelContent},
    /* 9 new-game options */ {3, Start::Shown, false, kOptionsPanel, kNone, &G::addNewGameOptionsContent},
    /* 10 card face chooser */
    {3, Start::Hidden, true, kChooserPanel, {"changecardfacelogo.png", 0, 470}, &G::addCardFaceChooserContent},
    /* 11 win panel */
    {12, Start::Hidden, false, {"exitPopup.png", -2, -78, 1, 1.65f}, {"winLogo.png", 0, 320}, &G::addWinPanelContent},
    /* 12 quit confirmation */ {13, Start::Hidden, false, {"exitPopup.png", 0, -40}, kNone, &G::addQuitConfirmationContent},
    /* 13 high scores */ {3, Start::Hidden, true, {"highScorePanel.png"}, kNone, &G::addHighScoresContent},
    /* 14 copy of 4 */ {3, Start::Hidden, false, {"wildcardPanel.png"}, kNone, &G::addWildCardPanelContent},
    /* 15 about */ {3, Start::Parked, true, kPagePanel, {"bannerAbout.png", 0, 460}, &G::addAboutContent},
    /* 16 how to play */ {3, Start::Parked, true, kPagePanel, {"brnnerHowtoPlay.png", 0, 460}, &G::addHowToPlayContent},
    /* 17 wild undo error */ {3, Start::Hidden, false, {"exitPopup.png"}, kNone, &G::addWildUndoErrorContent},
    /* 18 shop */ {8, Start::Hidden, false, {"ShopPanel.png"}, kNone, &G::addShopContent},
    /* 19 daily bonus */ {13, Start::Hidden, false, {"ShopPanel.png"}, kNone, &G::addDailyBonusContent},
    /* 20 weekly bonus */ {13, Start::Hidden, false, {"ShopPanel.png"}, kNone, &G::addWeeklyBonusContent},
    /* 21 achievements */ {13, Start::Hidden, false, {"ShopPanel.png"}, kNone, &G::addAchievementsContent},
    /* 22 leaderboard bonus */ {13, Start::Hidden, false, {"ShopPanel.png"}, kNone, &G::addLeaderboardBonusContent},
    /* 23 continue saved game */ {13, Start::Hidden, false, {"exitPopup.png"}, kNone, &G::addContinueSavedGameContent},
    /* 24 notification list */
    {13, Start::Hidden, true, {"ShopPanel.png"}, {"titleNotifications.png", 0, 390}, &G::addNotificationListContent},
    /* 25 notification view */
    {13, Start::Hidden, true, {"exitPopup.png"}, {"titleNotifications.png", 0, 310}, &G::addNotificationViewContent},
    /* 26 level bonus */ {13, Start::Hidden, false, {"ShopPanel.png"}, kNone, &G::addLevelBonusContent},
    /* 27 sign-in choice */ {3, Start::Hidden, false, kOptionsPanel, kNone, &G::addSignInContent},
    /* 28 update required */ {3, Start::Hidden, false, {"exitPopup.png"}, kNone, &G::addUpdateRequiredContent},
    /* 29 no useful moves */ {3, Start::Hidden, false, {"exitPopup.png"}, kNone, &G::addNoUsefulMovesContent},
};

// The rate popup is not numbered; it frames the same way.
constexpr int kRatePopupZ = 23;
constexpr Picture kRatePanel{"exitPopup.png", 0, -40, 1.1f, 1};

// The win panel's dimming lies behind its fireworks.
constexpr int kWinPanelOverlayZ = -2;

Sprite* addPicture(Layer* layer, const Picture& p, Vec2 centre, int z) {
  Sprite* s = layer->addChild(Sprite::create(p.file), z);
  s->setPosition(centre + Vec2{p.dx, p.dy});
  s->setScale(p.sx, p.sy);
  return s;
}

// The frame every popup starts with: the dim overlay first, the background copy, the panel and
// title pictures, and the empty menu at z-order 10.
PopupFrame makeFrame(GamePlay& game, int id, const std::string& name, int overlayZ, bool background,
                     const Picture& panel, const Picture& title) {
  PopupFrame f;
  f.id = id;
  auto layer = Layer::create();
  f.layer = layer.release();  // owned by the caller, who adds it to the screen
  f.layer->setName(name);
  f.layer->addChild(ColorLayer::create({0, 0, 0, popup::kDimAlpha}), overlayZ, std::string("overlay"));
  const Vec2 c = game.centre();
  if (background) {
    char file[32];
    std::snprintf(file, sizeof file, "bg_%d.png", CurTheme);
    f.background = f.layer->addChild(Sprite::create(file), 0, std::string("popupBackground"));
    f.background->setPosition(c);
    game.coverScreen(f.background);
    game.screen().backgrounds.push_back(f.background);
  }
  if (panel.file) f.panel = addPicture(f.layer, panel, c, 0);
  if (title.file) addPicture(f.layer, title, c, 0);
  f.menu = f.layer->addChild(Menu::create(), popup::kMenuZ, std::string("menu"));
  return f;
}

std::string scriptName(std::string_view handler) {
  for (std::string_view suffix : {"Callback", "CallBack"})
    if (handler.size() > suffix.size() && handler.ends_with(suffix)) return std::string(handler.substr(0, handler.size() - suffix.size()));
  return std::string(handler);
}

}  // namespace

void GamePlay::createLayerOf(int id) {
  if (id < 0 || id >= popup::kCount) return;
  const LayerSpec& spec = kCatalogue[id];
  // A layer built again (the notification list) replaces the old one in its place among the
  // layers of its z-order: those built after it go back on top of it, so that what covered it
  // (the quit confirmation, the bonus popups) still does.
  std::vector<Node*> above;
  if (Layer* old = popups_.layers[size_t(id)]) {
    bool after = false;
    for (Node* n : getSortedChildren()) {
      if (n == old) after = true;
      else if (after && n->getLocalZOrder() == spec.z) above.push_back(n);
    }
    std::erase(screen_.backgrounds, old->getChildByName<Sprite>("popupBackground"));
    old->removeFromParent();
    popups_.layers[size_t(id)] = nullptr;
  }
  PopupFrame f;
  if (id == popup::kHud) {
    // The HUD is no popup: it dims nothing.
    f.id = id;
    f.layer = Layer::create().release();
    f.layer->setName("layer:0");
    f.menu = f.layer->addChild(Menu::create(), popup::kMenuZ, std::string("menu"));
  } else {
    f = makeFrame(*this, id, "layer:" + std::to_string(id), id == popup::kWinPanel ? kWinPanelOverlayZ : 0, spec.background,
                  spec.panel, spec.title);
  }
  // The notification view shows the table behind its dimming until a message is opened.
  if (id == popup::kNotificationView) f.background->setVisible(false);
  f.visible = spec.start != Start::Hidden;
  std::unique_ptr<Layer> owned(f.layer);
  (this->*spec.content)(f);
  f.layer->setVisible(f.visible);
  if (spec.start == Start::Parked) f.layer->setPositionX(popup::kAboutParkedAt * screen_.W);
  popups_.layers[size_t(id)] = addChild(std::move(owned), spec.z);
  for (Node* n : above) {
    const int tag = n->getTag();
    addChild(detachChild(n), spec.z, tag);
  }
}

void GamePlay::createRatePopup() {
  if (popups_.ratePopup) return;
  PopupFrame f = makeFrame(*this, -1, "ratePopup", 0, false, kRatePanel, kNone);
  std::unique_ptr<Layer> owned(f.layer);
  addRatePopupContent(f);
  f.layer->setVisible(false);
  popups_.ratePopup = addChild(std::move(owned), kRatePopupZ);
}

MenuItemImage* GamePlay::addButton(PopupFrame& frame, const std::string& picture, Vec2 at, Handler handler,
                                   const char* handlerName, uint8_t pressedOpacity) {
  auto* item = frame.menu->addItem(MenuItemImage::createWithPressedOpacity(
      picture, [this, handler](MenuItem* sender) { (this->*handler)(sender); }, pressedOpacity));
  std::string name = scriptName(handlerName);
  const int seen = ++frame.buttonNames[name];
  if (seen > 1) name += ":" + std::to_string(seen);
  item->setName(std::move(name));
  item->setPosition(at);
  return item;
}

void GamePlay::playClick() { playSound("sfx_btn_click.mp3"); }

bool GamePlay::isBlockingPopupVisible() const {
  return popups_.isVisible(popup::kQuitConfirmation) || popups_.isRateVisible();
}

bool GamePlay::isHudPopupVisible() const {
  return popups_.isAnyVisible({popup::kQuitConfirmation, popup::kShop, popup::kNotificationView}) ||
         popups_.isRateVisible();
}

void GamePlay::closeWithClick(int id) {
  playClick();
  popups_.hide(id);
}

// --- layers built here in full ---

void GamePlay::addEmptyOverlayContent(PopupFrame&) {}

// Layer 14 is a copy of the wild-card panel that nothing shows; both keep their buttons'
// pictures unchanged when pressed.
void GamePlay::addWildCardPanelContent(PopupFrame& f) {
  addButton(f, "btnOk.png", screenPoint(-120, -175), GAMEPLAY_HANDLER(btnOkCallback), 255);
  addButton(f, "btncancel.png", screenPoint(120, -175), GAMEPLAY_HANDLER(btnCancelCallback), 255);
}
