#pragma once
// One playing card on the table: a sprite that carries its identity (suit, rank, colour), its
// face-up state, its stack and its wild-card state, draws its face in the player's face set
// and plays the small animations the rules ask for. It knows nothing of the rules.
//
// The card's own image is the back ("card_%d.png" of CurCardTheme) while face down and
// "card_bg.png" while face up; everything else is a child sprite. The card's own opacity and
// z-order are markers the rules set and read: nothing here changes them.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/geometry.h"
#include "engine/nodes/sprite.h"
#include "card_layout/card_layout.h"

namespace engine {
class Label;
}

class Card : public engine::Sprite {
 public:
  // --- timing ---
  static constexpr float kFlipHalfTime = 0.2f;      // width to 0, then back to 1
  static constexpr float kFlipFrameTime = 0.1f;     // one frame of the face/back frame animation
  static constexpr float kShakeStepTime = 0.01f;    // one step of the wrong-move shake
  static constexpr float kShakeDistance = 15.0f;
  static constexpr int kShakeRounds = 3;
  static constexpr float kBlinkFadeOutTime = 0.3f;  // hint blink: fade out, gap, fade in, hold
  static constexpr float kBlinkGapTime = 0.1f;
  static constexpr float kBlinkFadeInTime = 0.3f;
  static constexpr float kBlinkHoldTime = 0.6f;
  static constexpr float kPulseTime = 0.1f;         // confirm pulse: up, then back
  static constexpr float kPulseScale = 1.1f;

  // --- overlay opacities of a wild card ---
  static constexpr uint8_t kOverlayAssigned = 0;
  static constexpr uint8_t kOverlayUsable = 255;
  static constexpr uint8_t kOverlaySpent = 180;

  // --- action tags on the card (so a new flip or shake replaces a running one) ---
  static constexpr int kFlipActionTag = 7101;
  static constexpr int kFrameActionTag = 7102;
  static constexpr int kShakeActionTag = 7103;
  static constexpr int kPulseActionTag = 7104;
  // The table's movements of the card (slides, the deal), so that a new one replaces an old one.
  static constexpr int kMoveActionTag = 7105;

  // Face set 4 draws the classic face; its standard parts use set 1.
  static constexpr int kClassicFaceSet = 4;

  // Built face down with its back, all child sprites and, for face set 4, the classic face.
  Card(int type, int num, int color);
  static std::unique_ptr<Card> create(int type, int num, int color) {
    return std::make_unique<Card>(type, num, color);
  }
  const char* typeName() const override { return "Card"; }

  // Pip positions of the classic face for a rank (1 to 10), from the face's lower left
  // corner; empty for any other rank. One table shared by all cards.
  static std::span<const engine::Vec2> pipPoints(int rank);
  // Pips below this y are drawn upside down.
  static constexpr float kPipFlipBelowY = card_layout::kPipFlipBelowY;

  // (Re)builds the classic face: removes an old one, adds the blank face with corner
  // pictures and pips (or only the rank corners on a wild card).
  void createClassicCard();

  // Gives a wild card an identity. Note the order: rank first.
  void changeCard(int num, int type, int color);
  // Takes a wild card's identity away and sets its overlay by the spent rule.
  void setJoker();

  // Flip face up / face down with the animation; the image changes at the middle.
  void openCard();
  void closeCard();
  // The middle of the flips: switch image and face parts at once.
  void openCardTexture();
  void closeCardTexture();
  // Face up at once, face always shown (restoring a saved game).
  void stateOpenCard();

  void setGlowOn();
  void setGlowOff();
  // The hint blink of the glow, forever until setGlowOff.
  void blinkEffect();
  // Resets a wild card to its joker look; nothing on other cards.
  void stopGlowEffect();
  // Shake sideways and come back to the same x.
  void wrongEffect();
  // Confirm pulse.
  void rightEffect();

  // A face-down card shows the back of the current CurCardTheme.
  void changeCardTheme();
  // Redraws the face for the current CardFront; nothing on a wild card.
  void changeCardFront();

  // --- identity and state ---
  int getCardType() const { return type_; }
  // 0 for a wild card without identity.
  int getCardNum() const { return (wild_ && !assigned_) ? 0 : num_; }
  int getCardColor() const { return color_; }
  bool isCardOpen() const { return open_; }
  bool isWildCard() const { return wild_; }
  void setWildCard(bool wild) { wild_ = wild; }
  bool isAssigned() const { return assigned_; }
  int getCurStack() const { return curStack_; }
  void setCurStack(int stack) { curStack_ = stack; }
  int getFaceSet() const { return faceSet_; }

  // --- child sprites ---
  engine::Sprite* getJokerFace() const { return jokerFace_; }
  engine::Sprite* getRankSprite() const { return rank_; }
  engine::Sprite* getCentreSprite() const { return centre_; }
  engine::Sprite* getSmallSuitSprite() const { return smallSuit_; }
  // Null when the card has no classic face.
  engine::Sprite* getClassicFace() const { return classicFace_; }
  engine::Sprite* getGlow() const { return glow_; }
  engine::Label* getColorLabel() const { return colorLabel_; }
  engine::Sprite* getOverlay() const { return overlay_; }

 private:
  void updateStandardParts();
  void setColorLabelText();
  void showFace(bool show);
  void removeClassicFace();
  void runFlip(bool toOpen);

  int type_ = 1;
  int num_ = 1;
  int color_ = 0;
  bool open_ = false;
  bool wild_ = false;
  bool assigned_ = false;
  int curStack_ = 0;
  int faceSet_ = 1;
  float shakeHomeX_ = 0;
  bool shaking_ = false;

  engine::Sprite* jokerFace_ = nullptr;
  engine::Sprite* rank_ = nullptr;
  engine::Sprite* centre_ = nullptr;
  engine::Sprite* smallSuit_ = nullptr;
  engine::Sprite* classicFace_ = nullptr;
  engine::Sprite* glow_ = nullptr;
  engine::Label* colorLabel_ = nullptr;
  engine::Sprite* overlay_ = nullptr;
};
