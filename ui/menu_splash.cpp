/*
 * Puts up the splash pictures, completes the stored data and warms the caches before leaving for
 * scene 1. The constructor runs loadStoredData at once, then starts two actions side by side: a
 * delay that schedules updateLoading, and a tagged one that marks the minimum time. updateLoading
 * treats the four static lists as one long sequence indexed by progress_. It changes the scene
 * when that sequence is used up and the tagged action is gone.
 */
#include "ui/menu_splash.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/build_settings.h"
#include "app/game_controller.h"
#include "app/stored_value.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/nodes/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/key_value_store.h"
#include "engine/services/texture_cache.h"
#include "game/options.h"
#include "game/savedgame.h"
#include "platform/extras.h"
#include "ui/ui_text.h"

using namespace engine;

namespace {
// Achievements are numbered from 1, so the keys run from achivement_1 to achivement_10; that
// spelling is part of the stored key.
constexpr int kAchievementCount = 10;
}  // namespace

std::vector<std::string> MenuSplash::imageList, MenuSplash::plistList, MenuSplash::bgmList, MenuSplash::sfxList;
// Read once at static initialisation; the constructor copies it into a label, so a different
// contact has to be set before the splash is built.
std::string MenuSplash::supportContact = BuildSettings{}.supportContact;

std::unique_ptr<Scene> MenuSplash::scene() {
  auto s = Scene::create();
  s->addChild(std::make_unique<MenuSplash>());
  return s;
}

MenuSplash::MenuSplash() : visible_(Director::getInstance()->getVisibleSize()) {
  setName("splash");
  const Vec2 centre{visible_.width / 2, visible_.height / 2};
  addChild(ColorLayer::create({255, 255, 255, 255}), 0, std::string("splash:white"));
  auto* logo = addChild(Sprite::create("logo.png"), 1, std::string("splash:logo"));
  logo->setPosition(centre);
  logo->setScale(0.5f);
  auto* gameLogo = addChild(Sprite::create("logo-game.png"), 2, std::string("splash:logo-game"));
  gameLogo->setPosition(centre);
  auto* star = addChild(Sprite::create("star.png"), 3, std::string("splash:star"));
  star->setPosition(centre + Vec2{65, 265});
  // 30 degrees every 0.3 s makes a full turn in 3.6 s.
  star->runAction(RepeatForever::create(RotateBy::create(0.3, 30)));

  Node* publisher = addChild(makeUiLabel("Tamberlin USA", 25, Color3B::white()), 4, std::string("splash:publisher"));
  publisher->setAnchorPoint({0, 0});
  publisher->setPosition(2, 2);
  Node* contact = addChild(makeUiLabel(supportContact, 25, Color3B::white()), 4, std::string("splash:contact"));
  // Anchored at its lower right corner, so a longer contact grows to the left and stays on screen.
  contact->setAnchorPoint({1, 0});
  contact->setPosition(visible_.width - 2, 2);

  progress_ = 0;
  loadStoredData();

  runAction(Sequence::create(DelayTime::create(kLoadingStartDelay), CallFunc::create([this] {
    schedule("updateLoading", [this](float dt) { updateLoading(dt); });
  })));
  // This action has no effect of its own: updateLoading looks for its tag and holds the scene
  // while it runs.
  auto minimum = DelayTime::create(kMinimumDisplayTime);
  minimum->setTag(kMinimumDisplayTag);
  runAction(std::move(minimum));
}

void MenuSplash::updateLoading(float) {
  const int images = int(imageList.size()), plists = int(plistList.size());
  const int music = int(bgmList.size()), sounds = int(sfxList.size());
  // With 3 images and 2 sheets, progress 4 fails 4 < 3, passes 4 < 5 and takes plistList[1]. An
  // empty list adds nothing to the bounds and is passed over.
  const int c = progress_;
  if (c < images) {
    TextureCache::instance().addImage(imageList[size_t(c)]);
  } else if (c < images + plists) {
    // Sheets are plain pictures until sheet descriptions exist: warm the picture of that name.
    TextureCache::instance().getSpriteFrame(plistList[size_t(c - images)]);
  } else if (c < images + plists + music) {
    AudioEngine::instance().preloadBackgroundMusic(bgmList[size_t(c - images - plists)]);
  } else if (c < images + plists + music + sounds) {
    AudioEngine::instance().preloadEffect(sfxList[size_t(c - images - plists - music)]);
  } else if (!getActionByTag(kMinimumDisplayTag)) {
    // Stops the updates first, so that no later frame asks for scene 1 again.
    unschedule("updateLoading");
    GameController::getInstance()->createScene(1, 0);
  }
  ++progress_;
}

void MenuSplash::loadStoredData() {
  GameController* gc = GameController::getInstance();
  // 1. The sound switches.
  gc->loadSwitches();

  // 2 to 9 go to the store as one transaction, holding only what changes.
  const KeyValueStore* store = gc->getStore();
  std::vector<std::pair<std::string, std::string>> changes;
  auto put = [&](const std::string& key, std::string text) {
    // Without a store every value counts as a change.
    if (!store || store->find(key) != text) changes.emplace_back(key, std::move(text));
  };
  // The stored value, or the default when there is none.
  auto normaliseInt = [&](const std::string& key, int def) { put(key, stored::intText(gc->getIntegerForKey(key, def))); };
  auto normaliseBool = [&](const std::string& key, bool def) {
    put(key, stored::boolText(key, gc->getBoolForKey(key, def)));
  };

  // 2. The starts of the app.
  const int starts = gc->getIntegerForKey("gameCounter", 0);
  // Stays at the largest int, since one more would overflow.
  put("gameCounter", stored::intText(starts < std::numeric_limits<int>::max() ? starts + 1 : starts));
  // 3.
  normaliseInt("lastUnlockLevel", 1);
  normaliseBool("unlimitedwildcard", true);
  normaliseBool("isFirst", true);
  // 4, 5. The player's id, and a guest's name from its last four characters.
  const std::string id = gc->getExtras()->getUniqueID();
  put("uniqId", id);
  // An id ending in 7f3a gives "Guest7f3a". The length test keeps size() - 4 from wrapping round
  // on a shorter id.
  put("username", gc->getStringForKey("username", id.size() < 4 ? "Guest" : "Guest" + id.substr(id.size() - 4)));
  // 6. A stock of wild cards used below nothing owns nothing.
  put("totalWildCard", stored::intText(std::max(0, gc->getIntegerForKey("totalWildCard", 0))));
  for (const char* key : {"usedWildCard", "offlinePoints", "totalWin"}) normaliseInt(key, 0);
  // 7.
  for (int i = 1; i <= kAchievementCount; ++i) normaliseBool("achivement_" + std::to_string(i), false);
  // 8.
  normaliseBool("rate", false);
  // Set back to false at every start, whereas "rate" keeps its stored value.
  put("showrate", stored::boolText("showrate", false));
  // Handled here with its own default of true; the loop below skips this key.
  normaliseBool(savedgame::kResetKey, true);
  // 9. Every key of the saved game, cleared where it is missing.
  for (auto& [key, text] : savedgame::cleared())
    if (key != savedgame::kResetKey && (!store || !store->has(key))) put(key, std::move(text));

  // Written before loadOptionGlobals, which takes the options from the store.
  if (!changes.empty()) gc->setStoredTexts(changes);
  // The options of the next game, as they are stored.
  loadOptionGlobals();
}
