// The real window under Xvfb, as a player's desktop runs it. Starts the game on a display of
// its own, then prints what a player's machine pays:
//   - the first frame of the splash after exec, over several starts of a new player (a data
//     folder never used: the store is made) and of a returning one (median of each);
//   - resident memory and threads at the dealt table;
//   - 10 s idle at the table, 10 s of a card dragged at 60 Hz through X's own input (XTest),
//     10 s idle with the game clock running: CPU time of the game and of the X server, frames
//     presented, pixels a frame.
// The way to the table is played first without a window (a script through the first run, whose
// dump says where the buttons and cards are); the windowed game, on the same data folder, is
// then clicked through the sign-in choice and the options' start button as a player would.
// The automatic hint is switched off in the scratch data folder: once it shows, a card blinks
// until the next touch, an animation and not the idle table the goals are about (--auto-hint
// leaves it on, to see what the blinking costs).
// Figures only, no pass or fail: the goals are printed beside them.
//
//   bench_window [--all] [--starts N] [--first-only] [--program PATH] [--plain] [--keep] [--memory]
//                [--auto-hint]
//     --all      every way of drawing: surface, surface with SDL's framebuffer acceleration,
//                SDL's software renderer with and without it, SDL's opengl renderer
//     --starts N starts of each kind for the first-frame figure (default 5)
//     --keep     keep the scratch data folders
//     --first-only  only the first-frame figure
//     --memory   also where the resident memory at the table lies (the largest mappings)
//     --auto-hint   leave the automatic hint on
//     --plain    the program takes neither --renderer nor --frame-log (an older build, to compare
//                with): CPU and memory only
// rapidjson before Xlib, whose macros (True, False, Bool) would clash with it.
#include <rapidjson/document.h>
#include "app/data_folder.h"
#include "engine/services/key_value_store.h"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Starts a program with extra environment; null pid on failure.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env = extraEnv;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const std::string key = kv.substr(0, kv.find('='));
    if (std::none_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) { return x.rfind(key + "=", 0) == 0; }))
      env.push_back(kv);
  }
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return 0;
  return pid;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    sleepFor(0.02);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Nanoseconds on a CPU of all the process's threads.
int64_t cpuNs(pid_t pid) {
  int64_t total = 0;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& task : fs::directory_iterator(dir, ec)) {
    std::ifstream in(task.path() / "schedstat");
    int64_t run = 0;
    if (in >> run) total += run;
  }
  return total;
}

std::string statusField(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) {
      std::string v = line.substr(field.size() + 1);
      v.erase(0, v.find_first_not_of(" \t"));
      return v;
    }
  return "?";
}

// The resident kilobytes of each mapped file (anonymous memory, the heap and the stack by
// their kind), largest first.
std::vector<std::pair<long, std::string>> residentByMapping(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::map<std::string, long> kb;
  std::string line, name;
  while (std::getline(in, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode;
      fields >> range >> perms >> offset >> dev >> inode;
      std::getline(fields >> std::ws, name);
      if (name.empty()) name = "[anonymous]";
    } else if (line.rfind("Rss:", 0) == 0) {
      kb[name] += std::atol(line.c_str() + 4);
    }
  }
  std::vector<std::pair<long, std::string>> sorted;
  for (const auto& [n, k] : kb) sorted.push_back({k, n});
  std::sort(sorted.rbegin(), sorted.rend());
  return sorted;
}

struct Frame {
  int64_t ns = 0;
  long pixels = 0;
};

std::vector<Frame> readFrames(const std::string& path) {
  std::vector<Frame> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    unsigned long long n = 0;
    Frame f;
    int rects = 0;
    if (l >> n >> f.ns >> f.pixels >> rects) out.push_back(f);
  }
  return out;
}

struct Xvfb {
  pid_t pid = 0;
  std::string display;
  Display* x = nullptr;

  bool start() {
    for (int n = 90; n < 140 && !pid; ++n) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      display = ":" + std::to_string(n);
      pid = spawn({"Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"}, {});
      for (int i = 0; i < 100 && pid; ++i) {
        if ((x = XOpenDisplay(display.c_str()))) return true;
        if (waitpid(pid, nullptr, WNOHANG) == pid) pid = 0;  // the display was taken after all
        sleepFor(0.05);
      }
      if (pid) stop(pid);
      pid = 0;
    }
    return false;
  }
  ~Xvfb() {
    if (x) XCloseDisplay(x);
    stop(pid);
  }
};

// The top-level window titled `title`, and its place on the screen.
bool findWindow(Display* d, const char* title, int& x, int& y) {
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      if (std::strcmp(name, title) == 0) {
        Window child = 0;
        found = XTranslateCoordinates(d, children[i], root, 0, 0, &x, &y, &child);
      }
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

struct Mode {
  const char* name;
  const char* renderer;
  const char* framebufferAcceleration;  // null: SDL's own choice
};

struct Phase {
  int64_t fromNs = 0, toNs = 0;
  double cpuMs = 0, cpuPercent = 0, xPercent = 0;
  size_t frames = 0;
  long pixelsPerFrame = 0;
  // The frames presented during the phase, from the log written out when the game ended.
  void count(const std::vector<Frame>& log) {
    long pixels = 0;
    for (const Frame& f : log)
      if (f.ns >= fromNs && f.ns < toNs) {
        ++frames;
        pixels += f.pixels;
      }
    pixelsPerFrame = frames ? pixels / long(frames) : 0;
  }
};

double median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The window's size and how many pixels a design unit is at it (720 units across).
constexpr int kWindowW = 540, kWindowH = 960;
constexpr double kPixelsPerUnit = kWindowW / 720.0;

struct Point {
  int x = 0, y = 0;
};

// Centres of named nodes in a state dump, in window pixels (y down).
struct Places {
  std::map<std::string, Point> at;
  bool read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    if (doc.Parse(text.str().c_str()).HasParseError() || !doc.HasMember("nodes")) return false;
    const double visibleH = kWindowH / kPixelsPerUnit;
    for (const auto& n : doc["nodes"].GetArray()) {
      const auto& box = n["box"];
      const double cx = box["x"].GetDouble() + box["width"].GetDouble() / 2;
      const double cy = box["y"].GetDouble() + box["height"].GetDouble() / 2;
      at[n["name"].GetString()] = {int(std::lround(cx * kPixelsPerUnit)), int(std::lround((visibleH - cy) * kPixelsPerUnit))};
    }
    if (doc.HasMember("game") && doc["game"].IsObject() && doc["game"].HasMember("stacks")) {
      const auto& pile = doc["game"]["stacks"]["1"];
      if (pile.IsArray() && !pile.Empty()) topOfFirstPile = "card:" + std::to_string(pile[pile.Size() - 1].GetInt());
    }
    return true;
  }
  std::string topOfFirstPile;
};

void click(Display* d, Point p) {
  XTestFakeMotionEvent(d, -1, p.x, p.y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XFlush(d);
}

class Bench {
 public:
  Bench(std::string program, fs::path scratch, Xvfb& x, bool plain, bool memory, bool autoHint)
      : program_(std::move(program)), scratch_(std::move(scratch)), x_(x), plain_(plain), memory_(memory),
        autoHint_(autoHint) {}

  // `fresh`: a data folder never used (the first run of a new player).
  pid_t launch(const Mode& m, const std::string& tag, const std::string& frameLog, bool fresh = true) {
    const fs::path data = scratch_ / ("data-" + tag);
    if (fresh) fs::remove_all(data);
    std::vector<std::string> env = {"DISPLAY=" + x_.display};
    if (m.framebufferAcceleration) env.push_back(std::string("SDL_FRAMEBUFFER_ACCELERATION=") + m.framebufferAcceleration);
    std::vector<std::string> args = {program_, "--data-dir", data.string(), "--seed", "7", "--window",
                                     std::to_string(kWindowW) + "x" + std::to_string(kWindowH)};
    if (!plain_) args.insert(args.end(), {"--renderer", m.renderer, "--frame-log", frameLog});
    return spawn(args, env);
  }

  // Plays the first run without a window on the table's data folder and reads where the sign-in
  // choice, the start button and the first pile's top card will be.
  bool prepareTable(Places& first, Places& dealt) {
    const fs::path data = scratch_ / "data-table";
    fs::remove_all(data);
    const std::string firstDump = (scratch_ / "first.json").string(), dealtDump = (scratch_ / "dealt.json").string();
    const std::string script = (scratch_ / "prepare.script").string();
    std::ofstream(script) << "wait 5\nsync\ntouch @btnAboutClose\ntouch @btnTutoNext\ntouch @btnTutoNext\n"
                          << "dump " << firstDump << "\ntouch @btnLoginClose\ntouch @btnStartGame\nwait 7.5\n"
                          << "dump " << dealtDump << "\nquit\n";
    const pid_t pid = spawn({program_, "--headless", "--data-dir", data.string(), "--seed", "7", "--window",
                             std::to_string(kWindowW) + "x" + std::to_string(kWindowH), "--script", script},
                            {"SDL_AUDIODRIVER=dummy"});
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    if (!autoHint_) engine::KeyValueStore(data / kStoreFileName).set("isAutoHintEnable", "isAutoHintEnablefalse");
    return first.read(firstDump) && dealt.read(dealtDump) && first.at.count("btnLoginClose") &&
           first.at.count("btnStartGame") && dealt.at.count(dealt.topOfFirstPile);
  }

  // Milliseconds from exec to the first presented frame, or NaN. `returning`: the data folder
  // of the start before is used again.
  double firstFrame(const Mode& m, int run, bool returning) {
    const std::string log = (scratch_ / ("first-" + std::to_string(run) + ".log")).string();
    fs::remove(log);
    const int64_t t0 = monotonicNs();
    const pid_t pid = launch(m, "first", log, !returning);
    double ms = NAN;
    for (int i = 0; i < 500 && std::isnan(ms); ++i) {
      const auto frames = readFrames(log);
      if (!frames.empty()) ms = double(frames[0].ns - t0) / 1e6;
      else sleepFor(0.002);
    }
    stop(pid);
    return ms;
  }

  Phase measure(pid_t pid, double seconds, const std::function<void(double)>& during) {
    Phase p;
    const int64_t cpu0 = cpuNs(pid), x0 = cpuNs(x_.pid);
    p.fromNs = monotonicNs();
    during(seconds);
    p.toNs = monotonicNs();
    const double wall = double(p.toNs - p.fromNs) / 1e9;
    p.cpuMs = double(cpuNs(pid) - cpu0) / 1e6;
    p.cpuPercent = p.cpuMs / 1e3 / wall * 100;
    p.xPercent = double(cpuNs(x_.pid) - x0) / 1e9 / wall * 100;
    return p;
  }

  void run(const Mode& m, int starts, bool firstOnly) {
    std::printf("\n== %s\n", plain_ ? program_.c_str() : m.name);
    if (plain_) starts = 0;
    for (bool returning : {false, true}) {
      std::vector<double> firsts;
      for (int i = 0; i < starts; ++i) firsts.push_back(firstFrame(m, i, returning));
      std::string list;
      for (double f : firsts) list += (list.empty() ? "" : ", ") + std::to_string(int(std::lround(f)));
      const double first = median(firsts);
      if (starts > 0)
        std::printf("first splash frame after exec, %s: %.0f ms (median of %d: %s)   goal <= 70 ms: %s\n",
                    returning ? "returning player" : "new player", first, starts, list.c_str(),
                    first <= 70 ? "met" : "MISSED");
    }
    if (firstOnly) return;

    Places choices, dealt;
    if (!prepareTable(choices, dealt)) {
      std::printf("the way to the table could not be played without a window\n");
      return;
    }
    const std::string log = (scratch_ / "table.log").string();
    fs::remove(log);
    const pid_t pid = launch(m, "table", log, false);
    // The splash (4 s) and the menu's hand-over; then the sign-in choice, the options' start
    // button and the deal (7 s).
    sleepFor(6);
    int wx = 0, wy = 0;
    if (waitpid(pid, nullptr, WNOHANG) == pid || !findWindow(x_.x, "Quindle", wx, wy)) {
      std::printf("the game did not open its window\n");
      stop(pid);
      return;
    }
    auto onScreen = [wx, wy](Point p) { return Point{wx + p.x, wy + p.y}; };
    click(x_.x, onScreen(choices.at["btnLoginClose"]));
    sleepFor(0.5);
    click(x_.x, onScreen(choices.at["btnStartGame"]));
    sleepFor(8.5);
    const std::string rss = statusField(pid, "VmRSS"), threads = statusField(pid, "Threads");
    const double rssMb = std::atof(rss.c_str()) / 1024;
    std::printf("resident memory at the dealt table: %.1f MB, %s threads   goal < 50 MB: %s\n", rssMb, threads.c_str(),
                rssMb < 50 ? "met" : "MISSED");
    if (memory_) {
      const auto mappings = residentByMapping(pid);
      for (size_t i = 0; i < mappings.size() && i < 15; ++i)
        std::printf("  %8.1f MB  %s\n", double(mappings[i].first) / 1024, mappings[i].second.c_str());
    }

    auto idle = [](double s) { sleepFor(s); };
    Phase still = measure(pid, 10, idle);
    // The top card of the first pile, carried round the felt at 60 Hz inside the window (out
    // to the right and back, over the other piles) and let go where it was picked up (it
    // slides home).
    const Point card = onScreen(dealt.at[dealt.topOfFirstPile]);
    const int cardX = card.x, cardY = card.y;
    auto drag = [&](double s) {
      Display* d = x_.x;
      XTestFakeMotionEvent(d, -1, cardX, cardY, CurrentTime);
      XTestFakeButtonEvent(d, 1, True, CurrentTime);
      XFlush(d);
      const auto begin = Clock::now();
      const int steps = int(s * 60);
      for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / 60;
        const double a = t * 2 * M_PI / 2.5;  // once round every 2.5 s
        const int px = cardX + int(std::lround(150 * (1 - std::cos(a)))), py = cardY + int(std::lround(200 * std::sin(a)));
        XTestFakeMotionEvent(d, -1, px, py, CurrentTime);
        XFlush(d);
        std::this_thread::sleep_until(begin + std::chrono::duration<double>(t));
      }
      XTestFakeMotionEvent(d, -1, cardX, cardY, CurrentTime);
      XTestFakeButtonEvent(d, 1, False, CurrentTime);
      XFlush(d);
    };
    Phase dragged = measure(pid, 10, drag);
    sleepFor(1);  // the card's slide home
    Phase clock = measure(pid, 10, idle);
    stop(pid);  // the game ends cleanly and writes out its frame log
    const auto frames = readFrames(log);
    for (Phase* p : {&still, &dragged, &clock}) p->count(frames);

    auto line = [this](const char* what, const Phase& p) {
      if (plain_) {
        std::printf("%-26s %7.1f ms CPU, %6.2f %% of a core (X server %5.2f %%)\n", what, p.cpuMs, p.cpuPercent,
                    p.xPercent);
        return;
      }
      std::printf("%-26s %5zu frames, %7.1f ms CPU, %6.2f %% of a core (X server %5.2f %%), %7ld pixels a frame\n",
                  what, p.frames, p.cpuMs, p.cpuPercent, p.xPercent, p.pixelsPerFrame);
    };
    line("idle 10 s at the table:", still);
    line("a card dragged 10 s:", dragged);
    line("idle 10 s, clock running:", clock);
    if (!plain_)
      std::printf("goals: idle 0 frames and < 0.2 %%: %s; drag < 1.5 %%: %s; clock <= 1 frame a second: %s\n",
                still.frames == 0 && still.cpuPercent < 0.2 ? "met" : "MISSED", dragged.cpuPercent < 1.5 ? "met" : "MISSED",
                clock.frames <= 11 ? "met" : "MISSED");
  }

 private:
  std::string program_;
  fs::path scratch_;
  Xvfb& x_;
  bool plain_, memory_, autoHint_;
};

}  // namespace

int main(int argc, char** argv) {
  bool all = false, keep = false, firstOnly = false, plain = false, memory = false, autoHint = false;
  int starts = 5;
  std::string program = QUINDLE_BIN;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--all") all = true;
    else if (a == "--keep") keep = true;
    else if (a == "--first-only") firstOnly = true;
    else if (a == "--plain") plain = true;
    else if (a == "--memory") memory = true;
    else if (a == "--auto-hint") autoHint = true;
    else if (a == "--starts" && i + 1 < argc) starts = std::max(1, std::atoi(argv[++i]));
    else if (a == "--program" && i + 1 < argc) program = argv[++i];
    else {
      std::fprintf(stderr, "usage: bench_window [--all] [--starts N] [--first-only] [--program PATH] [--plain] [--keep] [--memory] [--auto-hint]\n");
      return 2;
    }
  }
  Xvfb x;
  if (!x.start()) {
    std::fprintf(stderr, "bench_window: cannot start Xvfb (Debian's xvfb)\n");
    return 1;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(x.x, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "bench_window: the X server has no XTEST\n");
    return 1;
  }
  const fs::path scratch = fs::temp_directory_path() / ("quindle-bench-window-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  std::printf("%s on Xvfb %s, 540 x 960 window, seed 7, the automatic hint %s\n", program.c_str(), x.display.c_str(),
              autoHint ? "on" : "off");
  std::vector<Mode> modes = {{"surface (the default)", "surface", nullptr}};
  if (all) {
    modes.push_back({"surface, SDL framebuffer acceleration on", "surface", "1"});
    modes.push_back({"SDL software renderer, framebuffer acceleration off", "software", "0"});
    modes.push_back({"SDL software renderer, framebuffer acceleration on", "software", "1"});
    modes.push_back({"SDL opengl renderer (llvmpipe)", "opengl", nullptr});
  }
  Bench bench(program, scratch, x, plain, memory, autoHint);
  for (const Mode& m : modes) bench.run(m, starts, firstOnly);
  if (!keep) fs::remove_all(scratch);
  return 0;
}
