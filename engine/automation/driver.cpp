/*
 * Executes parsed commands one after another by queueing input on the director's event dispatcher
 * and stepping the director in fixed frames. A named point is looked up when its command runs,
 * using the same draw-order walk that lists the nodes in the dump. The dump joins that list with
 * the scene's own state and the sections registered beforehand. A failing command ends the run at
 * once, and the effects of the commands before it remain.
 */
#include "engine/automation/driver.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace engine::automation {

namespace {

// Visits visible nodes in draw order: children below, the node, children above.
template <class F>
void forEachVisibleInDrawOrder(Node* node, F&& f) {
  // An invisible node hides its whole subtree, because the walk returns before reaching the
  // children. A null root ends here too, so a dump without a scene has an empty node list.
  if (!node || !node->isVisible()) return;
  const auto& sorted = node->getSortedChildren();
  size_t i = 0;
  // Relies on the children being sorted by ascending z. With z of -1, 0 and 2, this loop visits
  // -1, then comes the node itself, then the second loop visits 0 and 2.
  for (; i < sorted.size() && sorted[i]->getLocalZOrder() < 0; ++i) forEachVisibleInDrawOrder(sorted[i], f);
  f(node);
  for (; i < sorted.size(); ++i) forEachVisibleInDrawOrder(sorted[i], f);
}

// JSON has no NaN or infinity; a broken transform must not break the whole dump.
void num(JsonWriter& w, double v) { w.Double(std::isfinite(v) ? v : 0.0); }

void writeRect(JsonWriter& w, const Rect& r) {
  w.StartObject();
  w.Key("x"); num(w, r.getMinX());
  w.Key("y"); num(w, r.getMinY());
  w.Key("width"); num(w, r.size.width);
  w.Key("height"); num(w, r.size.height);
  w.EndObject();
}

// Passes the length explicitly, so a zero byte inside the string does not cut it short.
void writeString(JsonWriter& w, const std::string& s) { w.String(s.c_str(), rapidjson::SizeType(s.size())); }

}  // namespace

Node* findTopmostVisible(Node* root, const std::string& name) {
  // A node moved off the visible area (a panel parked to the side) is out of a finger's reach.
  const Rect screen({0, 0}, Director::getInstance()->getVisibleSize());
  Node* found = nullptr;
  forEachVisibleInDrawOrder(root, [&](Node* n) {
    // Overwrites earlier matches instead of stopping at the first, since the walk runs from bottom
    // to top. Only the centre counts: a node that is partly on screen with its centre outside is
    // not found.
    if (n->getName() == name && screen.containsPoint(n->getWorldBoundingBox().center())) found = n;
  });
  return found;
}

ScriptDriver::ScriptDriver(Director& director) : director_(director) {}

void ScriptDriver::registerDumpSection(std::string name, std::function<void(JsonWriter&)> write) {
  sections_.push_back({std::move(name), std::move(write)});
}

void ScriptDriver::registerDumpSectionJson(std::string name, std::function<std::string()> json) {
  // Copied before the name is moved into the section, because the lambda needs it later for its
  // message.
  std::string label = name;
  registerDumpSection(std::move(name), [json = std::move(json), label](JsonWriter& w) {
    const std::string text = json();
    rapidjson::Document d;
    // The text is parsed into a document of its own first, so a bad piece cannot spoil the dump
    // around it. Empty text becomes null without a message.
    if (text.empty() || d.Parse(text.c_str(), text.size()).HasParseError()) {
      if (!text.empty()) std::fprintf(stderr, "quindle: dump section \"%s\" is not valid JSON\n", label.c_str());
      w.Null();
      return;
    }
    d.Accept(w);
  });
}

void ScriptDriver::frame() {
  director_.step(float(kFrame));
  if (afterFrame_) afterFrame_();
}

void ScriptDriver::advance(double seconds) {
  // Rounds to the nearest whole frame: 0.5 s gives 30 frames, 0.01 s gives 1 (from 0.6), and 0.008
  // s gives none (from 0.48).
  const long frames = std::lround(seconds / kFrame);
  for (long i = 0; i < frames && !director_.isEnded(); ++i) frame();
}

void ScriptDriver::touch(int phase, Vec2 at) {
  // Each touch event gets a frame of its own, so a press and its lift never share one.
  director_.getEventDispatcher().queueTouch(static_cast<TouchPhase>(phase), 0, at);
  frame();
}

std::optional<Vec2> ScriptDriver::resolve(const ScriptPoint& p) const {
  // Plain coordinates are passed on unchanged; only names are tested against the visible area.
  if (!p.byName()) return p.at;
  Node* n = findTopmostVisible(director_.getRunningScene(), p.nodeName);
  if (!n) return std::nullopt;
  return n->getWorldBoundingBox().center();
}

int ScriptDriver::runText(const std::string& text, std::ostream& err) {
  ParsedScript script = parseScript(text);
  if (!script.ok()) {
    err << "quindle: script " << script.error << "\n";
    return 2;
  }
  return run(script.commands, err);
}

int ScriptDriver::run(const std::vector<ScriptCommand>& commands, std::ostream& err) {
  for (const ScriptCommand& c : commands) {
    // An earlier command may have ended the director. The remaining commands are then skipped and
    // the run still counts as done.
    if (director_.isEnded()) return 0;
    auto where = [&](const ScriptPoint& p) -> std::optional<Vec2> {
      auto at = resolve(p);
      if (!at) err << "quindle: script line " << c.line << ": no visible node named \"" << p.nodeName << "\"\n";
      return at;
    };
    switch (c.kind) {
      case CommandKind::Wait:
        advance(c.seconds);
        break;
      case CommandKind::Touch:
      case CommandKind::Down:
      case CommandKind::Move:
      case CommandKind::Up: {
        auto at = where(c.a);
        if (!at) return 1;
        // A touch passes both this test and the one for the lift, so it takes two frames. Both use
        // the point resolved above, even if the node moves in between.
        if (c.kind == CommandKind::Touch || c.kind == CommandKind::Down) touch(int(TouchPhase::Began), *at);
        if (c.kind == CommandKind::Move) touch(int(TouchPhase::Moved), *at);
        if (c.kind == CommandKind::Touch || c.kind == CommandKind::Up) touch(int(TouchPhase::Ended), *at);
        break;
      }
      case CommandKind::Drag: {
        auto from = where(c.a);
        if (!from) return 1;
        // Both ends are resolved before the press, so an unknown name leaves no finger down, and
        // the target does not follow a node that moves during the drag.
        auto to = where(c.b);
        if (!to) return 1;
        // A distance of 100 gives 5 steps, so 7 frames with press and lift; a distance of 30 would
        // give 2 and is raised to 4.
        const int steps = std::max(4, int(std::ceil(from->distance(*to) / kDragStep)));
        touch(int(TouchPhase::Began), *from);
        for (int i = 1; i <= steps; ++i) touch(int(TouchPhase::Moved), *from + (*to - *from) * (float(i) / float(steps)));
        touch(int(TouchPhase::Ended), *to);
        break;
      }
      case CommandKind::Key:
        // Each key goes down and up on frames of its own, as a person's would.
        for (const KeyChord& k : c.keys) {
          director_.getEventDispatcher().queueKey(k.key, true, k.mods);
          frame();
          director_.getEventDispatcher().queueKey(k.key, false, k.mods);
          frame();
        }
        break;
      case CommandKind::Text:
        director_.getEventDispatcher().queueText(c.argument);
        frame();
        break;
      case CommandKind::Sync:
        if (sync_) sync_();
        break;
      case CommandKind::Screenshot: {
        // This message stands when no hook is set; a hook that fails can replace it.
        std::string error = "screenshots are not available";
        if (!screenshot_ || !screenshot_(c.argument, error)) {
          err << "quindle: script line " << c.line << ": " << error << "\n";
          return 1;
        }
        break;
      }
      case CommandKind::Dump: {
        std::ofstream out(c.argument, std::ios::binary | std::ios::trunc);
        out << dumpJson() << "\n";
        // Closing flushes the buffer, so the test below catches a failed write as well as a file
        // that did not open.
        out.close();
        if (!out) {
          err << "quindle: script line " << c.line << ": cannot write " << c.argument << "\n";
          return 1;
        }
        break;
      }
      case CommandKind::Quit:
        return 0;
    }
  }
  return 0;
}

std::string ScriptDriver::dumpJson() const {
  rapidjson::StringBuffer buf;
  JsonWriter w(buf);
  Scene* scene = director_.getRunningScene();
  w.StartObject();
  w.Key("scene");
  if (scene) w.Int(scene->getSceneId()); else w.Null();
  w.Key("time");
  num(w, director_.getTotalTime());
  w.Key("nodes");
  w.StartArray();
  forEachVisibleInDrawOrder(scene, [&](Node* n) {
    // Only the entry is skipped; the walk still goes on to the children of a nameless node.
    if (n->getName().empty()) return;
    w.StartObject();
    w.Key("name"); writeString(w, n->getName());
    w.Key("type"); w.String(n->typeName());
    w.Key("position");
    w.StartObject();
    w.Key("x"); num(w, n->getPositionX());
    w.Key("y"); num(w, n->getPositionY());
    w.EndObject();
    w.Key("box"); writeRect(w, n->getWorldBoundingBox());
    w.Key("z"); w.Int(n->getLocalZOrder());
    w.Key("opacity"); w.Int(n->getOpacity());
    w.Key("content"); writeString(w, n->describeContent());
    w.EndObject();
  });
  w.EndArray();
  w.Key("state");
  const std::string state = scene ? scene->dumpState() : std::string();
  rapidjson::Document d;
  // The key is already written, so a value must follow in either case: missing or unparsable state
  // becomes null.
  if (!state.empty() && !d.Parse(state.c_str(), state.size()).HasParseError())
    d.Accept(w);
  else
    w.Null();
  // Sections become top-level members beside "scene" and "nodes", in the order they were
  // registered.
  for (const Section& s : sections_) {
    writeString(w, s.name);
    s.write(w);
  }
  w.EndObject();
  return buf.GetString();
}

}  // namespace engine::automation
