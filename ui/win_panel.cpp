// The win panel (layer 11): the score's six rows and the multiplier, the buttons to a new game,
// the leaderboard and the achievements, the values that follow the HUD every frame, and the
// fireworks that rise behind the panel's rows once the game is won.
#include <cstdio>
#include <string>

#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "game/game_play.h"
#include "ui/ui_style.h"

using namespace engine;

namespace {
constexpr float kLabelSize = 30, kMultiplierSize = 35;
constexpr float kValueDx = 100;

// One row of the score table; value names the WinPanelLabels field that receives the label made
// for the row.
struct Row {
  float y;
  const char* title;
  float titleDx;
  Label* WinPanelLabels::*value;
  const char* name;
};
// Rows sit 65 apart, from 105 down to -220, so a seventh at -285 would crowd the multiplier line
// at -320. Each title has its own offset, from -27 for RANK to -90 for TOTAL SCORE.
constexpr Row kRows[] = {
    {105, "TOTAL SCORE :", -90, &WinPanelLabels::totalScore, "winTotalScore"},
    {40, "GAME SCORE :", -85, &WinPanelLabels::gameScore, "winGameScore"},
    {-25, "MOVES :", -40, &WinPanelLabels::moves, "winMoves"},
    {-90, "GAME TIME :", -70, &WinPanelLabels::gameTime, "winGameTime"},
    {-155, "WILD CARDS :", -77, &WinPanelLabels::wildCards, "winWildCards"},
    {-220, "RANK :", -27, &WinPanelLabels::rank, "winRank"},
};

// Fireworks: a rocket rises behind the rows and bursts; the next follows the burst.
constexpr int kRocketZ = -1, kBurstZ = -2;
constexpr float kRocketEdge = 80, kRocketStartY = -150, kRocketScale = 0.6f, kRocketRise = 1.4f;
constexpr int kBurstLowest = 200, kBurstHighest = 500;  // above the centre
constexpr int kBurstKinds = 9;
// The next rocket leaves 0.1 s into a burst's 1.0 s life, so launches are 1.4 + 0.1 = 1.5 s apart
// and a burst is still showing when the next rocket starts.
constexpr float kNextRocketAfter = 0.1f, kBurstLife = 1.0f;

// The layer owns the label; the returned pointer is only borrowed for further styling or for
// winPanel_.
Label* addLabel(Layer* layer, const std::string& text, float size, Vec2 at, const std::string& name) {
  Label* label = layer->addChild(Label::createWithTTF(text, Label::kDefaultFont, size), 1, name);
  label->setTextColor(ui_style::kTextColor);
  label->setPosition(at);
  return label;
}
}  // namespace

void GamePlay::addWinPanelContent(PopupFrame& f) {
  for (const Row& r : kRows) {
    f.layer->addChild(Sprite::create("selectPanel1.png"), 0, std::string("winRow"))->setPosition(screenPoint(-3, r.y));
    addLabel(f.layer, r.title, kLabelSize, screenPoint(r.titleDx, r.y), "winTitle")->setBold(true);
    // The value starts empty, and storing it through the member pointer is what lets
    // refreshWinPanel reach it later.
    winPanel_.*r.value = addLabel(f.layer, "", kLabelSize, screenPoint(kValueDx, r.y), r.name);
  }
  addLabel(f.layer, "Score multiplied By :", kLabelSize, screenPoint(-65, -320), "winTitle")->setBold(true);
  winPanel_.multiplier = addLabel(f.layer, "", kMultiplierSize, screenPoint(135, -320), "winMultiplier");
  winPanel_.multiplier->setBold(true);

  addButton(f, "btnNewGame.png", screenPoint(0, -570), GAMEPLAY_HANDLER(btnNewGameCallback));
  addButton(f, "btnNewHighScore.png", screenPoint(-150, -460), GAMEPLAY_HANDLER(btnHighScoreCallback))
      ->setTag(popup::kHighScoreFromPanelTag);
  addButton(f, "btnAchievements.png", screenPoint(150, -460), GAMEPLAY_HANDLER(btnAchievementCallback));
}

// Each value is skipped while its label is null.
void GamePlay::refreshWinPanel() {
  // Copying the HUD label's text, rather than formatting the count again, keeps the two displays
  // the same.
  if (winPanel_.wildCards && counters_.wildCount) winPanel_.wildCards->setString(counters_.wildCount->getString());
  // A win without wild cards has no rank to show.
  if (winPanel_.rank && score_.scored) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", score_.serverRank);
    winPanel_.rank->setString(text);
  }
}

// Launches one rocket and, through blastFireWorks, keeps the show going: each burst calls back
// here. The chain ends when the panel is null or a particle system cannot be created, since
// nothing then schedules the next step.
void GamePlay::createFireWorks() {
  Layer* panel = popups_[popup::kWinPanel];
  auto rocket = ParticleSystem::create("Rocket.plist");
  if (!panel || !rocket) return;
  GameController* gc = GameController::getInstance();
  // Keeps the rocket 80 units from either side: on a screen 720 wide, x is drawn between 80 and
  // 640.
  const float x = float(gc->getRandom(int(kRocketEdge), int(screen_.W - kRocketEdge)));
  const Vec2 burst{x, screen_.H / 2 + float(gc->getRandom(kBurstLowest, kBurstHighest))};
  ParticleSystem* r = panel->addChild(std::move(rocket), kRocketZ, std::string("rocket"));
  r->setPosition(x, kRocketStartY);
  r->setScale(kRocketScale);
  // The burst point is captured by value, so the explosion appears exactly where the rise ends.
  // RemoveSelf comes last because the rocket itself runs the sequence that triggers the burst.
  r->runAction(Sequence::create(MoveTo::create(kRocketRise, burst), CallFunc::create([this, burst] { blastFireWorks(burst); }),
                                RemoveSelf::create()));
}

void GamePlay::blastFireWorks(Vec2 at) {
  Layer* panel = popups_[popup::kWinPanel];
  char file[32];
  std::snprintf(file, sizeof file, "FireWork_%d.plist", GameController::getInstance()->getRandom(1, kBurstKinds));
  auto burst = ParticleSystem::create(file);
  if (!panel || !burst) return;
  ParticleSystem* b = panel->addChild(std::move(burst), kBurstZ, std::string("firework"));
  b->setPosition(at);
  // The two delays add up to kBurstLife, 0.1 + 0.9 = 1.0 s, after which the burst removes itself
  // and finished bursts do not pile up on the panel.
  b->runAction(Sequence::create(DelayTime::create(kNextRocketAfter), CallFunc::create([this] { createFireWorks(); }),
                                DelayTime::create(kBurstLife - kNextRocketAfter), RemoveSelf::create()));
}
