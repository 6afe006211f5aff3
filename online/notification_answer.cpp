/*
 * Reads a notification answer into title and message pairs, plus a count of the elements received.
 */
#include "online/notification_answer.h"

#include "online/server_answer.h"

namespace online {

NotificationAnswer readNotifications(std::string_view body) {
  NotificationAnswer out;
  const ServerAnswer answer = ServerAnswer::read(body);
  if (answer.isRefused()) return out;
  const auto elements = answer.dataElements();
  if (!elements) return out;
  // Counted before the id test, so three elements with one lacking an id give 3 here but two
  // entries.
  out.elements = elements->size();
  for (const JsonObject& e : *elements) {
    if (!e.getString("notification_id")) continue;
    out.entries.push_back({e.getString("notification_title").value_or(std::string()),
                           e.getString("notification_message").value_or(std::string())});
  }
  return out;
}

NotificationAnswer readNotifications(const engine::HttpResponse& response) {
  // The body of a failed request is never parsed.
  if (!response.succeeded) return {};
  return readNotifications(response.body);
}

}  // namespace online
