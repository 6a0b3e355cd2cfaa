#include "platform/sdl/offscreen.h"

#include <SDL.h>

#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdl/painter.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/scene_view.h"
#include "platform/services/output_file.h"
#include "platform/services/settings.h"

namespace vortiga {

std::filesystem::path gameFontFile() {
#ifdef __EMSCRIPTEN__
  // The page carries its own font, cut to the glyphs of the game's texts.
  return Settings::assetDir() / "font.ttf";
#endif
  for (const char* f : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
    if (std::filesystem::exists(f)) return f;
  // With neither font present a path is still returned, so Painter::font fails to open it and
  // names it on stderr.
  return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

std::filesystem::path gameArtDir() {
  return Settings::assetDir() / "art";
}

namespace {

#ifdef __EMSCRIPTEN__
// A page takes no screenshots (and carries no zlib).
std::string writePng(const SDL_Surface*, const std::string&) {
  return "a page writes no pictures";
}
#else
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(v >> shift));
}

void chunk(std::vector<unsigned char>& out, std::string_view type, const unsigned char* data,
           std::size_t n) {
  put32(out, static_cast<std::uint32_t>(n));
  const std::size_t at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data, data + n);
  put32(out,
        static_cast<std::uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(out.size() - at))));
}

// A row of the picture in PNG's byte order (red, green, blue, alpha).
void rgbaRow(const SDL_Surface* s, int y, std::uint32_t* to) {
  const auto* px = reinterpret_cast<const std::uint32_t*>(
      static_cast<const unsigned char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
  const auto w = static_cast<std::size_t>(s->w);
  if constexpr (std::endian::native == std::endian::little) {
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) {
      // ARGB's bytes are blue, green, red, alpha: blue and red change places.
      for (std::size_t x = 0; x < w; ++x) {
        const std::uint32_t p = px[x];
        to[x] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
      }
      return;
    }
  }
  auto* bytes = reinterpret_cast<Uint8*>(to);
  for (std::size_t x = 0; x < w; ++x)
    SDL_GetRGBA(px[x], s->format, &bytes[4 * x], &bytes[4 * x + 1], &bytes[4 * x + 2],
                &bytes[4 * x + 3]);
}

// One band of rows compressed at zlib's fastest level as a piece of one
// deflate stream: every band but the last ends on a byte boundary (a sync
// flush), so the pieces are simply put one after the other.
using Bytes = std::unique_ptr<unsigned char[]>;
struct Band {
  Bytes packed;
  uLong size = 0;  // bytes in `packed`
  uLong adler = 1;
  uLong length = 0;  // bytes before compression
  bool ok = false;
};

// Rows [y0, y1) as PNG scanlines, each stored as its difference from the row
// above (the sky changes little down the screen), made and compressed a few
// rows at a time: the rows in hand stay in the processor's cache, and a band
// needs no memory of its whole size (new memory, a page at a time, cost more
// than the compression).
void packBand(const SDL_Surface* s, int y0, int y1, bool last, Band& band) {
  constexpr int kRows = 16;
  const auto w = static_cast<std::size_t>(s->w);
  const std::size_t line = 1 + 4 * w;
  band.length = static_cast<uLong>(y1 - y0) * static_cast<uLong>(line);
  std::vector<std::uint32_t> row(w), above(w, 0);
  std::vector<unsigned char> lines(kRows * line);
  if (y0 > 0) rgbaRow(s, y0 - 1, above.data());
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  // Room for the worst case; only what the compressed band takes is touched.
  const uLong room = deflateBound(&z, band.length) + 64;
  band.packed.reset(new unsigned char[room]);
  z.next_out = band.packed.get();
  z.avail_out = static_cast<uInt>(room);
  uLong adler = 1;
  int rc = Z_OK;
  for (int y = y0; y < y1 && rc == Z_OK; y += kRows) {
    const int n = std::min(kRows, y1 - y);
    for (int i = 0; i < n; ++i) {
      rgbaRow(s, y + i, row.data());
      unsigned char* o = lines.data() + static_cast<std::size_t>(i) * line;
      o[0] = 2;  // "Up"
      const auto* now = reinterpret_cast<const unsigned char*>(row.data());
      const auto* up = reinterpret_cast<const unsigned char*>(above.data());
      for (std::size_t k = 0; k < 4 * w; ++k) o[1 + k] = static_cast<unsigned char>(now[k] - up[k]);
      std::swap(row, above);
    }
    const auto bytes = static_cast<uInt>(static_cast<std::size_t>(n) * line);
    adler = adler32(adler, lines.data(), bytes);
    z.next_in = lines.data();
    z.avail_in = bytes;
    rc = deflate(&z, y + n < y1 ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH);
    if (z.avail_in != 0) rc = Z_BUF_ERROR;
  }
  band.adler = adler;
  band.ok = (last ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_out > 0;
  band.size = z.total_out;
  deflateEnd(&z);
}

// The picture as an 8-bit RGBA PNG, compressed at zlib's fastest level: a
// picture is written in a few milliseconds, where the default settings spent
// most of a --screenshot run compressing. Bands of rows are compressed side by
// side on up to eight threads.
std::string writePng(const SDL_Surface* s, const std::string& path) {
  const auto w = static_cast<std::size_t>(s->w), h = static_cast<std::size_t>(s->h);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int bands = static_cast<int>(std::clamp<std::size_t>(std::min<std::size_t>(cores, 8), 1,
                                                             std::max<std::size_t>(1, h / 64)));
  std::vector<Band> packed(static_cast<std::size_t>(bands));
  auto rowsOf = [&](int b) { return static_cast<int>(h * static_cast<std::size_t>(b) / bands); };
  {
    std::vector<std::thread> workers;
    for (int b = 1; b < bands; ++b)
      workers.emplace_back(packBand, s, rowsOf(b), rowsOf(b + 1), b + 1 == bands,
                           std::ref(packed[static_cast<std::size_t>(b)]));
    packBand(s, 0, rowsOf(1), bands == 1, packed[0]);
    for (std::thread& t : workers) t.join();
  }
  std::vector<unsigned char> idat{0x78, 0x01};  // deflate, 32 KB window, fastest
  uLong adler = 1;
  for (const Band& b : packed) {
    if (!b.ok) return "the picture cannot be compressed";
    idat.insert(idat.end(), b.packed.get(), b.packed.get() + b.size);
    adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.length));
  }
  put32(idat, static_cast<std::uint32_t>(adler));
  std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<unsigned char> ihdr;
  put32(ihdr, static_cast<std::uint32_t>(w));
  put32(ihdr, static_cast<std::uint32_t>(h));
  ihdr.insert(ihdr.end(),
              {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  chunk(png, "IHDR", ihdr.data(), ihdr.size());
  chunk(png, "IDAT", idat.data(), idat.size());
  chunk(png, "IEND", nullptr, 0);
  // Every error of the write is seen: a full disk is not a picture written.
  return writeOutputFile(path,
                         std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}
#endif

}  // namespace

bool OffscreenView::pictureFits(int width, int height) {
  // SDL counts a surface's bytes in an int; the memory is asked for but not
  // touched, so the check costs nothing of the picture's own.
  if (width <= 0 || height <= 0) return false;
  const long long bytes = 4LL * width * height;
  if (bytes > std::numeric_limits<int>::max()) return false;
  void* probe = SDL_malloc(static_cast<std::size_t>(bytes));
  SDL_free(probe);
  return probe != nullptr;
}

struct OffscreenView::Impl {
  SurfacePtr target;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Painter> painter;
  std::unique_ptr<SceneView> view;
  std::vector<LabelText> labels;
  // The order matters: the view goes before the painter it was built on, and the painter's
  // textures before their renderer. The target surface is a member, so it outlives this body and
  // the renderer drawing into it.
  ~Impl() {
    view.reset();
    painter.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    // A window also stands for one successful video start-up. If creating it fails, the
    // constructor undoes the start-up itself, so each start has one quit.
    if (window) {
      SDL_DestroyWindow(window);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }
};

OffscreenView::OffscreenView(int width, int height, bool inWindow,
                             const std::filesystem::path& artCache)
    : impl_(std::make_unique<Impl>()) {
  if (inWindow) {
    // The software renderer draws into the window's memory (see the window's set-up).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    impl_->window = SDL_CreateWindow("Vortiga", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width, height, 0);
    if (!impl_->window) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return;
    }
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  } else {
    impl_->target = newSurface(width, height);
    if (!impl_->target) return;
    impl_->renderer = SDL_CreateSoftwareRenderer(impl_->target.get());
  }
  if (!impl_->renderer) return;
  impl_->painter = std::make_unique<Painter>(impl_->renderer, gameArtDir(), gameFontFile(),
                                             ArtCache(artCache), impl_->target.get());
  impl_->view = std::make_unique<SceneView>(*impl_->painter);
}

OffscreenView::~OffscreenView() = default;

bool OffscreenView::ok() const {
  return impl_->view != nullptr;
}

void OffscreenView::sceneLoaded() {
  if (!ok()) return;
  impl_->painter->sceneLoaded();
  impl_->view->sceneLoaded();
}

void OffscreenView::observe(Engine& engine) {
  if (ok()) impl_->view->observe(engine);
}

void OffscreenView::draw(Engine& engine) {
  if (!ok()) return;
  impl_->view->draw(engine, nullptr);
  SDL_RenderPresent(impl_->renderer);
}

void OffscreenView::listLabels(bool on) {
  if (ok()) impl_->view->listLabels(on ? &impl_->labels : nullptr);
}

const std::vector<LabelText>& OffscreenView::labelTexts() const {
  return impl_->labels;
}

void OffscreenView::makeNothingAhead() {
  if (ok()) impl_->painter->setMakeAhead(false);
}

void OffscreenView::tintWhenDrawn() {
  if (ok()) impl_->painter->setTintWhenDrawn(true);
}

void OffscreenView::makeArtQuick() {
  if (ok()) impl_->painter->setQuickArt(true);
}

void OffscreenView::paintAllNext() {
  if (ok()) impl_->painter->paintAllNext();
}

void OffscreenView::drawWithSdl() {
  if (ok()) impl_->painter->drawWithSdl();
}

bool OffscreenView::blits() const {
  return ok() && impl_->painter->blits();
}

// The painter does not learn of this clearing and still compares with its last frame, so call
// paintAllNext before a draw that must show the whole picture.
void OffscreenView::drawBare() {
  if (!ok()) return;
  SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(impl_->renderer);
  SDL_RenderPresent(impl_->renderer);
}

bool OffscreenView::savePng(const std::string& path) const {
  // In a window there is no target surface, so this refuses even when ok() is true.
  if (!ok() || !impl_->target) {
    std::fprintf(stderr, "vortiga: no picture to save: %s\n", SDL_GetError());
    return false;
  }
  // SDL may hold drawing commands back; they must be carried out before the surface's memory is
  // read directly.
  SDL_RenderFlush(impl_->renderer);
  if (const std::string problem = writePng(impl_->target.get(), path); !problem.empty()) {
    std::fprintf(stderr, "vortiga: cannot write %s: %s\n", path.c_str(), problem.c_str());
    return false;
  }
  return true;
}

std::uint32_t OffscreenView::pixel(int x, int y) const {
  SDL_Surface* s = impl_->target.get();
  // Zero is also the value of a fully transparent black pixel, so it does not prove the point was
  // outside.
  if (!ok() || !s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  SDL_RenderFlush(impl_->renderer);
  const auto* row = reinterpret_cast<const std::uint32_t*>(
      static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
  Uint8 r, g, b, a;
  SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
  // Widened before shifting, so a red of 128 or more cannot run into an int's sign bit. Red 0x12,
  // green 0x34, blue 0x56 and alpha 0xff give 0x123456ff.
  return std::uint32_t{r} << 24 | std::uint32_t{g} << 16 | std::uint32_t{b} << 8 | a;
}

std::size_t OffscreenView::artRasters() const {
  return ok() ? impl_->painter->artRasters() : 0;
}
std::size_t OffscreenView::textRenders() const {
  return ok() ? impl_->painter->textRenders() : 0;
}
long long OffscreenView::paintedPixels() const {
  return ok() ? impl_->painter->paintedPixels() : 0;
}

}  // namespace vortiga
