/*
 * Checks web addresses, passes them to an opener and tracks the processes this starts. openURL
 * collects finished children, tests the address, then uses the installed opener or launch, and
 * records the address only on success.
 */
#include "engine/services/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace engine {

Application& Application::instance() {
  static Application app;
  return app;
}

bool Application::isOpenableURL(std::string_view url) {
  std::string_view rest;
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    rest = url.substr(prefix.size());
    return true;
  };
  if (!startsWithNoCase("https://") && !startsWithNoCase("http://")) return false;
  if (rest.empty() || rest[0] == '/') return false;  // needs a host
  // A space or control character could be read by the opener as something else.
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Without the cast, UTF-8 bytes above 0x7f could be negative and be refused as control
    // characters.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool Application::openURL(const std::string& url) {
  reapChildren();
  if (!isOpenableURL(url)) {
    std::fprintf(stderr, "quindle: not opening \"%s\": only http and https addresses are opened\n", url.c_str());
    return false;
  }
  const bool ok = opener_ ? opener_(url) : launch(url);
  if (ok) opened_.push_back(url);
  return ok;
}

bool Application::launch(const std::string& url) {
  std::string command = openCommand_;
  std::string argument = url;
  char* argv[] = {command.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // Returns without waiting for the child, so success means that it started, not that a page
  // opened. The error comes back as the return value, not in errno.
  const int rc = posix_spawnp(&pid, command.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    std::fprintf(stderr, "quindle: cannot run %s: %s\n", command.c_str(), std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void Application::reapChildren() {
  std::erase_if(children_, [](int pid) {
    int status = 0;
    // 0 means still running and keeps the entry; a finished child or a failed wait drops it.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

void Application::end() {
  // Set first, so isEnding is already true inside the handler.
  ending_ = true;
  if (endHandler_) endHandler_();
}

}  // namespace engine
