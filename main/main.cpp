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

#include "main/demo_scene.h"
#include "main/launch_options.h"
#include "main/solve_command.h"
#include "app/app_context.h"
#include "app/app_delegate.h"
#include "app/data_folder.h"
#include "app/desktop_ads.h"
#include "app/desktop_sign_in.h"
#include "app/game_controller.h"
#include "engine/automation/driver.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/sdl_font.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/director.h"
#include "engine/services/application.h"
#include "engine/services/audio.h"
#include "engine/services/file_utils.h"
#include "game/game_play.h"
#include "online/menu_main.h"
#include "platform/user_login_info.h"
#include "platform/extras_impl_desktop.h"
#include "plugins/ad_video.h"
#include "plugins/ads.h"
#include "plugins/plugin_layer.h"
#include "ui/menu_splash.h"

namespace {

using namespace engine;

// Asks Linux for the running program's own path, so the result does not depend on the current
// folder: /opt/app/bin/quindle gives /opt/app/bin. If the link cannot be read, the current folder
// stands in, and no exception is thrown.
std::string exeDir() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
}

// The scenes of the game by id.
void registerScenes() {
  // The factories are stored here and build a scene when it is asked for. Only scene 4 uses the
  // argument it is given. launch registers them before it starts the app.
  GameController* gc = GameController::getInstance();
  gc->registerScene(0, [](int) { return MenuSplash::scene(); });
  gc->registerScene(1, [](int) { return MenuMain::scene(); });
  gc->registerScene(4, [](int arg) { return GamePlay::scene(arg); });
}

// Everything the app keeps for its life, in launch order; the splash is the first scene.
void launch(AppContext& ctx, Size frame) {
  // extras is gathered first and then moved into the factory, so anything that fills it in must
  // come before that move. The configuration, the support contact and the scenes are all in place
  // before applicationDidFinishLaunching runs.
  ExtrasDesktopConfig extras;
  extras.deviceIdPath = (ctx.dataDir() / kDeviceIdFileName).string();
  extras.storeUrl = ctx.settings().storeUrl;
  extras.openUrl = [](const std::string& url) { Application::instance().openURL(url); };
  extras.loadAd = [](int kind) { plugins::PluginLayer::instance().preloadAd(kind); };
  connectDesktopSignIn(ctx.settings(), ctx.dataDir(), extras);
  connectDesktopAds(ctx.settings());
  ExtrasImplDesktop::setFactoryConfig(std::move(extras));
  MenuSplash::supportContact = ctx.settings().supportContact;
  registerScenes();
  AppDelegate().applicationDidFinishLaunching(frame);
}

// The values are matched to the fields of AppOptions by position, so their order here must follow
// that struct.
AppOptions appOptions(const quindle::LaunchOptions& o) { return {o.dataDir, o.configFile, o.seed, o.winnableDeals}; }

// The sections look up their objects when a dump is taken, not when they are registered, so one
// registration serves however the scenes change. Sections added with registerDumpSectionJson
// return finished JSON text, which is why a missing game gives the word null; the others write
// through the writer and must close each array and object they open.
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
  driver.registerDumpSectionJson("game", [] {
    return GamePlay::gamePlayObject ? GamePlay::gamePlayObject->dumpTable() : std::string("null");
  });
  driver.registerDumpSection("ads", [](automation::JsonWriter& w) {
    const auto& player = plugins::VideoPlayer::instance();
    w.StartObject();
    w.Key("playing");
    // The current advert is asked for only while one is playing; otherwise the key is still
    // written, with null as its value.
    if (player.isPlaying()) {
      const plugins::AdVideo& v = player.current();
      w.StartObject();
      w.Key("network");
      w.String(v.network.c_str(), rapidjson::SizeType(v.network.size()));
      w.Key("name");
      w.String(v.name.c_str(), rapidjson::SizeType(v.name.size()));
      w.Key("remaining");
      w.Int(player.remaining());
      w.Key("skippable");
      w.Bool(v.skippable);
      w.EndObject();
    } else {
      w.Null();
    }
    w.Key("ready");
    w.StartObject();
    w.Key("admob");
    w.Bool(plugins::AdMob::instance().isAvailable("admob_rewarded_video"));
    w.Key("chartboostLevelComplete");
    w.Bool(plugins::Chartboost::instance().isAvailable("Level Complete"));
    w.Key("chartboostDefault");
    w.Bool(plugins::Chartboost::instance().isAvailable("Default"));
    w.Key("unityads");
    w.Bool(plugins::UnityAds::instance().isReady("rewardedVideo"));
    w.Key("adcolony");
    w.Bool(plugins::AdColony::instance().isAvailable("video"));
    w.EndObject();
    w.EndObject();
  });
  driver.registerDumpSection("account", [](automation::JsonWriter& w) {
    w.StartObject();
    w.Key("loginType");
    w.Int(userLoginInfo_val.loginType);
    w.Key("isReady");
    w.Bool(userLoginInfo_val.isReady);
    w.Key("userId");
    w.String(userLoginInfo_val.userId.c_str(), rapidjson::SizeType(userLoginInfo_val.userId.size()));
    w.Key("loginFailed");
    w.Bool(GameController::getInstance()->isLoginFailed());
    w.EndObject();
  });
  driver.registerDumpSectionJson("screen", [] {
    return GamePlay::gamePlayObject ? GamePlay::gamePlayObject->dumpScreen() : std::string("null");
  });
  driver.registerDumpSection("settings", [](automation::JsonWriter& w) {
    w.StartObject();
    // Without an app context the loop is skipped and the section is an empty object, so the dump
    // stays valid JSON.
    if (AppContext* ctx = AppContext::get())
      for (const auto& [key, value] : ctx->store().allEntries()) {
        w.Key(key.c_str(), rapidjson::SizeType(key.size()));
        w.String(value.c_str(), rapidjson::SizeType(value.size()));
      }
    w.EndObject();
  });
  driver.registerDumpSection("http", [](automation::JsonWriter& w) {
    w.StartArray();
    // As with the settings, no context gives an empty list. Each request is written as an object
    // with its method, address, headers and body.
    if (AppContext* ctx = AppContext::get())
      for (const auto& r : ctx->http().sentRequests()) {
        w.StartObject();
        w.Key("method");
        w.String(engine::methodName(r.method));
        w.Key("url");
        w.String(r.url.c_str(), rapidjson::SizeType(r.url.size()));
        w.Key("headers");
        w.StartArray();
        for (const auto& h : r.headers) w.String(h.c_str(), rapidjson::SizeType(h.size()));
        w.EndArray();
        w.Key("body");
        w.String(r.body.c_str(), rapidjson::SizeType(r.body.size()));
        w.EndObject();
      }
    w.EndArray();
  });
}

// Runs a script file; with a window every frame is shown and screenshots are window-sized.
int runScript(Director& director, const std::string& file, SdlWindow* window) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Tests in, not text: a file that cannot be opened fails here, while an empty file marks only
  // text as failed and runs as an empty script.
  if (!in) {
    std::fprintf(stderr, "quindle: cannot read script %s\n", file.c_str());
    return 2;
  }
  automation::ScriptDriver driver(director);
  // Waits for the requests first and then for the solver, up to 60 seconds each, so one sync can
  // take two minutes. Running out of time prints a message, and the script goes on.
  driver.setSyncHook([] {
    AppContext* ctx = AppContext::get();
    if (ctx && !ctx->syncRequests(std::chrono::seconds(60)))
      std::fprintf(stderr, "quindle: sync: requests still in flight after 60 s\n");
    if (GamePlay::gamePlayObject && !GamePlay::gamePlayObject->finishSolverSearches(std::chrono::seconds(60)))
      std::fprintf(stderr, "quindle: sync: the solver still searching after 60 s\n");
  });
  // The hooks hold the director by reference and the window by pointer. Both belong to the caller
  // and outlive the driver, which ends with this function.
  driver.setScreenshotHook([&director, window](const std::string& path, std::string& error) {
    return window ? window->saveScreenshot(director, path, true, &error)
                  : saveSceneScreenshot(director, path, 1, &error);
  });
  // Without a window there is nothing to present, so no frame hook is set.
  if (window) driver.setFrameHook([&director, window] { window->showFrame(director); });
  registerDumpSections(driver);
  // The driver's result becomes the exit status of the program, and its messages go to the
  // standard error stream.
  return driver.runText(text.str(), std::cerr);
}

int runHeadless(const quindle::LaunchOptions& o) {
  SdlBackend::installHeadless();
  SdlFontRenderer::install();  // real text metrics without a window too
  // A headless run never starts a browser; the dump lists what would have been opened.
  Application::instance().setOpener([](const std::string&) { return true; });
  int status = 0;
  {
    // The inner block sets the order of teardown: the context goes first, then the director, and
    // both are gone before the backend is shut down. status is declared outside so that it
    // survives the block.
    Director director;
    AppContext ctx(appOptions(o));
    Application::instance().setEndHandler([&director] { director.end(); });
    if (o.demo) director.runWithScene(quindle::DemoScene::create()); else launch(ctx, {float(o.windowWidth), float(o.windowHeight)});
    if (o.scriptFile.empty()) {
      // A smoke run: one second of frames.
      for (int i = 0; i < 60 && !director.isEnded(); ++i) director.step(float(automation::ScriptDriver::kFrame));
    } else {
      status = runScript(director, o.scriptFile, nullptr);
    }
    // The handler refers to the local director, so it is removed before the director is destroyed.
    Application::instance().setEndHandler(nullptr);
  }
  SdlBackend::shutdown();
  return status;
}

int runWindow(const quindle::LaunchOptions& o) {
  // The window first: without one nothing else is worth starting, and the reason comes alone.
  std::string error;
  auto window = SdlWindow::open({o.windowWidth, o.windowHeight, "Quindle"}, &error);
  if (!window) {
    std::fprintf(stderr,
                 "quindle: %s\n"
                 "quindle: to run without a window, use --headless (with --script FILE to play a script; see --help)\n",
                 error.c_str());
    SdlBackend::shutdown();
    // Exit status 1 means that no window could be opened; a wrong command line or an unreadable
    // file gives 2.
    return 1;
  }
  SdlBackend::installWindowed();
  SdlFontRenderer::install();
  int status = 0;
  {
    Director director;
    AppContext ctx(appOptions(o));
    Application::instance().setEndHandler([&director] { director.end(); });
    window->onEnterBackground = [] {
      // The cast yields null when the installed audio engine is not the SDL one, and then losing
      // or regaining the foreground leaves the sound alone.
      if (auto* a = dynamic_cast<SdlAudioEngine*>(&AudioEngine::instance())) a->pauseAll();
    };
    window->onEnterForeground = [] {
      if (auto* a = dynamic_cast<SdlAudioEngine*>(&AudioEngine::instance())) a->resumeAll();
    };
    // Loaded ahead of use, so the first press does not have to wait for the file.
    AudioEngine::instance().preloadEffect("sfx_btn_click.mp3");
    // Takes the size the window really has, which can differ from the requested one because it is
    // fitted to the display.
    if (o.demo) director.runWithScene(quindle::DemoScene::create()); else launch(ctx, window->frameSize());
    // A script drives the frames itself and the program ends with it; without one the window's own
    // loop runs, and the status stays 0.
    if (!o.scriptFile.empty())
      status = runScript(director, o.scriptFile, window.get());
    else
      window->run(director);
    Application::instance().setEndHandler(nullptr);
  }
  // The window is released by hand after the director and context are gone but before SDL is shut
  // down. Left to the end of the function, it would be destroyed after the shutdown.
  window.reset();
  SdlBackend::shutdown();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const quindle::ParsedLaunch parsed = quindle::parseLaunchOptions(argc, argv);
  // Errors come before everything else, so "--help --bogus" prints the error and the usage to the
  // error stream and returns 2. After that help wins over version, and version over solve.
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
  if (o.solveSeed) {
    // Solving needs no window, assets or app context, so it is done before any of them is set up.
    // The arguments are matched to the struct by position: seed, cards drawn, wild card mode.
    std::fputs(quindle::solveReport({*o.solveSeed, o.solveDraw, o.solveWild, {}}).c_str(), stdout);
    return 0;
  }
  // A path given on the command line, not an asset: relative to the current folder.
  std::error_code ec;
  // An empty name means the option was not given, and the check is skipped. A folder or a pipe is
  // refused like a missing file, and the error code keeps the test from throwing.
  if (!o.configFile.empty() && !std::filesystem::is_regular_file(o.configFile, ec)) {
    std::fprintf(stderr, "quindle: cannot read config file %s\n", o.configFile.c_str());
    return 2;
  }
  // The installed layout first, then the build's generated assets.
  FileUtils::instance().addSearchPath(exeDir() + "/../assets");
  FileUtils::instance().addSearchPath(QUINDLE_ASSETS_DIR);
  // Both search paths must be added before this call, since the runs load pictures and sounds.
  return o.headless ? runHeadless(o) : runWindow(o);
}
