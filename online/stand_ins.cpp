// Stand-ins for the parts of the online features that are not built yet. A feature that builds
// one of these deletes it here and defines it in its own file.
//
//   onTopUserInfo        the reader of update and leaderboard answers (leaderboard rows, the
//                        player's rank, rewards, achievements): reads nothing yet
//   showLeaderboardRows  the high-score panel's rows after a week was picked: the panel has no
//                        rows or calendar yet
#include "game/game_play.h"
#include "online/server_answer.h"

void GamePlay::onTopUserInfo(int, const online::ServerAnswer&) {}

void GamePlay::showLeaderboardRows() {}
