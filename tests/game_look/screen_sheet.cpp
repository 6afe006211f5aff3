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
#include "tests/support/controller_support.h"
#include "tests/support/game_screen.h"
#include "tests/support/harness.h"

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : "screen_sheet";
  engine::Size frame{720, 1280};
  if (argc > 2) std::sscanf(argv[2], "%fx%f", &frame.width, &frame.height);
  std::filesystem::create_directories(out);
  engine::FileUtils::instance().addSearchPath(QUINDLE_ASSETS_DIR);
  testing_support::Harness h(frame, frame.height / frame.width > 1.77f ? engine::FitPolicy::FixedWidth
                                                                        : engine::FitPolicy::FixedHeight);
  engine::SdlBackend::installHeadless();
  engine::SdlFontRenderer::install();
  testing_support::ControllerStore store("screen-sheet");
  GameController::getInstance()->setIntegerForKey("totalWildCard", 3);
  GameController::seedRandom(7);

  h.runEmptyScene();
  testing_support::GameScreen screen;
  GamePlay* game = screen.open(h);
  int failures = 0;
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
  engine::SdlBackend::shutdown();
  return failures == 0 ? 0 : 1;
}
