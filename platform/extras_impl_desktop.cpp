/*
 * Serves the platform requests on a desktop from the local clock, the calendar code and the hooks
 * of an ExtrasDesktopConfig. The constructor reads the device id from a file, or makes one and
 * stores it when the file holds no valid id, so later runs keep it. Without their hooks, ad and
 * store requests are only logged and sign-in requests report failure. setFactoryConfig has to run
 * before createExtrasObject, which copies the shared config into the new object.
 */
#include "platform/extras_impl_desktop.h"

#include "platform/calendar.h"
#include "platform/google_sign_in.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <utility>

#ifndef QUINDLE_VERSION
// An empty version makes Extras::getVersion return its own default.
#define QUINDLE_VERSION ""
#endif

namespace fs = std::filesystem;

namespace {

// A local static is built on first use, so the config exists however early it is set.
ExtrasDesktopConfig& factoryConfig() {
  static ExtrasDesktopConfig config;
  return config;
}

std::string newDeviceId() {
  // random_device reads the kernel's generator on Linux: 128 bits, nothing about the machine.
  std::random_device rd;
  std::string id;
  static const char hex[] = "0123456789abcdef";
  for (int i = 0; i < 4; ++i) {
    unsigned v = rd();
    // Each 32-bit value gives eight digits, lowest four bits first: 0x1234abcd becomes "dcba4321".
    // Four values make the 32 characters isValidDeviceId asks for.
    for (int k = 0; k < 8; ++k, v >>= 4) id += hex[v & 0xf];
  }
  return id;
}

std::string readSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // Room for the 32 digits and their line end; a longer id is cut here but still fails the length
  // check.
  std::string text(64, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends the read early, so only the bytes really read are kept.
  text.resize(static_cast<size_t>(in.gcount()));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// A fresh temporary file beside path: never one that exists, never through a link planted at
// its name (O_EXCL refuses both). When the plain name is taken, names no one can guess follow.
int createTemporary(const std::string& path, std::string* tmp) {
  std::random_device rd;
  for (int attempt = 0; attempt < 16; ++attempt) {
    *tmp = path + ".tmp." + std::to_string(::getpid());
    if (attempt > 0) {
      char suffix[24];
      std::snprintf(suffix, sizeof suffix, ".%08x%08x", rd(), rd());
      *tmp += suffix;
    }
    const int fd = ::open(tmp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a taken name is worth another try; other errors return -1 at once. On success the
    // caller owns the descriptor and the file named in tmp.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Temp file, flushed to disk, then renamed: neither a crash nor a power cut leaves a half-written
// or empty id behind (an empty one would make a new id and cut the player off their profile).
bool writeAtomically(const std::string& path, const std::string& text) {
  std::error_code ec;
  fs::path target(path);
  // The error code is not looked at: if the directory cannot be made, creating the temporary file
  // fails next.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string tmp;
  int fd = createTemporary(path, &tmp);
  if (fd < 0) return false;
  std::string line = text + "\n";
  // A short write counts as failure, and fsync runs only once the whole line is written.
  bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
  // close stands first so that the descriptor is closed even when the write failed.
  ok = ::close(fd) == 0 && ok;
  // Both names lie in the same directory, so rename replaces the target in one step and a reader
  // finds the old file or the new one.
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  // Failing to open the directory does not change the result, since the file already has its final
  // name.
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

std::tm localNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

}  // namespace

ExtrasImplDesktop::ExtrasImplDesktop(Extras* owner, ExtrasDesktopConfig config)
    : owner_(owner), config_(std::move(config)) {
  if (!config_.deviceIdPath.empty()) deviceId_ = readSmallFile(config_.deviceIdPath);
  // A stored id that fails the check is replaced as a whole, as is a missing one.
  if (isValidDeviceId(deviceId_)) return;
  deviceId_ = newDeviceId();
  if (config_.deviceIdPath.empty()) {
    std::fprintf(stderr, "quindle: no device id file; this run uses a new id\n");
  } else if (!writeAtomically(config_.deviceIdPath, deviceId_)) {
    std::fprintf(stderr, "quindle: cannot store the device id in \"%s\"\n", config_.deviceIdPath.c_str());
  }
}

void ExtrasImplDesktop::setFactoryConfig(ExtrasDesktopConfig config) { factoryConfig() = std::move(config); }

// Accepts just what newDeviceId makes, so capital hex digits are refused; a change to one needs
// the same change in the other.
bool ExtrasImplDesktop::isValidDeviceId(const std::string& id) {
  if (id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string ExtrasImplDesktop::getVersion() { return QUINDLE_VERSION; }

void ExtrasImplDesktop::loadAds(int kind) {
  if (config_.loadAd)
    config_.loadAd(kind);
  else
    std::fprintf(stderr, "quindle: ad of kind %d requested (no ad layer)\n", kind);
}

void ExtrasImplDesktop::showShareContent(const std::string& text, long value) {
  std::fprintf(stderr, "quindle: share requested (%zu bytes of text, value %ld); no share sheet on the desktop\n",
               text.size(), value);
}

void ExtrasImplDesktop::openAppStore() {
  if (config_.openUrl && !config_.storeUrl.empty())
    config_.openUrl(config_.storeUrl);
  else
    std::fprintf(stderr, "quindle: store page requested (no store address or opener)\n");
}

int ExtrasImplDesktop::getCurentDay() { return localNow().tm_mday; }
// tm_mon counts from 0 and tm_year from 1900, hence the additions here and in the year below.
int ExtrasImplDesktop::getCurentMonth() { return localNow().tm_mon + 1; }
int ExtrasImplDesktop::getCurentYear() { return localNow().tm_year + 1900; }

std::string ExtrasImplDesktop::getAllDaysOfYear(int year) { return calendarDaysOfYear(year); }

// Without a sign-in service every request answers as a failed sign-in would on Android.
void ExtrasImplDesktop::signInWithGoogle() {
  if (config_.google.signIn)
    config_.google.signIn();
  else
    onGoogleSignInFailed();
}

void ExtrasImplDesktop::signOutWithGoogle() {
  if (config_.google.signOut) config_.google.signOut();
}

bool ExtrasImplDesktop::isSignInWithGoogle() { return config_.google.isSignedIn && config_.google.isSignedIn(); }

void ExtrasImplDesktop::getUserInformationFromGoogle() {
  if (config_.google.requestUserInformation)
    config_.google.requestUserInformation();
  else
    onGoogleSignInFailed();
}

// The caller owns the result. Its config is a copy, so a later setFactoryConfig affects only
// objects made after it.
ExtrasImpl* createExtrasObject(Extras* owner) { return new ExtrasImplDesktop(owner, factoryConfig()); }
