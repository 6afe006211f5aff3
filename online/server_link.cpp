/*
 * Hands catalogue requests to an HTTP client and collects the stored values that go into them. The
 * send without a client takes client and settings from the app context and passes on to the other,
 * which frames the call, attaches owner and completion and gives the request away. The remaining
 * functions only read through GameController, so a caller fetches its values first, builds a
 * ServerCall from them and then sends it.
 */
#include "online/server_link.h"

#include <cstdio>

#include "app/app_context.h"
#include "app/game_controller.h"
#include "platform/extras.h"

namespace online {

void send(engine::HttpClient& http, const BuildSettings& settings, const ServerCall& call,
          std::optional<std::weak_ptr<const void>> owner, ServerHandler handler) {
  engine::HttpRequest r = frameRequest(call, settings);
  r.owner = std::move(owner);
  r.onComplete = std::move(handler);
  http.send(std::move(r));
}

bool send(const ServerCall& call, std::optional<std::weak_ptr<const void>> owner, ServerHandler handler) {
  AppContext* ctx = AppContext::get();
  if (!ctx) {
    std::fprintf(stderr, "quindle: no HTTP client; request %d not sent\n", static_cast<int>(call.id));
    return false;
  }
  send(ctx->http(), ctx->settings(), call, std::move(owner), std::move(handler));
  return true;
}

std::string uniqueId() { return GameController::getInstance()->getExtras()->getUniqueID(); }

std::string appVersion() { return GameController::getInstance()->getExtras()->getVersion(); }

UnsyncedCounters storedCounters() {
  const GameController* gc = GameController::getInstance();
  // Matched to the fields by position, so this order must follow the declaration of
  // UnsyncedCounters; a swap of two integers would still compile.
  return {gc->getIntegerForKey("offlinePoints", 0), gc->getIntegerForKey("usedWildCard", 0),
          gc->getIntegerForKey("totalWin", 0), gc->getIntegerForKey("totalPlayed", 0)};
}

ProfileSettings storedProfileSettings() {
  const GameController* gc = GameController::getInstance();
  ProfileSettings s;
  // A key not stored yet falls back to design 1, and the switches below fall back to on.
  s.theme = gc->getIntegerForKey("CurTheme", 1);
  s.cardBack = gc->getIntegerForKey("CurCardTheme", 1);
  s.cardFace = gc->getIntegerForKey("CardFront", 1);
  s.threeCards = gc->getBoolForKey("setting_3cards", true);
  s.wildCards = gc->getBoolForKey("setting_wildcards", true);
  s.wildCardsAtHome = gc->getBoolForKey("setting_wildcardsathome", true);
  s.twoWildCards = gc->getBoolForKey("setting_2wildcards", true);
  s.autoHint = gc->getBoolForKey("isAutoHintEnable", true);
  s.sound = gc->getBoolForKey("isSFXEnable", true);
  return s;
}

}  // namespace online
