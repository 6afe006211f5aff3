// The game screen with each of its popups open in turn, one PNG each, headless, for people to
// look at: screen_sheet OUT_DIR [WIDTHxHEIGHT]. Not a test.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_font.h"
#include "engine/services/file_utils.h"
#include "game/game_play.h"
#include "game/table_constants.h"
#include "tests/support/controller_support.h"
#include "tests/support/game_screen.h"
#include "tests/support/harness.h"

// Plays one game screen through its states and saves a PNG of each: the options, the dealt table,
// every popup in turn, then a prepared win up to the rate popup. All the pictures come from the
// same running game, so each popup is closed or put back before the next, and the won table is set
// up last. A failed save does not stop the run, but makes the exit code 1.
int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : "screen_sheet";
  engine::Size frame{720, 1280};
  // Text that doesn't match leaves the default 720x1280; "800" alone changes just the width.
  if (argc > 2) std::sscanf(argv[2], "%fx%f", &frame.width, &frame.height);
  std::filesystem::create_directories(out);
  engine::FileUtils::instance().addSearchPath(QUINDLE_ASSETS_DIR);
  // The default frame gives 1280 / 720 = 1.778, just over the limit, so its width is fixed;
  // 768x1024 gives 1.33 and fixes the height.
  testing_support::Harness h(frame, frame.height / frame.width > 1.77f ? engine::FitPolicy::FixedWidth
                                                                        : engine::FitPolicy::FixedHeight);
  engine::SdlBackend::installHeadless();
  engine::SdlFontRenderer::install();
  testing_support::ControllerStore store("screen-sheet");
  GameController::getInstance()->setIntegerForKey("totalWildCard", 3);
  // Seeded before the screen opens, so that the random draws repeat from run to run.
  GameController::seedRandom(7);

  h.runEmptyScene();
  testing_support::GameScreen screen;
  GamePlay* game = screen.open(h);
  int failures = 0;
  // Each picture also moves the game on by 0.2 s, which the waits around it have to count in.
  auto shot = [&](const std::string& name) {
    h.advance(0.2);
    std::string error;
    const std::string path = (out / (name + ".png")).string();
    if (!engine::saveSceneScreenshot(h.director(), path, 1, &error)) {
      std::fprintf(stderr, "screen_sheet: %s: %s\n", path.c_str(), error.c_str());
      ++failures;
    }
  };
  shot("options");
  testing_support::GameScreen::pressStart(h);
  h.advance(7.5);
  shot("table");

  PopupLayers& popups = game->popups();
  auto one = [&](const std::string& name, const std::function<void()>& open, const std::function<void()>& close) {
    open();
    shot(name);
    close();
  };
  one("connectionError", [&] { game->showConnectionError(); }, [&] { popups.connectionError->setVisible(false); });
  one("loading", [&] { game->showLoading(); }, [&] { game->hideLoading(); });
  one("ratePopup", [&] { popups.ratePopup->setVisible(true); }, [&] { popups.ratePopup->setVisible(false); });
  for (int id = 1; id < popup::kCount; ++id) {
    engine::Layer* layer = popups[id];
    // Both values are put back after the picture, because a layer may already be showing or be
    // parked off x = 0.
    const bool wasVisible = layer->isVisible();
    const float wasX = layer->getPositionX();
    one("layer-" + std::to_string(id), [&] {
      layer->setVisible(true);
      layer->setPositionX(0);
    }, [&] {
      layer->setVisible(wasVisible);
      layer->setPositionX(wasX);
    });
  }
  // A won game: the last cards collected, the win panel with its fireworks and the rate popup.
  GameController* gc = GameController::getInstance();
  gc->setIntegerForKey("gameCounter", 5);
  TableSetup won;
  // Ace to jack of each suit is home, 44 cards; the queens on their kings below make up the 52.
  for (int f = 1; f <= 4; ++f)
    for (int n = 1; n <= 11; ++n) won.foundations[size_t(f - 1)].push_back(cardIdOf(f, n));
  for (int p = 1; p <= 4; ++p) won.piles[size_t(p - 1)] = {cardIdOf(p, 13), cardIdOf(p, 12)};
  game->setUpTable(won);
  h.advance(1);
  if (game->screen().autoFinishButton) {
    game->checkAutoCollect();
    h.advance(0.2);
    shot("autoFinish");
    h.tapNamed("btnAutoCollect");
  }
  h.advance(1.6);
  shot("collecting");
  // The frame limit ends the wait even if the offer never opens; the picture is then taken of
  // whatever is showing.
  for (int i = 0; i < 600 && !game->popups().isVisible(popup::kRewardOffer); ++i) h.frame();
  shot("rewardOffer");
  h.tapNamed("onNoReward");
  for (int i = 0; i < 600 && game->getGameState() != table::kStateWon; ++i) h.frame();
  // With the 0.2 s added by shot, the picture falls at about 0.75 s, between the two.
  h.advance(0.55);  // the panel shows at 0.7 s, the rate popup at 1 s
  shot("win");
  h.advance(1.5);
  shot("winRate");
  engine::SdlBackend::shutdown();
  return failures == 0 ? 0 : 1;
}
