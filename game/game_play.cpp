/*
 * Sets up the board under the game screen and gives the other methods their shared ways to find,
 * move and identify cards. The geometry from initPoints has to exist before initGame, which places
 * the empty holders by it and leaves the table blocked. Cards come later, through makeCard, as
 * children of the board. From then on a card is reached by id, by stack number or by pointer, and
 * its list position, stack number and z-order have to change together, as putOnWaste does.
 */
#include "game/game_play.h"

#include <algorithm>
#include <cstdio>

#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "game/options.h"
#include "game/table_constants.h"
#include "plugins/plugin_layer.h"

using namespace engine;

GamePlay* GamePlay::gamePlayObject = nullptr;

GamePlay::~GamePlay() {
  // The how-to-play text outlives the screen (its children are still here).
  releaseHowToPlayText();
  // A newer screen may already have registered itself here; its pointer must survive the end of
  // this one.
  if (gamePlayObject == this) gamePlayObject = nullptr;
}

void GamePlay::coverScreen(Sprite* picture) const {
  const Size size = picture->getContentSize();
  // A picture without a size would make the divisions below divide by zero.
  if (size.width <= 0 || size.height <= 0) return;
  // The larger ratio wins, so both sides are covered: an 800 x 600 picture on a 1000 x 600 screen
  // gets 1.25. The 1.0 keeps a larger picture from shrinking.
  picture->setScale(std::max({1.0f, screen_.W / size.width, screen_.H / size.height}));
}

void GamePlay::initPoints() { geometry_ = TableGeometry::forVisibleSize(visibleSize()); }

Sprite* GamePlay::addPlaceholder(const std::string& file, Vec2 at, const std::string& name, float scale) {
  Sprite* s = board_->addChild(Sprite::create(file), table::kPlaceholderZ, name);
  s->setPosition(at);
  s->setScale(scale);
  // The opacity doubles as the mark of an empty place, so code that fills or empties the place
  // must update it, as setUpTable does.
  s->setOpacity(table::kEmptyMark);
  return s;
}

void GamePlay::initGame() {
  using plugins::Service;
  auto& layer = plugins::PluginLayer::instance();
  for (Service s : {Service::Chartboost, Service::UnityAds, Service::AdColony, Service::AdMob}) layer.setListener(s, this);
  video_.listener.listen();
  layer.init(Service::UnityAds);
  layer.preloadRewardedVideo(Service::Chartboost, "Default");
  layer.preloadRewardedVideo(Service::Chartboost, "Level Complete");

  board_ = addChild(Layer::create(), table::kBoardZ, std::string("board"));
  char bg[32];
  std::snprintf(bg, sizeof bg, "bg_%d.png", CurTheme);
  Sprite* background = board_->addChild(Sprite::create(bg), -1, std::string("background"));
  background->setPosition(centre());
  coverScreen(background);
  // A theme chosen later shows on the table as on every popup's copy.
  screen_.backgrounds.push_back(background);

  // Stays blocked until the last step of the deal's sequence, or setUpTable, opens play.
  gameState_ = table::kStateBlocked;
  selection_ = Selection{};
  moves_ = 0;
  clock_ = GameClock{};
  score_.gameScore = 0;
  collect_ = CollectState{};
  deadEnd_ = DeadEndState{};
  touchReady_ = true;

  addTableCounters();

  for (int f = 1; f <= 4; ++f)
    foundationHolders_[size_t(f - 1)] = addPlaceholder("Ashadow.png", geometry_.foundation(f), "foundation:" + std::to_string(f));
  stockHolder_ = addPlaceholder("shadowDeck.png", geometry_.stock, "stock", 0.9f);
  for (int p = 1; p <= 7; ++p)
    pileHolders_[size_t(p - 1)] = addPlaceholder("blankShadow.png", geometry_.pile(p), "pile:" + std::to_string(p));

  addSaveButton();
  createRatePopup();
}

// --- helpers ---

Card* GamePlay::makeCard(int type, int num, int color, const std::string& name, int z) {
  Card* card = board_->addChild(Card::create(type, num, color), z, name);
  card->setPosition(geometry_.stock);
  return card;
}

void GamePlay::after(float seconds, std::function<void()> fn) {
  // The wait is an action of this layer, so stopAllActions in setUpTable also drops follow-ups
  // still pending.
  runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create(std::move(fn))))->setTag(table::kFollowUpActionTag);
}

void GamePlay::blockTouches(float seconds) {
  gameState_ = table::kStateBlocked;
  // setTouchOn leaves a won game as it is, so a win during the wait is not turned back into play.
  scheduleOnce("setTouchOn", [this](float dt) { setTouchOn(dt); }, seconds);
}

void GamePlay::glowOffAll() {
  // The regular slots are null until buildCards fills them, while the wild-card list is simply
  // empty until then.
  for (Card* c : cards_)
    if (c) c->setGlowOff();
  for (Card* c : wildCards_) c->setGlowOff();
}

Vec2 GamePlay::boardPoint(const Touch& touch) const { return board_->convertToNodeSpace(touch.getLocation()); }

void GamePlay::moveCard(Card* card, std::unique_ptr<FiniteTimeAction> action) {
  // Two movements running together would both set the card's position.
  card->stopAllActionsByTag(Card::kMoveActionTag);
  card->runAction(std::move(action))->setTag(Card::kMoveActionTag);
}

void GamePlay::slideToWastePlace(Card* card, int place, float delay, float time) {
  moveCard(card, Sequence::create(DelayTime::create(delay), MoveTo::create(time, geometry_.wastePlace(place))));
}

void GamePlay::putOnWaste(Card* card) {
  CardStack& s = stock();
  // The list holds the face-down stock first, then the waste from newest to oldest, so the first
  // open card is the waste's top. With 20 closed and 3 open cards, top ends at 20.
  size_t top = 0;
  while (top < s.size() && !s[top]->isCardOpen()) ++top;
  if (top < s.size()) {
    s[top]->setLocalZOrder(table::kWasteSecondZ);
    slideToWastePlace(s[top], 1, 0, table::kCardSlide);
    if (top + 1 < s.size()) {
      s[top + 1]->setLocalZOrder(table::kWasteThirdZ);
      slideToWastePlace(s[top + 1], 2, 0, table::kCardSlide);
    }
  }
  // Comes after the slides, because inserting shifts the indexes they use. With no open card, top
  // equals the size and the card goes to the end.
  s.insert(top, card);
  card->setCurStack(table::kStockStack);
  card->setLocalZOrder(table::kWasteTopZ);
  slideToWastePlace(card, 0, 0, table::kCardSlide);
}

void GamePlay::playSound(const std::string& file) { GameController::getInstance()->playSFX(file); }

CardStack* GamePlay::stackAt(int number) {
  return number >= 1 && number <= kStackCount ? &stacks_[size_t(number - 1)] : nullptr;
}

const CardStack& GamePlay::stack(int number) const {
  // Static, so the returned reference stays valid after the call.
  static const CardStack none;
  return number >= 1 && number <= kStackCount ? stacks_[size_t(number - 1)] : none;
}

Card* GamePlay::cardById(int id) const {
  if (id >= 0 && id < 52) return cards_[size_t(id)];
  // Id 101 gives k = 1; ids 52 to 99 give a negative k and so null.
  const int k = id - table::kWildIdBase;
  return k >= 0 && k < int(wildCards_.size()) ? wildCards_[size_t(k)] : nullptr;
}

int GamePlay::cardId(const Card* card) const {
  // Wild cards are matched by pointer, since one that has taken an identity could share type and
  // rank with a regular card.
  if (card->isWildCard()) {
    for (size_t k = 0; k < wildCards_.size(); ++k)
      if (wildCards_[k] == card) return table::kWildIdBase + int(k);
    return -1;
  }
  return cardIdOf(card->getCardType(), card->getCardNum());
}

bool GamePlay::isTopOfPile(const Card* card) const {
  const int s = card->getCurStack();
  // The top card of the waste, home or a foundation gives false here.
  return s >= table::kFirstPile && s <= table::kLastPile && pile(s).top() == card;
}

CardFacts GamePlay::facts(const Card* c) const {
  // The values are filled by position, so their order must follow the fields of CardFacts.
  return {c->isCardOpen(), c->getCardType(), c->getCardNum(), c->getCardColor(), c->getCurStack(),
          c->isWildCard(), c->isAssigned(), isTopOfPile(c)};
}
