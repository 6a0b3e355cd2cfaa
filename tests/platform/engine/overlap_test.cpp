// The quick overlap test against Box2D's own: wherever it answers, it answers
// as Box2D does, for shapes made as the physics makes them.
#include "platform/engine/overlap.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace vortiga {
namespace {

using detail::Overlap;
using detail::quickOverlap;
using detail::RoundedBox;

// A circle (half extents 0) or a box, centred on its body's position plus an
// offset, as the physics builds it.
struct Shape {
  float halfW = 0, halfH = 0, radius = 0;
  float offX = 0, offY = 0;
  bool circle() const { return halfW == 0 && halfH == 0; }
};

bool box2dOverlap(const Shape& a, float ax, float ay, const Shape& b, float bx, float by) {
  b2CircleShape ca, cb;
  b2PolygonShape pa, pb;
  auto make = [](const Shape& s, b2CircleShape& c, b2PolygonShape& p) -> const b2Shape* {
    if (s.circle()) {
      c.m_radius = s.radius;
      c.m_p.Set(s.offX, s.offY);
      return &c;
    }
    p.SetAsBox(s.halfW, s.halfH, b2Vec2(s.offX, s.offY), 0);
    return &p;
  };
  const b2Shape* sa = make(a, ca, pa);
  const b2Shape* sb = make(b, cb, pb);
  b2Transform xa, xb;
  xa.Set(b2Vec2(ax, ay), 0);
  xb.Set(b2Vec2(bx, by), 0);
  return b2TestOverlap(sa, 0, sb, 0, xa, xb);
}

RoundedBox rounded(const Shape& s, float x, float y) {
  return {x + s.offX, y + s.offY, s.halfW, s.halfH, s.circle() ? s.radius : b2_polygonRadius};
}

struct Tally {
  int answered = 0, unsure = 0, clearButUnsure = 0;
  std::vector<std::string> wrong;
};

// One placement: the quick answer, where there is one, must be Box2D's.
void check(Tally& t, const Shape& a, float ax, float ay, const Shape& b, float bx, float by,
           bool clear) {
  const Overlap quick = quickOverlap(rounded(a, ax, ay), rounded(b, bx, by));
  if (quick == Overlap::unsure) {
    ++t.unsure;
    if (clear) ++t.clearButUnsure;
    return;
  }
  ++t.answered;
  if ((quick == Overlap::yes) != box2dOverlap(a, ax, ay, b, bx, by) && t.wrong.size() < 5)
    t.wrong.push_back(std::to_string(ax) + "," + std::to_string(ay) + " / " + std::to_string(bx) +
                      "," + std::to_string(by));
}

TEST(QuickOverlap, AnswersAsBox2DDoesOnEverySideAndAtEveryScale) {
  // The play field's shapes (drops, the cloud, the lightning, a border) and
  // an offset centre; boxes carry Box2D's skin.
  const Shape shapes[] = {
      {0, 0, 0.2f},
      {0, 0, 0.42f},
      {0.15f, 0.5f, b2_polygonRadius},
      {10, 20, b2_polygonRadius},
      {0, 0, 0.22f, 0.3f, -0.1f},
      {0.5f, 0.5f, b2_polygonRadius, 3, 0},
  };
  const float origins[] = {0, -19.2f, 23, 1000, -65536};
  std::mt19937 random(23);
  std::uniform_real_distribution<float> unit(-1, 1);
  Tally t;
  for (const Shape& a : shapes)
    for (const Shape& b : shapes)
      for (const float o : origins) {
        const float ax = o + unit(random), ay = o * 0.5f + unit(random);
        const float ra = a.circle() ? a.radius : b2_polygonRadius;
        const float rb = b.circle() ? b.radius : b2_polygonRadius;
        const double spanX = static_cast<double>(a.halfW) + b.halfW, spanY = a.halfH + b.halfH;
        const double reach = static_cast<double>(ra) + rb;
        // Where b's core may lie about a's: anywhere around, most of it well in or out.
        for (int i = 0; i < 400; ++i) {
          const double dx = unit(random) * 1.5 * (spanX + reach);
          const double dy = unit(random) * 1.5 * (spanY + reach);
          const double gx = std::max(0.0, std::fabs(dx) - spanX);
          const double gy = std::max(0.0, std::fabs(dy) - spanY);
          const double gap = std::sqrt(gx * gx + gy * gy) - reach;
          // Clear by a hundredth of a unit and more: the quick test must answer.
          const bool clear = std::fabs(gap) > 0.01 * (1 + std::fabs(o));
          check(t, a, ax, ay, b, static_cast<float>(ax + a.offX - b.offX + dx),
                static_cast<float>(ay + a.offY - b.offY + dy), clear);
        }
        // Just touching, a little in and a little out: along each side, and
        // across a corner, where boxes are rounded by their skin.
        for (const double d :
             {0.0, 1e-7, -1e-7, 1e-6, -1e-6, 1e-5, -1e-5, 1e-4, -1e-4, 1e-3, -1e-3, 1e-2, -1e-2}) {
          const double step = d * (1 + std::fabs(o));
          const double alongY = unit(random) * spanY, alongX = unit(random) * spanX;
          const double corner = (reach + step) / std::sqrt(2.0);
          const double places[][2] = {{spanX + reach + step, alongY},
                                      {-(spanX + reach + step), alongY},
                                      {alongX, spanY + reach + step},
                                      {spanX + corner, spanY + corner},
                                      {-(spanX + corner), -(spanY + corner)}};
          for (const auto& p : places)
            check(t, a, ax, ay, b, static_cast<float>(ax + a.offX - b.offX + p[0]),
                  static_cast<float>(ay + a.offY - b.offY + p[1]), false);
        }
      }
  EXPECT_TRUE(t.wrong.empty()) << t.wrong.size() << " wrong, first " << t.wrong.front();
  EXPECT_EQ(t.clearButUnsure, 0) << "left to Box2D though plainly in or out";
}

TEST(QuickOverlap, LeavesWhatItCannotJudgeToBox2D) {
  const float nan = std::nanf(""), inf = INFINITY;
  const RoundedBox drop{0, 0, 0, 0, 0.2f};
  const RoundedBox odd[] = {
      {nan, 0, 0, 0, 0.2f}, {0, 0, nan, 0, 0.2f}, {0, 0, 0, 0, nan},    {inf, 0, 0, 0, 0.2f},
      {0, 0, -1, 0, 0.2f},  {0, 0, 0, 0, -0.2f},  {0.1f, 0, 0, 0, 0.2f}  // the last: plainly in
  };
  for (std::size_t i = 0; i + 1 < std::size(odd); ++i)
    EXPECT_EQ(quickOverlap(drop, odd[i]), Overlap::unsure) << i;
  EXPECT_EQ(quickOverlap(drop, odd[std::size(odd) - 1]), Overlap::yes);
}

}  // namespace
}  // namespace vortiga
