#pragma once
// The game screen's layer: the table, its HUD and its popups. One class whose methods live in the
// file of their concern:
//   game/game_play.cpp   board, geometry, lookups
//   game/deal.cpp        startGame, setUpTable, openUpperCard, updateGame, game state
//   game/input.cpp       listeners, touch handlers, stock turns and the recycle
//   game/moves.cpp       drag and tap placement, swapCardStack, checkForOpenCard, displayShine
//   game/wildcards.cpp   wild-card drops, the wild-card panel (layer 4), single and double taps,
//                        sending a wild card home, the spent rule
//   game/undo.cpp        the undo button, taking back moves, stock turns and recycles
//   game/hints.cpp       the table's facts for the move search, the hint button, the auto hint
//   game/collect.cpp     the auto-finish button and collecting, the win, the dead-end test
//   game/scoring.cpp     the clock, the score of a win, the options' points
//   game/solver_use.cpp  the solver's part: the dead-end test's question, winnable deals
//   game/save_restore.cpp  the save button, saveData, fetchData, resetData, the offer of a saved
//                        game (the record itself: game/savedgame.h)
//   game/table_dump.cpp  the table for the automation dump
//   ui/game_screen.cpp   construction, the HUD layer, the loading animation, the connection-error
//                        popup, the screen for the automation dump
//   ui/table_hud.cpp     the counters beside the table, the save and video buttons
//   ui/popups.cpp        createLayerOf and the catalogue of layers 0 to 29, addButton, the checks
//                        that keep two popups from acting at once; layers 2, 4 and 14
//   ui/back_key.cpp      onKeyReleased: the back key's table
//   game/keyboard.cpp    the keyboard's shortcuts and its cursor: taking and dropping by keys
//   ui/new_game.cpp      layers 8 and 9: the game menu, the options' toggles and start button
//   ui/settings.cpp      the settings (layer 5), its choosers (6, 7, 10), the appearance shown
//   ui/info_popups.cpp   layers 1, 12, 15 and 16, the first-run sequence, the rate popup, the
//                        window's close
//   ui/undo_popup.cpp    layer 17: the wild card that could not be undone
//   ui/saved_game_popup.cpp  layer 23: continue the saved game?
//   ui/win_panel.cpp     layer 11: the win panel, its per-frame values and its fireworks
//   ui/no_moves_popup.cpp  layer 29: no useful moves left, and its Continue button
//   ui/update_required.cpp  layer 28 and the version check
//   ui/stand_ins.cpp     what stands in for the features not built yet (its index lists them)
//   online/game_server.cpp  the screen's requests to the game server and their common completion
//   online/account.cpp   layer 27, sign-in and logout, the profile merges' requests, changeSetting
//   online/leaderboard.cpp  layer 13: the high-score panel (tabs, year, month and week, the week
//                        calendar, the rows, the nickname); the leaderboard request; onTopUserInfo,
//                        the one reader of update and leaderboard answers
//   online/bonuses.cpp   layers 19 to 22 and 26: the server's rewards announced and credited, the
//                        achievements, their panel and the sliding announcement
//   ui/notifications.cpp layers 24 and 25: the messages after a deal and the list on request
//   online/rewarded_video.cpp  the video request and its reward, the countdown, the reward offer
//                        (layer 3), the shop (layer 18), the ad networks' listener
//
// How a feature joins the screen:
//   layer content  createLayerOf builds each layer's frame (dim overlay, panel picture, an empty
//                  menu at z-order 10; PopupFrame) and then calls the layer's content method below.
//                  Define that method in the feature's own file and delete its stand-in from
//                  ui/stand_ins.cpp. Keep references to what the feature updates later in a small
//                  state struct of its own (engine types only), held as a member here. A layer
//                  whose frame differs (another panel picture) changes its row of the catalogue.
//   a handler      declare it here and define it in the feature's file; a button made with
//                  addButton(frame, picture, at, GAMEPLAY_HANDLER(btnXCallback)) is named "btnX".
//   the back key   its table (ui/back_key.cpp) already names every handler it calls: defining the
//                  handler (and deleting the stand-in) is all. A new entry is one row of that table.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/scene.h"
#include "game/account_state.h"
#include "game/bonus_state.h"
#include "game/card_stack.h"
#include "game/collect_state.h"
#include "game/hint_state.h"
#include "game/key_cursor_state.h"
#include "game/option_screens_state.h"
#include "game/leaderboard_state.h"
#include "game/notification_state.h"
#include "game/score_state.h"
#include "game/solver_state.h"
#include "game/useful_moves.h"
#include "game/table_geometry.h"
#include "game/popup_layers.h"
#include "game/savedgame.h"
#include "game/screen_state.h"
#include "game/table_constants.h"
#include "game/table_rules.h"
#include "game/undo_history.h"
#include "game/video_rules.h"
#include "game/video_state.h"
#include "game/wild_card_panel.h"

class Card;
namespace engine {
class FiniteTimeAction;
struct HttpResponse;
class MenuItem;
class MenuItemImage;
class Sprite;
}  // namespace engine
namespace online {
class JsonObject;
class ServerAnswer;
struct ServerCall;
}  // namespace online

// The card under the finger and what it carries.
struct Selection {
  Card* card = nullptr;
  int index = -1;  // card id 0..51, or wild-card index 0/1
  engine::Vec2 startPosition;
  int startZ = 0;
  bool single = false;
  int sourcePile = -1;  // 0..6
  std::vector<Card*> carried;
  int tapCount = 0;
  void clear() {
    card = nullptr;
    index = -1;
    single = false;
    sourcePile = -1;
  }
};

// A table to lay out at once: card ids per stack. Each pile lists its cards bottom first, its
// first `faceDown` cards face down; the waste lists face-up cards newest first; regular cards
// not named anywhere go face down into the stock after `stock`. Wild cards (100 + k) may lie on
// piles, in the stock or in the waste, without identity; those not named wait at home.
struct TableSetup {
  std::array<std::vector<int>, 7> piles;
  std::array<int, 7> faceDown{};
  std::array<std::vector<int>, 4> foundations;
  std::vector<int> stock;
  std::vector<int> waste;
};

class GamePlay : public engine::Layer {
 public:
  // A button's handler; the sender is null when something else (the back key) calls it.
  using Handler = void (GamePlay::*)(engine::MenuItem* sender);

  // The live game layer, if any.
  static GamePlay* gamePlayObject;

  // --- the game screen (ui/game_screen.cpp) ---
  // A scene holding a new game screen.
  static std::unique_ptr<engine::Scene> scene(int arg);
  // Builds the whole screen: table, HUD, popups; it opens on the new-game options.
  explicit GamePlay(int arg);
  ~GamePlay() override;
  const char* typeName() const override { return "GamePlay"; }
  // The visible size read at construction, and a point given as an offset from its centre.
  engine::Size visibleSize() const { return {screen_.W, screen_.H}; }
  engine::Vec2 screenPoint(float dx, float dy) const { return {screen_.W / 2 + dx, screen_.H / 2 + dy}; }
  void btnSettingCallback(engine::MenuItem* sender);
  void btnGameCallback(engine::MenuItem* sender);
  // The busy indicator and the connection-error popup, for the code that talks to the server.
  void showLoading();
  void hideLoading();
  bool isLoadingVisible() const;
  void showConnectionError();
  void btnErrorFetchOkCallback(engine::MenuItem* sender);
  // The screen's layers for the automation dump (JSON).
  std::string dumpScreen() const;
  const ScreenState& screen() const { return screen_; }
  ScreenState& screen() { return screen_; }
  TutorialState& tutorialState() { return tutorial_; }

  // --- popup layers (ui/popups.cpp) ---
  // Builds layer `id` (0 to 29) into its slot, replacing the one there; any other id builds nothing.
  void createLayerOf(int id);
  void createRatePopup();
  const PopupLayers& popups() const { return popups_; }
  PopupLayers& popups() { return popups_; }
  // The blocking check: true while the quit confirmation or the rate popup is up; the handlers
  // of the other popups then do nothing.
  bool isBlockingPopupVisible() const;
  // True while one of the popups that freeze the HUD and the table is up (quit, shop,
  // notification view, rate).
  bool isHudPopupVisible() const;
  // An image button in the frame's menu at `at` (layer coordinates), its pressed image the same
  // picture at `pressedOpacity`, named for scripts after its handler without "Callback" (":2" for
  // the second of a layer). Use with GAMEPLAY_HANDLER(method).
  engine::MenuItemImage* addButton(PopupFrame& frame, const std::string& picture, engine::Vec2 at, Handler handler,
                                   const char* handlerName, uint8_t pressedOpacity = 180);
  // Plays the button click.
  void playClick();

  // --- the back key (ui/back_key.cpp) ---
  void onKeyPressed(engine::KeyCode key);
  void onKeyReleased(engine::KeyCode key);
  // Enter or Space on a popup that asks one thing presses its answer (the way on from the first
  // run's pages, the options' Start); false when no such popup is open.
  bool pressDefaultButton();

  // --- keyboard play (game/keyboard.cpp) ---
  void onKeyEvent(const engine::KeyEvent& e);
  // The places the cursor can stand on now, in the order Tab visits them.
  std::vector<CursorSpot> cursorSpots() const;
  const KeyCursorState& keyCursor() const { return keyCursor_; }

  // --- each layer's content, in the file of its concern (no file named: ui/stand_ins.cpp) ---
  void addHudContent(PopupFrame& frame);               // 0, ui/game_screen.cpp
  void addTutorialContent(PopupFrame& frame);          // 1, ui/info_popups.cpp
  void addEmptyOverlayContent(PopupFrame& frame);      // 2, ui/popups.cpp
  void addRewardOfferContent(PopupFrame& frame);       // 3
  void addWildCardPanelContent(PopupFrame& frame);     // 4 and 14, ui/popups.cpp
  void addSettingsContent(PopupFrame& frame);          // 5, ui/settings.cpp
  void addBackgroundChooserContent(PopupFrame& frame); // 6, ui/settings.cpp
  void addCardBackChooserContent(PopupFrame& frame);   // 7, ui/settings.cpp
  void addNewGamePanelContent(PopupFrame& frame);      // 8, ui/new_game.cpp
  void addNewGameOptionsContent(PopupFrame& frame);    // 9, ui/new_game.cpp
  void addCardFaceChooserContent(PopupFrame& frame);   // 10, ui/settings.cpp
  void addWinPanelContent(PopupFrame& frame);          // 11, ui/win_panel.cpp
  void addQuitConfirmationContent(PopupFrame& frame);  // 12, ui/info_popups.cpp
  void addHighScoresContent(PopupFrame& frame);        // 13, online/leaderboard.cpp
  void addAboutContent(PopupFrame& frame);             // 15, ui/info_popups.cpp
  void addHowToPlayContent(PopupFrame& frame);         // 16, ui/info_popups.cpp
  void addWildUndoErrorContent(PopupFrame& frame);     // 17, ui/undo_popup.cpp
  void addShopContent(PopupFrame& frame);              // 18
  void addDailyBonusContent(PopupFrame& frame);        // 19, online/bonuses.cpp (19 to 22, 26)
  void addWeeklyBonusContent(PopupFrame& frame);       // 20
  void addAchievementsContent(PopupFrame& frame);      // 21
  void addLeaderboardBonusContent(PopupFrame& frame);  // 22
  void addContinueSavedGameContent(PopupFrame& frame); // 23, ui/saved_game_popup.cpp
  void addNotificationListContent(PopupFrame& frame);  // 24, ui/notifications.cpp
  void addNotificationViewContent(PopupFrame& frame);  // 25, ui/notifications.cpp
  void addLevelBonusContent(PopupFrame& frame);        // 26
  void addSignInContent(PopupFrame& frame);            // 27
  void addUpdateRequiredContent(PopupFrame& frame);    // 28
  void addNoUsefulMovesContent(PopupFrame& frame);     // 29, ui/no_moves_popup.cpp
  void addRatePopupContent(PopupFrame& frame);         // the rate popup, ui/info_popups.cpp

  // --- button handlers (those not built yet stand in, ui/stand_ins.cpp) ---
  // HUD
  void btnHighScoreCallback(engine::MenuItem* sender);
  void btnHintCallback(engine::MenuItem* sender);
  void btnUndoCallback(engine::MenuItem* sender);
  void btnAutoCollectCallback(engine::MenuItem* sender);
  void btnMainShopCallBack(engine::MenuItem* sender);
  // wild cards (game/wildcards.cpp) and undo (game/undo.cpp)
  void btnOkCallback(engine::MenuItem* sender);
  void btnCancelCallback(engine::MenuItem* sender);
  void btnErrorOkCallback(engine::MenuItem* sender);
  // saved game (game/save_restore.cpp; Yes and No: ui/saved_game_popup.cpp)
  // Saves once the table is still: cards that are moving are written where they land.
  void btnSaveGameCallBack(engine::MenuItem* sender);
  void btnOldGameYesCallBack(engine::MenuItem* sender);
  void btnOldGameNoCallBack(engine::MenuItem* sender);
  // Writes the whole record in one transaction of the store; false when it is not on disk.
  bool saveData();
  // Rebuilds the table from the record, checked whole first; a record that cannot be restored
  // is cleared, and the player goes on to the new-game options.
  void fetchData();
  // Clears the record in one transaction.
  void resetData();
  // At construction: shows layer 23 when a saved game exists and can be restored; a broken one
  // is reported on stderr and cleared. True when the question is asked.
  bool offerSavedGame();
  // The table as the record saves it.
  savedgame::Record savedRecord() const;
  // True when no card is moving or turning and no follow-up of a move is pending.
  bool isTableSettled() const;
  // new game (ui/new_game.cpp)
  void btnNewGameCallback(engine::MenuItem* sender);
  void btnResumeCallback(engine::MenuItem* sender);
  void btnStartGameCallback(engine::MenuItem* sender);
  void newScene(float dt);
  // The options' five toggles: 3 cards, wild cards, 2 wild cards, at home, multi-use.
  void btnStart3CardCallback(engine::MenuItem* sender);
  void btnStartWildCardCallback(engine::MenuItem* sender);
  void btnStart2WildCardCallback(engine::MenuItem* sender);
  void btnStartNormalWildCardCallback(engine::MenuItem* sender);
  void btnStartMultiWCCallback(engine::MenuItem* sender);
  // Whether a popup in charge keeps the options' toggles (and, with `shopBlocks`, the shop too)
  // from acting.
  bool isOptionsTouchBlocked(bool shopBlocks) const;
  // The three rows that depend on wild cards, pressable or shown disabled.
  void showDependentOptions(bool enabled);
  const NewGameOptionsState& newGameOptions() const { return newGameOptions_; }
  // settings and choosers (ui/settings.cpp)
  void btnSettingCloseCallback(engine::MenuItem* sender);
  void btnSettingShopCallBack(engine::MenuItem* sender);
  void btnSoundCallback(engine::MenuItem* sender);
  void btnSettingCardFrontCallback(engine::MenuItem* sender);
  void btnSettingCardBackCallback(engine::MenuItem* sender);
  void btnSettingBackThemeCallback(engine::MenuItem* sender);
  void btnSettingAutoHintCallback(engine::MenuItem* sender);
  void btnHowtoPlayCallback(engine::MenuItem* sender);
  void btnTutoViewCallback(engine::MenuItem* sender);
  void btnAboutusCallback(engine::MenuItem* sender);
  void btnRateUsCallback(engine::MenuItem* sender);
  void btnThemeSelectCallback(engine::MenuItem* sender);
  void btnThemeCancelCallback(engine::MenuItem* sender);
  void btnThemeConfirmCallback(engine::MenuItem* sender);
  void btnCardThemeSelectCallback(engine::MenuItem* sender);
  void btnCardThemeCancelCallback(engine::MenuItem* sender);
  void btnCardThemeConfirmCallback(engine::MenuItem* sender);
  void btnCardFrontSelectCallback(engine::MenuItem* sender);
  void btnCardFrontCancelCallback(engine::MenuItem* sender);
  void btnCardFrontConfirmCallback(engine::MenuItem* sender);
  // The appearance globals (background, card back, card face) on every background copy, every
  // card of the table and the settings' previews; nothing is made or moved. A restore that reads
  // the globals after the table is built shows them with this.
  void showAppearance();
  void showBackgrounds();
  void showCardBacks();
  void showCardFaces();
  void showSettingsPreviews();
  const SettingsState& settings() const { return settings_; }
  // layer 29 (the win panel's achievements button is btnAchievementCallback, online/bonuses.cpp)
  void btnContinueCallback(engine::MenuItem* sender);  // ui/no_moves_popup.cpp
  // the rate popup (ui/info_popups.cpp)
  void btnRateYesCallBack(engine::MenuItem* sender);
  void btnRateNoCallBack(engine::MenuItem* sender);
  // tutorial, about, how to play, quit (ui/info_popups.cpp)
  void btnTutoNextCallback(engine::MenuItem* sender);
  void btnAboutCloseCallback(engine::MenuItem* sender);
  void btnYesCallback(engine::MenuItem* sender);
  void btnNoCallback(engine::MenuItem* sender);
  // The window is being closed: the quit confirmation asks first (true); asked again while it
  // shows, the program may end (false).
  bool askToQuit();
  // Hands the shared how-to-play text back to GameController, for the next game screen.
  void releaseHowToPlayText();
  // the shop
  void btnShopCloseCallBack(engine::MenuItem* sender);

  // --- the high-score panel, layer 13 (online/leaderboard.cpp) ---
  // The HUD's button and those of the win and new-game panels (tag 313) open it; each of the
  // tabs carries its kind or period (1..4) as its tag, each week button its week number.
  void btnHighCloseCallback(engine::MenuItem* sender);
  void btnMainLeaderCallback(engine::MenuItem* sender);
  void btnSubLeaderCallback(engine::MenuItem* sender);
  void btnLeaderOKCallback(engine::MenuItem* sender);
  void btnYearNextCallback(engine::MenuItem* sender);
  void btnYearPrevCallback(engine::MenuItem* sender);
  void btnMonthNextCallback(engine::MenuItem* sender);
  void btnMonthPrevCallback(engine::MenuItem* sender);
  void btnWeekNextCallback(engine::MenuItem* sender);
  void btnWeekPrevCallback(engine::MenuItem* sender);
  void btnWeekNoCallback(engine::MenuItem* sender);
  // The nickname: the prompt that says why a nickname cannot be saved, and saving it.
  void btnEditCallback(engine::MenuItem* sender);
  void btnEditOkCallback(engine::MenuItem* sender);
  void btnEditCancelCallback(engine::MenuItem* sender);
  void btnSaveCallback(engine::MenuItem* sender);
  void btnShareCallback(engine::MenuItem* sender);
  // Asks for the board of MainLeaderValue and SubLeaderValue (with CurYear, CurMonth, CurWeek as
  // the period needs); the answer goes to the common completion.
  void fetchLeaderbord();
  // The week calendar of `year`, with its week buttons.
  void createNewYearCalender(int year);
  const LeaderboardPanel& leaderboard() const { return leaderboard_; }

  // --- rewards and achievements, layers 19 to 22 and 26 (online/bonuses.cpp) ---
  void btnDailyOkCallBack(engine::MenuItem* sender);
  void btnWeeklyOkCallBack(engine::MenuItem* sender);
  void btnLevelOkCallBack(engine::MenuItem* sender);
  void btnOtherLeadeOkCallBack(engine::MenuItem* sender);
  void btnAchievementCallback(engine::MenuItem* sender);
  void btnAchievementCloseCallback(engine::MenuItem* sender);
  // Whether a reward of an app update or a board's place waits to be announced on layer 22;
  // announces the first if so.
  bool announcePendingBonus();
  const BonusPopups& bonuses() const { return bonuses_; }
  const AchievementState& achievementsPanel() const { return achievements_; }

  // --- notifications, layers 24 and 25 (ui/notifications.cpp) ---
  // After a deal or a restored game: the messages not seen yet, shown one after another.
  void fetchNotifications();
  // The settings entry: every message, in the list.
  void btnNotificationCallback(engine::MenuItem* sender);
  // A row of the list (its tag is its place in the list), the list's and the view's close.
  void btnViewNotificationCallback(engine::MenuItem* sender);
  void btnNotificationCloseCallback(engine::MenuItem* sender);
  void btnViewNotiCloseCallback(engine::MenuItem* sender);
  // The answer of either request, as read by the online side.
  void onNotiFetchCompleted(const NotificationAnswer& answer);
  // Fills the view with entry `index` of the list; an index outside it shows nothing.
  void viewNotification(int index);
  const NotificationState& notifications() const { return notifications_; }
  // sign-in and logout (online/account.cpp): the options' sign-in button (tag 1 signs in, 2 logs
  // out), the providers' buttons of layer 27 (tag = provider) and its guest button
  void btnLoginLogoutCallback(engine::MenuItem* sender);
  void btnLoginCallback(engine::MenuItem* sender);
  void btnLoginCloseCallback(engine::MenuItem* sender);
  // The guest's progress goes to the guest record, then the provider signs in.
  void startUpdateBeforeLoginUserData();
  void loginInApplication();
  // Every second while a sign-in runs: the provider's result.
  void loginLogoutScheduler(float dt);
  // The signed-in player's record: progress under the social id, answered with their profile.
  void startFetchLoginUserData();
  // Logout: the connectivity probe first, then the signed-in record, then the device's.
  void logoutFromApplication();
  void startUpdateLogoutUserData();
  void startFetchLogoutUserData();
  // Their completions (requests 1 to 4 and the probe): a failure or a refusal acknowledges
  // nothing.
  void onStartUpdateBeforeLoginUserDataCompleted(const engine::HttpResponse& response);
  void onFetchLoginUserDataCompleted(const engine::HttpResponse& response);
  void onLogoutProbeCompleted(const engine::HttpResponse& response);
  void onFetchUpdateLogoutUserDataCompleted(const engine::HttpResponse& response);
  void onFetchLogoutUserDataCompleted(const engine::HttpResponse& response);
  // One option to the server: entry `index` of SettingName with `value` (the answer is ignored).
  void changeSetting(int index, int value);
  void onChangeSettingCompleted(const engine::HttpResponse& response);
  // A fresh game screen, with no wild cards for a player who owns none.
  void playNormalCallback(float dt);
  const AccountState& account() const { return account_; }
  // The version check (ui/update_required.cpp): shows layer 28 when the server's version asks
  // for an update; run when the screen is built and when a late answer arrives.
  void showUpdateIfRequired();
  void btnUpdateCallback(engine::MenuItem* sender);
  // rewarded video (online/rewarded_video.cpp)
  // Wild cards for a player who owns none (the options' wild-card toggle with an empty stock).
  void offerWildCards();
  // The offer of a video that multiplies the score, when the table is complete.
  void offerWinReward();
  void restoreVideoCountdown();
  void updateVideoBtnTimer(float dt);
  // The video buttons of the table and the shop: a video for five wild cards.
  void btnBuyCallback(engine::MenuItem* sender);
  // Five wild cards: stored, reported, and the spent ones at home usable again.
  void addCashBag(engine::MenuItem* sender);
  void onYesRewardbtn(engine::MenuItem* sender);
  void onNoReward(engine::MenuItem* sender);
  VideoClock videoCountdown() const { return {videoCountdown_.minutes, videoCountdown_.seconds}; }
  const RewardVideoState& rewardVideo() const { return video_; }

  // --- the game server (online/game_server.cpp) ---
  // A completion of a request to the game server. It runs on the main thread, and never once the
  // screen is gone.
  using ServerCompletion = void (GamePlay::*)(const engine::HttpResponse& response);
  // Expires with the screen; a request sent for it is answered to it only while it lives.
  std::weak_ptr<const void> lifetime() const { return lifetime_; }
  // The requests whose senders live in game/ and ui/, each with the sender's values (the player's
  // id and the app's version are added here). The online features build theirs with
  // online::request and send them with online::send. Each returns at once.
  void sendScoreReport(int points, int moves, int totalWin, int seconds, int usedWildCard);
  void sendGameStarted(int totalPlayed);
  void sendWildCardReward(int wildCards);
  // Every message (all) or the unseen ones; the answer goes to onNotiFetchCompleted.
  void sendNotificationsRequest(bool all);
  // Which request of the common completion an answer belongs to. What an answer acknowledges of
  // the stored counters is what its request carried: the score report its points, wins and used
  // wild cards, the game start its count of games. An unnamed request (a sender that says
  // nothing) is judged by the game state, as the end-of-game and new-game uploads always were.
  enum class CommonRequest { Unnamed, ScoreReport, VideoReward, GameStarted, Nickname, Leaderboard };
  // The common completion of the score report, the video reward, the game start, the nickname
  // and the leaderboard: the loading animation goes; a failure or a refusal shows the
  // connection-error popup while the high-score panel is open and is silent otherwise; any
  // other answer goes to onTopUserInfo.
  void onAdsFetchCompleted(const engine::HttpResponse& response);
  void onCommonAnswer(const engine::HttpResponse& response, CommonRequest request);
  // The score report's completion: once the server has counted the report, what it carried is
  // no longer owed (the next profile upload would count it again); then the common completion.
  void onScoreReportCompleted(const engine::HttpResponse& response);
  // Reads an update or leaderboard answer into the screen (flag 0 from the common completion):
  // the board's rows, the player's rank, the rewards and the achievements.
  void onTopUserInfo(int flag, const online::ServerAnswer& answer, CommonRequest request = CommonRequest::Unnamed);
  // The high-score panel's rows and the player's own row in place of the week calendar.
  void showLeaderboardRows();

  // --- geometry and board ---
  // Scales a full-screen picture (a background) up until it covers the visible area.
  void coverScreen(engine::Sprite* picture) const;
  void initPoints();
  void initGame();
  const TableGeometry& geometry() const { return geometry_; }
  engine::Layer* board() const { return board_; }
  // The centre of the visible area, which the board's layout is relative to.
  engine::Vec2 centre() const { return screenPoint(0, 0); }

  // --- the counters beside the table (ui/table_hud.cpp) ---
  void addTableCounters();
  void addSaveButton();
  // A line above the save button for a moment: the game is saved, or could not be.
  void showSaveNotice(bool saved);
  // The wild-card group; its nodes, so that a deal without wild cards can park them.
  std::vector<engine::Node*> addWildCardGroup();
  void addVideoButton();
  void showMoves(int moves);
  void showClock(ClockTime t);
  // What the clock beside the table shows.
  std::string clockShown() const;
  void showWildCardStock(int stock);

  // --- deal and state ---
  // Deals a new game; with winnable deals on, once the solver has proved one won.
  void startGame();
  // Deals at once from the game's generator (or the plan the solver chose).
  void dealGame();
  // Lays a given table out at once and opens it for play (restoring a game, and tests).
  void setUpTable(const TableSetup& setup);
  void openUpperCard();
  void setGameState(int state) { gameState_ = state; }
  int getGameState() const { return gameState_; }
  bool isDealt() const { return dealt_; }
  void setTouchOn(float dt);
  void updateGame(float dt);
  void playSound(const std::string& file);

  // --- input ---
  void createAllListener();
  bool onTouchBegan(const engine::Touch& touch);
  void onTouchMoved(const engine::Touch& touch);
  void onTouchEnded(const engine::Touch& touch);
  void onTouchCancelled(const engine::Touch& touch);

  // --- moves ---
  // Moves the card `index` names (a regular card's id 0..51, else wild card 0 or 1; a wild card's
  // id 100 + k names only that wild card) and, from a pile, the cards on it, and records the
  // move. A move that the destination cannot take (the waste, a foundation or the home take one
  // card, the home only a wild card) or that names no card in the source does nothing.
  void swapCardStack(int index, int from, int to);
  void checkForOpenCard();
  void displayShine(engine::Node* node);

  // --- wild cards ---
  // Gives the selected wild card an identity: dropped on `target`, or on empty pile `pile` (> 0).
  void createPossibleCard(Card* target, int pile);
  // The single-tap placement, 0.8 s after a first tap on a wild card.
  void changeWildCard(float dt);
  const WildCardPanel& wildPanel() const { return wildPanel_; }

  // --- undo ---
  void undoAction();
  // Takes back the newest record, which names this card and these stacks, and removes it.
  void undoCard(Card* card, int newStack, int prevStack);

  // --- hints (game/hints.cpp) ---
  // The table as plain facts, for the search of useful moves.
  TableFacts tableFacts() const;
  void findPossibleHint();
  void showAllHint();
  void autoHint(float dt);
  // Removes the hint's card copies, forgets the hints and stops the auto hint.
  void destroyAllDummyCards();
  // The auto hint, once, 5 s from now.
  void scheduleAutoHint();
  const HintState& hints() const { return hints_; }

  // --- auto-collect, the win and dead ends (game/collect.cpp) ---
  void checkAutoCollect();
  void AutoCollectCard();
  void onShowGameWinMethod();
  // Whether the stock's turns reach the card at `place` of the stock and waste list.
  bool isReadyForUseMainCard(int place) const;
  void checkIsPossibleMoveAvailable(float dt);
  const CollectState& collect() const { return collect_; }
  // The pile a card left for a foundation while collecting (-1: none), for the saved game.
  int previousStack(int cardId) const { return collect_.previousStack[size_t(cardId)]; }
  void setPreviousStack(int cardId, int stack) { collect_.previousStack[size_t(cardId)] = stack; }
  const DeadEndState& deadEnd() const { return deadEnd_; }
  // The solver's part (game/solver_use.cpp): the dead-end test asks it whether a table with
  // moves left is lost; with winnable deals on, a new game deals a seed the solver proved won.
  void askSolverWhetherLost();
  void onSolverDeadEndAnswer(const solver::Result& result);
  void findWinnableDeal();
  void onWinnableDealAnswer(const solver::Result& result);
  static bool winnableDealsOn();
  const SolverState& solverState() const { return solver_; }
  // The script's sync: the solver's answers in flight are waited for and taken in now.
  bool finishSolverSearches(std::chrono::milliseconds max) { return !solver_.runner || solver_.runner->finishNow(max); }
  // The win panel's fireworks (ui/win_panel.cpp).
  void createFireWorks();
  void blastFireWorks(engine::Vec2 at);

  // --- the clock and the score (game/scoring.cpp) ---
  void updateGameTimer(float dt);
  ClockTime getClock() const { return clock_.time; }
  // Sets the clock without showing it; the next tick (or updateGameTimer called once) shows it.
  void setClock(ClockTime t) { clock_.time = t; }
  bool isClockStarted() const { return clock_.started; }
  void setMoves(int moves) { moves_ = moves; }
  void calculateScore(int multiplier);
  void setDefaultPointsVal();
  const ScoreState& score() const { return score_; }
  // The player's points and rank, as the game server last told them.
  void setServerStanding(int points, int rank) {
    score_.serverPoints = points;
    score_.serverRank = rank;
  }
  const WinPanelLabels& winPanel() const { return winPanel_; }
  // The win panel's values that follow the HUD every frame (ui/win_panel.cpp).
  void refreshWinPanel();
  // The new-game options' points column, built with the options (ui/new_game.cpp).
  OptionPointsLabels& optionPoints() { return optionPoints_; }

  // --- the model, read by tests and the dump ---
  Card* regularCard(int id) const { return cards_[size_t(id)]; }
  // A card by id (0..51, wild card k as 100 + k); null for an id that names no card of the deal.
  Card* cardById(int id) const;
  const std::vector<Card*>& wildCards() const { return wildCards_; }
  // A stack by number (1..7 piles, 8 stock and waste, 9 home, 10..13 foundations); any other
  // number is an empty stack.
  const CardStack& stack(int number) const;
  const std::vector<Card*>& stackList(int number) const { return stack(number).cards(); }
  engine::Sprite* pilePlaceholder(int pile) const { return pileHolders_[size_t(pile - 1)]; }
  engine::Sprite* foundationPlaceholder(int f) const { return foundationHolders_[size_t(f - 1)]; }
  engine::Sprite* stockPlaceholder() const { return stockHolder_; }
  int getMoves() const { return moves_; }
  const UndoHistory& undo() const { return undo_; }
  const Selection& selection() const { return selection_; }
  bool isAutoCollecting() const { return collect_.running; }
  int cardId(const Card* card) const;
  // JSON of the table for the automation dump.
  std::string dumpTable() const;

 private:
  static constexpr int kStackCount = table::kLastFoundation;
  // Null for a number that names no stack.
  CardStack* stackAt(int number);
  CardStack& pile(int p) { return stacks_[size_t(p - 1)]; }
  CardStack& stock() { return stacks_[size_t(table::kStockStack - 1)]; }
  CardStack& home() { return stacks_[size_t(table::kHomeStack - 1)]; }
  CardStack& foundation(int f) { return stacks_[size_t(table::kFirstFoundation + f - 2)]; }
  const CardStack& pile(int p) const { return stacks_[size_t(p - 1)]; }
  const CardStack& stock() const { return stacks_[size_t(table::kStockStack - 1)]; }
  const CardStack& home() const { return stacks_[size_t(table::kHomeStack - 1)]; }
  const CardStack& foundation(int f) const { return stacks_[size_t(table::kFirstFoundation + f - 2)]; }

  CardFacts facts(const Card* card) const;
  bool isTopOfPile(const Card* card) const;
  Card* makeCard(int type, int num, int color, const std::string& name, int z);
  engine::Sprite* addPlaceholder(const std::string& file, engine::Vec2 at, const std::string& name, float scale = 1);
  void after(float seconds, std::function<void()> fn);
  void blockTouches(float seconds);
  void glowOffAll();
  engine::Vec2 boardPoint(const engine::Touch& touch) const;
  // Moves a card by `action`, replacing any movement it is still making (a flip goes on).
  void moveCard(Card* card, std::unique_ptr<engine::FiniteTimeAction> action);
  // Slides a card to a place of the waste fan (TableGeometry::wastePlace) after `delay`.
  void slideToWastePlace(Card* card, int place, float delay, float time);
  // Puts a face-up card on the waste as its top; the two under it move down the fan.
  void putOnWaste(Card* card);
  // The cards of a table and what comes with them, once: the 52 regular cards face down at the
  // stock, the HUD's wild-card group, a home place per wild card, the video button, then the wild
  // cards, each made as {type, num, color}. Returns the group's nodes.
  std::vector<engine::Node*> buildCards(const std::vector<std::array<int, 3>>& wildCards);
  // A deal without wild cards keeps them, their home places and the group out of sight.
  void parkWildCards(const std::vector<engine::Node*>& wildGroup);

  // input.cpp
  // `pendingTapCard`: the wild card whose single tap waits, if any.
  bool pickUp(Card* card, int stack, const Card* pendingTapCard);
  void turnStock(int n);
  void recycleWaste();

  // moves.cpp
  void placeRegular(bool tap);
  bool dragRegular();
  bool tapRegular();
  void slideTo(Card* card, engine::Vec2 to, int zAfter, bool pulse);
  void returnToStart(bool animated);
  bool carriesFromPile() const;

  // wildcards.cpp
  // True while the selection outlives the touch: a single tap waits, or the panel waits.
  bool placeWild(bool tap);
  bool dragWild();
  void placeWildOn(Card* target);
  void placeWildOnEmptyPile(int pile);
  void sendWildCardHome();
  void selectCandidateAt(engine::Vec2 world);
  void clearCandidates();
  void cancelPendingWildTap();
  // A wild card without identity again, usable or spent, its look following.
  void resetWildCard(Card* wild, bool spent);
  void showShopButton();
  int homeSpotOf(const Card* wild) const;

  // undo.cpp
  void undoMove(Card* card, int newStack, int prevStack, const UndoRecord& record);
  CardStack::Cards takeBack(Card* card, int newStack, int prevStack);
  void returnToPile(const CardStack::Cards& moved, int pile, const UndoRecord& record);
  void returnToWaste(Card* card);
  void returnHome(Card* wild);
  void returnToFoundation(Card* card, int foundation);
  void undoDraw(Card* card, const UndoRecord& record);
  void undoRecycle();
  void failUndo();

  // save_restore.cpp
  void restoreTable(const savedgame::Record& record);
  // A record that cannot be restored: one line on stderr, the record cleared, the options shown.
  void refuseSavedGame(const std::string& fault);

  // hints.cpp
  Card* makeDummy(const Card* like, engine::Vec2 at, int z, bool faceUp);
  // Slides a dummy card to `to` and removes it; `then` runs when it is gone.
  void playDummy(Card* dummy, engine::Vec2 to, std::function<void()> then = {});
  void removeDummies();
  void showStockHint();
  // The card and, on a pile, the cards on it.
  std::vector<Card*> withCardsOnIt(Card* card) const;
  engine::Node* hintTarget(const UsefulMove& move) const;

  // collect.cpp
  bool collectStep();
  void collectToFoundation(Card* card, int from, int f);
  void collectOntoPile(Card* card, int p);
  void collectWildHome(Card* wild, int from);
  bool isTableComplete() const;
  // Whether the table is at rest for the dead-end test: in play, no finger down, nothing held.
  bool isSettled() const;
  void noteSettlingAction() {
    deadEnd_.pending = true;
    forgetSolverVerdict();
  }
  // An action changed the table: the solver's question about the old one is dropped.
  void forgetSolverVerdict();
  void showNoUsefulMoves();
  solver::SolverRunner& solverRunner();
  ScoreOptions scoreOptions() const;
  // online/leaderboard.cpp
  void readLeaderboardAnswer(const online::JsonObject& data);
  // Refreshes the rows of the player an update answer names.
  void refreshRowsOf(const online::JsonObject& data);
  void fillRow(LeaderboardRow& row, const online::JsonObject& data, int place);
  void placeOwnRow(float y, bool shown);
  void showPeriodNavigation();
  void showWeek(int week);
  void setMonth(int month);
  void setYear(int year);
  void showEditPrompt(const std::string& message);
  // online/game_server.cpp: a request whose answer goes to the common completion.
  void sendToCommonCompletion(const online::ServerCall& call, CommonRequest request);
  // online/bonuses.cpp
  void readRewards(const online::JsonObject& data, CommonRequest request);
  void unlockAchievements(const std::vector<int>& numbers);
  // The queued pictures slide in, the panel counts what is unlocked.
  void announceAchievements();
  void showPendingBonusPopup();
  void showBonusEntry(int list);
  // ui/notifications.cpp
  void buildNotificationRows(const NotificationAnswer& answer);

  // keyboard.cpp
  bool keysPlay() const;
  void moveKeyCursor(CursorMove move);
  void keyTakeOrDrop();
  void keySendWildHome();
  void cancelKeyTake();
  void hideKeyCursor();
  void updateKeyCursor();
  Card* cardAtSpot(const CursorSpot& spot) const;
  // Where a touch takes the spot's card (its visible strip), and where a taken card is brought.
  engine::Vec2 spotTouchPoint(const CursorSpot& spot) const;
  engine::Vec2 spotDropPoint(const CursorSpot& spot) const;
  engine::Rect spotBox(const CursorSpot& spot) const;
  void queueKeyTouch(int phase, engine::Vec2 boardPoint);

  // ui/game_screen.cpp
  void createLoadingAnimation();
  void createConnectionErrorPopup();
  // ui/popups.cpp: closes a layer whose own handler is not built yet.
  void closeWithClick(int id);

  // online/rewarded_video.cpp
  // Shows the first video a network has, in the request's order; `rewardAtOnce`: the networks
  // that do not report a reward earn the five wild cards as it starts.
  void showFirstAvailableVideo(bool rewardAtOnce);
  void setVideoCountdown(VideoClock c);

  std::shared_ptr<const void> lifetime_ = std::make_shared<char>(0);

  // The screen around the table.
  ScreenState screen_;
  PopupLayers popups_;
  TableCounters counters_;
  TutorialState tutorial_;
  VideoCountdown videoCountdown_;
  RewardVideoState video_;
  AccountState account_;
  LeaderboardPanel leaderboard_;
  BonusPopups bonuses_;
  AchievementState achievements_;
  NotificationState notifications_;
  // Keys whose press an edit box took (typing), so that their release is not the back key.
  std::vector<engine::KeyCode> keysTakenByText_;
  KeyCursorState keyCursor_;

  TableGeometry geometry_;
  engine::Layer* board_ = nullptr;

  // The cards and their stacks.
  std::array<Card*, 52> cards_{};
  std::vector<Card*> wildCards_;
  std::array<CardStack, kStackCount> stacks_;
  std::array<engine::Sprite*, 7> pileHolders_{};
  std::array<engine::Sprite*, 4> foundationHolders_{};
  engine::Sprite* stockHolder_ = nullptr;
  std::vector<engine::Sprite*> homeHolders_;

  // Play.
  Selection selection_;
  WildCardPanel wildPanel_;
  UndoHistory undo_;
  int moves_ = 0;
  int gameState_ = 0;
  bool touchReady_ = true;
  bool dealt_ = false;
  GameClock clock_;
  HintState hints_;
  CollectState collect_;
  DeadEndState deadEnd_;
  SolverState solver_;
  ScoreState score_;
  WinPanelLabels winPanel_;
  OptionPointsLabels optionPoints_;
  NewGameOptionsState newGameOptions_;
  SettingsState settings_;
};
