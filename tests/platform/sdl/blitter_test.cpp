// The painter's own blend against SDL's blit, which it must match to the byte.
#include "platform/sdl/blitter.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace vortiga {
namespace {

struct FreeSurface {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

Surface make(int w, int h, Uint32 format) {
  return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
}

blit::Plane planeOf(SDL_Surface& s) {
  return {s.pixels, s.w, s.h, s.pitch};
}

std::uint32_t* rowOf(SDL_Surface& s, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) + y * s.pitch);
}

// A fixed scramble of numbers, so the pictures are the same every run.
std::uint32_t scramble(std::uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352dU;
  v ^= v >> 15;
  v *= 0x846ca68bU;
  return v ^ (v >> 16);
}

constexpr Uint32 kTargets[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888};

// Every source alpha and byte over every target byte, each byte of the pixel
// at a different pair: SDL's blit, one pixel at a time and a row at a time.
TEST(Blitter, BlendsEveryAlphaAndByteAsSdlsBlitDoes) {
  for (const Uint32 format : kTargets) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    Surface src = make(256, 256, SDL_PIXELFORMAT_ARGB8888), dst = make(256, 256, format),
            before = make(256, 256, format);
    ASSERT_TRUE(src && dst && before);
    SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceBlendMode(before.get(), SDL_BLENDMODE_NONE);
    long long single = 0, rows = 0;
    for (int target = 0; target < 256; ++target) {
      // Row: the source alpha; column: the source byte; `target`: the target byte.
      for (int y = 0; y < 256; ++y) {
        std::uint32_t* s = rowOf(*src, y);
        std::uint32_t* d = rowOf(*before, y);
        for (int x = 0; x < 256; ++x) {
          const auto b = static_cast<std::uint32_t>(x), t = static_cast<std::uint32_t>(target);
          s[x] = static_cast<std::uint32_t>(y) << 24 | b << 16 | (255 - b) << 8 | ((b + 85) & 255);
          d[x] = ((t + 7 * b) & 255) << 24 | t << 16 | ((t + 128) & 255) << 8 | (255 - t);
        }
      }
      SDL_BlitSurface(before.get(), nullptr, dst.get(), nullptr);
      ASSERT_EQ(SDL_BlitSurface(src.get(), nullptr, dst.get(), nullptr), 0);
      for (int y = 0; y < 256; ++y) {
        const std::uint32_t* s = rowOf(*src, y);
        const std::uint32_t* want = rowOf(*dst, y);
        std::vector<std::uint32_t> got(rowOf(*before, y), rowOf(*before, y) + 256);
        for (int x = 0; x < 256; ++x) single += blit::blendPixel(s[x], got[x]) != want[x];
        // In pieces of 1 to 15 pixels: the blend's four- and eight-pixel steps and its tails.
        for (int x = 0, n = 1 + y % 15; x < 256; x += n, n = n % 15 + 1)
          blit::blendRow(s + x, got.data() + x, std::min(n, 256 - x));
        for (int x = 0; x < 256; ++x) rows += got[x] != want[x];
      }
    }
    EXPECT_EQ(single, 0);
    EXPECT_EQ(rows, 0);
  }
}

// A picture drawn through its runs, whole and in parts, lands as SDL's blit of
// the same part: runs of every length, opaque, see-through and empty.
TEST(Blitter, APictureDrawnByItsRunsMatchesSdlsBlitOfTheSamePart) {
  constexpr int kW = 97, kH = 41;
  Surface picture = make(kW, kH, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(picture);
  for (int y = 0; y < kH; ++y) {
    std::uint32_t* p = rowOf(*picture, y);
    for (int x = 0; x < kW; ++x) {
      // Stretches of one kind of alpha, their lengths from 1 to 40 pixels.
      const std::uint32_t stretch = scramble(static_cast<std::uint32_t>(y * 13 + (x * x) / 40));
      const std::uint32_t kind = stretch % 4;
      const std::uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : scramble(x + 977u * y) & 255;
      p[x] = alpha << 24 | (scramble(static_cast<std::uint32_t>(x * 31 + y)) & 0xffffff);
    }
  }
  SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
  const blit::Runs runs(planeOf(*picture), false);
  const SDL_Rect parts[] = {
      {0, 0, kW, kH}, {5, 3, 40, 20}, {0, 10, 1, 30}, {60, 0, 37, 41}, {17, 40, 80, 1}};
  for (const Uint32 format : kTargets)
    for (const SDL_Rect& part : parts) {
      SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + " part at " +
                   std::to_string(part.x) + "," + std::to_string(part.y));
      Surface ours = make(160, 90, format), sdls = make(160, 90, format);
      ASSERT_TRUE(ours && sdls);
      for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 160; ++x)
          rowOf(*ours, y)[x] = rowOf(*sdls, y)[x] =
              scramble(static_cast<std::uint32_t>(y * 160 + x));
      SDL_Rect at{30, 20, part.w, part.h};
      SDL_Rect from = part;
      ASSERT_EQ(SDL_BlitSurface(picture.get(), &from, sdls.get(), &at), 0);
      runs.draw(planeOf(*picture), {part.x, part.y, part.w, part.h}, planeOf(*ours), 30, 20);
      int differ = 0;
      for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 160; ++x) differ += rowOf(*ours, y)[x] != rowOf(*sdls, y)[x];
      EXPECT_EQ(differ, 0);
    }
}

TEST(Blitter, AnOpaquePictureIsCopiedRowByRow) {
  Surface picture = make(33, 7, SDL_PIXELFORMAT_RGB888),
          target = make(40, 10, SDL_PIXELFORMAT_RGB888);
  ASSERT_TRUE(picture && target);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 33; ++x)
      rowOf(*picture, y)[x] = scramble(static_cast<std::uint32_t>(x + 33 * y));
  SDL_FillRect(target.get(), nullptr, 0x123456);
  blit::Runs(planeOf(*picture), true)
      .draw(planeOf(*picture), {2, 1, 30, 5}, planeOf(*target), 4, 3);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 4 && x < 34 && y >= 3 && y < 8;
      EXPECT_EQ(rowOf(*target, y)[x], inside ? rowOf(*picture, y - 2)[x - 2] : 0x123456u)
          << x << "," << y;
    }
}

// A fill of every width from none to past two whole vectors, at each offset
// within a vector: exactly the part, every pixel of it, nothing beside it.
TEST(Blitter, AFillSetsThePartAndNothingElse) {
  Surface target = make(48, 4, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(target);
  for (int x = 0; x < 8; ++x)
    for (int w = 0; w <= 40 - x; ++w) {
      SDL_FillRect(target.get(), nullptr, 0x12345678);
      blit::fill(planeOf(*target), {x, 1, w, 2}, 0xff000000u);
      int wrong = 0;
      for (int y = 0; y < 4; ++y)
        for (int px = 0; px < 48; ++px) {
          const bool inside = px >= x && px < x + w && y >= 1 && y < 3;
          wrong += rowOf(*target, y)[px] != (inside ? 0xff000000u : 0x12345678u);
        }
      EXPECT_EQ(wrong, 0) << "at " << x << ", " << w << " wide";
    }
}

}  // namespace
}  // namespace vortiga
