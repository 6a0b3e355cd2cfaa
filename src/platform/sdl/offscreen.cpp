#include "platform/sdl/offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/sdl/painter.h"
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
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void chunk(std::vector<unsigned char>& out, std::string_view type,
           const unsigned char* data, std::size_t n) {
  put32(out, static_cast<std::uint32_t>(n));
  const std::size_t at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data, data + n);
  put32(out, static_cast<std::uint32_t>(
                 crc32(0, out.data() + at, static_cast<uInt>(out.size() - at))));
}

// The picture as an 8-bit RGBA PNG. Each row is stored as its difference from
// the row above (the sky changes little down the screen) and compressed at
// zlib's fastest level: a picture is written in a few milliseconds, where the
// default settings spent most of a --screenshot run compressing.
std::string writePng(const SDL_Surface* s, const std::string& path) {
  const auto w = static_cast<std::size_t>(s->w), h = static_cast<std::size_t>(s->h);
  std::vector<unsigned char> raw(h * (1 + 4 * w));
  std::vector<unsigned char> line(4 * w), above(4 * w, 0);
  for (std::size_t y = 0; y < h; ++y) {
    const auto* px = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(s->pixels) +
                                                            static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (std::size_t x = 0; x < w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(px[x], s->format, &r, &g, &b, &a);
      line[4 * x] = r;
      line[4 * x + 1] = g;
      line[4 * x + 2] = b;
      line[4 * x + 3] = a;
    }
    unsigned char* out = raw.data() + y * (1 + 4 * w);
    out[0] = 2;  // "Up"
    for (std::size_t i = 0; i < 4 * w; ++i)
      out[1 + i] = static_cast<unsigned char>(line[i] - above[i]);
    std::swap(line, above);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_SPEED) != Z_OK)
    return "the picture cannot be compressed";
  std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<unsigned char> ihdr;
  put32(ihdr, static_cast<std::uint32_t>(w));
  put32(ihdr, static_cast<std::uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  chunk(png, "IHDR", ihdr.data(), ihdr.size());
  chunk(png, "IDAT", packed.data(), packedSize);
  chunk(png, "IEND", nullptr, 0);
  // Every error of the write is seen: a full disk is not a picture written.
  return writeOutputFile(path,
                         std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}
#endif

}  // namespace

bool OffscreenView::pictureFits(int width, int height) {
  SurfacePtr probe(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  return probe != nullptr;
}

struct OffscreenView::Impl {
  SurfacePtr target;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Painter> painter;
  std::unique_ptr<SceneView> view;
  ~Impl() {
    view.reset();
    painter.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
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
    impl_->target.reset(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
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

void OffscreenView::paintAllNext() {
  if (ok()) impl_->painter->paintAllNext();
}

void OffscreenView::drawWithSdl() {
  if (ok()) impl_->painter->drawWithSdl();
}

bool OffscreenView::blits() const {
  return ok() && impl_->painter->blits();
}

void OffscreenView::drawBare() {
  if (!ok()) return;
  SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(impl_->renderer);
  SDL_RenderPresent(impl_->renderer);
}

bool OffscreenView::savePng(const std::string& path) const {
  if (!ok() || !impl_->target) {
    std::fprintf(stderr, "vortiga: no picture to save: %s\n", SDL_GetError());
    return false;
  }
  SDL_RenderFlush(impl_->renderer);
  if (const std::string problem = writePng(impl_->target.get(), path); !problem.empty()) {
    std::fprintf(stderr, "vortiga: cannot write %s: %s\n", path.c_str(), problem.c_str());
    return false;
  }
  return true;
}

std::uint32_t OffscreenView::pixel(int x, int y) const {
  SDL_Surface* s = impl_->target.get();
  if (!ok() || !s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  SDL_RenderFlush(impl_->renderer);
  const auto* row = reinterpret_cast<const std::uint32_t*>(
      static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
  Uint8 r, g, b, a;
  SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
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
