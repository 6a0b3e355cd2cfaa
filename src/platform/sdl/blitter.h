#pragma once
// The software renderer's copy and blend, done here on whole runs of pixels:
// pictures in ARGB8888 with straight alpha, onto a 32-bit surface whose colour
// bytes sit as ARGB8888's do (ARGB8888 itself, or RGB888 with its unused top
// byte). The blend rounds exactly as SDL's blit does, so a picture comes out
// the same to the byte whichever of the two draws it; the painter checks that
// against its renderer before it uses any of this.
#include <cstdint>
#include <vector>

namespace vortiga::blit {

// SDL's blend of one pixel: a transparent source leaves the pixel as it is, an
// opaque one replaces it, and otherwise every colour byte becomes
// s * a / 256 + d * (255 - a) / 256, each part rounded down, and the alpha
// byte 255 * a / 256 + d * (255 - a) / 256, rounded the same way.
std::uint32_t blendPixel(std::uint32_t src, std::uint32_t dst);
// `n` pixels of `src` blended over `dst`, as blendPixel does each.
void blendRow(const std::uint32_t* src, std::uint32_t* dst, int n);
// `n` pixels copied.
void copyRow(const std::uint32_t* src, std::uint32_t* dst, int n);

// A picture's or a target's pixels, 32 bits each, `pitch` bytes a row.
struct Plane {
  void* pixels = nullptr;
  int w = 0, h = 0, pitch = 0;
  std::uint32_t* row(int y) const {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                            static_cast<std::ptrdiff_t>(y) * pitch);
  }
};

// A part of a plane, in its pixels.
struct Part {
  int x = 0, y = 0, w = 0, h = 0;
};

// Every pixel of the part `r` of `target` set to `value`.
void fill(const Plane& target, const Part& r, std::uint32_t value);

// A stretch of a picture's row that is copied or blended. A blend may run on
// by `slack` pixels (at most 3, to a whole vector): they are transparent, or
// the start of the copy that follows, so blending them changes nothing.
struct Run {
  std::int32_t x, n;
  bool copy;
  std::uint8_t slack = 0;
  std::int32_t whole = 0;  // n, or n and the slack that makes it a whole vector
};

// A picture cut, row by row, into runs: transparent stretches are skipped,
// long opaque ones copied, the rest blended. The cut is made once, when the
// picture is made; drawing then touches only the pixels the picture covers.
class Runs {
 public:
  Runs() = default;
  // `copyAll`: the picture is opaque and in the target's own format, each row
  // one copy.
  Runs(const Plane& picture, bool copyAll);

  // Draws the part `src` of `picture` (the one the runs were cut from) with
  // its top-left corner at (x, y) of `target`. `src` must lie inside the
  // picture and the place it goes inside the target.
  void draw(const Plane& picture, const Part& src, const Plane& target, int x, int y) const;
  bool empty() const { return rowStart_.empty(); }
  // The box around every pixel that is not transparent (w == 0: none).
  const Part& content() const { return content_; }

 private:
  std::vector<Run> runs_;
  std::vector<std::uint32_t> rowStart_;  // one a row and one past the last
  Part content_;
};

}  // namespace vortiga::blit
