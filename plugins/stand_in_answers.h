#pragma once
// The desktop stand-ins' answers: each comes after a delay of simulated time, on the main
// thread, from the frame step. A second request under the same key replaces the first, as a
// service answers a repeated request once.

#include <functional>
#include <string>

namespace plugins {

void answerLater(const std::string& key, float delay, std::function<void()> answer);
void cancelAnswer(const std::string& key);
// Drops every answer on its way whose key starts with `prefix`.
void cancelAnswers(const std::string& prefix);

}  // namespace plugins
