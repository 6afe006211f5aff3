// assetgen: draws every picture, sound and particle file of the manifest.
//
//   assetgen --out DIR       writes the whole set into DIR
//   assetgen --sheet FILE    writes the labelled contact sheet
//   assetgen --icons DIR     writes the program's desktop icon, DIR/SIZExSIZE/quindle.png
//   options: --font PATH (Roboto-Medium.ttf to copy), --jobs N, --only TEXT (only the names, or
//   the sheet's sections, containing TEXT), --zoom K (the sheet drawn K times larger),
//   --crop X,Y,W,H (a part of the sheet, in unzoomed pixels)

#include "tools/assetgen/painters.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultFont =
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf";
// Written into the output folder so a later run may remove files that left the manifest.
constexpr const char* kMarker = ".assetgen";

void usage() {
  std::fprintf(stderr,
               "usage: assetgen --out DIR | --sheet FILE | --icons DIR [--font PATH] [--jobs N] [--only TEXT]\n");
}

bool writeFile(const fs::path& path, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Big pictures first, so the threads finish together.
int cost(const assets::Entry& e) {
  switch (e.sizeClass) {
    case assets::SizeClass::Background: return 0;
    case assets::SizeClass::Sound: return 1;
    case assets::SizeClass::Picture:
    case assets::SizeClass::Panel: return 2;
    default: return 3;
  }
}

bool make(const assets::Entry& e, const fs::path& out) {
  const fs::path path = out / e.name;
  if (assets::isPicture(e.sizeClass)) {
    // Flags are many and never reused; everything else may be a piece of a composed picture.
    if (e.sizeClass == assets::SizeClass::Flag) return gen::renderPicture(e)->writePng(path.string());
    return gen::picture(e.name)->writePng(path.string());
  }
  const auto& files = gen::registry().files;
  auto it = files.find(e.pattern);
  if (it == files.end()) {
    std::fprintf(stderr, "assetgen: no maker for %s\n", e.name.c_str());
    return false;
  }
  return writeFile(path, it->second(e));
}

// Removes generated files of earlier runs that are no longer in the manifest, only in a folder
// this program made.
void prune(const fs::path& out) {
  std::error_code ec;
  if (!fs::exists(out / kMarker, ec)) return;
  for (auto it = fs::recursive_directory_iterator(out, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string ext = it->path().extension().string();
    if (ext != ".png" && ext != ".mp3" && ext != ".plist" && ext != ".ttf") continue;
    const std::string rel = fs::relative(it->path(), out, ec).generic_string();
    if (!assets::contains(rel)) fs::remove(it->path(), ec);
  }
}

int generate(const fs::path& out, int jobs, const std::string& only) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<const assets::Entry*> work;
  for (const assets::Entry& e : assets::all())
    if (only.empty() || e.name.find(only) != std::string::npos) work.push_back(&e);
  std::stable_sort(work.begin(), work.end(),
                   [](const auto* a, const auto* b) { return cost(*a) < cost(*b); });

  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  if (only.empty()) prune(out);

  std::atomic<size_t> next{0};
  std::atomic<int> failures{0};
  std::mutex printMutex;
  auto worker = [&] {
    for (size_t i = next++; i < work.size(); i = next++) {
      bool ok = false;
      std::string why;
      try {
        ok = make(*work[i], out);
      } catch (const std::exception& ex) {
        why = ex.what();
      }
      if (!ok) {
        ++failures;
        std::lock_guard lock(printMutex);
        std::fprintf(stderr, "assetgen: failed to make %s %s\n", work[i]->name.c_str(), why.c_str());
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < jobs; ++t) threads.emplace_back(worker);
  worker();
  for (auto& t : threads) t.join();

  if (failures > 0) return 1;
  if (only.empty()) writeFile(out / kMarker, "files written by assetgen\n");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetgen: %zu files in %s, %.2f s with %d threads\n", work.size(), out.c_str(),
              seconds, jobs);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, sheet, icons, only, font = kDefaultFont;
  gen::SheetView view;
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--out" && hasValue) out = argv[++i];
    else if (arg == "--sheet" && hasValue) sheet = argv[++i];
    else if (arg == "--icons" && hasValue) icons = argv[++i];
    else if (arg == "--font" && hasValue) font = argv[++i];
    else if (arg == "--only" && hasValue) only = argv[++i];
    else if (arg == "--zoom" && hasValue) view.zoom = std::atof(argv[++i]);
    else if (arg == "--crop" && hasValue)
      std::sscanf(argv[++i], "%lf,%lf,%lf,%lf", &view.cropX, &view.cropY, &view.cropW, &view.cropH);
    else if (arg == "--jobs" && hasValue) jobs = std::max(1, std::atoi(argv[++i]));
    else {
      usage();
      return 2;
    }
  }
  if (out.empty() && sheet.empty() && icons.empty()) {
    usage();
    return 2;
  }
  if (!fs::exists(font) || !gen::registerFonts(font)) {
    std::fprintf(stderr, "assetgen: cannot use the font %s\n", font.c_str());
    return 1;
  }
  gen::setOptions({font});
  view.only = only;
  // Every pattern of the manifest must have its painter; say which are missing before drawing.
  std::set<std::string> missing;
  for (const assets::Entry& e : assets::all()) {
    const auto& reg = gen::registry();
    const bool found = assets::isPicture(e.sizeClass) ? reg.pictures.count(e.pattern) > 0
                                                      : reg.files.count(e.pattern) > 0;
    if (!found) missing.insert(e.pattern);
  }
  for (const std::string& m : missing) std::fprintf(stderr, "assetgen: no painter for %s\n", m.c_str());
  if (!missing.empty() && only.empty()) return 1;

  int rc = 0;
  if (!out.empty()) rc = generate(out, jobs, only);
  for (int size : {32, 48, 64, 128, 256})
    if (rc == 0 && !icons.empty()) {
      const std::string s = std::to_string(size);
      const std::string path = (fs::path(icons) / (s + "x" + s) / "quindle.png").string();
      if (!gen::writeAppIcon(size, path)) {
        std::fprintf(stderr, "assetgen: cannot write the icon %s\n", path.c_str());
        rc = 1;
      }
    }
  if (rc == 0 && !sheet.empty() && !gen::writeContactSheet(sheet, view)) {
    std::fprintf(stderr, "assetgen: cannot write the contact sheet %s\n", sheet.c_str());
    rc = 1;
  }
  return rc;
}
