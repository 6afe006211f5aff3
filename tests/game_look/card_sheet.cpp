// Draws cards of every face set, backs and wild cards in their states into one PNG, headless.
#include <cstdio>
#include <memory>
#include <string>

#include "app/game_controller.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_font.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/services/file_utils.h"
#include "game/card.h"
#include "game/options.h"
#include "tests/support/controller_support.h"
#include "tests/support/harness.h"

// Lays cards out on one empty scene and saves it as a single PNG, named by the first argument or
// card_sheet.png. The globals CardFront and CurCardTheme choose the look, so each is set before
// the cards of its row are made. Every card is placed first, then time is advanced once and the
// picture taken. A failed save prints the reason and returns 1; success prints the path and
// returns 0.
int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "card_sheet.png";
  engine::FileUtils::instance().addSearchPath(QUINDLE_ASSETS_DIR);
  testing_support::Harness h;
  engine::SdlBackend::installHeadless();
  engine::SdlFontRenderer::install();
  // Settings come from a fresh store in a temporary folder: defaults, a stock of 3 wild cards.
  testing_support::ControllerStore store("card-sheet");
  GameController::getInstance()->setIntegerForKey("totalWildCard", 3);

  engine::Scene* scene = h.runEmptyScene();
  scene->addChild(engine::ColorLayer::create({20, 110, 60, 255}));
  const int ranks[] = {1, 5, 9, 10, 12, 13};
  const int types[] = {1, 3, 2, 4, 1, 3};
  for (int set = 1; set <= 4; ++set) {
    CardFront = set;
    // Rows step down by 165: the sets stand at 1180, 1015, 850 and 685.
    const float y = 1180 - 165 * (set - 1);
    auto caption = engine::Label::createWithTTF("set " + std::to_string(set), engine::Label::kDefaultFont, 22);
    caption->setPosition(40, y);
    scene->addChild(std::move(caption));
    for (int i = 0; i < 6; ++i) {
      // Types 3 and 4 pass 1 as the last argument, types 1 and 2 pass 0, the same pairing as the
      // red 7 (type 3, 1) and black queen (type 2, 0) below.
      Card* c = scene->addChild(Card::create(types[i], ranks[i], types[i] >= 3 ? 1 : 0));
      c->setPosition(140 + 100 * i, y);
      c->stateOpenCard();
    }
  }
  CardFront = 4;
  // One more step below set 4: 1180 - 660 = 520.
  const float y = 1180 - 165 * 4;
  // These cards are never opened, so their backs show.
  for (int theme = 1; theme <= 3; ++theme) {
    CurCardTheme = theme;
    scene->addChild(Card::create(1, 1, 0))->setPosition(60 + 100 * (theme - 1), y);
  }
  // The flipping card is made after this, so it does not inherit theme 3 from the loop.
  CurCardTheme = 1;
  // Wild cards: joker, assigned red 7, assigned black queen, spent, and a glowing regular card.
  const float wy = y - 180;
  Card* joker = scene->addChild(Card::create(1, 8, 0));
  joker->setWildCard(true);
  joker->setPosition(60, wy);
  joker->stateOpenCard();
  Card* red = scene->addChild(Card::create(1, 8, 0));
  red->setWildCard(true);
  red->setPosition(160, wy);
  red->stateOpenCard();
  red->changeCard(7, 3, 1);
  Card* black = scene->addChild(Card::create(2, 5, 0));
  black->setWildCard(true);
  black->setPosition(260, wy);
  black->stateOpenCard();
  black->changeCard(12, 2, 0);
  GameController::getInstance()->setBoolForKey("unlimitedwildcard", false);
  Card* spent = scene->addChild(Card::create(2, 5, 0));
  spent->setWildCard(true);
  spent->setPosition(360, wy);
  spent->stateOpenCard();
  spent->changeCard(4, 3, 1);
  spent->setJoker();
  Card* glowing = scene->addChild(Card::create(4, 6, 1));
  glowing->setPosition(480, wy);
  glowing->stateOpenCard();
  glowing->setGlowOn();
  // A card in mid flip, for the squeeze.
  Card* flipping = scene->addChild(Card::create(3, 3, 1));
  flipping->setPosition(600, wy);
  flipping->openCard();
  // Time runs only here, so the flip begun just above is caught 0.3 s in.
  h.advance(0.3);

  std::string error;
  if (!engine::saveSceneScreenshot(h.director(), out, 1, &error)) {
    std::fprintf(stderr, "card_sheet: %s\n", error.c_str());
    return 1;
  }
  engine::SdlBackend::shutdown();
  std::printf("%s\n", out.c_str());
  return 0;
}
