/*
 * Draws a card by layering child sprites over its own picture, and animates it. The constructor
 * builds the parts hidden; later calls mostly switch visibility and textures, while the classic
 * face is removed and built anew. A flip goes from openCard or closeCard through runFlip to
 * openCardTexture or closeCardTexture, which swap the picture and call showFace. On a wild card,
 * changeCard and setJoker set the identity flag and the overlay's opacity, which a later flip
 * reads. CardFront and CurCardTheme are read at the moment of drawing, so a new choice reaches
 * existing cards through changeCardFront and changeCardTheme.
 */
#include "game/card.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/nodes/animate.h"
#include "engine/nodes/label.h"
#include "game/options.h"

using engine::Vec2;

namespace {

// Child z-orders keep the drawing order fixed even when the classic face is rebuilt later.
enum ChildZ : int {
  // The joker lies lowest, so an assigned wild card's classic face covers it without the joker
  // having to be hidden.
  kZJoker = 1,
  kZRank,
  kZCentre,
  kZSmallSuit,
  kZClassic,
  kZGlow,
  kZColorLabel,
  kZOverlay,
};

constexpr Vec2 kRankPos{20, 124};
constexpr Vec2 kRankPosSet2{20, 121};
constexpr Vec2 kLabelPos{65, 128};
constexpr Vec2 kLabelPosBlack{56, 128};
constexpr float kLabelFontSize = 20;
constexpr float kCentreDropY = 20;
constexpr Vec2 kSmallSuitOffset{28, 52};
constexpr float kSmallSuitScale = 0.5f;

// Classic face, relative to the blank face's centre.
constexpr Vec2 kCornerRankOffset{-36, 57};
// Added to the centre for the top corner and subtracted for the bottom one: with a centre of (70,
// 95) the suits land at (34, 129) and (106, 61).
constexpr Vec2 kCornerSuitOffset{-36, 34};
constexpr float kCornerRankScale = 0.7f;
constexpr float kCornerSuitScale = 0.6f;
constexpr float kPipScale = 0.9f;
constexpr float kCourtScale = 0.8f;

constexpr engine::Color3B kTintBlack{0, 0, 0};
constexpr engine::Color3B kTintRed{255, 0, 0};
constexpr engine::Color4B kTextBlack{0, 0, 0, 255};
constexpr engine::Color4B kTextRed{255, 0, 0, 255};

constexpr const char* kFaceBackground = "card_bg.png";
constexpr const char* kPickSound = "sfx_card_pick.mp3";

// The shared pip layout, as engine points, built once.
const std::array<std::vector<Vec2>, 11>& pipTable() {
  // Built on the first call. Entry 0 stays empty so that a rank indexes the table directly.
  static const auto table = [] {
    std::array<std::vector<Vec2>, 11> t;
    for (int rank = 1; rank <= 10; ++rank)
      for (const card_layout::PipPoint& p : card_layout::classicPips(rank)) t[size_t(rank)].push_back({p.x, p.y});
    return t;
  }();
  return table;
}

std::string backName() { return "card_" + std::to_string(CurCardTheme) + ".png"; }

// Only set 2 has the colour in the name, counted from 1: colour 1, rank 12 gives
// "theme_2_2_12.png", while set 1 gives "theme_1_12.png" for both colours.
std::string rankName(int set, int color, int num) {
  char buf[64];
  if (set == 2)
    std::snprintf(buf, sizeof buf, "theme_2_%d_%d.png", color + 1, num);
  else
    std::snprintf(buf, sizeof buf, "theme_%d_%d.png", set, num);
  return buf;
}

std::string suitName(int set, int type) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "thme_%d_Type_%d.png", set, type);
  return buf;
}

// No suit goes in: all four suits of a set share one picture per court rank, such as
// "thme_1_Type_1_icon_12.png".
std::string courtName(int set, int num) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "thme_%d_Type_1_icon_%d.png", set, num);
  return buf;
}

// Set 2 has its own coloured rank pictures; the others are drawn white and tinted.
void tintRank(engine::Sprite* s, int set, int color) {
  // White removes an earlier tint, which matters because the standard rank sprite is reused when
  // the face set changes.
  s->setColor(set == 2 ? engine::Color3B::white() : (color == 1 ? kTintRed : kTintBlack));
}

// The parent takes ownership; the returned pointer is only for access and dies with the child.
template <class T>
T* addCentred(engine::Node* parent, std::unique_ptr<T> child, Vec2 at, int z) {
  child->setAnchorPoint({0.5f, 0.5f});
  child->setPosition(at);
  return parent->addChild(std::move(child), z);
}

// Flipping both axes looks like a half turn but leaves the sprite's rotation alone.
void upsideDown(engine::Sprite* s) {
  s->setFlippedX(true);
  s->setFlippedY(true);
}

}  // namespace

Card::Card(int type, int num, int color) : type_(type), num_(num), color_(color) {
  faceSet_ = CardFront == kClassicFaceSet ? 1 : CardFront;
  // The back must be set before the size is read, since the children are centred on the size it
  // gives the card.
  setTexture(backName());
  const engine::Size size = getContentSize();
  const Vec2 mid{size.width / 2, size.height / 2};

  jokerFace_ = addCentred(this, engine::Sprite::create("WildJokerOnly.png"), mid, kZJoker);
  jokerFace_->setVisible(false);

  rank_ = addCentred(this, std::make_unique<engine::Sprite>(), kRankPos, kZRank);
  centre_ = addCentred(this, std::make_unique<engine::Sprite>(), {mid.x, mid.y - kCentreDropY}, kZCentre);
  smallSuit_ = addCentred(this, std::make_unique<engine::Sprite>(), mid + kSmallSuitOffset, kZSmallSuit);
  smallSuit_->setScale(kSmallSuitScale);
  updateStandardParts();
  rank_->setVisible(false);
  centre_->setVisible(false);
  smallSuit_->setVisible(false);

  // wild_ is still false here, as setWildCard can only follow construction, so the face gets its
  // suits and pips even on a card that becomes wild later.
  if (CardFront == kClassicFaceSet) createClassicCard();

  glow_ = addCentred(this, engine::Sprite::create("cardGlow.png"), mid, kZGlow);
  glow_->setVisible(false);

  colorLabel_ = addCentred(this, engine::Label::createWithTTF("", engine::Label::kDefaultFont, kLabelFontSize),
                           kLabelPos, kZColorLabel);
  colorLabel_->setBold(true);
  colorLabel_->setVisible(false);
  setColorLabelText();

  overlay_ = addCentred(this, engine::Sprite::create("wild_card_back.png"), mid, kZOverlay);
  overlay_->setVisible(false);
}

std::span<const Vec2> Card::pipPoints(int rank) {
  // Keeps the index inside the table's 11 entries; court ranks and 0 get an empty span, so callers
  // can loop without a check.
  if (rank < 1 || rank > 10) return {};
  return pipTable()[size_t(rank)];
}

void Card::updateStandardParts() {
  rank_->setTexture(rankName(faceSet_, color_, num_));
  tintRank(rank_, faceSet_, color_);
  rank_->setPosition(faceSet_ == 2 ? kRankPosSet2 : kRankPos);
  // With set 1 and suit 2, rank 7 shows "thme_1_Type_2.png" and rank 12 shows
  // "thme_1_Type_1_icon_12.png".
  centre_->setTexture(num_ <= 10 ? suitName(faceSet_, type_) : courtName(faceSet_, num_));
  smallSuit_->setTexture(suitName(faceSet_, type_));
}

void Card::setColorLabelText() {
  if (color_ == 1) {
    colorLabel_->setString("RED");
    colorLabel_->setTextColor(kTextRed);
  } else {
    colorLabel_->setString("BLACK");
    colorLabel_->setTextColor(kTextBlack);
    colorLabel_->setPosition(kLabelPosBlack);
  }
}

void Card::removeClassicFace() {
  if (!classicFace_) return;
  removeChild(classicFace_);
  // showFace and changeCardFront take a non-null pointer to mean that a classic face exists, so it
  // must not outlive the child.
  classicFace_ = nullptr;
}

void Card::createClassicCard() {
  removeClassicFace();
  rank_->setVisible(false);
  centre_->setVisible(false);
  smallSuit_->setVisible(false);

  const engine::Size size = getContentSize();
  classicFace_ = addCentred(this, engine::Sprite::create("card_bg_blank.png"), {size.width / 2, size.height / 2},
                            kZClassic);
  // A rebuild on an open card has to show at once, as no flip follows; on a closed card the face
  // waits for showFace.
  classicFace_->setVisible(open_);

  // A wild card's identity is drawn in the classic set whichever front the player chose.
  const int set = wild_ ? kClassicFaceSet : CardFront;
  const engine::Size face = classicFace_->getContentSize();
  const Vec2 c{face.width / 2, face.height / 2};

  auto* rankTop = addCentred(classicFace_, engine::Sprite::create(rankName(set, color_, num_)), c + kCornerRankOffset, 0);
  auto* rankBottom =
      addCentred(classicFace_, engine::Sprite::create(rankName(set, color_, num_)), c - kCornerRankOffset, 0);
  for (auto* r : {rankTop, rankBottom}) {
    r->setScale(kCornerRankScale);
    tintRank(r, set, color_);
  }
  upsideDown(rankBottom);

  auto* suitTop = addCentred(classicFace_, engine::Sprite::create(suitName(set, type_)), c + kCornerSuitOffset, 0);
  auto* suitBottom = addCentred(classicFace_, engine::Sprite::create(suitName(set, type_)), c - kCornerSuitOffset, 0);
  suitTop->setScale(kCornerSuitScale);
  suitBottom->setScale(kCornerSuitScale);
  upsideDown(suitBottom);

  // A wild card's suit is only a placeholder: the colour label says what it stands for.
  if (wild_) {
    suitTop->setVisible(false);
    suitBottom->setVisible(false);
    return;
  }

  if (num_ >= 1 && num_ <= 10) {
    for (Vec2 p : pipPoints(num_)) {
      auto* pip = addCentred(classicFace_, engine::Sprite::create(suitName(CardFront, type_)), p, 0);
      pip->setScale(kPipScale);
      // The pips in the lower part of the face stand on their heads, as on a printed card.
      if (p.y < kPipFlipBelowY) upsideDown(pip);
    }
  } else if (num_ >= 11 && num_ <= 13) {
    auto* court = addCentred(classicFace_, engine::Sprite::create(courtName(CardFront, num_)), c, 0);
    court->setScale(kCourtScale);
  }
}

void Card::changeCard(int num, int type, int color) {
  num_ = num;
  type_ = type;
  color_ = color;
  // Besides clearing the view of the face, this replaces a spent opacity, which would keep
  // openCardTexture from showing the face.
  overlay_->setOpacity(kOverlayAssigned);
  assigned_ = true;
  centre_->setVisible(false);
  smallSuit_->setVisible(false);
  setColorLabelText();
  colorLabel_->setVisible(true);
  // Comes last because it draws from num_, type_, color_ and wild_.
  createClassicCard();
}

void Card::setJoker() {
  GameController* gc = GameController::getInstance();
  overlay_->setOpacity(kOverlayUsable);
  // Must be read before assigned_ is cleared, after which getCardNum gives 0. With
  // "unlimitedwildcard" off, a card that stood for a 7 becomes spent even with 3 wild cards in
  // stock; with it on, the same card stays usable.
  const bool hadRank = getCardNum() != 0;
  // A negative stock (wild cards shuffled in and used while it was empty) is just as empty.
  if ((!gc->getBoolForKey("unlimitedwildcard", true) && hadRank) || gc->getIntegerForKey("totalWildCard", 0) <= 0)
    overlay_->setOpacity(kOverlaySpent);
  if (classicFace_) classicFace_->setVisible(false);
  rank_->setVisible(false);
  centre_->setVisible(false);
  smallSuit_->setVisible(false);
  colorLabel_->setVisible(false);
  // num_, type_ and color_ keep their old values; on a wild card getCardNum hides the rank from
  // now on.
  assigned_ = false;
}

// Switches the face parts only. The joker, the overlay and open_ are left to the callers.
void Card::showFace(bool show) {
  if (!show) {
    if (classicFace_) classicFace_->setVisible(false);
    rank_->setVisible(false);
    centre_->setVisible(false);
    smallSuit_->setVisible(false);
    colorLabel_->setVisible(false);
    return;
  }
  if (wild_) {
    // Without an identity the joker is the face; the standard parts would show the placeholder
    // rank. With one, only the classic face is up to date.
    if (assigned_ && classicFace_) {
      classicFace_->setVisible(true);
      colorLabel_->setVisible(true);
    }
    return;
  }
  // The two kinds of face exclude each other: a classic face, when there is one, stands in for all
  // three standard parts.
  if (classicFace_) {
    classicFace_->setVisible(true);
  } else {
    rank_->setVisible(true);
    centre_->setVisible(true);
    smallSuit_->setVisible(true);
  }
}

void Card::openCardTexture() {
  setTexture(kFaceBackground);
  stopActionByTag(kFrameActionTag);
  std::vector<std::string> frames(wild_ ? 1 : 2, kFaceBackground);
  runAction(engine::Animate::create(std::move(frames), kFlipFrameTime))->setTag(kFrameActionTag);
  if (wild_) {
    overlay_->setVisible(true);
    jokerFace_->setVisible(true);
  }
  open_ = true;
  // A spent wild card shows just its joker under the dimmed overlay. The test relies on setJoker
  // being the one place here that sets this opacity.
  if (overlay_->getOpacity() != kOverlaySpent) showFace(true);
}

void Card::closeCardTexture() {
  setTexture(backName());
  stopActionByTag(kFrameActionTag);
  runAction(engine::Animate::create({backName()}, kFlipFrameTime))->setTag(kFrameActionTag);
  // The identity and the overlay's opacity are kept, so reopening brings back the same look.
  open_ = false;
  showFace(false);
  jokerFace_->setVisible(false);
  overlay_->setVisible(false);
}

void Card::stateOpenCard() {
  setTexture(kFaceBackground);
  if (wild_) {
    overlay_->setVisible(true);
    jokerFace_->setVisible(true);
  }
  // Unlike openCardTexture, this does not look at the overlay's opacity first.
  showFace(true);
  open_ = true;
}

void Card::runFlip(bool toOpen) {
  // A new flip replaces one still running, so the middle step of the old one never fires late.
  stopActionByTag(kFlipActionTag);
  // The height is kept as it is, while the width always ends at 1, whatever it was when the flip
  // began.
  const float sy = getScaleY();
  auto middle = engine::CallFunc::create([this, toOpen] {
    if (toOpen)
      openCardTexture();
    else
      closeCardTexture();
  });
  // The picture changes when the card has no width, 0.2 s into a flip of 0.4 s, so the swap itself
  // is not seen.
  auto flip = engine::Sequence::create(engine::ScaleTo::create(kFlipHalfTime, 0.0f, sy), std::move(middle),
                                       engine::ScaleTo::create(kFlipHalfTime, 1.0f, sy));
  runAction(std::move(flip))->setTag(kFlipActionTag);
}

void Card::openCard() {
  // Set ahead of the flip so that isCardOpen is already true while the card still shows its back.
  open_ = true;
  runFlip(true);
}

void Card::closeCard() {
  GameController::getInstance()->playSFX(kPickSound);
  // open_ is not touched here: isCardOpen stays true until the middle step, 0.2 s later.
  runFlip(false);
}

void Card::setGlowOn() {
  glow_->stopAllActions();
  // A stopped blink can leave the glow half faded, so the opacity is restored before it is shown.
  glow_->setOpacity(255);
  glow_->setVisible(true);
}

void Card::setGlowOff() {
  glow_->stopAllActions();
  glow_->setOpacity(255);
  glow_->setVisible(false);
}

void Card::blinkEffect() {
  glow_->stopAllActions();
  // One round takes 1.3 s. A glow that starts hidden appears only at the Show step, after 0.4 s,
  // and then fades in from 0.
  glow_->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::FadeTo::create(kBlinkFadeOutTime, 0), engine::DelayTime::create(kBlinkGapTime),
      engine::Show::create(), engine::FadeTo::create(kBlinkFadeInTime, 255),
      engine::DelayTime::create(kBlinkHoldTime))));
}

void Card::stopGlowEffect() {
  // glow_ itself is not touched; turning the glow off takes setGlowOff.
  if (wild_) setJoker();
}

void Card::wrongEffect() {
  // A shake that is still running would otherwise make its current x the new home.
  if (shaking_) {
    stopActionByTag(kShakeActionTag);
    setPositionX(shakeHomeX_);
  }
  shaking_ = true;
  // Read after the reset above, so it is the resting place. From x = 100 each round goes 85, 100,
  // 115, 100, and three rounds take 0.12 s.
  shakeHomeX_ = getPositionX();
  const float x = shakeHomeX_, y = getPositionY();
  auto round = [x, y] {
    return engine::Sequence::create(engine::MoveTo::create(kShakeStepTime, {x - kShakeDistance, y}),
                                    engine::MoveTo::create(kShakeStepTime, {x, y}),
                                    engine::MoveTo::create(kShakeStepTime, {x + kShakeDistance, y}),
                                    engine::MoveTo::create(kShakeStepTime, {x, y}));
  };
  static_assert(kShakeRounds == 3, "the shake sequence below spells out three rounds");
  auto shake = engine::Sequence::create(round(), round(), round(), engine::CallFunc::create([this] { shaking_ = false; }));
  runAction(std::move(shake))->setTag(kShakeActionTag);
}

void Card::rightEffect() {
  stopActionByTag(kPulseActionTag);
  // The end scale is a fixed 1, so a pulse cut off at 1.07 by a new one still comes back to normal
  // size.
  auto pulse = engine::Sequence::create(engine::ScaleTo::create(kPulseTime, kPulseScale),
                                        engine::EaseBackIn::create(engine::ScaleTo::create(kPulseTime, 1.0f)));
  runAction(std::move(pulse))->setTag(kPulseActionTag);
}

void Card::changeCardTheme() {
  // An open card needs nothing now: closeCardTexture asks for the back's name afresh.
  if (!open_) setTexture(backName());
}

void Card::changeCardFront() {
  if (wild_) return;
  faceSet_ = CardFront == kClassicFaceSet ? 1 : CardFront;
  if (CardFront == kClassicFaceSet) {
    createClassicCard();
    return;
  }
  // The classic face must go before showFace runs, or showFace would pick it over the standard
  // parts.
  removeClassicFace();
  updateStandardParts();
  // A closed card has its new textures but stays hidden until it is flipped.
  if (open_) showFace(true);
}
