// The browser build's floating-point text must be the text the native build
// writes and reads, or stored floats and dumps would differ between the two.
#include "platform/web/float_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace vortiga;

namespace {
template <class F>
std::string ours(F v) {
  char b[64];
  auto r = floatchars::toChars(b, b + sizeof b, v);
  EXPECT_EQ(r.ec, std::errc());
  // The length comes from the returned pointer, so no terminating null is relied on.
  return std::string(b, r.ptr);
}
template <class F>
std::string theirs(F v) {
  char b[64];
  auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}
}  // namespace

TEST(FloatChars, WritesWhatToCharsWrites) {
  std::vector<float> floats = {1.0f,   0.5f,    0.1f,    -2.25f,  100.0f, 1e10f, 1e-7f,  123456.0f,
                               1e6f,   1.5e7f,  3.3f,    -3.1f,   0.02f,  6.0f,  1e38f,  1e-38f,
                               1e-45f, 3.4e38f, 1234.5f, 0.001f,  1e-5f,  9e15f, 16.0f,  1e16f,
                               -0.0f,  0.0f,    std::numeric_limits<float>::infinity()};
  std::mt19937 rng(7);
  // Raw bit patterns spread over the exponents, so tiny, huge and subnormal values come up, which
  // a uniform range would hardly ever give. About one pattern in 256 has the exponent of an
  // infinity or NaN and is dropped.
  for (int i = 0; i < 20000; ++i) {
    std::uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) floats.push_back(f);
  }
  std::uniform_real_distribution<float> game(-1000.0f, 1000.0f);
  for (int i = 0; i < 5000; ++i) floats.push_back(game(rng));
  for (float f : floats) ASSERT_EQ(ours(f), theirs(f)) << "float bits of " << theirs(f);

  std::vector<double> doubles = {0.1, 1e22, 1e23, 5e-324, 1.7976931348623157e308, 123.456, -1e-10};
  for (int i = 0; i < 5000; ++i) {
    // The two calls may run in either order, so compilers can build different doubles from the
    // same seed. The comparison does not depend on it, since both writers get the same value.
    std::uint64_t bits = (static_cast<std::uint64_t>(rng()) << 32) | rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) doubles.push_back(d);
  }
  for (double d : doubles) ASSERT_EQ(ours(d), theirs(d));
}

TEST(FloatChars, ReadsWhatFromCharsReads) {
  // from_chars takes no leading plus or space and stops where the number ends: 1e+ reads as 1 with
  // the pointer one character on, and 0x10 reads as 0. 1e400 is out of range, an error although
  // the pointer moves past the whole number.
  const char* cases[] = {"1.5",  "-2",   "0.25e2", "1e",   "1e+",   ".5",  "5.",  "-.5e-1",
                         "+1",   " 1",   "",       "-",    ".",     "e5",  "inf", "-infinity",
                         "nan",  "INF",  "1.5x",   "3.3",  "1e-7f", "0x10", "1e400", "-1e400",
                         "12abc", "7e2.5"};
  for (const char* c : cases) {
    const char* end = c + std::strlen(c);
    float a = -99, b = -99;
    auto ra = floatchars::fromChars(c, end, a);
    auto rb = std::from_chars(c, end, b);
    EXPECT_EQ(ra.ec, rb.ec) << '"' << c << '"';
    EXPECT_EQ(ra.ptr - c, rb.ptr - c) << '"' << c << '"';
    // Values are compared where the native read succeeded. NaN is left out because it equals
    // nothing, itself included.
    if (rb.ec == std::errc() && !std::isnan(b)) {
      EXPECT_EQ(a, b) << '"' << c << '"';
    }
    double da = -99, db = -99;
    floatchars::fromChars(c, end, da);
    std::from_chars(c, end, db);
    if (rb.ec == std::errc() && !std::isnan(db)) {
      EXPECT_EQ(da, db) << '"' << c << '"';
    }
  }
  // Every float written reads back as itself.
  std::mt19937 rng(3);
  for (int i = 0; i < 5000; ++i) {
    std::uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) continue;
    const std::string t = ours(f);
    float back = 0;
    auto r = floatchars::fromChars(t.data(), t.data() + t.size(), back);
    ASSERT_EQ(r.ec, std::errc());
    ASSERT_EQ(back, f) << t;
  }
}
