// The automation script's parser, by a table of lines, and the driver on a small headless scene.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sstream>

#include "engine/automation/driver.h"
#include "engine/automation/script.h"
#include "engine/core/director.h"
#include "engine/nodes/sprite.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace engine::automation;
using testing_support::Harness;

namespace {

// Feeds script text to parseScript and checks the commands or the error that come back, then runs
// whole scripts through ScriptDriver on a scene whose listeners record what reached them. The
// parser tests need no scene. The driver tests share one fixture, where run() makes a driver, lets
// configure attach hooks, and returns a status: 0 for a finished run, 1 for a stop at a failing
// command, 2 for a script that did not parse. Tests of the JSON dump build their own driver,
// because they need it after the script has run.
struct Valid {
  const char* line;
  CommandKind kind;
  Vec2 a{}, b{};
  const char* nameA = "";
  const char* nameB = "";
  const char* argument = "";
  double seconds = 0;
};

// Fields left out of a row keep their defaults and are compared too, so "sync" must come back with
// zero points, no names and 0 seconds. A # opens a comment only after white space: "We're #1 #
// typed" is cut to "We're", while "a#b" and "shot#2.png" stay whole. Key rows check the kind only;
// the chords have their own test.
const Valid kValid[] = {
    {"wait 1.5", CommandKind::Wait, {}, {}, "", "", "", 1.5},
    {"wait 0", CommandKind::Wait},
    {"wait 3600", CommandKind::Wait, {}, {}, "", "", "", 3600},
    {"drag -10000 -10000 10000 10000", CommandKind::Drag, {-10000, -10000}, {10000, 10000}},
    {"touch 100 200", CommandKind::Touch, {100, 200}},
    {"  touch   -5.5\t7  ", CommandKind::Touch, {-5.5f, 7}},
    {"touch @btnOk", CommandKind::Touch, {}, {}, "btnOk"},
    {"down 1 2", CommandKind::Down, {1, 2}},
    {"move @card_3", CommandKind::Move, {}, {}, "card_3"},
    {"up 3 4", CommandKind::Up, {3, 4}},
    {"drag 10 20 30 40", CommandKind::Drag, {10, 20}, {30, 40}},
    {"drag @a 30 40", CommandKind::Drag, {}, {30, 40}, "a"},
    {"drag 10 20 @b", CommandKind::Drag, {10, 20}, {}, "", "b"},
    {"drag @a @b", CommandKind::Drag, {}, {}, "a", "b"},
    {"key back", CommandKind::Key},
    {"key backspace", CommandKind::Key},
    {"key ctrl+z", CommandKind::Key},
    {"key right right space", CommandKind::Key},
    {"text Hello  world", CommandKind::Text, {}, {}, "", "", "Hello  world"},
    {"text Zoë", CommandKind::Text, {}, {}, "", "", "Zoë"},
    {"sync", CommandKind::Sync},
    {"screenshot out/my shot.png", CommandKind::Screenshot, {}, {}, "", "", "out/my shot.png"},
    {"dump state.json", CommandKind::Dump, {}, {}, "", "", "state.json"},
    {"quit", CommandKind::Quit},
    {"wait 2\r", CommandKind::Wait, {}, {}, "", "", "", 2},
    {"wait 1 # one second", CommandKind::Wait, {}, {}, "", "", "", 1},
    {"touch @a\t# the OK button", CommandKind::Touch, {}, {}, "a"},
    {"text We're #1 # typed", CommandKind::Text, {}, {}, "", "", "We're"},
    {"text a#b", CommandKind::Text, {}, {}, "", "", "a#b"},
    {"screenshot shot#2.png", CommandKind::Screenshot, {}, {}, "", "", "shot#2.png"},
};

// Each row is parsed as a script of its own, hence the constant line number 1. The size assertion
// has to come before commands[0] is read.
TEST(ScriptParse, ValidLines) {
  for (const Valid& v : kValid) {
    SCOPED_TRACE(v.line);
    ParsedScript s = parseScript(v.line);
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.commands.size(), 1u);
    const ScriptCommand& c = s.commands[0];
    EXPECT_EQ(c.kind, v.kind);
    EXPECT_EQ(c.line, 1);
    EXPECT_EQ(c.a.nodeName, v.nameA);
    EXPECT_EQ(c.b.nodeName, v.nameB);
    // A point given by name is covered by the nodeName checks; its coordinates are not known until
    // the driver looks the node up.
    if (!c.a.byName()) {
      EXPECT_EQ(c.a.at, v.a);
    }
    if (!c.b.byName()) {
      EXPECT_EQ(c.b.at, v.b);
    }
    EXPECT_EQ(c.argument, v.argument);
    EXPECT_DOUBLE_EQ(c.seconds, v.seconds);
  }
}

// Modifiers are joined as bits, so "Shift+Ctrl+N" equals kModCtrl | kModShift whatever the order.
// Several names may mean one key: "back" and "escape", "enter" and "return". Chords on one line
// are kept in the order typed.
TEST(ScriptParse, KeyChordsReadModifiersInAnyOrderAndCase) {
  struct Case {
    const char* line;
    std::vector<KeyChord> keys;
  } cases[] = {
      {"key back", {{KeyCode::Escape, kModNone}}},
      {"key Escape", {{KeyCode::Escape, kModNone}}},
      {"key ctrl+z", {{KeyCode::Z, kModCtrl}}},
      {"key Shift+Ctrl+N", {{KeyCode::N, uint8_t(kModCtrl | kModShift)}}},
      {"key alt+f4 meta+1", {{KeyCode::F4, kModAlt}, {KeyCode::Num1, kModMeta}}},
      {"key shift+tab enter return", {{KeyCode::Tab, kModShift}, {KeyCode::Enter, kModNone}, {KeyCode::Enter, kModNone}}},
      {"key pageup f12 9", {{KeyCode::PageUp, kModNone}, {KeyCode::F12, kModNone}, {KeyCode::Num9, kModNone}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ParsedScript s = parseScript(c.line);
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.commands[0].keys.size(), c.keys.size());
    for (size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(s.commands[0].keys[i].key, c.keys[i].key) << i;
      EXPECT_EQ(int(s.commands[0].keys[i].mods), int(c.keys[i].mods)) << i;
    }
  }
  // Every key's name reads back as that key.
  for (int k = int(KeyCode::Escape); k <= int(KeyCode::F12); ++k) {
    // Round trip through the enum's whole range from Escape to F12: a key added between them needs
    // a name that parseKeyChord accepts, or this fails. A key placed after F12 would not be
    // visited.
    const auto chord = parseKeyChord(chordName({KeyCode(k), uint8_t(kModCtrl | kModShift)}));
    ASSERT_TRUE(chord) << keyName(KeyCode(k));
    EXPECT_EQ(chord->key, KeyCode(k));
    EXPECT_EQ(int(chord->mods), int(kModCtrl | kModShift));
  }
}

TEST(ScriptParse, CommentsAndBlankLinesCountForLineNumbers) {
  ParsedScript s = parseScript("# a script\n\n   \nwait 1\n  # indented comment\ntouch 1 2\n");
  ASSERT_TRUE(s.ok()) << s.error;
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].line, 4);
  EXPECT_EQ(s.commands[1].line, 6);
}

// An empty says accepts whatever message comes, since find("") returns 0; only the rows that give
// a text pin the wording.
TEST(ScriptParse, MalformedLinesStopWithTheirNumber) {
  struct Bad {
    const char* script;
    int line;
    const char* says = "";
  } cases[] = {
      // Unbounded numbers ran for days of frames, overflowed the frame count or the drag's steps.
      {"wait 3600.5", 1, "from 0 to 3600"},
      {"wait 1e18", 1, "from 0 to 3600"},
      {"wait 1e300", 1, "from 0 to 3600"},
      {"drag 0 0 1e9 0", 1, "within 10000 of the origin"},
      {"touch 1e39 0", 1, "within 10000"},
      {"touch 0 -10000.5", 1, "within 10000"},
      {"wait 1\ndrag @a 0 1e30", 2, "within 10000"},
      {"jump 1 2", 1},
      {"wait", 1},
      {"wait -1", 1},
      {"wait soon", 1},
      {"wait 1 2", 1},
      {"wait nan", 1},
      {"wait inf", 1},
      {"touch 1", 1},
      {"touch x y", 1},
      {"touch 1 2 3", 1},
      {"touch @", 1},
      {"touch @a 5", 1},
      {"touch 1e", 1},
      {"drag 1 2 3", 1},
      {"drag @a", 1},
      {"key", 1},
      {"key back now", 1, "unknown key \"now\""},
      {"key ctrl+", 1},
      {"key hyper+z", 1},
      {"key ctrl+ctrl+z", 1},
      {"key f13", 1},
      {"key zz", 1},
      {"key +", 1},
      {"text", 1},
      {"text # only a comment", 1},
      {"screenshot", 1},
      {"dump   ", 1},
      {"sync now", 1},
      {"quit 0", 1},
      {"TOUCH 1 2", 1},
      {"wait 1\n# fine\ntouch 1 2\ndrag 1 2 3 4 5\nquit", 4},
      {"wait 1\n\n\nwat 2", 4},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.script);
    ParsedScript s = parseScript(b.script);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.errorLine, b.line);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the message must begin with its line number.
    EXPECT_EQ(s.error.rfind("line " + std::to_string(b.line) + ":", 0), 0u) << s.error;
    EXPECT_NE(s.error.find(b.says), std::string::npos) << s.error;
    // Good lines before the bad one are dropped as well, so a caller has no half script to run by
    // mistake.
    EXPECT_TRUE(s.commands.empty());
  }
}

// A small scene: two nodes named "card", the second drawn on top; a hidden "ghost"; a touch
// listener that records where touches arrive.
class Driver : public ::testing::Test {
 protected:
  // The cards cover 100..200 and 150..250 on both axes and so overlap. The scene owns the nodes;
  // below_ and above_ only point at them.
  void SetUp() override {
    scene_ = h_.runEmptyScene();
    scene_->setSceneId(7);
    below_ = addBox("card", {100, 100, 100, 100}, 1);
    above_ = addBox("card", {150, 150, 100, 100}, 2);
    Node* ghost = addBox("ghost", {400, 400, 50, 50}, 3);
    ghost->setVisible(false);
    // A child of a hidden parent is not visible either.
    Node* hiddenParent = addBox("hiddenParent", {0, 0, 10, 10}, 0);
    hiddenParent->setVisible(false);
    // The child is not hidden itself, so only a look at its parents can rule it out.
    auto child = Node::create();
    child->setName("orphan");
    child->setContentSize({10, 10});
    hiddenParent->addChild(std::move(child));

    auto listener = std::make_unique<TouchListener>();
    listener->onTouchBegan = [this](const Touch& t) {
      log_ << "began " << t.getLocation().x << "," << t.getLocation().y << ";";
      return true;
    };
    // Moves are counted apart from the log, so the expected log strings do not depend on how many
    // steps a drag takes.
    listener->onTouchMoved = [this](const Touch&) { ++moves_; };
    listener->onTouchEnded = [this](const Touch& t) {
      log_ << "ended " << t.getLocation().x << "," << t.getLocation().y << ";";
    };
    scene_->addTouchListener(std::move(listener));
  }
  // The position is the rectangle's lower corner, so a box's centre is its origin plus half its
  // size. The pointer returned is addChild's, as n is empty after the move.
  Node* addBox(const std::string& name, Rect r, int z) {
    auto n = Node::create();
    n->setContentSize(r.size);
    n->setPosition(r.origin);
    return scene_->addChild(std::move(n), z, name);
  }
  // Hooks do not carry over from one call to the next, but the scene, the clock, log_, err_ and
  // moves_ do. A test that calls this twice must reset what it counts.
  int run(const std::string& script) {
    ScriptDriver d(h_.director());
    configure(d);
    return d.runText(script, err_);
  }
  // Set it before run(). The default does nothing rather than being empty, because calling an
  // empty std::function throws.
  std::function<void(ScriptDriver&)> configure = [](ScriptDriver&) {};

  Harness h_;
  Scene* scene_ = nullptr;
  Node* below_ = nullptr;
  Node* above_ = nullptr;
  std::ostringstream log_, err_;
  int moves_ = 0;
};

TEST_F(Driver, NamesResolveToTheTopmostVisibleNode) {
  EXPECT_EQ(findTopmostVisible(scene_, "card"), above_);
  above_->setLocalZOrder(0);  // now drawn below the other
  EXPECT_EQ(findTopmostVisible(scene_, "card"), below_);
  above_->setVisible(false);
  EXPECT_EQ(findTopmostVisible(scene_, "card"), below_);
  EXPECT_EQ(findTopmostVisible(scene_, "ghost"), nullptr);
  EXPECT_EQ(findTopmostVisible(scene_, "orphan"), nullptr);
  EXPECT_EQ(findTopmostVisible(scene_, "nothing"), nullptr);
  // Moved off the visible area (a panel parked aside), a node is out of reach; its centre
  // back on the screen's edge brings it in again.
  above_->setVisible(true);
  // Order 5 puts this card on top again, so the next two lookups turn on its place alone and not
  // on drawing order.
  above_->setLocalZOrder(5);
  const Vec2 at = above_->getPosition();
  above_->setPositionX(at.x + 7200);
  EXPECT_EQ(findTopmostVisible(scene_, "card"), below_);
  // Half of the width of 100 puts x at -50 and the centre at 0, and a centre exactly on the edge
  // counts as on screen.
  above_->setPosition(-above_->getContentSize().width / 2, at.y);
  EXPECT_EQ(findTopmostVisible(scene_, "card"), above_);
}

// The upper card wins: 150 + 100 / 2 = 200 on both axes. One touch command gives both the press
// and the lift, at the same point.
TEST_F(Driver, TouchAtANameLandsOnItsCentre) {
  EXPECT_EQ(run("touch @card\n"), 0) << err_.str();
  EXPECT_EQ(log_.str(), "began 200,200;ended 200,200;");
}

TEST_F(Driver, UnknownNameStopsTheRunWithItsLine) {
  EXPECT_EQ(run("touch 1 1\n\ntouch @ghost\ntouch 2 2\n"), 1);
  EXPECT_NE(err_.str().find("line 3"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("\"ghost\""), std::string::npos) << err_.str();
  EXPECT_EQ(log_.str(), "began 1,1;ended 1,1;");  // nothing after the failing line ran
}

// Typed points are bounded by the parser; a named one must be on screen, so a node flung far
// out cannot make a drag of billions of steps either.
TEST_F(Driver, NodeFarOutStopsTheRunWithItsLine) {
  // The node is visible and has the right name; only its centre, far off the screen, makes the
  // lookup fail, and that happens before the drag takes a step.
  addBox("far", {1e30f, 0, 10, 10}, 4);
  EXPECT_EQ(run("touch 1 1\ndrag @far 0 0\n"), 1);
  EXPECT_NE(err_.str().find("line 2"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("\"far\""), std::string::npos) << err_.str();
  EXPECT_EQ(moves_, 0);
}

// The whole text is parsed before the first command runs, so even the valid first line leaves no
// touch. Status 2 tells this apart from a run that stopped midway.
TEST_F(Driver, MalformedScriptRunsNothing) {
  EXPECT_EQ(run("touch 1 1\nwait x\n"), 2);
  EXPECT_NE(err_.str().find("line 2"), std::string::npos) << err_.str();
  EXPECT_EQ(log_.str(), "");
}

TEST_F(Driver, DragMovesInSmallStepsFromPressToLift) {
  EXPECT_EQ(run("drag 0 0 0 200"), 0) << err_.str();
  EXPECT_EQ(log_.str(), "began 0,0;ended 0,200;");
  EXPECT_EQ(moves_, 10);  // 200 units in steps of 20
  // Counts add up across runs, so the second drag needs a fresh start. Its length of 1 would fit
  // in a single step of 20, which the minimum raises to 4.
  moves_ = 0;
  EXPECT_EQ(run("drag 0 0 1 0"), 0);
  EXPECT_EQ(moves_, 4);  // never fewer than four
}

TEST_F(Driver, WaitAdvancesSimulatedTimeInFrames) {
  int ticks = 0;
  scene_->schedule("tick", [&](float) { ++ticks; });
  EXPECT_EQ(run("wait 0.5\nwait 1"), 0);
  // Frames are a sixtieth of a second: 0.5 s gives 30 ticks and 1 s gives 60.
  EXPECT_EQ(ticks, 90);
  EXPECT_NEAR(h_.director().getTotalTime(), 1.5, 1e-4);
}

// Stopping by quit is a success, so the status is 0 as if the script had reached its end.
TEST_F(Driver, QuitStopsAndLaterLinesDoNotRun) {
  EXPECT_EQ(run("touch 1 1\nquit\ntouch 2 2"), 0);
  EXPECT_EQ(log_.str(), "began 1,1;ended 1,1;");
}

TEST_F(Driver, KeysTextSyncAndScreenshotGoToTheirReceivers) {
  std::string keys, typed, shot;
  int syncs = 0;
  auto kl = std::make_unique<KeyListener>();
  // This callback gets the key without its modifiers, so ctrl+z and w both record "?;". The event
  // callback below sees the modifiers and tells them apart.
  kl->onKeyReleased = [&](KeyCode k) { keys += k == KeyCode::Back ? "back;" : k == KeyCode::Backspace ? "bs;" : "?;"; };
  std::string chords;
  kl->onKeyEvent = [&](const KeyEvent& e) {
    chords += (e.pressed ? "+" : "-") + chordName({e.key, e.mods}) + ";";
  };
  scene_->addKeyListener(std::move(kl));
  // Only the address matters: it identifies who set the text handler, and the same address must be
  // passed to clear it.
  int owner = 0;
  h_.director().getEventDispatcher().setTextHandler(&owner, [&](const std::string& t) { typed += t; });
  configure = [&](ScriptDriver& d) {
    d.setSyncHook([&] { ++syncs; });
    d.setScreenshotHook([&](const std::string& path, std::string&) {
      shot = path;
      return true;
    });
  };
  EXPECT_EQ(run("key back\nkey backspace\ntext hi there\nsync\nscreenshot a b.png\nkey ctrl+z w"), 0) << err_.str();
  EXPECT_EQ(keys, "back;bs;?;?;");
  // Each chord is released before the next one is pressed, and the release carries the same
  // modifiers as the press.
  EXPECT_EQ(chords, "+escape;-escape;+backspace;-backspace;+ctrl+z;-ctrl+z;+w;-w;");
  EXPECT_EQ(typed, "hi there");
  EXPECT_EQ(syncs, 1);
  EXPECT_EQ(shot, "a b.png");
  // The handler holds a reference to the local typed, while the dispatcher outlives this function,
  // so it is removed before returning.
  h_.director().getEventDispatcher().clearTextHandler(&owner);
}

// The hook reports failure by returning false and filling in error, and the driver puts the line
// number in front. The harmless first line makes the expected number 2.
TEST_F(Driver, FailedScreenshotStopsWithItsLine) {
  configure = [](ScriptDriver& d) {
    d.setScreenshotHook([](const std::string&, std::string& error) {
      error = "disk full";
      return false;
    });
  };
  EXPECT_EQ(run("wait 0\nscreenshot x.png"), 1);
  EXPECT_NE(err_.str().find("line 2: disk full"), std::string::npos) << err_.str();
}

// run() would discard its driver, and with it the registered sections, before dumpJson could be
// called.
TEST_F(Driver, DumpListsVisibleNamedNodesAndSections) {
  ScriptDriver d(h_.director());
  d.registerDumpSection("sounds", [](JsonWriter& w) {
    w.StartArray();
    w.String("sfx_btn_click.mp3");
    w.EndArray();
  });
  d.registerDumpSectionJson("settings", [] { return std::string(R"({"totalWildCard":"5"})"); });
  // A section whose text does not parse becomes null, so one bad section cannot spoil the document
  // around it.
  d.registerDumpSectionJson("broken", [] { return std::string("{not json"); });
  std::ostringstream err;
  ASSERT_EQ(d.runText("wait 1", err), 0);
  rapidjson::Document doc;
  const std::string json = d.dumpJson();
  ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
  EXPECT_EQ(doc["scene"].GetInt(), 7);
  EXPECT_NEAR(doc["time"].GetDouble(), 1.0, 1e-4);
  const auto& nodes = doc["nodes"];
  ASSERT_EQ(nodes.Size(), 2u);  // the two cards; hidden ones are left out
  EXPECT_STREQ(nodes[1]["name"].GetString(), "card");
  EXPECT_STREQ(nodes[1]["type"].GetString(), "Node");
  EXPECT_EQ(nodes[1]["z"].GetInt(), 2);
  EXPECT_EQ(nodes[1]["opacity"].GetInt(), 255);
  EXPECT_DOUBLE_EQ(nodes[1]["box"]["x"].GetDouble(), 150);
  EXPECT_DOUBLE_EQ(nodes[1]["box"]["width"].GetDouble(), 100);
  EXPECT_DOUBLE_EQ(nodes[1]["position"]["y"].GetDouble(), 150);
  EXPECT_TRUE(doc["state"].IsNull());
  EXPECT_STREQ(doc["sounds"][0].GetString(), "sfx_btn_click.mp3");
  EXPECT_STREQ(doc["settings"]["totalWildCard"].GetString(), "5");
  EXPECT_TRUE(doc["broken"].IsNull());
}

// A stored value or a name may hold any bytes; the dump must stay valid JSON all the same.
TEST_F(Driver, DumpIsValidUtf8WhateverTheSectionsHold) {
  addBox("card\xFF", {0, 0, 10, 10}, 5);
  ScriptDriver d(h_.director());
  d.registerDumpSection("raw", [](JsonWriter& w) {
    w.StartObject();
    w.Key("key\xFE");
    w.String("value\xFF");
    w.EndObject();
  });
  // The stray byte comes right before the closing quote. Its replacement must leave that quote
  // alone, or the string would run on and the section would not parse.
  d.registerDumpSectionJson("text", [] { return std::string("{\"name\":\"A\xC0\"}"); });
  const std::string json = d.dumpJson();
  rapidjson::Document doc;
  // RapidJSON does not check the encoding unless this flag is given; without it, bad bytes could
  // pass unnoticed.
  ASSERT_FALSE(doc.Parse<rapidjson::kParseValidateEncodingFlag>(json.c_str()).HasParseError()) << json;
  // EF BF BD is U+FFFD, the replacement character, which stands in for each bad byte in keys as
  // well as values.
  EXPECT_STREQ(doc["raw"]["key\xEF\xBF\xBD"].GetString(), "value\xEF\xBF\xBD");
  EXPECT_STREQ(doc["text"]["name"].GetString(), "A\xEF\xBF\xBD");
  // Only the dump is altered: the node keeps its raw name and is still found by it.
  EXPECT_TRUE(findTopmostVisible(scene_, "card\xFF"));
  bool named = false;
  for (const auto& n : doc["nodes"].GetArray()) named = named || std::string(n["name"].GetString()) == "card\xEF\xBF\xBD";
  EXPECT_TRUE(named);
}

TEST_F(Driver, DumpShowsContentAndTheScenesOwnState) {
  class StateScene : public Scene {
   public:
    std::string dumpState() const override { return R"({"taps":3})"; }
  };
  // This replaces the fixture's scene, so the sprite is added through h_.scene() rather than
  // scene_, and the cards are absent from the count of nodes below.
  h_.director().runWithScene(std::make_unique<StateScene>());
  auto s = Sprite::create("card_1.png");
  h_.scene()->addChild(std::move(s), 0, "back");
  ScriptDriver d(h_.director());
  rapidjson::Document doc;
  const std::string json = d.dumpJson();
  ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
  // The scene's text is embedded as JSON, not as a quoted string, so its fields can be read
  // directly.
  EXPECT_EQ(doc["state"]["taps"].GetInt(), 3);
  ASSERT_EQ(doc["nodes"].Size(), 1u);
  EXPECT_STREQ(doc["nodes"][0]["type"].GetString(), "Sprite");
  EXPECT_STREQ(doc["nodes"][0]["content"].GetString(), "card_1.png");
}

}  // namespace
