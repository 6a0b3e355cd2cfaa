#pragma once
// Draws pictures and text onto an SDL renderer, in the coordinates of the
// game's 1280x720 screen (here y down, as SDL counts), letterboxed into the
// renderer's output. Art comes from hand-written SVG files rasterised once per
// pixel size; text from SDL_ttf. Both are cached as textures.
//
// The software renderer is fast only at plain copies: colour and alpha
// modulation, scaling and rotation each take a slow generic path there. So each
// picture is baked at its exact pixel size with its colour, alpha, flip and
// turn, and reused for as long as those stay the same.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/engine/components.h"
#include "platform/engine/math.h"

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

struct ImageStyle {
  Color color;
  float angleDegrees = 0;  // anticlockwise on screen
  bool flipX = false;
  float fill = 1;  // part shown from the left, [0, 1]
};

class Painter {
 public:
  static constexpr int kWidth = 1280, kHeight = 720;

  Painter(SDL_Renderer* renderer, std::filesystem::path artDir, std::filesystem::path fontFile);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Starts a picture: finds the letterbox for the renderer's current output.
  void begin();
  // Ends it: clears if nothing was drawn, and forgets textures long unused.
  void end();
  // Drops what belongs to one scene (its labels' text).
  void sceneLoaded();

  // A picture of the art set centred in `box`; an art name with no SVG file
  // draws a plain rectangle of the colour.
  void image(const std::string& art, const Box& box, const ImageStyle& style);
  // Text in `box`: aligned across, centred down. `key` names the label whose
  // texture is kept; the text is rendered again only when it, its size or its
  // colour change.
  void text(std::uint64_t key, const std::string& text, float fontSize, Color color, TextAlign align,
            const Box& box);

  // Output pixels per game pixel, and the game's screen within the output.
  float scale() const { return scale_; }
  SDL_Rect viewport() const { return viewport_; }
  // A point of the output (window pixels) in game screen pixels, y down.
  Vec2 toGame(float outX, float outY) const;
  bool software() const { return software_; }

  // Counts, for tests and the benchmark.
  std::size_t artRasters() const { return artRasters_; }
  std::size_t textRenders() const { return textRenders_; }

 private:
  struct ArtKey {
    std::string art;
    int w, h;
    std::uint32_t rgba;
    int angle;  // whole degrees, 0..359
    bool flip;
    bool operator==(const ArtKey&) const = default;
  };
  struct ArtKeyHash {
    std::size_t operator()(const ArtKey& k) const;
  };
  struct Baked {
    TexturePtr texture;
    int w = 0, h = 0;
    bool opaque = false;
    long long lastUsed = 0;
  };
  struct Base {
    SurfacePtr surface;
    bool opaque = false;
    long long lastUsed = 0;
  };
  struct Label {
    std::string text;
    int size = 0;
    std::uint32_t rgba = 0;
    TextAlign align = TextAlign::Center;
    TexturePtr texture;
    int w = 0, h = 0;
    long long lastUsed = 0;
  };

  const std::string* svgSource(const std::string& art);
  Base& base(const std::string& art, int w, int h);
  Baked* baked(const ArtKey& key);
  TTF_Font* font(int size);
  void clearIfPending(const SDL_Rect* covering, bool opaque);
  void copy(SDL_Texture* t, const SDL_Rect* src, const SDL_Rect& dst, bool opaque);

  SDL_Renderer* renderer_;
  std::filesystem::path artDir_, fontFile_;
  bool software_ = false;
  float scale_ = 1;
  SDL_Rect viewport_{0, 0, kWidth, kHeight};
  int outW_ = kWidth, outH_ = kHeight;
  bool clearPending_ = false;
  long long frame_ = 0;

  std::unordered_map<std::string, std::optional<std::string>> svg_;
  std::unordered_map<ArtKey, Base, ArtKeyHash> bases_;
  std::unordered_map<ArtKey, Baked, ArtKeyHash> baked_;
  std::unordered_map<std::string, int> turnsOf_;  // baked turned variants per art
  std::unordered_map<std::uint64_t, Label> labels_;
  std::unordered_map<int, TTF_Font*> fonts_;
  bool fontFailed_ = false;
  std::size_t artRasters_ = 0, textRenders_ = 0;
};

}  // namespace vortiga
