/*
 * Drives an edit box the way a player would: a tap gives it the focus, queued text and keys reach
 * it when the harness runs a frame, and the test then reads its text, its label and the texts
 * passed to the end-of-editing callback. The cases cover who holds the keyboard, how the length
 * limit counts, which input is dropped and what ends the editing. Order matters throughout, since
 * each step builds on the text and focus left by the one before.
 */
#include <gtest/gtest.h>

#include "engine/core/events.h"
#include "engine/nodes/edit_box.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/services/utf8.h"
#include "tests/engine_widgets/widgets_fixture.h"

using namespace engine;

class EditBoxTest : public WidgetsTest {
 protected:
  // The base set-up has to run first, because it provides the scene the box is added to. The limit
  // of 12 set here is what the length tests count against.
  void SetUp() override {
    WidgetsTest::SetUp();
    box_ = scene()->addChild(EditBox::create({400, 60}));
    box_->setPosition(360, 640);
    box_->setPlaceholder("Nick Name");
    box_->setMaxLength(12);
    box_->setEditingDidEndCallback([this](EditBox* b) { ended_.push_back(b->getText()); });
  }
  // Each call is a separate text event with its own frame, so a character split over two calls
  // arrives as two malformed pieces.
  void type(const std::string& s) {
    harness_.director().getEventDispatcher().queueText(s);
    harness_.frame();
  }
  void key(KeyCode k) {
    harness_.director().getEventDispatcher().queueKey(k, true);
    harness_.director().getEventDispatcher().queueKey(k, false);
    harness_.frame();
  }
  EditBox* box_ = nullptr;
  std::vector<std::string> ended_;
};

TEST_F(EditBoxTest, TapFocusesAndTypingFillsIt) {
  EXPECT_EQ(box_->getLabel()->getString(), "Nick Name");
  type("ignored");
  EXPECT_EQ(box_->getText(), "") << "no focus, no text";
  harness_.tap({360, 640});
  EXPECT_TRUE(box_->isEditing());
  type("Ann");
  type("a");
  EXPECT_EQ(box_->getText(), "Anna");
  EXPECT_EQ(box_->getLabel()->getString(), "Anna");
  EXPECT_EQ(box_->describeContent(), "Anna");
  key(KeyCode::Enter);
  EXPECT_FALSE(box_->isEditing());
  EXPECT_EQ(ended_, std::vector<std::string>{"Anna"});
  // Enter has given up the focus, so this text has nowhere to go.
  type("x");
  EXPECT_EQ(box_->getText(), "Anna");
}

TEST_F(EditBoxTest, LimitCountsCharactersNotBytes) {
  harness_.tap({360, 640});
  struct Case {
    const char* typed;
    const char* expected;
  };
  // Two-, three- and four-byte characters; the limit is 12 characters.
  const Case cases[] = {
      {"Zoë", "Zoë"},
      {"€€€", "Zoë€€€"},
      {"日本", "Zoë€€€日本"},
      {"😀😀😀", "Zoë€€€日本😀😀😀"},  // 11 characters
      {"ñandú", "Zoë€€€日本😀😀😀ñ"},   // one more fits, the rest is dropped whole
      {"x", "Zoë€€€日本😀😀😀ñ"},
  };
  // The cases share one box and add up, so their order matters: 3, 6, 8, then 11 characters. Of
  // the five in the next string only the first fits, making 12, and the last case finds the box
  // full.
  for (const Case& c : cases) {
    type(c.typed);
    EXPECT_EQ(box_->getText(), c.expected) << c.typed;
    EXPECT_LE(utf8::countCodePoints(box_->getText()), 12u);
  }
  // Backspace takes off one character, however many bytes it has.
  const char* afterBackspace[] = {"Zoë€€€日本😀😀😀", "Zoë€€€日本😀😀", "Zoë€€€日本😀", "Zoë€€€日本", "Zoë€€€日"};
  for (const char* expected : afterBackspace) {
    key(KeyCode::Backspace);
    EXPECT_EQ(box_->getText(), expected);
  }
  // Seven characters are left here, so the other 13 presses land on an empty box and must do no
  // harm.
  for (int i = 0; i < 20; ++i) key(KeyCode::Backspace);
  EXPECT_EQ(box_->getText(), "");
  EXPECT_EQ(box_->getLabel()->getString(), "Nick Name") << "the placeholder comes back";
}

TEST_F(EditBoxTest, MalformedAndControlInputIsDropped) {
  harness_.tap({360, 640});
  // The stray byte is dropped when this event is handled and not held back, so it cannot spoil the
  // euro sign that follows.
  type("A\xC3");        // a lead byte without its continuation
  type("\xE2\x82\xAC");  // then a whole euro sign
  // The newline, the tab and the delete character (0x7F) go, while the letters around them stay.
  type("B\nC\tD\x7F");
  type("\xF0\x9F\x98");  // a cut four-byte character
  type("\xC0\xAF");      // an overlong slash
  EXPECT_EQ(box_->getText(), "A€BCD");
  box_->setText(std::string("0123456789abcdef"));
  EXPECT_EQ(box_->getText(), "0123456789ab") << "setText obeys the limit too";
}

TEST_F(EditBoxTest, TappingElsewhereOrAnotherFieldEndsEditing) {
  // A button elsewhere that swallows its touch still ends the editing.
  Menu* menu = scene()->addChild(Menu::create());
  int saved = 0;
  auto save = MenuItemImage::create("button.png", "", [&saved](MenuItem*) { ++saved; });
  save->setPosition(360, 300);
  menu->addItem(std::move(save));

  harness_.tap({360, 640});
  type("Bo");
  harness_.tap({400, 650});
  EXPECT_TRUE(box_->isEditing()) << "a tap on the box itself keeps the focus";
  harness_.tap({360, 300});
  EXPECT_FALSE(box_->isEditing());
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(ended_, std::vector<std::string>{"Bo"});

  EditBox* other = scene()->addChild(EditBox::create({400, 60}));
  other->setPosition(360, 900);
  // The box is focused again and loses the focus to its neighbour. That is a second end of
  // editing, though its text is still "Bo".
  harness_.tap({360, 640});
  harness_.tap({360, 900});
  EXPECT_TRUE(other->isEditing());
  EXPECT_FALSE(box_->isEditing());
  EXPECT_EQ(ended_.size(), 2u);
  type("Cy");
  EXPECT_EQ(other->getText(), "Cy");
  EXPECT_EQ(box_->getText(), "Bo");

  // A box that leaves the scene while editing lets the keyboard go without calling back.
  other->removeFromParent();
  // `other` is not touched again once it has left the tree.
  harness_.frame();
  EXPECT_FALSE(harness_.director().getEventDispatcher().hasTextHandler());
  type("zz");
  harness_.tap({100, 100});
  EXPECT_EQ(ended_.size(), 2u);
}
