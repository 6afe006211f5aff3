#include "ui/menu_splash.h"

#include "app/build_settings.h"
#include "app/game_controller.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/nodes/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/texture_cache.h"
#include "ui/ui_text.h"

using namespace engine;

std::vector<std::string> MenuSplash::imageList, MenuSplash::plistList, MenuSplash::bgmList, MenuSplash::sfxList;
std::string MenuSplash::supportContact = BuildSettings{}.supportContact;

std::unique_ptr<Scene> MenuSplash::scene() {
  auto s = Scene::create();
  s->addChild(std::make_unique<MenuSplash>());
  return s;
}

const std::vector<std::string>& MenuSplash::firstPictures() {
  static const std::vector<std::string> pictures = {"logo.png", "logo-game.png", "star.png"};
  return pictures;
}

MenuSplash::MenuSplash() : visible_(Director::getInstance()->getVisibleSize()) {
  setName("splash");
  const Vec2 centre{visible_.width / 2, visible_.height / 2};
  addChild(ColorLayer::create({255, 255, 255, 255}), 0, std::string("splash:white"));
  auto* logo = addChild(Sprite::create(firstPictures()[0]), 1, std::string("splash:logo"));
  logo->setPosition(centre);
  logo->setScale(0.5f);
  auto* gameLogo = addChild(Sprite::create(firstPictures()[1]), 2, std::string("splash:logo-game"));
  gameLogo->setPosition(centre);
  auto* star = addChild(Sprite::create(firstPictures()[2]), 3, std::string("splash:star"));
  star->setPosition(centre + Vec2{65, 265});
  star->runAction(RepeatForever::create(RotateBy::create(0.3, 30)));

  Node* publisher = addChild(makeUiLabel("Tamberlin USA", 25, Color3B::white()), 4, std::string("splash:publisher"));
  publisher->setAnchorPoint({0, 0});
  publisher->setPosition(2, 2);
  Node* contact = addChild(makeUiLabel(supportContact, 25, Color3B::white()), 4, std::string("splash:contact"));
  contact->setAnchorPoint({1, 0});
  contact->setPosition(visible_.width - 2, 2);

  progress_ = 0;
  loadStoredData();

  runAction(Sequence::create(DelayTime::create(kLoadingStartDelay), CallFunc::create([this] {
    schedule("updateLoading", [this](float dt) { updateLoading(dt); });
  })));
  auto minimum = DelayTime::create(kMinimumDisplayTime);
  minimum->setTag(kMinimumDisplayTag);
  runAction(std::move(minimum));
}

void MenuSplash::updateLoading(float) {
  const int images = int(imageList.size()), plists = int(plistList.size());
  const int music = int(bgmList.size()), sounds = int(sfxList.size());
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
    unschedule("updateLoading");
    GameController::getInstance()->createScene(1, 0);
  }
  ++progress_;
}

void MenuSplash::loadStoredData() { GameController::getInstance()->loadSwitches(); }
