#include "game/game_play.h"

#include <cstdio>

#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "game/options.h"
#include "game/table_constants.h"
#include "app/ui_style.h"
#include "plugins/plugin_layer.h"

using namespace engine;

GamePlay* GamePlay::gamePlayObject = nullptr;

std::unique_ptr<Scene> GamePlay::scene(int) {
  auto s = Scene::create();
  s->addChild(std::make_unique<GamePlay>());
  return s;
}

GamePlay::GamePlay() {
  setName("game");
  gamePlayObject = this;
  initPoints();
  initGame();
  createAllListener();
  // Refreshes what moves and input change, so it asks for no frames of its own.
  schedulePassive("updateGame", [this](float dt) { updateGame(dt); });
  // Until the game screen has its options panel, a game deals at once with the stored options.
  loadOptionGlobals();
  startGame();
}

GamePlay::~GamePlay() {
  if (gamePlayObject == this) gamePlayObject = nullptr;
}

void GamePlay::initPoints() {
  geometry_ = TableGeometry::forVisibleSize(Director::getInstance()->getVisibleSize());
  names_ = LeaderboardNames::make();
}

Sprite* GamePlay::addPlaceholder(const std::string& file, Vec2 at, const std::string& name, float scale) {
  Sprite* s = board_->addChild(Sprite::create(file), table::kPlaceholderZ, name);
  s->setPosition(at);
  s->setScale(scale);
  s->setOpacity(table::kEmptyMark);
  return s;
}

void GamePlay::initGame() {
  using plugins::Service;
  auto& layer = plugins::PluginLayer::instance();
  for (Service s : {Service::Chartboost, Service::UnityAds, Service::AdColony, Service::AdMob}) layer.setListener(s, this);
  layer.init(Service::UnityAds);
  layer.preloadRewardedVideo(Service::Chartboost, "Default");
  layer.preloadRewardedVideo(Service::Chartboost, "Level Complete");

  board_ = addChild(Layer::create(), table::kBoardZ, std::string("board"));
  const Size visible = Director::getInstance()->getVisibleSize();
  const Vec2 c{visible.width / 2, visible.height / 2};
  char bg[32];
  std::snprintf(bg, sizeof bg, "bg_%d.png", CurTheme);
  board_->addChild(Sprite::create(bg), -1, std::string("background"))->setPosition(c);

  gameState_ = table::kStateBlocked;
  selection_ = Selection{};
  moves_ = 0;
  seconds_ = minutes_ = 0;
  touchReady_ = true;
  previousStack_.fill(-1);

  board_->addChild(Sprite::create("selectPanel1.png"), 0, std::string("clockPanel"))->setPosition(c + Vec2{400, -429});
  clockLabel_ = board_->addChild(Label::createWithTTF("00:00", Label::kDefaultFont, 28), 1, std::string("clock"));
  clockLabel_->setPosition(c + Vec2{280, -429});
  clockLabel_->setTextColor(ui_style::kTextColor);
  board_->addChild(Sprite::create("selectPanel1.png"), 0, std::string("movesPanel"))->setPosition(c + Vec2{360, -490});
  movesLabel_ = board_->addChild(Label::createWithTTF("MOVES : 1000", Label::kDefaultFont, 28), 1, std::string("moves"));
  movesLabel_->setPosition(c + Vec2{250, -490});
  movesLabel_->setTextColor(ui_style::kTextColor);

  for (int f = 1; f <= 4; ++f)
    foundationHolders_[size_t(f - 1)] = addPlaceholder("Ashadow.png", geometry_.foundation(f), "foundation:" + std::to_string(f));
  stockHolder_ = addPlaceholder("shadowDeck.png", geometry_.stock, "stock", 0.9f);
  for (int p = 1; p <= 7; ++p)
    pileHolders_[size_t(p - 1)] = addPlaceholder("blankShadow.png", geometry_.pile(p), "pile:" + std::to_string(p));

  auto* menu = board_->addChild(Menu::create(), 1, std::string("saveMenu"));
  auto* save = menu->addItem(MenuItemImage::createWithPressedOpacity("btnSave.png", [this](MenuItem*) {
    btnSaveGameCallBack();
  }));
  save->setName("btnSave");
  save->setPosition(c + Vec2{280, -360});
  save->setScale(0.8f);
}

// --- helpers ---

Card* GamePlay::makeCard(int type, int num, int color, const std::string& name, int z) {
  Card* card = board_->addChild(Card::create(type, num, color), z, name);
  card->setPosition(geometry_.stock);
  return card;
}

void GamePlay::after(float seconds, std::function<void()> fn) {
  runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create(std::move(fn))));
}

void GamePlay::blockTouches(float seconds) {
  gameState_ = table::kStateBlocked;
  scheduleOnce("setTouchOn", [this](float dt) { setTouchOn(dt); }, seconds);
}

void GamePlay::glowOffAll() {
  for (Card* c : cards_)
    if (c) c->setGlowOff();
  for (Card* c : wildCards_) c->setGlowOff();
}

Vec2 GamePlay::boardPoint(const Touch& touch) const { return board_->convertToNodeSpace(touch.getLocation()); }

void GamePlay::changeCardOrder(Card* card, int z) { card->setLocalZOrder(z); }

void GamePlay::playSound(const std::string& file) { GameController::getInstance()->playSFX(file); }

std::vector<Card*>& GamePlay::list(int stack) {
  return const_cast<std::vector<Card*>&>(static_cast<const GamePlay*>(this)->stackList(stack));
}

const std::vector<Card*>& GamePlay::stackList(int stack) const {
  static const std::vector<Card*> none;
  if (stack >= table::kFirstPile && stack <= table::kLastPile) return piles_[size_t(stack - 1)];
  if (stack == table::kStockStack) return stock_;
  if (stack == table::kHomeStack) return home_;
  if (stack >= table::kFirstFoundation && stack <= table::kLastFoundation)
    return foundations_[size_t(stack - table::kFirstFoundation)];
  return none;
}

int GamePlay::cardId(const Card* card) const {
  if (card->isWildCard()) {
    for (size_t k = 0; k < wildCards_.size(); ++k)
      if (wildCards_[k] == card) return table::kWildIdBase + int(k);
    return -1;
  }
  return cardIdOf(card->getCardType(), card->getCardNum());
}

bool GamePlay::isTopOfPile(const Card* card) const {
  const int s = card->getCurStack();
  if (s < table::kFirstPile || s > table::kLastPile) return false;
  const auto& pile = piles_[size_t(s - 1)];
  return !pile.empty() && pile.back() == card;
}

CardFacts GamePlay::facts(const Card* c) const {
  return {c->isCardOpen(), c->getCardType(), c->getCardNum(), c->getCardColor(), c->getCurStack(),
          c->isWildCard(), c->isAssigned(), isTopOfPile(c)};
}

// --- stand-ins for the later parts of the game screen ---

void GamePlay::destroyAllDummyCards() { unschedule("autoHint"); }

void GamePlay::scheduleAutoHint() {
  // The hint itself comes with the hints; the timer is already the real one.
  scheduleOnce("autoHint", [](float) {}, table::kAutoHintDelay);
}

void GamePlay::checkAutoCollect() {}

void GamePlay::updateGameTimer(float) {
  if (++seconds_ == 60) {
    seconds_ = 0;
    ++minutes_;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes_, seconds_);
  clockLabel_->setString(text);
}

void GamePlay::btnSaveGameCallBack() { playSound("sfx_btn_click.mp3"); }

void GamePlay::onKeyReleased(KeyCode) {}
