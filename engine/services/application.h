#pragma once
// The application as the game sees it: opening a web address in the desktop's browser and
// ending the program.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application {
 public:
  static Application& instance();

  // Only http and https addresses, with no spaces or control characters, are opened.
  static bool isOpenableURL(std::string_view url);

  // Hands the address to the opener (by default `xdg-open` with the address as its one
  // argument, never through a shell). False when refused or when the opener cannot start.
  bool openURL(const std::string& url);
  // Every address accepted so far, in order (the automation dump and tests read it).
  const std::vector<std::string>& openedURLs() const { return opened_; }

  // The program run to open an address (default "xdg-open"), looked up in PATH.
  void setOpenCommand(std::string command) { openCommand_ = std::move(command); }
  // Replaces launching altogether (headless runs record only); null restores the default.
  using Opener = std::function<bool(const std::string& url)>;
  void setOpener(Opener opener) { opener_ = std::move(opener); }

  // Ends the program through the handler the program installed (it ends the director).
  void end();
  void setEndHandler(std::function<void()> handler) { endHandler_ = std::move(handler); }
  bool isEnding() const { return ending_; }

  // A request from outside to close (the window's close button). The handler may take it, to ask
  // the player first; true when it did. Without a handler, or when it declines, nothing is taken
  // and the caller ends the program.
  bool takeCloseRequest() { return closeHandler_ && closeHandler_(); }
  void setCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }

  // Collects finished opener processes (also done on every openURL).
  void reapChildren();

 private:
  bool launch(const std::string& url);
  std::string openCommand_ = "xdg-open";
  Opener opener_;
  std::function<void()> endHandler_;
  std::function<bool()> closeHandler_;
  std::vector<std::string> opened_;
  std::vector<int> children_;
  bool ending_ = false;
};

}  // namespace engine
