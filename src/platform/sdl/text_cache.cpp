#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>

#ifndef __EMSCRIPTEN__
#include "platform/services/shared_library.h"
#endif

namespace vortiga {

namespace {
// SDL_ttf, and with it FreeType, HarfBuzz and what they need (a dozen
// libraries), is opened at the first text to set rather than with the window:
// a start whose texts are all kept in the art cache maps none of them. Made
// once; all null (said once on stderr) if the library cannot be opened.
struct TrueType {
  decltype(&TTF_Init) init = nullptr;
  decltype(&TTF_Quit) quit = nullptr;
  decltype(&TTF_OpenFont) openFont = nullptr;
  decltype(&TTF_CloseFont) closeFont = nullptr;
  decltype(&TTF_SetFontSize) setFontSize = nullptr;
  decltype(&TTF_SetFontWrappedAlign) setWrappedAlign = nullptr;
  decltype(&TTF_RenderUTF8_Blended_Wrapped) renderWrapped = nullptr;
  bool ok() const {
    return init && quit && openFont && closeFont && setFontSize && setWrappedAlign && renderWrapped;
  }
};

const TrueType& trueType() {
  static const TrueType ttf = [] {
    TrueType t;
#ifdef __EMSCRIPTEN__
    t = {&TTF_Init,
         &TTF_Quit,
         &TTF_OpenFont,
         &TTF_CloseFont,
         &TTF_SetFontSize,
         &TTF_SetFontWrappedAlign,
         &TTF_RenderUTF8_Blended_Wrapped};
#else
    SharedLibrary lib("libSDL2_ttf-2.0.so.0");  // stays open for the process
    auto get = [&lib](auto& f, const char* name) {
      f = lib.function<std::remove_pointer_t<std::remove_reference_t<decltype(f)> > >(name);
    };
    get(t.init, "TTF_Init");
    get(t.quit, "TTF_Quit");
    get(t.openFont, "TTF_OpenFont");
    get(t.closeFont, "TTF_CloseFont");
    get(t.setFontSize, "TTF_SetFontSize");
    get(t.setWrappedAlign, "TTF_SetFontWrappedAlign");
    get(t.renderWrapped, "TTF_RenderUTF8_Blended_Wrapped");
    if (!t.ok()) {
      std::fprintf(stderr, "vortiga: no text: %s\n", lib.problem().c_str());
      t = {};
    }
#endif
    return t;
  }();
  return ttf;
}
}  // namespace

// What the look of a set text depends on beyond its font and what it says:
// raise it when renderText sets text differently (its shadow, say), so texts
// kept by an older build are not taken for this one's.
constexpr const char* kTextLook = "shadow-1";

TextCache::TextCache(Pictures& pictures, std::filesystem::path fontFile, ArtCache kept)
    : pictures_(pictures), fontFile_(std::move(fontFile)), kept_(std::move(kept)) {
  if (kept_.enabled()) {
    std::error_code ec, ec2;
    const auto bytes = std::filesystem::file_size(fontFile_, ec);
    const auto time = std::filesystem::last_write_time(fontFile_, ec2);
    // A font that cannot be looked at keeps nothing: its texts are set each time.
    if (!ec && !ec2)
      fontId_ = fontFile_.string() + '\n' + std::to_string(bytes) + '\n' +
                std::to_string(static_cast<long long>(time.time_since_epoch().count())) + '\n' +
                kTextLook + '\n' + std::to_string(SDL_TTF_MAJOR_VERSION) + '.' +
                std::to_string(SDL_TTF_MINOR_VERSION) + '.' + std::to_string(SDL_TTF_PATCHLEVEL);
  }
}

// A kept text's name: everything its picture depends on. `room` is the width
// a label is fitted to (it is set smaller where it would not fit).
std::string TextCache::keptName(char kind, const std::string& text, int size, std::uint32_t rgba,
                                TextAlign align, float room) const {
  std::uint32_t roomBits = 0;
  std::memcpy(&roomBits, &room, sizeof roomBits);
  return std::string(1, kind) + '\n' + fontId_ + '\n' + std::to_string(size) + '\n' +
         std::to_string(rgba) + '\n' + std::to_string(static_cast<int>(align)) + '\n' +
         std::to_string(roomBits) + '\n' + text;
}

SurfacePtr TextCache::keptText(const std::string& name, std::uint32_t& note) const {
  if (fontId_.empty()) return nullptr;
  SurfacePtr s;
  const bool read = kept_.loadNamed(name, note, [&](int w, int h, int& pitch) -> std::uint32_t* {
    s = newSurface(w, h);
    if (!s) return nullptr;
    pitch = s->pitch;
    return static_cast<std::uint32_t*>(s->pixels);
  });
  if (!read) s.reset();
  return s;
}

void TextCache::keep(const std::string& name, const SDL_Surface& s, std::uint32_t note) const {
  if (fontId_.empty() || s.format->format != SDL_PIXELFORMAT_ARGB8888) return;
  kept_.storeNamed(name, s.w, s.h, note, static_cast<const std::uint32_t*>(s.pixels), s.pitch);
}

TextCache::~TextCache() {
  labels_.clear();
  glyphs_.clear();
  if (font_) trueType().closeFont(font_);
  if (ttfInit_) trueType().quit();
}

void TextCache::sceneLoaded() {
  retired_.clear();
  for (auto& [key, l] : labels_)
    if (l.picture) retired_.push_back(std::move(l));
  labels_.clear();
}

void TextCache::dropUnusedSince(long long old) {
  std::erase_if(labels_, [&](const auto& e) { return e.second.lastUsed < old; });
  std::erase_if(glyphs_, [&](const auto& e) { return e.second.lastUsed < old; });
}

// One face of the font, set to each size as it is needed: a face of the
// Chinese font holds a megabyte of its tables, and opening another one reads
// them from the file again.
TTF_Font* TextCache::font(int size) {
  const TrueType& ttf = trueType();
  if (!font_ && !fontFailed_) {
    // SDL_ttf starts with the first font opened (a cache whose texts were
    // all kept never starts it).
    if (!ttf.ok()) {
      fontFailed_ = true;
      return nullptr;
    }
    if (!ttfInit_ && ttf.init() != 0) {
      fontFailed_ = true;
      std::fprintf(stderr, "vortiga: no text: %s\n", TTF_GetError());
      return nullptr;
    }
    ttfInit_ = true;
    font_ = ttf.openFont(fontFile_.c_str(), size);
    if (!font_) {
      fontFailed_ = true;
      std::fprintf(stderr, "vortiga: cannot open the font %s: %s\n", fontFile_.c_str(),
                   TTF_GetError());
      return nullptr;
    }
    fontSize_ = size;
  }
  if (!font_) return nullptr;
  if (size != fontSize_) {
    if (ttf.setFontSize(font_, size) != 0) return nullptr;
    fontSize_ = size;
  }
  return font_;
}

// The text as a surface: light text gets a soft shadow so it reads over a light sky.
SurfacePtr TextCache::renderText(TTF_Font* f, const std::string& text, Color color, TextAlign align,
                                 int size) {
  const SDL_Color fg{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
  const TrueType& ttf = trueType();
  ttf.setWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                         : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                     : TTF_WRAPPED_ALIGN_CENTER);
  // Wrapping at width 0 breaks lines only at newlines.
  auto render = [&](SDL_Color c) { return SurfacePtr(ttf.renderWrapped(f, text.c_str(), c, 0)); };
  SurfacePtr s = render(fg);
  if (!s) return s;
  ++renders_;
  const float luma = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
  if (luma <= 0.6f) return s;
  const int off = std::max(1, size / 18);
  SurfacePtr shadow = render(SDL_Color{10, 20, 45, static_cast<Uint8>(fg.a * 0.45f)});
  SurfacePtr both = newSurface(s->w + off, s->h + off);
  if (!shadow || !both) return s;
  SDL_Rect at{off, off, 0, 0};
  SDL_BlitSurface(shadow.get(), nullptr, both.get(), &at);
  SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(s.get(), nullptr, both.get(), nullptr);
  return both;
}

namespace {
// Where a line `width` pixels wide starts across `box`.
float startOf(const Box& box, float width, TextAlign align) {
  if (align == TextAlign::Left) return box.x;
  if (align == TextAlign::Right) return box.x + box.w - width;
  return box.x + (box.w - width) / 2;
}

// Text set glyph by glyph: digits and the signs that go with numbers, which
// have no kerning between them.
bool isNumber(const std::string& text) {
  return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || std::strchr(" .,:+-/%", c);
  });
}
}  // namespace

TextCache::Set TextCache::glyphRun(DrawList& list, const std::string& text, int size, Color color,
                                   TextAlign align, const Box& box) {
  const std::uint32_t rgba = packColor(color);
  std::vector<Label*> run;
  int width = 0, height = 0;
  for (char c : text) {
    Label& g = glyphs_[GlyphKey{c, size, rgba}];
    g.lastUsed = frame_;
    if (!g.picture) {
      const std::string name = keptName('g', std::string(1, c), size, rgba, TextAlign::Left, 0);
      std::uint32_t advance = 0;
      SurfacePtr s = keptText(name, advance);
      if (s && advance > static_cast<std::uint32_t>(s->w)) s.reset();  // not a glyph's: set again
      if (!s) {
        TTF_Font* f = font(size);
        if (!f) return {};
        s = renderText(f, std::string(1, c), color, TextAlign::Left, size);
        if (!s) return {};
        // The advance excludes the shadow's extra pixels, so digits sit as in a whole line.
        const float luma = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
        advance = static_cast<std::uint32_t>(luma > 0.6f ? s->w - std::max(1, size / 18) : s->w);
        keep(name, *s, advance);
      }
      g.w = s->w;
      g.h = s->h;
      g.size = static_cast<int>(advance);
      g.picture = pictures_.upload(std::move(s), false);
      if (!g.picture) return {};
      g.id = pictures_.newId();
    }
    run.push_back(&g);
    width += g.size;
    height = std::max(height, g.h);
  }
  int at = static_cast<int>(roundNear(startOf(box, static_cast<float>(width), align)));
  const int y = static_cast<int>(roundNear(box.y + (box.h - static_cast<float>(height)) / 2));
  const int from = at;
  for (Label* g : run) {
    list.add(g->id, g->picture, nullptr, SDL_Rect{at, y, g->w, g->h}, false);
    at += g->size;
  }
  const int last = run.empty() ? 0 : run.back()->w - run.back()->size;
  return {true, SDL_Rect{from, y, at - from + last, height}, size};
}

TextCache::Set TextCache::text(DrawList& list, std::uint64_t key, const std::string& text, int size,
                               Color color, TextAlign align, const Box& box) {
  const std::uint32_t rgba = packColor(color);
  if (text.empty() || (rgba & 0xff) == 0) return {};
  if (isNumber(text)) return glyphRun(list, text, size, color, align, box);
  Label& l = labels_[key];
  l.lastUsed = frame_;
  // A text that would fill its box to the edges (a longer translation, say) is
  // set smaller, in one step, to leave a margin on both sides.
  const float room = box.w * 0.82f;
  bool stale = !l.picture || l.text != text || l.size != size || l.rgba != rgba || l.align != align;
  if (stale) {
    // The last scene's label of this text, at no cost.
    const auto same = std::find_if(retired_.begin(), retired_.end(), [&](const Label& r) {
      return r.text == text && r.size == size && r.rgba == rgba && r.align == align &&
             r.room == room;
    });
    if (same != retired_.end()) {
      l = std::move(*same);
      l.lastUsed = frame_;
      retired_.erase(same);
      stale = false;
    }
  }
  if (stale && budget_ > 0 && spent_ >= budget_) {
    // This frame has set enough text: the label keeps its old text (or waits)
    // for a frame or two, so a change of language never holds up a frame.
    if (!l.picture || l.size != size || l.align != align) return {};
  } else if (stale) {
    const Uint64 started = SDL_GetPerformanceCounter();
    struct Spent {
      TextCache& p;
      Uint64 from;
      ~Spent() {
        p.spent_ += static_cast<double>(SDL_GetPerformanceCounter() - from) /
                    static_cast<double>(SDL_GetPerformanceFrequency());
      }
    } spent{*this, started};
    l.picture = Picture{};
    l.text = text;
    l.size = size;
    l.rgba = rgba;
    l.align = align;
    l.room = room;
    l.setSize = size;
    const std::string name = keptName('t', text, size, rgba, align, room);
    std::uint32_t setSize = 0;
    SurfacePtr s = keptText(name, setSize);
    if (s && setSize >= 1 && setSize <= static_cast<std::uint32_t>(size)) {
      l.setSize = static_cast<int>(setSize);
    } else {
      TTF_Font* f = font(size);
      if (!f) return {};
      s = renderText(f, text, color, align, size);
      if (!s) return {};
      if (room >= 1 && static_cast<float>(s->w) > room) {
        const int fitted = std::max(
            1, static_cast<int>(static_cast<float>(size) * room / static_cast<float>(s->w)));
        if (TTF_Font* g = font(fitted))
          if (SurfacePtr t = renderText(g, text, color, align, fitted)) {
            s = std::move(t);
            l.setSize = fitted;
          }
      }
      keep(name, *s, static_cast<std::uint32_t>(l.setSize));
    }
    l.w = s->w;
    l.h = s->h;
    l.picture = pictures_.upload(std::move(s), false);
    if (!l.picture) return {};
    l.id = pictures_.newId();
  }
  if (!l.picture) return {};
  const SDL_Rect dst{static_cast<int>(roundNear(startOf(box, static_cast<float>(l.w), align))),
                     static_cast<int>(roundNear(box.y + (box.h - static_cast<float>(l.h)) / 2)),
                     l.w, l.h};
  list.add(l.id, l.picture, nullptr, dst, false);
  return {true, dst, l.setSize};
}

}  // namespace vortiga
