// Keyboard play on the desktop: the shortcuts call the buttons' own handlers (their guards
// apply), and the cursor takes and drops cards through the keyboard's own touch on the engine's
// input path, so a card moves by the same rules as a tap or a drag.
#include <algorithm>

#include "engine/core/director.h"
#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "game/game_play.h"
#include "game/options.h"
#include "game/table_constants.h"

using namespace engine;

namespace {

constexpr float kOutlineGap = 5;     // between the card's edge and the outline
constexpr float kDarkEdge = 10;      // the dark band, around and under the bright one
constexpr float kBrightLine = 4;
const Color4B kDark{20, 20, 28, 235};
const Color4B kBright{255, 225, 40, 255};

std::optional<CursorMove> cursorMoveFor(const KeyEvent& e) {
  if (e.is(KeyCode::Left)) return CursorMove::Left;
  if (e.is(KeyCode::Right)) return CursorMove::Right;
  if (e.is(KeyCode::Up)) return CursorMove::Up;
  if (e.is(KeyCode::Down)) return CursorMove::Down;
  if (e.is(KeyCode::Tab)) return CursorMove::Next;
  if (e.is(KeyCode::Tab, kModShift)) return CursorMove::Previous;
  return std::nullopt;
}

Rect unite(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
  const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

// Four bars framing `r` from outside, `width` thick.
void frame(Node* bars[4], const Rect& r, float width) {
  bars[0]->setPosition(r.getMinX() - width, r.getMinY() - width);
  bars[0]->setContentSize({r.size.width + 2 * width, width});
  bars[1]->setPosition(r.getMinX() - width, r.getMaxY());
  bars[1]->setContentSize({r.size.width + 2 * width, width});
  bars[2]->setPosition(r.getMinX() - width, r.getMinY());
  bars[2]->setContentSize({width, r.size.height});
  bars[3]->setPosition(r.getMaxX(), r.getMinY());
  bars[3]->setContentSize({width, r.size.height});
}

}  // namespace

void GamePlay::onKeyEvent(const KeyEvent& e) {
  if (!e.pressed) return;
  // Typing in an edit box is not play.
  if (Director::getInstance()->getEventDispatcher().hasTextHandler()) return;
  if (!e.repeat) {
    if (e.is(KeyCode::Z, kModCtrl) || e.is(KeyCode::U)) return btnUndoCallback(nullptr);
    if (e.is(KeyCode::H)) return btnHintCallback(nullptr);
    if (e.is(KeyCode::N, kModCtrl)) return btnGameCallback(nullptr);
  }
  // The wild-card panel waits: the arrows choose among its cards, Enter takes the choice, Escape
  // gives the drop up, as its buttons do.
  if (popups_.isVisible(popup::kWildCardPanel)) {
    if (isBlockingPopupVisible()) return;
    if (e.is(KeyCode::Left) || e.is(KeyCode::Right)) {
      std::vector<int> shown;
      for (size_t k = 0; k < wildPanel_.candidates.size(); ++k)
        if (wildPanel_.candidates[k]) shown.push_back(int(k));
      if (shown.empty()) return;
      auto at = std::find(shown.begin(), shown.end(), wildPanel_.chosen);
      size_t i = at == shown.end() ? 0 : size_t(at - shown.begin());
      i = e.is(KeyCode::Left) ? (i + shown.size() - 1) % shown.size() : (i + 1) % shown.size();
      const Rect box = wildPanel_.candidates[size_t(shown[i])]->getWorldBoundingBox();
      const Vec2 p{box.getMinX() + box.size.width / 2, box.getMinY() + box.size.height / 2};
      Director::getInstance()->getEventDispatcher().queueTouch(TouchPhase::Began, KeyCursorState::kTouchId, p);
      Director::getInstance()->getEventDispatcher().queueTouch(TouchPhase::Ended, KeyCursorState::kTouchId, p);
    } else if (!e.repeat && (e.is(KeyCode::Enter) || e.is(KeyCode::Space))) {
      btnOkCallback(nullptr);
    } else if (!e.repeat && e.is(KeyCode::Escape)) {
      keysTakenByText_.push_back(KeyCode::Escape);  // its release is not also the back key
      btnCancelCallback(nullptr);
    }
    return;
  }
  if (!e.repeat && e.is(KeyCode::Escape) && keyCursor_.taken) {
    keysTakenByText_.push_back(KeyCode::Escape);
    cancelKeyTake();
    return;
  }
  const auto move = cursorMoveFor(e);
  const bool act = !e.repeat && (e.is(KeyCode::Space) || e.is(KeyCode::Enter));
  if (act && !keysPlay() && pressDefaultButton()) return;
  const bool home = !e.repeat && e.is(KeyCode::W);
  if (!move && !act && !home) return;
  if (!keysPlay()) return;
  if (!keyCursor_.shown) {
    // The first cursor key shows where the cursor stands.
    keyCursor_.shown = true;
    schedule("keyCursor", [this](float) { updateKeyCursor(); });
    updateKeyCursor();
    if (move) return;
  }
  if (move) moveKeyCursor(*move);
  if (act) keyTakeOrDrop();
  if (home) keySendWildHome();
  updateKeyCursor();
}

bool GamePlay::keysPlay() const {
  return gameState_ == table::kStatePlay && !isHudPopupVisible() && !collect_.running && board_;
}

std::vector<CursorSpot> GamePlay::cursorSpots() const {
  std::vector<CursorSpot> spots;
  const Card* taken = keyCursor_.taken;
  for (int p = 1; p <= 7; ++p) {
    const CardStack& cards = pile(p);
    const float x = geometry_.pile(p).x;
    const size_t before = spots.size();
    // A taken card goes onto a pile's top, or back where it came from.
    const bool source = taken && taken->getCurStack() == p;
    for (size_t i = 0; i < cards.size(); ++i) {
      if (!cards[i]->isCardOpen()) continue;
      if (taken && (source ? cards[i] != taken : i + 1 != cards.size())) continue;
      spots.push_back({CursorPlace::Pile, p, int(i), x, 1});
    }
    if (spots.size() == before) spots.push_back({CursorPlace::Pile, p, -1, x, 1});
  }
  spots.push_back({CursorPlace::Stock, 0, -1, geometry_.stock.x, 0});
  bool waste = false;
  for (const Card* c : stock()) waste = waste || (c->isCardOpen() && c->getLocalZOrder() == table::kWasteTopZ);
  if (waste) spots.push_back({CursorPlace::Waste, 0, -1, geometry_.wastePlace(0).x, 0});
  for (int f = 1; f <= 4; ++f) spots.push_back({CursorPlace::Foundation, f, -1, geometry_.foundation(f).x, 0});
  if (WildCardMode != 1)
    for (size_t k = 0; k < homeHolders_.size() && k < geometry_.homeSpots.size(); ++k)
      spots.push_back({CursorPlace::Home, int(k), -1, geometry_.homeSpots[k].x, 2});
  return spots;
}

Card* GamePlay::cardAtSpot(const CursorSpot& spot) const {
  switch (spot.place) {
    case CursorPlace::Pile: {
      const CardStack& cards = pile(spot.number);
      return spot.depth >= 0 && size_t(spot.depth) < cards.size() ? cards[size_t(spot.depth)] : nullptr;
    }
    case CursorPlace::Stock: {
      Card* top = nullptr;
      for (Card* c : stock())
        if (!c->isCardOpen() && (!top || c->getLocalZOrder() >= top->getLocalZOrder())) top = c;
      return top;
    }
    case CursorPlace::Waste:
      for (Card* c : stock())
        if (c->isCardOpen() && c->getLocalZOrder() == table::kWasteTopZ) return c;
      return nullptr;
    case CursorPlace::Foundation:
      for (Card* c : foundation(spot.number))
        if (c->isCardOpen() && c->getLocalZOrder() == table::kFoundationTopZ) return c;
      return nullptr;
    case CursorPlace::Home: {
      Card* top = nullptr;
      for (Card* c : home())
        if (homeSpotOf(c) == spot.number && (!top || c->getLocalZOrder() > top->getLocalZOrder())) top = c;
      return top;
    }
  }
  return nullptr;
}

Vec2 GamePlay::spotTouchPoint(const CursorSpot& spot) const {
  Card* c = cardAtSpot(spot);
  if (c == keyCursor_.taken && c) return keyCursor_.grab;
  if (!c) {
    switch (spot.place) {
      case CursorPlace::Pile: return pileHolders_[size_t(spot.number - 1)]->getPosition();
      case CursorPlace::Stock: return stockHolder_->getPosition();
      case CursorPlace::Waste: return geometry_.wastePlace(0);
      case CursorPlace::Foundation: return foundationHolders_[size_t(spot.number - 1)]->getPosition();
      case CursorPlace::Home: return geometry_.homeSpots[size_t(spot.number)];
    }
  }
  // A pile's card is touched on its strip that the next card leaves in view.
  if (spot.place == CursorPlace::Pile && size_t(spot.depth) + 1 < pile(spot.number).size()) {
    const Rect mine = c->getBoundingBox(), next = pile(spot.number)[size_t(spot.depth) + 1]->getBoundingBox();
    return {c->getPositionX(), (mine.getMaxY() + next.getMaxY()) / 2};
  }
  return c->getPosition();
}

Vec2 GamePlay::spotDropPoint(const CursorSpot& spot) const {
  Card* c = cardAtSpot(spot);
  const Card* taken = keyCursor_.taken;
  if (taken && (c == taken || (spot.place == CursorPlace::Pile && taken->getCurStack() == spot.number)))
    return selection_.startPosition;  // back where it lay: a tap
  if (spot.place == CursorPlace::Pile && c) return c->getPosition() - Vec2{0, table::kPlacedStep};
  if (spot.place == CursorPlace::Pile) return pileHolders_[size_t(spot.number - 1)]->getPosition();
  if (spot.place == CursorPlace::Foundation) return foundationHolders_[size_t(spot.number - 1)]->getPosition();
  return c ? c->getPosition() : spotTouchPoint(spot);
}

Rect GamePlay::spotBox(const CursorSpot& spot) const {
  Card* c = cardAtSpot(spot);
  if (keyCursor_.taken && selection_.card == keyCursor_.taken) {
    Rect r = keyCursor_.taken->getBoundingBox();
    for (const Card* on : selection_.carried) r = unite(r, on->getBoundingBox());
    return r;
  }
  if (c) {
    Rect r = c->getBoundingBox();
    // A pile's card is outlined with the cards it would carry.
    if (spot.place == CursorPlace::Pile)
      for (size_t i = size_t(spot.depth) + 1; i < pile(spot.number).size(); ++i)
        r = unite(r, pile(spot.number)[i]->getBoundingBox());
    return r;
  }
  // An empty place: a card's size around it.
  const Size card = cards_[0]->getBoundingBox().size;
  const Vec2 at = spotTouchPoint(spot);
  return {at.x - card.width / 2, at.y - card.height / 2, card.width, card.height};
}

void GamePlay::queueKeyTouch(int phase, Vec2 boardPoint) {
  keyCursor_.pointer = boardPoint;
  Director::getInstance()->getEventDispatcher().queueTouch(TouchPhase(phase), KeyCursorState::kTouchId,
                                                          board_->convertToWorldSpace(boardPoint));
}

void GamePlay::moveKeyCursor(CursorMove move) {
  const std::vector<CursorSpot> spots = cursorSpots();
  if (spots.empty()) return;
  keyCursor_.spot = spots[moveCursor(spots, findCursor(spots, keyCursor_.spot), move)];
  // A taken card follows the cursor: its centre comes to where it would lie there.
  if (keyCursor_.taken)
    queueKeyTouch(int(TouchPhase::Moved), keyCursor_.grab + (spotDropPoint(keyCursor_.spot) - selection_.startPosition));
}

void GamePlay::keyTakeOrDrop() {
  if (keyCursor_.taken) {
    queueKeyTouch(int(TouchPhase::Ended), keyCursor_.pointer);
    keyCursor_.taken = nullptr;
    return;
  }
  if (!touchReady_) return;  // the table is still moving: as for a finger
  const CursorSpot& spot = keyCursor_.spot;
  Card* c = cardAtSpot(spot);
  const Vec2 at = spotTouchPoint(spot);
  if (spot.place == CursorPlace::Stock) {
    // A tap on the stock: it turns, or an empty stock turns the waste over.
    queueKeyTouch(int(TouchPhase::Began), at);
    queueKeyTouch(int(TouchPhase::Ended), at);
    return;
  }
  if (!c || !c->isCardOpen()) return;
  // At home only the upper wild card, while it can be used, is taken (as by a finger).
  if (spot.place == CursorPlace::Home &&
      (c->getLocalZOrder() != TotalWildCard || c->getOpacity() == table::kSpentWildOpacity))
    return;
  keyCursor_.taken = c;
  keyCursor_.grab = at;
  queueKeyTouch(int(TouchPhase::Began), at);
}

void GamePlay::keySendWildHome() {
  if (keyCursor_.taken || !touchReady_) return;
  Card* c = cardAtSpot(keyCursor_.spot);
  if (!c || !c->isWildCard() || !c->isCardOpen() || keyCursor_.spot.place == CursorPlace::Home) return;
  // The wild card's double tap.
  const Vec2 at = spotTouchPoint(keyCursor_.spot);
  for (int tap = 0; tap < 2; ++tap) {
    queueKeyTouch(int(TouchPhase::Began), at);
    queueKeyTouch(int(TouchPhase::Ended), at);
  }
}

void GamePlay::cancelKeyTake() {
  // Back where it lay, not placed: a tap would send it on.
  if (selection_.card == keyCursor_.taken) {
    returnToStart(true);
    glowOffAll();
    selection_.clear();
    selection_.carried.clear();
  }
  queueKeyTouch(int(TouchPhase::Ended), keyCursor_.pointer);
  keyCursor_.taken = nullptr;
}

void GamePlay::hideKeyCursor() {
  if (!keyCursor_.shown) return;
  keyCursor_.shown = false;
  unschedule("keyCursor");
  if (keyCursor_.outline) keyCursor_.outline->setVisible(false);
}

void GamePlay::updateKeyCursor() {
  if (!board_) return;
  // The take was refused (the table was busy) or the touch ended some other way.
  if (keyCursor_.taken && selection_.card != keyCursor_.taken && !Director::getInstance()->getEventDispatcher().hasQueuedEvents())
    keyCursor_.taken = nullptr;
  const std::vector<CursorSpot> spots = cursorSpots();
  if (!spots.empty()) keyCursor_.spot = spots[findCursor(spots, keyCursor_.spot)];
  if (!keyCursor_.outline) {
    keyCursor_.outline = board_->addChild(std::make_unique<Node>(), table::kKeyCursorZ, std::string("keyCursor"));
    for (int i = 0; i < 8; ++i) keyCursor_.outline->addChild(ColorLayer::create(i < 4 ? kDark : kBright, {1, 1}), i);
  }
  Node* bars[8];
  for (int i = 0; i < 8; ++i) bars[i] = keyCursor_.outline->getChildren()[size_t(i)];
  Rect r = spotBox(keyCursor_.spot);
  r = {r.getMinX() - kOutlineGap, r.getMinY() - kOutlineGap, r.size.width + 2 * kOutlineGap,
       r.size.height + 2 * kOutlineGap};
  // The bright line runs in the middle of the dark band: it shows on light and dark alike.
  frame(bars, r, kDarkEdge);
  const float inset = (kDarkEdge - kBrightLine) / 2;
  frame(bars + 4, {r.getMinX() - inset, r.getMinY() - inset, r.size.width + 2 * inset, r.size.height + 2 * inset},
        kBrightLine);
  // Under a popup, or while the table is not in play, it steps aside.
  keyCursor_.outline->setVisible(keyCursor_.shown && (keysPlay() || popups_.isVisible(popup::kWildCardPanel)));
}
