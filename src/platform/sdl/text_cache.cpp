#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vortiga {

TextCache::TextCache(Pictures& pictures, std::filesystem::path fontFile)
    : pictures_(pictures), fontFile_(std::move(fontFile)) {
  if (TTF_Init() != 0) std::fprintf(stderr, "vortiga: no text: %s\n", TTF_GetError());
}

TextCache::~TextCache() {
  labels_.clear();
  glyphs_.clear();
  if (font_) TTF_CloseFont(font_);
  TTF_Quit();
}

void TextCache::dropUnusedSince(long long old) {
  std::erase_if(labels_, [&](const auto& e) { return e.second.lastUsed < old; });
  std::erase_if(glyphs_, [&](const auto& e) { return e.second.lastUsed < old; });
}

// One face of the font, set to each size as it is needed: a face of the
// Chinese font holds a megabyte of its tables, and opening another one reads
// them from the file again.
TTF_Font* TextCache::font(int size) {
  if (!font_ && !fontFailed_) {
    font_ = TTF_OpenFont(fontFile_.c_str(), size);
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
    if (TTF_SetFontSize(font_, size) != 0) return nullptr;
    fontSize_ = size;
  }
  return font_;
}

// The text as a surface: light text gets a soft shadow so it reads over a light sky.
SurfacePtr TextCache::renderText(TTF_Font* f, const std::string& text, Color color, TextAlign align,
                                 int size) {
  const SDL_Color fg{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
  TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                             : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                         : TTF_WRAPPED_ALIGN_CENTER);
  // Wrapping at width 0 breaks lines only at newlines.
  auto render = [&](SDL_Color c) {
    return SurfacePtr(TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), c, 0));
  };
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
      TTF_Font* f = font(size);
      if (!f) return {};
      SurfacePtr s = renderText(f, std::string(1, c), color, TextAlign::Left, size);
      if (!s) return {};
      g.w = s->w;
      g.h = s->h;
      g.picture = pictures_.upload(std::move(s), false);
      if (!g.picture) return {};
      g.id = pictures_.newId();
      // The advance excludes the shadow's extra pixels, so digits sit as in a whole line.
      const float luma = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
      g.size = luma > 0.6f ? g.w - std::max(1, size / 18) : g.w;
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
  const bool stale =
      !l.picture || l.text != text || l.size != size || l.rgba != rgba || l.align != align;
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
    l.setSize = size;
    TTF_Font* f = font(size);
    if (!f) return {};
    SurfacePtr s = renderText(f, text, color, align, size);
    if (!s) return {};
    // A text that would fill its box to the edges (a longer translation, say) is
    // set smaller, in one step, to leave a margin on both sides.
    const float room = box.w * 0.82f;
    if (room >= 1 && static_cast<float>(s->w) > room) {
      const int fitted =
          std::max(1, static_cast<int>(static_cast<float>(size) * room / static_cast<float>(s->w)));
      if (TTF_Font* g = font(fitted))
        if (SurfacePtr t = renderText(g, text, color, align, fitted)) {
          s = std::move(t);
          l.setSize = fitted;
        }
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
