#pragma once
// Draws pictures and text onto an SDL renderer, in the coordinates of the
// game's 1280x720 screen (here y down, as SDL counts), letterboxed into the
// renderer's output. Art comes from hand-written SVG files rasterised once per
// pixel size; text from SDL_ttf. Both are cached: as textures, or as pixels
// where the painter blits them itself (below).
//
// The software renderer is fast only at plain copies: colour and alpha
// modulation, scaling and rotation each take a slow generic path there. So each
// picture is baked at its exact pixel size with its colour, alpha, flip and
// turn, and reused for as long as those stay the same.
//
// A picture is a list of texture copies, made during the frame and painted at
// its end. The software renderer keeps its pixels from one frame to the next,
// so there only the parts of the screen where the list changed are painted
// again (within each, every copy that touches it, in order); a GPU paints all.
//
// With the software renderer the painter draws the copies itself where it can
// reach the renderer's pixels (blitter.h: SDL's own blend, to the byte, on
// pictures cut into runs): the screen is tracked in small tiles, the steady
// layers at the bottom of the list (the sky and the hills behind the play
// field) are composited once into a background that changed tiles start from,
// and only copies turned at paint time go through SDL. A picture that changes
// much of the screen (a field full of hazards) is painted in bands of rows on
// a few worker threads beside this one (band_workers.h); in a page, on one
// core, or for a few changed tiles, on this thread alone.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/components.h"
#include "platform/engine/math.h"
#include "platform/sdl/art_cache.h"
#include "platform/sdl/band_workers.h"
#include "platform/sdl/blitter.h"

namespace vortiga {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A rectangle in the game's screen pixels, y down from the top-left.
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
};

// Where a text was set: its picture's box in game pixels (y down, the shadow
// included) and the size it was set at in game pixels (smaller than asked when
// it was fitted to its box). Nothing is shown for an empty or clear text.
struct TextSet {
  bool shown = false;
  Box drawn;
  float fontSize = 0;
};

struct ImageStyle {
  Color color;
  // A vertical gradient: `color` at the bottom edge, this at the top.
  std::optional<Color> gradientTop;
  float angleDegrees = 0;  // anticlockwise on screen
  bool flipX = false;
  float fill = 1;  // part shown from the left, [0, 1]
};

class Painter {
 public:
  static constexpr int kWidth = 1280, kHeight = 720;

  // Rasterised art is read from and kept in `cache` between runs (see art_cache.h).
  // `target`: the surface of a renderer made with SDL_CreateSoftwareRenderer
  // (a window's software renderer draws into the window's surface, which the
  // painter finds itself).
  Painter(SDL_Renderer* renderer, std::filesystem::path artDir, std::filesystem::path fontFile,
          ArtCache cache = ArtCache(), SDL_Surface* target = nullptr);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Starts a picture: finds the letterbox for the renderer's current output.
  void begin();
  // Ends it: paints what changed (or all), and forgets textures long unused.
  void end();
  // Drops what belongs to one scene (its labels' text).
  void sceneLoaded();
  // Drops every texture (the renderer lost them) and paints all next time.
  void forget();
  // Paints the whole picture next time, not only what changed.
  void paintAllNext() { paintAll_ = true; }

  // A picture of the art set centred in `box`; an art name with no SVG file
  // draws a plain rectangle of the colour.
  void image(const std::string& art, const Box& box, const ImageStyle& style);
  // A large picture not shown yet (a closed panel's window): rasterised ahead
  // on a worker thread, one at a time, into the art cache (or, without one,
  // kept in memory) for when it shows. Returns whether it is still to be made
  // or being made.
  bool prewarm(const std::string& art, const Box& box);
  // Whether prewarm() makes anything (a single picture, a screenshot, needs
  // nothing made ahead).
  void setMakeAhead(bool on) { makeAhead_ = on; }
  // The picture behind the letterboxed screen: on a window wider or taller than
  // the game's, `art` stretched over the whole window fills the bars (given
  // again each picture; without it the bars are black).
  void backdrop(const std::string& art, Color color);
  // Text in `box`: aligned across, centred down. `key` names the label whose
  // texture is kept; the text is rendered again only when it, its size or its
  // colour change. Numbers (the score changes every frame) are set from cached
  // glyphs instead, so a new number renders nothing.
  TextSet text(std::uint64_t key, const std::string& text, float fontSize, Color color,
               TextAlign align, const Box& box);

  // Seconds of text setting a picture may spend; past it, changed labels keep
  // their old text until a later picture (0, the default: no limit, as
  // pictures that must come out the same every time need).
  void setTextBudget(double seconds) { textBudget_ = seconds; }

  // Output pixels per game pixel, and the game's screen within the output.
  float scale() const { return scale_; }
  SDL_Rect viewport() const { return viewport_; }
  // A point of the output (window pixels) in game screen pixels, y down.
  Vec2 toGame(float outX, float outY) const;
  bool software() const { return software_; }
  // Whether the painter draws the copies itself (see the top of this file).
  bool blits() const { return blit_; }
  // From now on SDL draws every copy, as where the painter cannot blit (for
  // comparing the two pictures).
  void drawWithSdl() {
    forget();
    blit_ = false;
  }

  // Counts, for tests and the benchmark.
  std::size_t artRasters() const { return artRasters_; }
  std::size_t textRenders() const { return textRenders_; }
  // Output pixels painted at the end of the last picture.
  long long paintedPixels() const { return painted_; }

 private:
  struct ArtKey {
    std::string art;
    int w, h;
    std::uint32_t rgba;
    int angle;  // whole degrees, 0..359
    bool flip;
    std::uint32_t rgbaTop = 0;  // the top edge's colour of a gradient
    bool gradient = false;
    bool operator==(const ArtKey&) const = default;
  };
  struct ArtKeyHash {
    std::size_t operator()(const ArtKey& k) const;
  };
  // A picture ready to draw: the renderer's texture, or where the painter
  // blits, its pixels cut into runs (in the target's format if opaque, else
  // ARGB8888), and a texture only if SDL must draw it after all.
  struct Picture {
    TexturePtr texture;
    SurfacePtr pixels;
    blit::Runs runs;
    bool opaque = false;
    explicit operator bool() const { return texture || pixels; }
  };
  struct Baked {
    std::uint64_t id = 0;  // never reused, unlike a texture's address
    Picture picture;
    int w = 0, h = 0;
    bool opaque = false;
    // A part of a large picture that is opaque (the middle of a panel), in its
    // own pixels; w == 0 for none. What lies under it there is not painted.
    SDL_Rect solid{0, 0, 0, 0};
    long long lastUsed = 0;
  };
  struct Base {
    std::unique_ptr<ArtCache::Mapped> mapped;  // the pixels, when seen in the art cache's file
    SurfacePtr surface;                        // goes before what it shows
    bool opaque = false;
    long long lastUsed = 0;
    bool kept = false;  // made ahead for a hidden picture: kept until the scene goes
  };
  struct Label {
    std::string text;
    int size = 0;
    int setSize = 0;  // the size it was set at: smaller where it was fitted to its box
    std::uint32_t rgba = 0;
    TextAlign align = TextAlign::Center;
    std::uint64_t id = 0;
    Picture picture;
    int w = 0, h = 0;
    long long lastUsed = 0;
  };

  // One copy of the picture's list.
  struct Item {
    std::uint64_t id;
    Picture* picture;
    SDL_Rect src;  // w == 0: the whole texture
    SDL_Rect dst;
    SDL_Rect bounds;  // the pixels it may touch (a turned copy reaches past dst)
    int angle;        // turned at paint time, anticlockwise degrees
    bool opaque;
    SDL_Rect solid;  // the pixels it covers with opaque colour (w == 0: none known)
    bool operator==(const Item& o) const {
      return id == o.id && angle == o.angle && SDL_RectEquals(&src, &o.src) &&
             SDL_RectEquals(&dst, &o.dst);
    }
  };
  // A hash of what operator== compares: copies alike have the same key.
  static std::uint64_t keyOf(const Item& it) {
    std::uint64_t h = it.id * 0x9e3779b97f4a7c15ULL;
    const auto mix = [&h](std::int64_t v) {
      h = (h ^ static_cast<std::uint64_t>(v)) * 0xff51afd7ed558ccdULL;
    };
    mix(static_cast<std::int64_t>(it.dst.x) << 32 ^ static_cast<std::uint32_t>(it.dst.y));
    mix(static_cast<std::int64_t>(it.dst.w) << 32 ^ static_cast<std::uint32_t>(it.dst.h));
    mix(static_cast<std::int64_t>(it.src.x) << 32 ^ static_cast<std::uint32_t>(it.src.y));
    mix(static_cast<std::int64_t>(it.src.w) << 32 ^ static_cast<std::uint32_t>(it.src.h));
    mix(it.angle);
    return h ^ h >> 29;
  }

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

  SurfacePtr renderText(TTF_Font* f, const std::string& text, Color color, TextAlign align,
                        int size);
  TextSet glyphRun(const std::string& text, int size, Color color, TextAlign align, const Box& box);
  // A text's picture of w x h output pixels at `dst`, set at `size` output pixels.
  TextSet placed(const SDL_Rect& dst, int size) const;
  const std::string* svgSource(const std::string& art);
  Base& base(const std::string& art, int w, int h);
  // The art cache: a picture kept from an earlier run, and keeping one.
  SurfacePtr fromCache(const std::string& svg, int w, int h, bool& opaque,
                       std::unique_ptr<ArtCache::Mapped>& mapped) const;
  void toCache(const std::string& svg, const SDL_Surface& picture) const;
  Baked* baked(const ArtKey& key);
  Picture bakeFlat(const SDL_Surface* src, const ArtKey& key, bool opaque);
  void dropOldVariants(const ArtKey& key);
  TTF_Font* font(int size);
  Picture upload(SurfacePtr s, bool opaque);
  TexturePtr texture(SDL_Surface* s, bool opaque);
  // The picture's texture, made now if the painter blitted it so far.
  SDL_Texture* textureOf(Picture& p);
  void queue(std::uint64_t id, Picture& p, const SDL_Rect* src, const SDL_Rect& dst, bool opaque,
             int angle = 0, const SDL_Rect* solid = nullptr);
  // The boxes of the copies that came, went or changed since the last picture.
  void changedBounds(std::vector<SDL_Rect>& out) const;
  std::vector<SDL_Rect> changedAreas() const;
  void paint(const SDL_Rect* area);
  void paintWhole();
  void clearBars();

  // The painter's own blitting (see the top of this file).
  SDL_Surface* blitTarget() const;
  bool blitMatchesRenderer();
  void paintBlit(SDL_Surface& target, bool all);
  void markDirty(const SDL_Rect& r);
  // The changed tiles among tx0..tx0+n-1 (n <= 64) of tile row ty, as bits.
  std::uint64_t dirtyBits(int ty, int tx0, int n) const;
  bool anyDirty(const SDL_Rect& r, bool all) const;
  void findBackground(SDL_Surface& target);
  bool backgroundHolds(SDL_Point& shift) const;
  void composeBackground(std::size_t n, SDL_Surface& target);
  void dropBackground();
  // The copy's pixels within `r` (output pixels, inside its dst) onto
  // `target`, whose top-left corner is the output pixel `origin`.
  void drawPart(const Item& it, const SDL_Rect& r, const blit::Plane& target,
                SDL_Point origin = {0, 0}) const;
  // The copy's pixels within `clip` (inside the viewport) wherever it touches a
  // changed tile.
  void drawOnChanged(const Item& it, const blit::Plane& target, const SDL_Rect& clip) const;

  SDL_Renderer* renderer_;
  std::filesystem::path artDir_, fontFile_;
  ArtCache cache_;
  bool software_ = false;
  Uint32 nativeFormat_ = SDL_PIXELFORMAT_ARGB8888;  // what opaque textures are made in
  float scale_ = 1;
  SDL_Rect viewport_{0, 0, kWidth, kHeight};
  int outW_ = kWidth, outH_ = kHeight;
  long long frame_ = 0;
  std::vector<Item> items_, last_;
  std::vector<std::uint64_t> keys_, lastKeys_;  // keyOf() each of items_ and last_
  std::string backdropArt_;
  std::uint32_t backdropRgba_ = 0;
  bool paintAll_ = true;
  bool sceneChanged_ = false;  // no picture drawn yet since the scene was loaded
  long long lastFullPaint_ = 0;
  int lastOutW_ = 0, lastOutH_ = 0;
  long long painted_ = 0;
  std::uint64_t nextId_ = 1;

  std::unordered_map<std::string, std::optional<std::string>> svg_;
  std::unordered_map<ArtKey, Base, ArtKeyHash> bases_;
  // A picture made ahead on the worker: in memory without the art cache, in
  // the cache with it; `made` when the rasteriser made it.
  struct Ahead {
    SurfacePtr surface;
    bool made = false;
  };
  std::unordered_map<ArtKey, std::future<Ahead>, ArtKeyHash> warming_;
  bool makeAhead_ = true;
  std::unordered_map<ArtKey, Baked, ArtKeyHash> baked_;
  // The pictures image() found last, by a few bits of what picks them; any
  // picture leaving baked_ clears them all.
  struct Recent {
    ArtKey key;
    Baked* baked = nullptr;
  };
  static constexpr int kRecentBits = 5;
  std::vector<Recent> recent_ = std::vector<Recent>(1u << kRecentBits);
  void forgetRecent() {
    for (Recent& r : recent_) r.baked = nullptr;
  }
  std::unordered_map<std::string, int> turnsOf_;  // baked turned variants per art
  std::unordered_map<std::uint64_t, Label> labels_;
  std::unordered_map<GlyphKey, Label, GlyphKeyHash> glyphs_;
  TTF_Font* font_ = nullptr;  // set to fontSize_ now
  int fontSize_ = 0;
  bool fontFailed_ = false;
  double textBudget_ = 0, textSpent_ = 0;
  std::size_t artRasters_ = 0, textRenders_ = 0;

  SDL_Surface* target_ = nullptr;  // the offscreen renderer's surface, if given
  bool blit_ = false;
  Uint32 blitFormat_ = 0;  // the target's format the blitter was checked on
  // Tiles of kTile x kTile output pixels, a bit each, a row of words per tile row.
  std::vector<std::uint64_t> dirty_;
  int tilesX_ = 0, tilesY_ = 0, tileWords_ = 0;
  std::vector<SDL_Rect> changed_;
  std::vector<std::vector<std::uint32_t>> bandItems_;  // the copies to draw in each band
  std::vector<long long> bandPainted_;                 // pixels each band painted
  std::vector<int> bandOrder_;                         // the order bands are handed out in
  // Bands are painted on a few threads besides this one (none in a page).
  static constexpr int kBandWorkers = 5;
  std::unique_ptr<BandWorkers> bands_;  // where the painter blits
  // The steady bottom of the list composited, over the screen and a margin
  // around it: the copies that went into it, where they were then, and the
  // output pixel of its top-left corner.
  SurfacePtr background_;
  std::vector<Item> backgroundList_;
  SDL_Point backgroundAt_{0, 0};
  // This frame: how many copies at the bottom of the list the background
  // stands for (0: none), and how far they have moved since, all as one (the
  // world trembling).
  std::size_t backgroundItems_ = 0;
  SDL_Point backgroundShift_{0, 0};
  // For each of the copies at the bottom of the list that stayed as they were,
  // the frame since when.
  std::vector<long long> steadySince_;
};

}  // namespace vortiga
