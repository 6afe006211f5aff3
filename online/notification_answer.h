#pragma once
// The reader of a notification answer: {"data": [{"notification_id": "...",
// "notification_title": "...", "notification_message": "..."}, ...]}. Each member is read as
// text with its type checked; an element without an id (or not an object) is counted but gives
// no entry; a missing title or message reads as empty. A failed or refused request, or a body
// without a "data" array, is an answer of nothing.

#include <string_view>

#include "engine/services/http_client.h"
#include "game/notification_state.h"

namespace online {

NotificationAnswer readNotifications(std::string_view body);
NotificationAnswer readNotifications(const engine::HttpResponse& response);

}  // namespace online
