/*
 * Small copyable values for places, areas, colours and the mappings between coordinate spaces,
 * with the arithmetic on them. A rectangle stores only its origin and size and works out its edges
 * on demand, so there is nothing to keep in step. Transforms are chained by multiplication, led
 * back by the inverse, and turn a mapped rectangle into an upright one again. Equality is exact on
 * floats, which suits asking whether a value was changed, not whether two results are close.
 */
#pragma once
// Plain value types of the engine: points, sizes, rectangles, colours and 2D affine transforms.
// y points up; rotation is in degrees, positive clockwise (as a player turning a card sees it).

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr Size operator*(float s) const { return {width * s, height * s}; }
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  constexpr float getMinX() const { return origin.x; }
  constexpr float getMinY() const { return origin.y; }
  constexpr float getMaxX() const { return origin.x + size.width; }
  constexpr float getMaxY() const { return origin.y + size.height; }
  constexpr float getMidX() const { return origin.x + size.width / 2; }
  constexpr float getMidY() const { return origin.y + size.height / 2; }
  constexpr Vec2 center() const { return {getMidX(), getMidY()}; }
  // Edges count as inside, so a touch on the border of a card still picks it.
  constexpr bool containsPoint(Vec2 p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // Looks for a gap on either axis and negates the answer. The comparisons are strict, so
  // rectangles that only touch do intersect: x spans 0..10 and 10..20 meet at 10.
  constexpr bool intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B&) const = default;
  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
  constexpr bool operator==(const Color4B&) const = default;
};

// Float colour in 0..1, used by particles.
struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color4F&) const = default;
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return {}; }
  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // (this * o)(p) == this(o(p))
  constexpr AffineTransform operator*(const AffineTransform& o) const {
    // The translation of `o` goes through the whole of this transform. If this one scales by 2 and
    // moves by (10, 0) while `o` moves by (3, 0), tx is 2*3 + 10 = 16.
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  AffineTransform inverse() const {
    const float det = a * d - b * c;
    // A scale of 0 on either axis flattens the plane, so no inverse exists; identity avoids
    // dividing by zero and hands points back unchanged.
    if (det == 0) return identity();
    const float inv = 1.0f / det;
    // For a scale of 2 with tx = 10, det is 4 and the new tx is (0 - 2*10) / 4 = -5, so x = 10
    // maps back to 0.5*10 - 5 = 0.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
  }
  Rect applyToRect(const Rect& r) const {
    // Rotation can make a different corner the extreme one, so all four are mapped. A 10 by 10
    // square at the origin, turned 90 degrees clockwise, covers x 0..10 and y -10..0.
    const Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                       apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
      minX = std::min(minX, q.x); maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y); maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
  }
};

}  // namespace engine
