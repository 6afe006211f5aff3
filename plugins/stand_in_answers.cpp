/*
 * Hands each answer to the engine's scheduler as a timer under a prefixed key, and keeps a set of
 * the waiting keys so that cancelAnswers can find a group by its prefix.
 */
#include "plugins/stand_in_answers.h"

#include <set>
#include <utility>

#include "engine/core/director.h"

namespace plugins {

namespace {
std::set<std::string>& pendingKeys() {
  static std::set<std::string> keys;
  return keys;
}

std::string timerKey(const std::string& key) { return "plugins." + key; }
}  // namespace

void answerLater(const std::string& key, float delay, std::function<void()> answer) {
  pendingKeys().insert(key);
  engine::Director::getInstance()->getScheduler().schedule(
      nullptr, timerKey(key),
      [key, answer = std::move(answer)](float) {
        // Erased before the answer runs, so that an answer which asks again under the same key
        // keeps its new entry.
        pendingKeys().erase(key);
        answer();
      },
      0, 0, delay);
}

void cancelAnswer(const std::string& key) {
  pendingKeys().erase(key);
  engine::Director::getInstance()->getScheduler().unschedule(nullptr, timerKey(key));
}

void cancelAnswers(const std::string& prefix) {
  auto& keys = pendingKeys();
  for (auto it = keys.begin(); it != keys.end();) {
    if (it->rfind(prefix, 0) == 0) {
      engine::Director::getInstance()->getScheduler().unschedule(nullptr, timerKey(*it));
      it = keys.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace plugins
