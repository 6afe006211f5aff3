#include "engine/core/display_list.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

// An empty intersection keeps a zero-size rectangle where the two meet: still a place.
Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
  const float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool sameTransform(const AffineTransform& a, const AffineTransform& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool drawsTheSame(const DrawItem& a, const DrawItem& b) {
  const Quad &p = a.quad, &q = b.quad;
  return a.textureSerial == b.textureSerial && p.source == q.source && p.size == q.size &&
         sameTransform(p.toWorld, q.toWorld) && p.color == q.color && p.flipX == q.flipX && p.flipY == q.flipY &&
         p.blend == q.blend && a.clipped == b.clipped && (!a.clipped || a.clip == b.clip);
}

struct Ref {
  uint64_t node;
  uint32_t index, pos;
  bool operator<(const Ref& o) const { return std::tie(node, index, pos) < std::tie(o.node, o.index, o.pos); }
};

std::vector<Ref> refsOf(const std::vector<DrawItem>& items, size_t from, size_t to) {
  std::vector<Ref> refs;
  refs.reserve(to - from);
  for (size_t i = from; i < to; ++i) refs.push_back({items[i].node, items[i].index, uint32_t(i)});
  std::sort(refs.begin(), refs.end());
  return refs;
}

bool sameQuad(const DrawItem& a, const DrawItem& b) {
  return a.node == b.node && a.index == b.index && drawsTheSame(a, b);
}

// Marks the members of one longest strictly increasing subsequence of `v`.
std::vector<bool> longestIncreasing(const std::vector<uint32_t>& v) {
  std::vector<size_t> tails;            // index in v of the smallest tail of each length
  std::vector<size_t> parent(v.size());  // previous member of the best run ending here
  constexpr size_t kNone = size_t(-1);
  for (size_t i = 0; i < v.size(); ++i) {
    auto it = std::lower_bound(tails.begin(), tails.end(), v[i], [&v](size_t t, uint32_t x) { return v[t] < x; });
    parent[i] = it == tails.begin() ? kNone : *(it - 1);
    if (it == tails.end())
      tails.push_back(i);
    else
      *it = i;
  }
  std::vector<bool> in(v.size(), false);
  for (size_t i = tails.empty() ? kNone : tails.back(); i != kNone; i = parent[i]) in[i] = true;
  return in;
}

bool touches(const PixelRect& a, const PixelRect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// --- recording ---

void DisplayList::clear() {
  items_.clear();
  clips_.clear();
  node_ = 0;
  index_ = 0;
}

void DisplayList::record(Director& director) {
  clear();
  Node::beginRecording();
  visible_ = Rect(director.getVisibleOrigin(), director.getVisibleSize());
  culls_ = true;
  director.drawScene(*this);
  culls_ = false;
  clips_.clear();
}

bool DisplayList::canShow(const Rect& r) const {
  if (!culls_) return true;
  if (!r.intersectsRect(visible_)) return false;
  return clips_.empty() || r.intersectsRect(clips_.back());
}

void DisplayList::beginNode(uint64_t uid) {
  node_ = uid;
  index_ = 0;
}

void DisplayList::drawQuad(const Quad& quad) {
  // Canvases draw nothing for these either.
  if (quad.color.a == 0 || quad.size.width == 0 || quad.size.height == 0) return;
  if (quad.texture && !quad.texture->isValid()) return;
  DrawItem item;
  item.quad = quad;
  item.textureSerial = quad.texture ? quad.texture->serial() : 0;
  item.node = node_;
  item.index = index_++;
  item.bounds = quad.toWorld.applyToRect({0, 0, quad.size.width, quad.size.height});
  if (!clips_.empty()) {
    item.clipped = true;
    item.clip = clips_.back();
    item.bounds = intersect(item.bounds, item.clip);
  }
  items_.push_back(item);
}

void DisplayList::pushClip(const Rect& r) { clips_.push_back(clips_.empty() ? r : intersect(clips_.back(), r)); }

void DisplayList::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void DisplayList::replay(Renderer& renderer) const {
  for (const DrawItem& item : items_) {
    if (item.clipped) renderer.pushClip(item.clip);
    renderer.drawQuad(item.quad);
    if (item.clipped) renderer.popClip();
  }
}

// --- comparing frames ---

std::vector<Rect> changedAreas(const DisplayList& prevList, const DisplayList& nextList) {
  const std::vector<DrawItem>& prev = prevList.items();
  const std::vector<DrawItem>& next = nextList.items();
  std::vector<Rect> out;
  // What the two frames begin and end with alike needs no sorting out: usually all of it, or
  // all but a few quads.
  size_t head = 0, tail = 0;
  while (head < prev.size() && head < next.size() && sameQuad(prev[head], next[head])) ++head;
  while (tail < prev.size() - head && tail < next.size() - head &&
         sameQuad(prev[prev.size() - 1 - tail], next[next.size() - 1 - tail]))
    ++tail;
  if (head == prev.size() && head == next.size()) return out;

  // The rest is matched by the node that drew each quad and its place among that node's quads.
  const std::vector<Ref> a = refsOf(prev, head, prev.size() - tail), b = refsOf(next, head, next.size() - tail);
  std::vector<std::pair<uint32_t, uint32_t>> kept;  // (place in next, place in prev) of unchanged quads
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    const bool haveBoth = i < a.size() && j < b.size();
    if (haveBoth && a[i].node == b[j].node && a[i].index == b[j].index) {
      const DrawItem &p = prev[a[i].pos], &n = next[b[j].pos];
      if (drawsTheSame(p, n)) {
        kept.emplace_back(b[j].pos, a[i].pos);
      } else {
        out.push_back(p.bounds);
        out.push_back(n.bounds);
      }
      ++i;
      ++j;
    } else if (j == b.size() || (i < a.size() && std::tie(a[i].node, a[i].index) < std::tie(b[j].node, b[j].index))) {
      out.push_back(prev[a[i++].pos].bounds);  // gone
    } else {
      out.push_back(next[b[j++].pos].bounds);  // new
    }
  }

  // Unchanged quads that changed places in the drawing order: those outside the longest run
  // that kept its order are redrawn, which covers every overlap whose order flipped.
  std::sort(kept.begin(), kept.end());
  std::vector<uint32_t> order;
  order.reserve(kept.size());
  for (const auto& k : kept) order.push_back(k.second);
  const std::vector<bool> stayed = longestIncreasing(order);
  for (size_t k = 0; k < kept.size(); ++k)
    if (!stayed[k]) out.push_back(next[kept[k].first].bounds);
  return out;
}

// --- pixels ---

PixelRect toPixels(const Rect& r, float scale, Size frame) {
  const double s = scale, H = frame.height;
  const double x0 = std::max(0.0, std::floor(r.getMinX() * s)), x1 = std::min(double(frame.width), std::ceil(r.getMaxX() * s));
  const double y0 = std::max(0.0, std::floor(H - r.getMaxY() * s)), y1 = std::min(H, std::ceil(H - r.getMinY() * s));
  if (!(x1 > x0) || !(y1 > y0)) return {};
  return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

std::vector<PixelRect> mergeDamage(std::vector<PixelRect> rects, int frameWidth, int frameHeight) {
  const PixelRect whole{0, 0, frameWidth, frameHeight};
  std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
  if (rects.empty()) return rects;
  // Past this many, sorting them out costs more than drawing their bounding box.
  constexpr size_t kCrowd = 64;
  // Presenting a rectangle has a cost of its own: a union wasting less than this is cheaper.
  constexpr long kWasteAllowed = 64 * 64;
  constexpr size_t kMaxRects = 16;
  if (rects.size() > kCrowd) {
    PixelRect box = rects.front();
    for (const PixelRect& r : rects) box = unite(box, r);
    rects.assign(1, box);
  }
  auto waste = [](const PixelRect& a, const PixelRect& b) {
    const PixelRect u = unite(a, b);
    return u.area() - a.area() - b.area();
  };
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        if (touches(rects[i], rects[j]) || waste(rects[i], rects[j]) < kWasteAllowed) {
          rects[i] = unite(rects[i], rects[j]);
          rects.erase(rects.begin() + long(j));
          merged = true;
          break;
        }
  }
  while (rects.size() > kMaxRects) {
    size_t bi = 0, bj = 1;
    long best = waste(rects[0], rects[1]);
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        if (const long w = waste(rects[i], rects[j]); w < best) {
          best = w;
          bi = i;
          bj = j;
        }
    rects[bi] = unite(rects[bi], rects[bj]);
    rects.erase(rects.begin() + long(bj));
  }
  long total = 0;
  for (const PixelRect& r : rects) total += r.area();
  if (total * 10 > whole.area() * 6) return {whole};
  return rects;
}

// --- the window's last frame ---

const std::vector<PixelRect>& FrameDamage::update(Director& director) {
  const View& view = director.getView();
  const Size frame = view.getFrameSize();
  const float scale = view.getScale();
  // Text is drawn at the window's pixels: subtrees recorded at another scale are not reused.
  if (valid_ && (frame != frame_ || scale != scale_)) Node::invalidateDrawCaches();
  const Node* scene = director.getRunningScene();
  const Rect visible(director.getVisibleOrigin(), director.getVisibleSize());
  // Nothing in the scene changed since this list recorded it (and nothing recorded it since,
  // which would have taken the marks): the same frame, without visiting a node. A hand held
  // still on a dragged card, or pointing outside the window, asks for frames like this.
  if (valid_ && scene && scene->drawUnchanged() && scene->getUid() == scene_ && frame == frame_ && scale == scale_ &&
      visible == visible_ && Node::drawEpoch() == epoch_ && Node::recordings() == recording_) {
    damage_.clear();
    return damage_;
  }
  const int next = 1 - current_;
  lists_[next].record(director);
  scene_ = scene ? scene->getUid() : 0;
  epoch_ = Node::drawEpoch();
  recording_ = Node::recordings();
  visible_ = visible;
  damage_.clear();
  const int w = int(std::lround(frame.width)), h = int(std::lround(frame.height));
  if (!valid_ || frame != frame_ || scale != scale_) {
    if (w > 0 && h > 0) damage_.push_back({0, 0, w, h});
  } else {
    std::vector<PixelRect> px;
    for (const Rect& r : changedAreas(lists_[current_], lists_[next])) px.push_back(toPixels(r, scale, frame));
    damage_ = mergeDamage(std::move(px), w, h);
  }
  current_ = next;
  valid_ = true;
  frame_ = frame;
  scale_ = scale;
  return damage_;
}

}  // namespace engine
