// The stored appearance (background, card back, card face) shows from the first frame of the
// first game of a start, whether the main menu's upload is answered (the server keeps the
// uploaded choices) or fails (the stored ones are taken).
#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/sprite.h"
#include "game/card.h"
#include "tests/online/online_fixture.h"

namespace {

using testing_support::OnlineFixture;

struct StoredAppearance : OnlineFixture, ::testing::WithParamInterface<bool> {};

TEST_P(StoredAppearance, ShowsFromTheFirstFrameOfTheGame) {
  const bool serverUp = GetParam();
  if (!serverUp) {
    ASSERT_EQ(server->stop(), 0);
  }
  gc()->setIntegerForKey("CurTheme", 7);
  gc()->setIntegerForKey("CurCardTheme", 9);
  gc()->setIntegerForKey("CardFront", 2);
  // A new start: nothing read yet.
  CurTheme = CurCardTheme = CardFront = 1;
  gc()->createScene(1, 0);
  ASSERT_TRUE(playUntil([&] { return gc()->getCurrentSceneId() == 4 && screen(); }, 5));
  GamePlay* game = screen();
  ASSERT_EQ(game->screen().backgrounds.size(), 10u);
  for (engine::Sprite* s : game->screen().backgrounds) EXPECT_EQ(s->getTextureName(), "bg_7.png");
  EXPECT_EQ(game->settings().themePreview->getTextureName(), "bg_icon_7.png");
  EXPECT_EQ(game->settings().backPreview->getTextureName(), "card_9.png");
  EXPECT_EQ(game->settings().facePreview->getTextureName(), "cardPrev_2.png");

  ASSERT_TRUE(h.tapNamed("btnStartGame"));
  play(7.1);
  int faceDown = 0, faceUp = 0;
  for (int id = 0; id < 52; ++id) {
    const Card* c = game->regularCard(id);
    EXPECT_EQ(c->getFaceSet(), 2) << "card " << id;
    if (c->isCardOpen()) {
      ++faceUp;
    } else {
      ++faceDown;
      EXPECT_EQ(c->getTextureName(), "card_9.png") << "card " << id;
    }
  }
  EXPECT_GT(faceDown, 0);
  EXPECT_GT(faceUp, 0);
  if (!serverUp) currentVersionOfGame = "";
}

INSTANTIATE_TEST_SUITE_P(Menu, StoredAppearance, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Answered" : "ServerDown"; });

}  // namespace
