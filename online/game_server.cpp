// The game screen's requests to the game server and the common completion of requests 7 to 11.
#include <algorithm>

#include "app/game_controller.h"
#include "engine/services/http_client.h"
#include "game/game_play.h"
#include "game/popup_layers.h"
#include "game/screen_globals.h"
#include "online/notification_answer.h"
#include "online/server_answer.h"
#include "online/server_link.h"
#include "online/server_request.h"

namespace {
constexpr int kWeekPeriod = 4;
}  // namespace

void GamePlay::sendToCommonCompletion(const online::ServerCall& call, CommonRequest request) {
  online::send(call, lifetime(), [this, request](const engine::HttpResponse& r) { onCommonAnswer(r, request); });
}

void GamePlay::sendScoreReport(int points, int moves, int totalWin, int seconds, int usedWildCard) {
  online::send(online::request::scoreReport(online::uniqueId(), {points, moves, totalWin, seconds, usedWildCard},
                                            online::appVersion()),
               lifetime(), [this](const engine::HttpResponse& r) { onScoreReportCompleted(r); });
}

void GamePlay::onScoreReportCompleted(const engine::HttpResponse& response) {
  if (response.succeeded && !online::ServerAnswer::read(response.body).isRefused()) {
    // Taken off rather than cleared: a win scored while the report was on its way stays owed.
    GameController* gc = GameController::getInstance();
    const WinScore::Report& sent = score_.reported;
    auto acknowledge = [gc](const char* key, int counted) {
      gc->setIntegerForKey(key, std::max(0, gc->getIntegerForKey(key, 0) - counted));
    };
    acknowledge("offlinePoints", sent.points);
    acknowledge("totalWin", sent.totalWin);
    acknowledge("usedWildCard", sent.usedWildCard);
    score_.reported = {};
  }
  onCommonAnswer(response, CommonRequest::ScoreReport);
}

void GamePlay::sendWildCardReward(int wildCards) {
  sendToCommonCompletion(online::request::wildCardReward(online::uniqueId(), wildCards, online::appVersion()),
                         CommonRequest::VideoReward);
}

void GamePlay::sendGameStarted(int totalPlayed) {
  sendToCommonCompletion(online::request::gameStarted(online::uniqueId(), totalPlayed, online::appVersion()),
                         CommonRequest::GameStarted);
}

void GamePlay::sendNotificationsRequest(bool all) {
  online::send(online::request::notifications(online::uniqueId(), all), lifetime(),
               [this](const engine::HttpResponse& r) { onNotiFetchCompleted(online::readNotifications(r)); });
}

void GamePlay::onAdsFetchCompleted(const engine::HttpResponse& response) { onCommonAnswer(response, CommonRequest::Unnamed); }

void GamePlay::onCommonAnswer(const engine::HttpResponse& response, CommonRequest request) {
  hideLoading();
  // Only a player waiting on the high-score panel hears of a failure; an upload that fails
  // keeps its counts and goes again, larger, with the next one.
  const bool panelOpen = popups_.isVisible(popup::kHighScores);
  if (!response.succeeded) {
    if (panelOpen) showConnectionError();
    return;
  }
  const online::ServerAnswer answer = online::ServerAnswer::read(response.body);
  if (answer.isRefused()) {
    if (panelOpen) showConnectionError();
    return;
  }
  // The week's board takes the calendar's place; any other answer leaves the calendar to the
  // player picking a week.
  if (request == CommonRequest::Leaderboard && leaderboard_.answerPeriod == kWeekPeriod) showLeaderboardRows();
  onTopUserInfo(0, answer, request);
}
