#include "platform/sdl/painter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/sdl/art_baker.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/renderer_painter.h"
#include "platform/sdl/text_cache.h"
#include "platform/sdl/tile_painter.h"

namespace vortiga {

namespace {
constexpr long long kForgetAfterFrames = 300;  // about five seconds at 60 frames a second
// Every so often the software renderer paints everything anyway, so a missed
// change could never stay on screen for long.
constexpr long long kPaintAllEvery = 120;
// Past this share of the screen, painting all is as cheap as painting parts.
constexpr double kMostOfTheScreen = 0.6;
}  // namespace

Painter::Painter(SDL_Renderer* renderer, std::filesystem::path artDir,
                 std::filesystem::path fontFile, ArtCache cache, SDL_Surface* target)
    : renderer_(renderer), target_(target) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0)
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  tintWhenDrawn_ = !software_;
  // Opaque pictures in the window's own format copy as plain memory. A GPU
  // takes the pictures' own format as it is: converting a full-screen one
  // pixel by pixel on its way there is a long frame on a slow phone.
  Uint32 nativeFormat = SDL_PIXELFORMAT_ARGB8888;
  if (SDL_Window* w = software_ ? SDL_RenderGetWindow(renderer_) : nullptr)
    if (const Uint32 f = SDL_GetWindowPixelFormat(w); f != SDL_PIXELFORMAT_UNKNOWN)
      nativeFormat = f;
  pictures_ = std::make_unique<Pictures>(renderer_, nativeFormat);
  if (software_)
    if (const Uint32 format = TilePainter::check(renderer_, blitTarget())) {
      pictures_->blitInto(format);
      tiles_ = std::make_unique<TilePainter>(*pictures_, format);
    }
  text_ = std::make_unique<TextCache>(*pictures_, std::move(fontFile), cache);
  art_ = std::make_unique<ArtBaker>(*pictures_, std::move(artDir), std::move(cache), software_);
  list_ = std::make_unique<DrawList>();
  copies_ = std::make_unique<RendererPainter>(*pictures_);
}

Painter::~Painter() {
  art_.reset();  // waits for a picture still being made
  list_->forget();
  text_.reset();
}

void Painter::setTintWhenDrawn(bool on) {
  tintWhenDrawn_ = on;
  forget();
}
void Painter::setQuickArt(bool on) {
  art_->setQuick(on);
}
void Painter::setTextBudget(double seconds) {
  text_->setBudget(seconds);
}
bool Painter::blits() const {
  return pictures_->blits();
}
std::size_t Painter::artRasters() const {
  return art_->rasters();
}
std::size_t Painter::textRenders() const {
  return text_->renders();
}

void Painter::drawWithSdl() {
  forget();
  pictures_->stopBlitting();
}

void Painter::begin() {
  ++frame_;
  art_->setFrame(frame_);
  text_->begin(frame_);
  if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0 || outW_ <= 0 || outH_ <= 0) {
    outW_ = kWidth;
    outH_ = kHeight;
  }
  scale_ = std::min(static_cast<float>(outW_) / kWidth, static_cast<float>(outH_) / kHeight);
  const int w = std::max(1, static_cast<int>(roundNear(kWidth * scale_)));
  const int h = std::max(1, static_cast<int>(roundNear(kHeight * scale_)));
  viewport_ = {(outW_ - w) / 2, (outH_ - h) / 2, w, h};
  SDL_RenderSetViewport(renderer_, nullptr);
  list_->clear();
  backdropArt_.clear();
  backdropLayers_.clear();
  backdropCover_ = {0, 0, 0, 0};
}

void Painter::backdrop(const std::string& art, Color color) {
  backdropArt_ = art;
  backdropRgba_ = packColor(color);
}

bool Painter::barsChanged() {
  if (viewport_.w == outW_ && viewport_.h == outH_) return false;
  if (barsShown_.art == backdropArt_ && barsShown_.rgba == backdropRgba_ &&
      barsShown_.coverArt == backdropCoverArt_ && barsShown_.cover == packColor(backdropCover_) &&
      barsShown_.layers == backdropLayers_)
    return false;
  barsShown_ = {backdropArt_, backdropCoverArt_, backdropRgba_, packColor(backdropCover_),
                backdropLayers_};
  return true;
}

void Painter::end() {
  // The bars are painted with the whole picture only: a change in them (a
  // cover over a halted run, a new sky) paints the whole.
  const bool bars = barsChanged();
  bool all = !software_ || paintAll_ || bars || outW_ != lastOutW_ || outH_ != lastOutH_ ||
             frame_ - lastFullPaint_ >= kPaintAllEvery;
  SDL_Surface* target = pictures_->blits() ? blitTarget() : nullptr;
  bool stopBlitting = false;
  if (pictures_->blits() && (!target || target->format->format != tiles_->format() ||
                             target->w != outW_ || target->h != outH_)) {
    // Not the surface the blitter was checked on (a window's surface made
    // again in another format): SDL draws from now on.
    pictures_->stopBlitting();
    stopBlitting = true;
    target = nullptr;
    all = true;
  }
  if (target)
    paintTiles(*target, all);
  else
    paintCopies(all);
  paintAll_ = false;
  lastOutW_ = outW_;
  lastOutH_ = outH_;
  list_->next();
  if (stopBlitting) forget();
  dropUnused();
  // A picture made whole shows in the next picture, painted whole (the bars too).
  if (art_->sharpen()) paintAll_ = true;
}

void Painter::paintTiles(SDL_Surface& target, bool all) {
  const std::vector<BarPiece>* bars = all ? barPieces() : nullptr;
  const TilePainter::Frame f{*list_, frame_,  viewport_,
                             outW_,  outH_,   outW_ != lastOutW_ || outH_ != lastOutH_,
                             bars,   painted_};
  painted_ = tiles_->paint(target, all, f);
  if (all) lastFullPaint_ = frame_;
}

void Painter::paintCopies(bool all) {
  std::vector<SDL_Rect> areas;
  if (!all) {
    areas = list_->changedAreas(viewport_);
    long long area = 0;
    for (const SDL_Rect& r : areas) area += static_cast<long long>(r.w) * r.h;
    all = static_cast<double>(area) > kMostOfTheScreen * viewport_.w * viewport_.h;
  }
  const RendererPainter::Frame f{*list_, viewport_, outW_, outH_, all ? barPieces() : nullptr};
  if (all) {
    painted_ = copies_->paintWhole(f);
    lastFullPaint_ = frame_;
  } else {
    painted_ = copies_->paintAreas(areas, f);
  }
}

const std::vector<BarPiece>* Painter::barPieces() {
  if (backdropArt_.empty() || (viewport_.w == outW_ && viewport_.h == outH_)) return nullptr;
  bars_.clear();
  // Where the painter blits, a picture is drawn from its pixels.
  const bool blitting = pictures_->blits();
  auto usable = [&](const ArtBaker::Baked* b, int w, int h) {
    return b && b->w == w && b->h == h && (!blitting || b->picture.pixels);
  };
  // A plain colour is laid on at paint time where the renderer does that.
  auto tint = [&](std::uint32_t& rgba, bool gradient) {
    const std::uint32_t t = tinted(gradient) ? rgba : Item::kUntinted;
    if (t != Item::kUntinted) rgba = Item::kUntinted;
    return t;
  };
  std::uint32_t rgba = backdropRgba_;
  const std::uint32_t baseTint = tint(rgba, false);
  ArtBaker::Baked* base = art_->stretched(backdropArt_, outW_, outH_, rgba);
  if (!usable(base, outW_, outH_)) return nullptr;
  bars_.push_back({&base->picture, {0, 0, outW_, outH_}, 0, 1, baseTint});
  for (const BackdropLayer& l : backdropLayers_) {
    const int top = static_cast<int>(roundNear(static_cast<float>(viewport_.y) + l.topY * scale_));
    const int h = static_cast<int>(roundNear((l.bottomY - l.topY) * scale_));
    if (h <= 0) continue;
    std::uint32_t layerRgba = packColor(l.color);
    const std::uint32_t t = tint(layerRgba, l.top.has_value());
    ArtBaker::Baked* b =
        art_->stretched(l.art, outW_, h, layerRgba,
                        l.top ? std::optional<std::uint32_t>(packColor(*l.top)) : std::nullopt);
    if (!usable(b, outW_, h)) continue;
    const int from = std::max(0, -top), to = std::min(h, outH_ - top);
    if (to > from) bars_.push_back({&b->picture, {0, from, outW_, to - from}, top + from, 1, t});
    // A layer that reaches past the screen's top or bottom edge carries its edge
    // row on to the window's edge (a tall window's bars).
    if (top > 0 && top <= viewport_.y) bars_.push_back({&b->picture, {0, 0, outW_, 1}, 0, top, t});
    if (top + h < outH_ && top + h >= viewport_.y + viewport_.h)
      bars_.push_back({&b->picture, {0, h - 1, outW_, 1}, top + h, outH_ - top - h, t});
  }
  // Last, the cover over all of the window, as over the screen.
  if (backdropCover_.a > 0) {
    std::uint32_t coverRgba = packColor(backdropCover_);
    const std::uint32_t t = tint(coverRgba, false);
    if (ArtBaker::Baked* b = art_->stretched(backdropCoverArt_, outW_, outH_, coverRgba);
        usable(b, outW_, outH_))
      bars_.push_back({&b->picture, {0, 0, outW_, outH_}, 0, 1, t});
  }
  return &bars_;
}

void Painter::dropUnused() {
  // The first picture of a new scene: what it did not draw belongs to the old
  // scene and goes now, not seconds later while the new one's pictures come in.
  const bool sceneChanged = sceneChanged_;
  sceneChanged_ = false;
  if (frame_ % 60 != 0 && !sceneChanged) return;
  const long long old = sceneChanged ? frame_ : frame_ - kForgetAfterFrames;
  art_->dropUnusedSince(old);
  text_->dropUnusedSince(old);
}

void Painter::sceneLoaded(bool again) {
  // What the new scene's first picture does not draw goes after it (see end()).
  if (!again) sceneChanged_ = true;
  text_->sceneLoaded();
  art_->sceneLoaded();
}

void Painter::forget() {
  list_->forget();
  if (tiles_) tiles_->dropBackground();
  text_->forget();
  art_->forget();
  paintAll_ = true;
}

SDL_Surface* Painter::blitTarget() const {
  if (target_) return target_;
  SDL_Window* w = SDL_RenderGetWindow(renderer_);
  return w ? SDL_GetWindowSurface(w) : nullptr;
}

Vec2 Painter::toGame(float outX, float outY) const {
  return {(outX - static_cast<float>(viewport_.x)) / scale_,
          (outY - static_cast<float>(viewport_.y)) / scale_};
}

void Painter::image(const std::string& art, const Box& box, const ImageStyle& style) {
  const int w = static_cast<int>(roundNear(box.w * scale_));
  const int h = static_cast<int>(roundNear(box.h * scale_));
  std::uint32_t rgba = packColor(style.color);
  const bool gradient = style.gradientTop.has_value();
  const std::uint32_t rgbaTop = gradient ? packColor(*style.gradientTop) : 0;
  if (w <= 0 || h <= 0 || style.fill <= 0) return;
  if ((rgba & 0xff) == 0 && (!gradient || (rgbaTop & 0xff) == 0)) return;
  // A plain colour laid on at paint time, where the renderer does that: one
  // picture for all its colours (a shade that pulses bakes nothing new).
  const std::uint32_t tint = tinted(gradient) ? rgba : Item::kUntinted;
  if (tint != Item::kUntinted) rgba = Item::kUntinted;
  const bool opaque = (tint & 0xff) == 0xff;
  const float cx = static_cast<float>(viewport_.x) + (box.x + box.w / 2) * scale_;
  const float cy = static_cast<float>(viewport_.y) + (box.y + box.h / 2) * scale_;
  int angle = static_cast<int>(roundNear(style.angleDegrees)) % 360;
  if (angle < 0) angle += 360;
  bool turnNow = false;
  ArtBaker::Baked* b = art_->find(art, w, h, rgba, style.flipX, gradient, rgbaTop, angle, turnNow);
  if (!b) return;
  SDL_Rect dst{static_cast<int>(roundNear(cx - b->w / 2.0f)),
               static_cast<int>(roundNear(cy - b->h / 2.0f)), b->w, b->h};
  if (turnNow) {
    list_->add(b->id, b->picture, nullptr, dst, false, angle, nullptr, tint);
    return;
  }
  if (style.fill < 1 && angle == 0) {
    const int shown = static_cast<int>(roundNear(static_cast<float>(b->w) * style.fill));
    if (shown <= 0) return;
    // In the picture's own pixels (fewer where it was made small at first).
    const SDL_Rect src{
        0, 0,
        std::max(1, static_cast<int>(roundNear(static_cast<float>(shown) * b->picture.smallX))),
        std::max(1, static_cast<int>(roundNear(static_cast<float>(b->h) * b->picture.smallY)))};
    dst.w = shown;
    list_->add(b->id, b->picture, &src, dst, b->opaque && opaque, 0, nullptr, tint);
    return;
  }
  list_->add(b->id, b->picture, nullptr, dst, b->opaque && opaque, 0, opaque ? &b->solid : nullptr,
             tint);
}

bool Painter::prewarm(const std::string& art, const Box& box) {
  if (!makeAhead_) return false;
  return art_->prewarm(art, static_cast<int>(roundNear(box.w * scale_)),
                       static_cast<int>(roundNear(box.h * scale_)));
}

TextSet Painter::text(std::uint64_t key, const std::string& text, float fontSize, Color color,
                      TextAlign align, const Box& box) {
  const int size = std::max(1, static_cast<int>(roundNear(fontSize * scale_)));
  const Box out{static_cast<float>(viewport_.x) + box.x * scale_,
                static_cast<float>(viewport_.y) + box.y * scale_, box.w * scale_, box.h * scale_};
  const TextCache::Set set = text_->text(*list_, key, text, size, color, align, out);
  if (!set.shown) return {};
  // Back in game pixels.
  TextSet t;
  t.shown = true;
  t.drawn = {(static_cast<float>(set.dst.x) - static_cast<float>(viewport_.x)) / scale_,
             (static_cast<float>(set.dst.y) - static_cast<float>(viewport_.y)) / scale_,
             static_cast<float>(set.dst.w) / scale_, static_cast<float>(set.dst.h) / scale_};
  t.fontSize = static_cast<float>(set.size) / scale_;
  return t;
}

}  // namespace vortiga
