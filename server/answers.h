#pragma once
// The JSON answers of the server, written with a JSON writer (names and texts are escaped,
// never pasted). Every answer is one object: the payload under "data", or a refusal as
// {"error": "what was wrong"}.

#include <string>
#include <string_view>
#include <vector>

#include "server/store.h"

namespace qserver {

std::string errorAnswer(std::string_view message);
std::string updateAnswer(const PlayerRecord& r, std::int64_t rank);
std::string boardAnswer(const Board& b);
std::string notificationsAnswer(const std::vector<Notification>& list);
std::string versionAnswer(std::string_view version);

}  // namespace qserver
