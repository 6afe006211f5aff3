#pragma once
// Sending a request of the catalogue: framed with the settings of the build and handed to the
// app's HTTP client. The call returns at once; the completion runs later on the main thread,
// and never once its owner is gone. A sender is one line:
//
//   online::send(online::request::scoreReport(online::uniqueId(), report, online::appVersion()),
//                this, &GamePlay::onAdsFetchCompleted);
//
// Besides, the common values the senders put into their requests.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/build_settings.h"
#include "engine/services/http_client.h"
#include "online/server_request.h"

namespace online {

using ServerHandler = std::function<void(const engine::HttpResponse&)>;

// owner: when given, the completion is dropped once it has expired; nullopt: always delivered.
// Through the app's context. Without one there is no client to send with: nothing is sent, the
// handler never runs, and false says so.
bool send(const ServerCall& call, std::optional<std::weak_ptr<const void>> owner, ServerHandler handler);
// Through a given client with given settings.
void send(engine::HttpClient& http, const BuildSettings& settings, const ServerCall& call,
          std::optional<std::weak_ptr<const void>> owner, ServerHandler handler);

// A member function of the owner as the completion; the owner's lifetime() token decides
// whether it is still there to be called.
template <class Owner>
bool send(const ServerCall& call, Owner* owner, void (Owner::*handler)(const engine::HttpResponse&)) {
  return send(call, owner->lifetime(), [owner, handler](const engine::HttpResponse& r) { (owner->*handler)(r); });
}

// The player's id in paths: the signed-in account's id while a sign-in is complete, else the
// device id.
std::string uniqueId();
// The app's own version ("v_no").
std::string appVersion();
// The stored progress not yet acknowledged by the server, and the stored options of body C.
UnsyncedCounters storedCounters();
ProfileSettings storedProfileSettings();

}  // namespace online
