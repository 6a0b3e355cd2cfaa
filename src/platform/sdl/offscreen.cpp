#include "platform/sdl/offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "platform/sdl/painter.h"
#include "platform/sdl/scene_view.h"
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

OffscreenView::OffscreenView(int width, int height, bool inWindow)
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
  impl_->painter = std::make_unique<Painter>(impl_->renderer, gameArtDir(), gameFontFile());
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
  if (IMG_SavePNG(impl_->target.get(), path.c_str()) != 0) {
    std::fprintf(stderr, "vortiga: cannot write %s: %s\n", path.c_str(), IMG_GetError());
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
