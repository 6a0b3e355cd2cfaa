#pragma once
// The art as pictures ready to draw: an SVG file rasterised once per pixel
// size (or read back from the art cache), then baked at that size with its
// colour, alpha, flip and turn, and kept for as long as it is drawn. Large
// pictures not shown yet are made ahead on a worker thread.
//
// The software renderer is fast only at plain copies: colour and alpha
// modulation, scaling and rotation each take a slow generic path there. So
// each picture is baked as it is drawn, and the painter only copies it.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/ahead_maker.h"
#include "platform/sdl/art_cache.h"
#include "platform/sdl/picture.h"

namespace vortiga {

class ArtBaker {
 public:
  // Which picture of an art: its pixel size, colour and turn.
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
  struct Baked {
    std::uint64_t id = 0;
    Picture picture;
    int w = 0, h = 0;
    bool opaque = false;
    // A part of a large picture that is opaque (the middle of a panel), in its
    // own pixels; w == 0 for none. What lies under it there is not painted.
    SDL_Rect solid{0, 0, 0, 0};
    long long lastUsed = 0;
  };

  // `software`: the renderer turns pictures slowly, so turned ones are baked.
  ArtBaker(Pictures& pictures, std::filesystem::path artDir, ArtCache cache, bool software);
  ~ArtBaker();
  ArtBaker(const ArtBaker&) = delete;
  ArtBaker& operator=(const ArtBaker&) = delete;

  // The picture being drawn now is the `frame`th.
  void setFrame(long long frame) { frame_ = frame; }
  // The picture of `art` at w x h in the colour (rgbaTop on top with a
  // gradient), mirrored with `flip`, turned by `angle` degrees; null if none
  // could be made. With `turnNow` set on return, the picture is the unturned
  // one and SDL turns it at paint time (a GPU turns at no cost, and past a
  // number of turns per art the software renderer does too).
  Baked* find(const std::string& art, int w, int h, std::uint32_t rgba, bool flip, bool gradient,
              std::uint32_t rgbaTop, int angle, bool& turnNow);
  // The picture of `art` stretched over w x h (a window's backdrop), in the
  // colour, or in a gradient up to `rgbaTop` at the top.
  Baked* stretched(const std::string& art, int w, int h, std::uint32_t rgba,
                   std::optional<std::uint32_t> rgbaTop = {}) {
    bool standIn = false;
    return baked(ArtKey{art, w, h, rgba, 0, false, rgbaTop.value_or(0), rgbaTop.has_value()},
                 standIn);
  }
  // See Painter::prewarm (w x h in output pixels).
  bool prewarm(const std::string& art, int w, int h);

  // A large picture that the art cache does not hold is made at a quarter of
  // its size at first and drawn scaled up; sharpen() makes it whole a band
  // at a time, and it takes the small one's place. Only where SDL draws
  // textures (which it scales at no cost), not where the painter blits.
  void setQuick(bool on) { quick_ = on; }
  // Makes the next band of the pictures made small; returns whether one of
  // them was made whole and takes the small one's place from now on.
  bool sharpen();

  // Drops what was last drawn before the frame `old` (not what was made ahead
  // for the scene shown).
  void dropUnusedSince(long long old);
  // What was made ahead for the scene that goes may go once it is unused.
  void sceneLoaded();
  // Drops every baked picture (their textures are lost).
  void forget();

  std::size_t rasters() const { return rasters_; }

 private:
  struct Base {
    std::unique_ptr<ArtCache::Mapped> mapped;  // the pixels, when seen in the art cache's file
    SurfacePtr surface;                        // goes before what it shows
    bool opaque = false;
    long long lastUsed = 0;
    bool kept = false;   // made ahead for a hidden picture: kept until the scene goes
    bool small = false;  // made small at first: `surface` is a quarter of the size
    // Where SDL draws: the texture the bands of a picture made whole went
    // into as they were made, for its untinted picture to take.
    TexturePtr ready;
  };
  // A picture made small at first, made whole here a band at a time.
  struct Sharpening {
    ArtKey key;  // the base's
    SurfacePtr whole;
    TexturePtr texture;  // the bands made so far, where SDL draws (see Base::ready)
    int row = 0;         // the rows above it are made
  };
  // The pictures find() found last, by a few bits of what picks them; any
  // picture leaving baked_ clears them all.
  struct Recent {
    ArtKey key;
    Baked* baked = nullptr;
  };
  static constexpr int kRecentBits = 5;

  const std::string* svgSource(const std::string& art);
  // `mayBeSmall`: the picture is drawn unturned, so it may be made small at first.
  Base& base(const std::string& art, int w, int h, bool mayBeSmall = false);
  // The whole picture of a base made small takes the small one's place.
  void madeWhole(const ArtKey& key, SurfacePtr whole, TexturePtr texture = {});
  void sharpenNow(const ArtKey& key);
  // The art cache: a picture kept from an earlier run, and keeping one.
  SurfacePtr fromCache(const std::string& svg, int w, int h, bool& opaque,
                       std::unique_ptr<ArtCache::Mapped>& mapped) const;
  void toCache(const std::string& svg, const SDL_Surface& picture) const;
  // `standIn` is set where a picture of the art in another colour comes back
  // instead, for this picture only (see largeBakeFrame_).
  Baked* baked(const ArtKey& key, bool& standIn);
  Picture bakeFlat(const SDL_Surface* src, const ArtKey& key, bool opaque);
  void dropOldVariants(const ArtKey& key);
  void forgetRecent() {
    for (Recent& r : recent_) r.baked = nullptr;
  }

  Pictures& pictures_;
  std::filesystem::path artDir_;
  ArtCache cache_;
  bool software_;
  bool quick_ = false;
  long long frame_ = 0;
  std::size_t rasters_ = 0;
  std::unordered_map<std::string, std::optional<std::string>> svg_;
  std::unordered_map<ArtKey, Base, ArtKeyHash> bases_;
  std::unique_ptr<AheadMaker> ahead_;  // what is made for hidden pictures
  long long aheadFrame_ = -1;          // in a page: the frame that made one
  // In a page, the frame that baked a large picture in a new colour: one a
  // frame (a new level's sky and the bars' carry on of it), the other's old
  // colour standing in until the next.
  long long largeBakeFrame_ = -1;
  std::unordered_map<ArtKey, Baked, ArtKeyHash> baked_;
  std::vector<Recent> recent_ = std::vector<Recent>(1u << kRecentBits);
  std::unordered_map<std::string, int> turnsOf_;  // baked turned variants per art
  std::vector<Sharpening> sharpening_;            // oldest first
};

}  // namespace vortiga
