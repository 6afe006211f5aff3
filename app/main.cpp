// The desktop entry: a window, or a headless run driven by an automation script.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/demo_scene.h"
#include "app/launch_options.h"
#include "engine/automation/driver.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/director.h"
#include "engine/services/application.h"
#include "engine/services/audio.h"
#include "engine/services/file_utils.h"

namespace {

using namespace engine;

std::string exeDir() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
}

void setUpView(Director& director, Size frame) {
  director.getView().setFrameSize(frame);
  director.getView().setDesignResolution(View::kDefaultDesignSize, quindle::fitPolicyForFrame(frame));
}

void registerDumpSections(automation::ScriptDriver& driver) {
  driver.registerDumpSection("sounds", [](automation::JsonWriter& w) {
    w.StartArray();
    for (const std::string& s : AudioEngine::instance().played()) w.String(s.c_str(), rapidjson::SizeType(s.size()));
    w.EndArray();
  });
  driver.registerDumpSection("urls", [](automation::JsonWriter& w) {
    w.StartArray();
    for (const std::string& s : Application::instance().openedURLs()) w.String(s.c_str(), rapidjson::SizeType(s.size()));
    w.EndArray();
  });
  // SERVICES: the settings store's keys and values, and the HTTP requests sent (method, URL,
  // headers, body), once the key-value store and the HTTP client are in.
  driver.registerDumpSection("settings", [](automation::JsonWriter& w) {
    w.StartObject();
    w.EndObject();
  });
  driver.registerDumpSection("http", [](automation::JsonWriter& w) {
    w.StartArray();
    w.EndArray();
  });
}

// Runs a script file; with a window every frame is shown and screenshots are window-sized.
int runScript(Director& director, const std::string& file, SdlWindow* window) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "quindle: cannot read script %s\n", file.c_str());
    return 2;
  }
  automation::ScriptDriver driver(director);
  driver.setSyncHook([] {});  // SERVICES: wait for the HTTP requests in flight
  driver.setScreenshotHook([&director, window](const std::string& path, std::string& error) {
    return window ? window->saveScreenshot(director, path, true, &error)
                  : saveSceneScreenshot(director, path, 1, &error);
  });
  if (window) driver.setFrameHook([&director, window] { window->showFrame(director); });
  registerDumpSections(driver);
  return driver.runText(text.str(), std::cerr);
}

int runHeadless(const quindle::LaunchOptions& o) {
  SdlBackend::installHeadless();
  // A headless run never starts a browser; the dump lists what would have been opened.
  Application::instance().setOpener([](const std::string&) { return true; });
  int status = 0;
  {
    Director director;
    setUpView(director, {float(o.windowWidth), float(o.windowHeight)});
    Application::instance().setEndHandler([&director] { director.end(); });
    director.runWithScene(quindle::DemoScene::create());
    if (o.scriptFile.empty()) {
      // A smoke run: one second of frames.
      for (int i = 0; i < 60 && !director.isEnded(); ++i) director.step(float(automation::ScriptDriver::kFrame));
    } else {
      status = runScript(director, o.scriptFile, nullptr);
    }
    Application::instance().setEndHandler(nullptr);
  }
  SdlBackend::shutdown();
  return status;
}

int runWindow(const quindle::LaunchOptions& o) {
  SdlBackend::installWindowed();
  std::string error;
  auto window = SdlWindow::open({o.windowWidth, o.windowHeight, "Quindle"}, &error);
  if (!window) {
    std::fprintf(stderr, "quindle: %s (try --headless)\n", error.c_str());
    SdlBackend::shutdown();
    return 1;
  }
  int status = 0;
  {
    Director director;
    setUpView(director, window->frameSize());
    Application::instance().setEndHandler([&director] { director.end(); });
    window->onEnterBackground = [] {
      if (auto* a = dynamic_cast<SdlAudioEngine*>(&AudioEngine::instance())) a->pauseAll();
    };
    window->onEnterForeground = [] {
      if (auto* a = dynamic_cast<SdlAudioEngine*>(&AudioEngine::instance())) a->resumeAll();
    };
    AudioEngine::instance().preloadEffect("sfx_btn_click.mp3");
    director.runWithScene(quindle::DemoScene::create());
    if (!o.scriptFile.empty())
      status = runScript(director, o.scriptFile, window.get());
    else
      window->run(director);
    Application::instance().setEndHandler(nullptr);
  }
  window.reset();
  SdlBackend::shutdown();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const quindle::ParsedLaunch parsed = quindle::parseLaunchOptions(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "quindle: %s\n%s", parsed.error.c_str(), quindle::launchUsage().c_str());
    return 2;
  }
  const quindle::LaunchOptions& o = parsed.options;
  if (o.help) {
    std::fputs(quindle::launchUsage().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("quindle %s\n", QUINDLE_VERSION);
    return 0;
  }
  if (!o.configFile.empty() && !FileUtils::instance().isFileExist(o.configFile)) {
    std::fprintf(stderr, "quindle: cannot read config file %s\n", o.configFile.c_str());
    return 2;
  }
  // The installed layout first, then the build's generated assets.
  FileUtils::instance().addSearchPath(exeDir() + "/../assets");
  FileUtils::instance().addSearchPath(QUINDLE_ASSETS_DIR);
  // APP: the data folder and the config file go to the settings store and the build
  // settings when those exist; the game's generator is seeded here until GameController.
  srand48(o.seed ? *o.seed : long(std::time(nullptr)));
  return o.headless ? runHeadless(o) : runWindow(o);
}
