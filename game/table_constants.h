#pragma once
// Every time and z-order of the table, named once. The rules read z-orders and opacities back
// (the top of a foundation is 20, the playable waste card 55), so these are model values.

namespace table {

// --- stack numbers ---
constexpr int kStackNone = 0;
constexpr int kFirstPile = 1, kLastPile = 7;
constexpr int kStockStack = 8;
constexpr int kHomeStack = 9;
constexpr int kFirstFoundation = 10, kLastFoundation = 13;
constexpr int kRecycleMarker = 133;
constexpr int kWildIdBase = 100;  // wild card k is stored as 100 + k

// --- game states ---
constexpr int kStateBlocked = 0, kStatePlay = 1, kStatePopup = 2, kStateWon = 4;

// --- placeholder and card opacity marks ---
constexpr int kEmptyMark = 254, kOccupiedMark = 255;
constexpr int kAceOnFoundationMark = 254, kKingOnFoundationMark = 253;
constexpr int kTapPlacedMark = 254, kDragPlacedMark = 255;
constexpr int kSpentWildOpacity = 180;

// --- z-orders on the board ---
constexpr int kBoardZ = 2;
constexpr int kPlaceholderZ = 0;
constexpr int kFoundationTopZ = 20, kFoundationUnderTopZ = 19;
constexpr int kWasteTopZ = 55, kWasteSecondZ = 50, kWasteThirdZ = 45, kWasteOlderStartZ = 39;
constexpr int kRecycleZ = 60;
constexpr int kTapTravelZ = 100;
constexpr int kDealTravelZ = 101;
constexpr int kDragZ = 150, kCarriedDragZ = 151;
constexpr int kUndoTravelZ = 150;  // a card that undo takes back onto a pile or a foundation
constexpr int kShineZ = 150;
constexpr int kKeyCursorZ = 200;  // over a dragged run, so the outline shows on it

// --- distances (design units) ---
constexpr float kTapDistance = 20;        // a lift below this is a tap
constexpr float kTapCancelDistance = 30;  // a pending wild-card tap is cancelled past this
constexpr float kDealRowStep = 20;        // a dealt card lies 20 below the one before
constexpr float kPlacedStep = 35;         // a placed or carried card lies 35 below
constexpr float kWasteTopDx = 105, kWasteSecondDx = 145, kWasteThirdDx = 185;
constexpr float kParkedY = -5000000;      // far below the screen: wild cards out of play

// --- times (seconds) ---
constexpr float kCardSlide = 0.2f;
constexpr float kStockSlide = 0.3f;
constexpr float kStockSlideDelay = 0.2f;
constexpr float kTouchBlock = 0.7f;
constexpr float kRecycleStartDelay = 0.2f, kRecyclePerCard = 0.15f, kRecycleFlipWait = 0.3f,
                kRecycleSlide = 0.1f;
constexpr float kRefanSecondDelay = 0.3f, kRefanTopDelay = 0.2f;
constexpr float kCheckOpenDelay = 0.1f;
constexpr float kAutoCollectCheckDelay = 0.5f;
constexpr float kPileDropSoundDelay = 0.2f;
constexpr float kShineDelay = 0.4f, kShineLife = 1.5f, kShineScale = 0.6f;
constexpr float kAutoHintDelay = 5.0f;
constexpr float kDealOpenDelay = 6.0f, kDealPlayDelay = 1.0f;
constexpr float kClockTick = 1.0f;

// --- the saved game ---
constexpr float kRestorePlayDelay = 1.0f;  // a restored table opens for play this long after it is built
constexpr float kSaveNoticeTime = 1.5f, kSaveNoticeFade = 0.5f;  // "Game Saved" shows, then fades
constexpr float kSaveSettleLimit = 5.0f;   // a save waits at most this long for the table to be still
// The table's own follow-ups of a move (the turn-up check, the shine), run on the game layer.
constexpr int kFollowUpActionTag = 7201;

// --- wild cards ---
constexpr float kWildTapWait = 0.8f;  // a single tap places the wild card this long after, unless a second comes

// --- undo ---
constexpr float kUndoTouchBlock = 0.8f;
constexpr float kUndoSlide = 0.3f;            // a card back onto a pile, or into the stock
constexpr float kUndoDropSoundDelay = 0.2f;
constexpr float kUndoShineDelay = 0.2f;       // after a card is back on its foundation
constexpr float kDrawUndoFanDelay = 0.2f;     // one-card turn: the waste comes back into the fan
constexpr float kDrawUndoCoveredDelay = 0.1f; // three-card turn: the covered waste comes back
constexpr float kRecycleUndoBlock = 3.0f;
constexpr float kRecycleUndoStartDelay = 0.1f, kRecycleUndoPerCard = 0.15f, kRecycleUndoFlipWait = 0.3f,
                kRecycleUndoSlide = 0.1f;

// The z-order of a waste fan place (0 the top, 1, 2); older cards count down from 39.
constexpr int wasteFanZ(int place) { return place <= 0 ? kWasteTopZ : place == 1 ? kWasteSecondZ : kWasteThirdZ; }

// When the card dealt to row r of pile p starts moving.
constexpr float dealDelay(int row, int pile) {
  constexpr float k[7] = {0, 1, 2, 3, 4, 5, 5.8f};
  const float l0 = row <= 4 ? 4.0f : row == 5 ? 2.0f : 0.0f;
  return 1.0f + 0.9f * k[row] + 0.15f * (l0 - float(pile - 1));
}

}  // namespace table
