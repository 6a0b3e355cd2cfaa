#include "platform/sdl/blitter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vortiga::blit {

namespace {

// Four pixels at a time in the compiler's vector types: the same source
// builds to SSE2, AVX2 or WebAssembly's SIMD, and every lane computes exactly
// what blendPixel does.
using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U16x16 = std::uint16_t __attribute__((vector_size(32)));
using U32x4 = std::uint32_t __attribute__((vector_size(16)));

inline U32x4 blend4(U32x4 s, U32x4 d) {
  const U32x4 a = s >> 24;
  const U32x4 spread = a | (a << 8) | (a << 16) | (a << 24);
  // The alpha byte blends as if the source's were 255 (see blendPixel).
  const U16x16 s16 = __builtin_convertvector(std::bit_cast<U8x16>(s | 0xff000000u), U16x16);
  const U16x16 d16 = __builtin_convertvector(std::bit_cast<U8x16>(d), U16x16);
  const U16x16 a16 = __builtin_convertvector(std::bit_cast<U8x16>(spread), U16x16);
  const U16x16 mixed = ((s16 * a16) >> 8) + ((d16 * (U16x16{} + 255 - a16)) >> 8);
  const U32x4 m = std::bit_cast<U32x4>(__builtin_convertvector(mixed, U8x16));
  // A transparent pixel keeps the target's, an opaque one is the source's.
  const U32x4 keep = std::bit_cast<U32x4>(a == 0), take = std::bit_cast<U32x4>(a == 255);
  return (m & ~(keep | take)) | (d & keep) | (s & take);
}

// The run's pixels, blended four at a time and the rest one by one. Built
// twice on x86-64 (AVX2 and the SSE2 every such processor has), picked when
// the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__) && \
    !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void blendRun(const std::uint32_t* src, std::uint32_t* dst, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    U32x4 s0, s1, d0, d1;
    std::memcpy(&s0, src + i, 16);
    std::memcpy(&s1, src + i + 4, 16);
    std::memcpy(&d0, dst + i, 16);
    std::memcpy(&d1, dst + i + 4, 16);
    const U32x4 r0 = blend4(s0, d0), r1 = blend4(s1, d1);
    std::memcpy(dst + i, &r0, 16);
    std::memcpy(dst + i + 4, &r1, 16);
  }
  if (i + 4 <= n) {
    U32x4 s, d;
    std::memcpy(&s, src + i, 16);
    std::memcpy(&d, dst + i, 16);
    const U32x4 r = blend4(s, d);
    std::memcpy(dst + i, &r, 16);
    i += 4;
  }
  for (; i < n; ++i) dst[i] = blendPixel(src[i], dst[i]);
}

constexpr std::uint32_t alphaOf(std::uint32_t p) {
  return p >> 24;
}

// Where cutting a row pays: a transparent gap shorter than this is blended
// over (a blend of nothing leaves the pixel), and an opaque stretch shorter
// than this is blended too (a blend of an opaque pixel is a copy).
constexpr int kSkipGap = 8;
constexpr int kCopyRun = 16;

}  // namespace

std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = alphaOf(s);
  if (a == 0) return d;
  if (a == 255) return s;
  const std::uint32_t na = 255 - a;
  std::uint32_t out = 0;
  // The alpha byte blends 255 over the target's: SDL's coverage, a + d (1 - a).
  s |= 0xff000000u;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t sc = (s >> shift) & 0xff, dc = (d >> shift) & 0xff;
    out |= (((sc * a) >> 8) + ((dc * na) >> 8)) << shift;
  }
  return out;
}

void blendRow(const std::uint32_t* src, std::uint32_t* dst, int n) {
  blendRun(src, dst, n);
}

Runs::Runs(const Plane& p, bool copyAll) {
  rowStart_.reserve(static_cast<std::size_t>(p.h) + 1);
  // The kinds of a row's stretches: 0 transparent, 1 see-through, 2 opaque.
  struct Stretch {
    int x, n, kind;
  };
  std::vector<Stretch> stretches;
  for (int y = 0; y < p.h; ++y) {
    rowStart_.push_back(static_cast<std::uint32_t>(runs_.size()));
    if (copyAll) {
      runs_.push_back({0, p.w, true});
      continue;
    }
    const std::uint32_t* px = p.row(y);
    stretches.clear();
    for (int x = 0; x < p.w;) {
      const std::uint32_t a = alphaOf(px[x]);
      const int kind = a == 0 ? 0 : a == 255 ? 2 : 1;
      int end = x + 1;
      while (end < p.w) {
        const std::uint32_t b = alphaOf(px[end]);
        if ((b == 0 ? 0 : b == 255 ? 2 : 1) != kind) break;
        ++end;
      }
      stretches.push_back({x, end - x, kind});
      x = end;
    }
    // Short gaps inside the picture and short opaque stretches are blended.
    for (std::size_t i = 0; i < stretches.size(); ++i) {
      Stretch& s = stretches[i];
      const bool inside = i > 0 && i + 1 < stretches.size();
      if ((s.kind == 0 && inside && s.n < kSkipGap) || (s.kind == 2 && s.n < kCopyRun)) s.kind = 1;
    }
    for (const Stretch& s : stretches) {
      if (s.kind == 0) continue;
      const bool copy = s.kind == 2;
      if (!runs_.empty() && runs_.size() > rowStart_.back() && !copy && !runs_.back().copy &&
          runs_.back().x + runs_.back().n == s.x)
        runs_.back().n += s.n;
      else
        runs_.push_back({s.x, s.n, copy});
    }
  }
  rowStart_.push_back(static_cast<std::uint32_t>(runs_.size()));
  runs_.shrink_to_fit();
}

void Runs::draw(const Plane& picture, const Part& src, const Plane& target, int x, int y) const {
  const int x0 = src.x, x1 = src.x + src.w;
  for (int r = 0; r < src.h; ++r) {
    const int py = src.y + r;
    const std::uint32_t* s = picture.row(py);
    std::uint32_t* d = target.row(y + r);
    for (std::uint32_t k = rowStart_[static_cast<std::size_t>(py)],
                       end = rowStart_[static_cast<std::size_t>(py) + 1];
         k < end; ++k) {
      const Run& run = runs_[k];
      if (run.x >= x1) break;
      const int a = std::max(run.x, x0), b = std::min(run.x + run.n, x1);
      if (a >= b) continue;
      std::uint32_t* to = d + (x + (a - x0));
      if (run.copy)
        std::memcpy(to, s + a, static_cast<std::size_t>(b - a) * 4);
      else
        blendRun(s + a, to, b - a);
    }
  }
}

}  // namespace vortiga::blit
