#pragma once
// Text set with SDL_ttf and kept as pictures: a label's texture is made again
// only when its text, size or colour change, and numbers (the score changes
// every frame) are set from cached glyphs, so a new number renders nothing.
// With an art cache, each text and glyph set is kept there between runs too:
// a later start reads its texts back and sets none.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/components.h"
#include "platform/sdl/art_cache.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/picture.h"

namespace vortiga {

class TextCache {
 public:
  TextCache(Pictures& pictures, std::filesystem::path fontFile, ArtCache kept = ArtCache());
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The picture being drawn now is the `frame`th; it has set no text yet.
  void begin(long long frame) {
    frame_ = frame;
    spent_ = 0;
  }
  // See Painter::setTextBudget.
  void setBudget(double seconds) { budget_ = seconds; }
  // Where a text was set: its picture's box and the size it was set at
  // (smaller than asked where it was fitted to its box), in output pixels.
  struct Set {
    bool shown = false;
    SDL_Rect dst{0, 0, 0, 0};
    int size = 0;
  };
  // Adds the copies of `text`, set at `size` pixels, to `list`: aligned across
  // `box` (output pixels), centred down; `key` names the label.
  Set text(DrawList& list, std::uint64_t key, const std::string& text, int size, Color color,
           TextAlign align, const Box& box);

  // Drops what was last drawn before the frame `old`.
  void dropUnusedSince(long long old);
  // The labels belong to one scene: they go, and their pictures wait until
  // the next scene load for a label of the same text, size, colour and box
  // to take them (the same scene again: a new run's death screen).
  void sceneLoaded();
  // Drops every picture (their textures are lost).
  void forget() {
    labels_.clear();
    retired_.clear();
    glyphs_.clear();
  }
  std::size_t renders() const { return renders_; }

 private:
  struct Label {
    std::string text;
    int size = 0;
    int setSize = 0;  // the size it was set at: smaller where it was fitted to its box
    std::uint32_t rgba = 0;
    TextAlign align = TextAlign::Center;
    float room = 0;  // the width it was fitted to
    std::uint64_t id = 0;
    Picture picture;
    int w = 0, h = 0;
    long long lastUsed = 0;
  };
  struct GlyphKey {
    char c;
    int size;
    std::uint32_t rgba;
    bool operator==(const GlyphKey&) const = default;
  };
  struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
      return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(k.rgba) << 32 ^
                                        static_cast<std::uint64_t>(k.size) << 8 ^
                                        static_cast<unsigned char>(k.c));
    }
  };

  TTF_Font* font(int size);
  // A text set before, from the art cache (with the number kept beside it),
  // and keeping one there.
  SurfacePtr keptText(const std::string& name, std::uint32_t& note) const;
  void keep(const std::string& name, const SDL_Surface& s, std::uint32_t note) const;
  std::string keptName(char kind, const std::string& text, int size, std::uint32_t rgba,
                       TextAlign align, float room) const;
  SurfacePtr renderText(TTF_Font* f, const std::string& text, Color color, TextAlign align,
                        int size);
  Set glyphRun(DrawList& list, const std::string& text, int size, Color color, TextAlign align,
               const Box& box);

  Pictures& pictures_;
  std::filesystem::path fontFile_;
  ArtCache kept_;
  std::string fontId_;  // the font file's path, size and time: what a kept text was set in
  long long frame_ = 0;
  std::unordered_map<std::uint64_t, Label> labels_;
  std::vector<Label> retired_;  // the last scene's labels, see sceneLoaded()
  std::unordered_map<GlyphKey, Label, GlyphKeyHash> glyphs_;
  TTF_Font* font_ = nullptr;  // set to fontSize_ now
  int fontSize_ = 0;
  bool fontFailed_ = false;
  bool ttfInit_ = false;  // this cache started SDL_ttf (and ends it)
  double budget_ = 0, spent_ = 0;
  std::size_t renders_ = 0;
};

}  // namespace vortiga
