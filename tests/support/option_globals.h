#pragma once
// The option globals of the game (game/options.h) put back at the end of the scope, for tests
// whose merges and menus set them.

#include "game/options.h"

namespace testing_support {

class SavedOptionGlobals {
 public:
  SavedOptionGlobals() = default;
  ~SavedOptionGlobals() {
    GameMode = gameMode_;
    WildCardMode = wildCardMode_;
    TotalWildCard = totalWildCard_;
    CurTheme = theme_;
    CurCardTheme = cardTheme_;
    CardFront = cardFront_;
    isAutoHintEnable = autoHint_;
  }
  SavedOptionGlobals(const SavedOptionGlobals&) = delete;
  SavedOptionGlobals& operator=(const SavedOptionGlobals&) = delete;

 private:
  int gameMode_ = GameMode, wildCardMode_ = WildCardMode, totalWildCard_ = TotalWildCard;
  int theme_ = CurTheme, cardTheme_ = CurCardTheme, cardFront_ = CardFront;
  bool autoHint_ = isAutoHintEnable;
};

}  // namespace testing_support
