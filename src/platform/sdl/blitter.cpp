#include "platform/sdl/blitter.h"

#include <algorithm>
#include <cstring>

namespace vortiga::blit {

namespace {

// Pixels in the compiler's vector types, eight or four at a time: the same
// source builds to SSE2, AVX2 or WebAssembly's SIMD. Each 32-bit lane holds a
// pixel; its red and blue bytes, then its alpha and green, are multiplied in
// 16-bit halves, so every lane computes exactly what blendPixel does.
template <class U32, class U16>
struct Lanes {
  static constexpr int kPixels = sizeof(U32) / 4;

  // The pixels at `src` blended over those at `dst`, a vector's worth. (No
  // vector crosses a call: the 256-bit ones have no calling convention
  // without AVX.)
  __attribute__((always_inline)) static void blend(const std::uint32_t* src, std::uint32_t* dst) {
    U32 s, d;
    std::memcpy(&s, src, sizeof s);
    std::memcpy(&d, dst, sizeof d);
    const U32 low = U32{} + 0x00ff00ffu;
    const U32 a = s >> 24;
    const U16 a16 = __builtin_bit_cast(U16, a | (a << 16));  // alpha in both halves of a lane
    const U16 na16 = __builtin_bit_cast(U16, low) - a16;
    // The alpha byte blends as if the source's were 255 (see blendPixel).
    const U32 sf = s | 0xff000000u;
    const U16 rb = ((__builtin_bit_cast(U16, sf & low) * a16) >> 8) +
                   ((__builtin_bit_cast(U16, d & low) * na16) >> 8);
    const U16 ag = ((__builtin_bit_cast(U16, (sf >> 8) & low) * a16) >> 8) +
                   ((__builtin_bit_cast(U16, (d >> 8) & low) * na16) >> 8);
    const U32 m = __builtin_bit_cast(U32, rb) | (__builtin_bit_cast(U32, ag) << 8);
    // A transparent pixel keeps the target's, an opaque one is the source's.
    const U32 keep = __builtin_bit_cast(U32, a == 0), take = __builtin_bit_cast(U32, a == 255);
    const U32 out = (m & ~(keep | take)) | (d & keep) | (s & take);
    std::memcpy(dst, &out, sizeof out);
  }
  __attribute__((always_inline)) static void copy(const std::uint32_t* src, std::uint32_t* dst) {
    U32 v;
    std::memcpy(&v, src, sizeof v);
    std::memcpy(dst, &v, sizeof v);
  }
  __attribute__((always_inline)) static void fill(std::uint32_t* dst, std::uint32_t value) {
    const U32 v = U32{} + value;
    std::memcpy(dst, &v, sizeof v);
  }
};
using Wide = Lanes<std::uint32_t __attribute__((vector_size(32))),
                   std::uint16_t __attribute__((vector_size(32)))>;
using Narrow = Lanes<std::uint32_t __attribute__((vector_size(16))),
                     std::uint16_t __attribute__((vector_size(16)))>;

constexpr std::uint32_t alphaOf(std::uint32_t p) {
  return p >> 24;
}

inline __attribute__((always_inline)) std::uint32_t blendOne(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = alphaOf(s);
  if (a == 0) return d;
  if (a == 255) return s;
  const std::uint32_t na = 255 - a;
  // The alpha byte blends 255 over the target's: SDL's coverage, a + d (1 - a).
  s |= 0xff000000u;
  // Two bytes at a time, each product in 16 bits of its own.
  const std::uint32_t rb =
      (((s & 0xff00ff) * a >> 8) & 0xff00ff) + (((d & 0xff00ff) * na >> 8) & 0xff00ff);
  const std::uint32_t ag = ((((s >> 8) & 0xff00ff) * a >> 8) & 0xff00ff) +
                           ((((d >> 8) & 0xff00ff) * na >> 8) & 0xff00ff);
  return rb | ag << 8;
}

#define VORTIGA_INLINE inline __attribute__((always_inline))

VORTIGA_INLINE void blendSpan(const std::uint32_t* src, std::uint32_t* dst, int n) {
  int i = 0;
  for (; i + Wide::kPixels <= n; i += Wide::kPixels) Wide::blend(src + i, dst + i);
  if (i + Narrow::kPixels <= n) {
    Narrow::blend(src + i, dst + i);
    i += Narrow::kPixels;
  }
  for (; i < n; ++i) dst[i] = blendOne(src[i], dst[i]);
}

// A copy for the short runs most copies are: whole vectors, the last one
// overlapping the one before.
VORTIGA_INLINE void copySpan(const std::uint32_t* src, std::uint32_t* dst, int n) {
  if (n > 256) {
    std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
  } else if (n >= Wide::kPixels) {
    int i = 0;
    for (; i + Wide::kPixels <= n; i += Wide::kPixels) Wide::copy(src + i, dst + i);
    if (i < n) Wide::copy(src + n - Wide::kPixels, dst + n - Wide::kPixels);
  } else if (n >= Narrow::kPixels) {
    Narrow::copy(src, dst);
    Narrow::copy(src + n - Narrow::kPixels, dst + n - Narrow::kPixels);
  } else {
    for (int k = 0; k < n; ++k) dst[k] = src[k];
  }
}

// A fill in whole vectors, the last one overlapping the one before.
VORTIGA_INLINE void fillSpan(std::uint32_t* dst, int n, std::uint32_t value) {
  if (n >= Wide::kPixels) {
    int i = 0;
    for (; i + Wide::kPixels <= n; i += Wide::kPixels) Wide::fill(dst + i, value);
    if (i < n) Wide::fill(dst + n - Wide::kPixels, value);
  } else if (n >= Narrow::kPixels) {
    Narrow::fill(dst, value);
    Narrow::fill(dst + n - Narrow::kPixels, value);
  } else {
    for (int k = 0; k < n; ++k) dst[k] = value;
  }
}

// Built twice on x86-64 (AVX2 and the SSE2 every such processor has), picked
// when the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__) && \
    !defined(__SANITIZE_ADDRESS__)
#define VORTIGA_BLIT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VORTIGA_BLIT_CLONES
#endif

VORTIGA_BLIT_CLONES
void blendRun(const std::uint32_t* src, std::uint32_t* dst, int n) {
  blendSpan(src, dst, n);
}

VORTIGA_BLIT_CLONES
void copyRun(const std::uint32_t* src, std::uint32_t* dst, int n) {
  copySpan(src, dst, n);
}

// A function of its own, out of line: inlined into the band painting, the
// store loop's speed went with where it happened to land in the code.
VORTIGA_BLIT_CLONES
void fillRows(const Plane& target, const Part& r, std::uint32_t value) {
  for (int y = r.y; y < r.y + r.h; ++y) fillSpan(target.row(y) + r.x, r.w, value);
}

// Runs::draw's rows, all in one function so the vectors' constants are set up
// once for the whole part.
VORTIGA_BLIT_CLONES
void drawRows(const Run* runs, const std::uint32_t* rowStart, const Plane& picture, const Part& src,
              const Part& content, const Plane& target, int x, int y) {
  const int x0 = src.x, x1 = src.x + src.w;
  if (x0 <= content.x && x1 >= content.x + content.w &&
      x + (content.x + content.w + 3 - x0) <= target.w) {
    // Every run whole, and the blends to whole vectors (the slack beyond the
    // last one lies inside the target's row).
    for (int r = 0; r < src.h; ++r) {
      const int py = src.y + r;
      const std::uint32_t* s = picture.row(py);
      std::uint32_t* d = target.row(y + r) + x;
      for (std::uint32_t k = rowStart[py], end = rowStart[py + 1]; k < end; ++k) {
        const Run& run = runs[k];
        if (run.copy)
          copySpan(s + run.x, d + (run.x - x0), run.n);
        else
          blendSpan(s + run.x, d + (run.x - x0), run.whole);
      }
    }
    return;
  }
  for (int r = 0; r < src.h; ++r) {
    const int py = src.y + r;
    const std::uint32_t* s = picture.row(py);
    std::uint32_t* d = target.row(y + r) + x;  // where the part's column x0 lands
    for (std::uint32_t k = rowStart[py], end = rowStart[py + 1]; k < end; ++k) {
      const Run& run = runs[k];
      if (run.x >= x1) break;
      const int a = std::max(run.x, x0);
      int b = std::min(run.x + run.n, x1);
      if (a >= b) continue;
      if (run.copy) {
        copySpan(s + a, d + (a - x0), b - a);
        continue;
      }
      // A blend that ends where its run does goes on to a whole vector if it may.
      if (const int add = -(b - a) & 3;
          add && add <= run.slack && b == run.x + run.n && b + add <= x1)
        b += add;
      blendSpan(s + a, d + (a - x0), b - a);
    }
  }
}

// Where cutting a row pays: a transparent gap shorter than this is blended
// over (a blend of nothing leaves the pixel), and an opaque stretch shorter
// than this is blended too (a blend of an opaque pixel is a copy).
constexpr int kSkipGap = 8;
constexpr int kCopyRun = 16;

}  // namespace

std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d) {
  return blendOne(s, d);
}

void blendRow(const std::uint32_t* src, std::uint32_t* dst, int n) {
  blendRun(src, dst, n);
}

void copyRow(const std::uint32_t* src, std::uint32_t* dst, int n) {
  copyRun(src, dst, n);
}

void fill(const Plane& target, const Part& r, std::uint32_t value) {
  fillRows(target, r, value);
}

Runs::Runs(const Plane& p, bool copyAll) {
  rowStart_.reserve(static_cast<std::size_t>(p.h) + 1);
  // The kinds of a row's stretches: 0 transparent, 1 see-through, 2 opaque.
  struct Stretch {
    int x, n, kind;
  };
  std::vector<Stretch> stretches;
  const auto kindOf = [](std::uint32_t pixel) {
    const std::uint32_t a = alphaOf(pixel);
    return a == 0 ? 0 : a == 255 ? 2 : 1;
  };
  for (int y = 0; y < p.h; ++y) {
    rowStart_.push_back(static_cast<std::uint32_t>(runs_.size()));
    if (copyAll) {
      runs_.push_back({0, p.w, true});
      continue;
    }
    const std::uint32_t* px = p.row(y);
    stretches.clear();
    for (int x = 0; x < p.w;) {
      const int kind = kindOf(px[x]);
      int end = x + 1;
      while (end < p.w && kindOf(px[end]) == kind) ++end;
      stretches.push_back({x, end - x, kind});
      x = end;
    }
    // Short gaps inside the picture and short opaque stretches are blended.
    for (std::size_t i = 0; i < stretches.size(); ++i) {
      Stretch& s = stretches[i];
      const bool inside = i > 0 && i + 1 < stretches.size();
      if ((s.kind == 0 && inside && s.n < kSkipGap) || (s.kind == 2 && s.n < kCopyRun)) s.kind = 1;
    }
    const std::size_t first = runs_.size();
    for (const Stretch& s : stretches) {
      if (s.kind == 0) continue;
      const bool copy = s.kind == 2;
      if (runs_.size() > first && !copy && !runs_.back().copy &&
          runs_.back().x + runs_.back().n == s.x)
        runs_.back().n += s.n;
      else
        runs_.push_back({s.x, s.n, copy});
    }
    for (std::size_t i = first; i < runs_.size(); ++i) {
      Run& run = runs_[i];
      run.whole = run.n;
      if (run.copy) continue;
      const int end = run.x + run.n;
      // Up to the next run (a copy, or past a transparent gap) or the row's end.
      const int room = i + 1 < runs_.size()
                           ? runs_[i + 1].x + (runs_[i + 1].copy ? runs_[i + 1].n : 0) - end
                           : p.w - end;
      run.slack = static_cast<std::uint8_t>(std::clamp(room, 0, 3));
      if (const int add = -run.n & 3; add <= run.slack) run.whole += add;
    }
  }
  rowStart_.push_back(static_cast<std::uint32_t>(runs_.size()));
  runs_.shrink_to_fit();
  int x0 = p.w, x1 = 0, y0 = p.h, y1 = 0;
  for (int y = 0; y < p.h; ++y) {
    const std::uint32_t a = rowStart_[static_cast<std::size_t>(y)],
                        b = rowStart_[static_cast<std::size_t>(y) + 1];
    if (a == b) continue;
    x0 = std::min(x0, runs_[a].x);
    x1 = std::max(x1, runs_[b - 1].x + runs_[b - 1].n);
    y0 = std::min(y0, y);
    y1 = y + 1;
  }
  if (x0 < x1) content_ = {x0, y0, x1 - x0, y1 - y0};
}

void Runs::draw(const Plane& picture, const Part& src, const Plane& target, int x, int y) const {
  drawRows(runs_.data(), rowStart_.data(), picture, src, content_, target, x, y);
}

}  // namespace vortiga::blit
