/*
 * Cuts by code points, not bytes: 26 stay whole, 27 become 26 and "...".
 */
#include "ui/notification_rules.h"

#include "engine/services/utf8.h"

std::string shownNotificationTitle(std::string_view title) {
  if (engine::utf8::countCodePoints(title) <= kNotificationTitleChars) return std::string(title);
  return std::string(engine::utf8::firstCodePoints(title, kNotificationTitleChars)) + "...";
}
