// Opening addresses: only http and https, and the address reaches the opener as one argument
// untouched, however it is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/services/application.h"

using engine::Application;
namespace fs = std::filesystem;

// The accepted rows show that the scheme matches in either case and that shell characters are no
// reason to refuse. The refused ones show that a host must follow the two slashes and that a space
// or a line break refuses the address.
TEST(OpenURL, OnlyHttpAddressesAreAccepted) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.org/store", true},
      {"http://127.0.0.1:8080/a?b=c&d=e", true},
      {"HTTPS://Example.org", true},
      {"https://a/b;$(rm${IFS}-rf${IFS}x)`id`|&'\"", true},  // harmless: never reaches a shell
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"mailto:someone@example.org", false},
      {"--help", false},
      {"-https://example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"http:example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\nrm", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Application::isOpenableURL(c.url), c.ok) << c.url;
}

TEST(OpenURL, RefusedAddressesNeverReachTheOpener) {
  Application app;
  int calls = 0;
  // Counts the call, then yields true through the comma, so openURL sees an opener that succeeded
  // and no browser starts.
  app.setOpener([&](const std::string&) { return ++calls, true; });
  EXPECT_FALSE(app.openURL("file:///etc/passwd"));
  EXPECT_FALSE(app.openURL("javascript:alert(1)"));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(app.openedURLs().empty());
  EXPECT_TRUE(app.openURL("https://example.org"));
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(app.openedURLs().size(), 1u);
}

TEST(OpenURL, TheCommandGetsTheAddressAsItsOnlyArgument) {
  const fs::path dir = fs::temp_directory_path() / ("quindle_open_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path fake = dir / "fake-open", out = dir / "args", marker = dir / "pwned";
  {
    // The script writes its argument count and then each argument, every one followed by a bar. It
    // writes to a .tmp file and renames it, so the wait below cannot see half a file. The inner
    // scope closes the stream first, since a script still open for writing may be incomplete or
    // refuse to run.
    std::ofstream s(fake);
    s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '" << out.string() << ".tmp' '"
      << out.string() << "'\n";
  }
  fs::permissions(fake, fs::perms::owner_all);
  Application app;
  app.setOpenCommand(fake.string());
  const std::string url =
      "https://example.org/?q=$(touch${IFS}" + marker.string() + ");x`touch${IFS}" + marker.string() + "`&'\"";
  ASSERT_TRUE(app.openURL(url));
  // The opener may still be running when openURL returns, so wait for its file, at most 500 times
  // 10 ms, or 5 s.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  // Exactly one argument, byte for byte: a shell in between would have split or expanded it.
  EXPECT_EQ(got.str(), "1|" + url + "|");
  EXPECT_FALSE(fs::exists(marker));
  app.reapChildren();
  fs::remove_all(dir);
}

TEST(OpenURL, AMissingOpenerIsAFailureNotACrash) {
  Application app;
  app.setOpenCommand("quindle-no-such-opener");
  // A command that cannot be started shows up in the return value, and the address is not recorded
  // as opened.
  EXPECT_FALSE(app.openURL("https://example.org"));
  EXPECT_TRUE(app.openedURLs().empty());
}

TEST(ApplicationEnd, RunsTheInstalledHandler) {
  Application app;
  int ended = 0;
  app.setEndHandler([&] { ++ended; });
  app.end();
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(app.isEnding());
}
