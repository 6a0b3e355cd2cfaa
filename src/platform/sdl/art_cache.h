#pragma once
// Rasterised art kept on disk between runs: rasterising the vector art is most
// of a start's work, reading the pixels back is a fraction of it. An entry is
// named by the art's SVG text and pixel size, and holds the text's hash and a
// checksum of its pixels beside them: an entry that is damaged, cut short or
// made from other text is ignored (and written anew after the rasteriser
// has made the picture again). Entries are written whole under another name
// and then renamed, so a reader never sees half of one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace vortiga {

class ArtCache {
 public:
  // No directory: nothing is kept.
  explicit ArtCache(std::filesystem::path dir = {});

  // Reads the picture made before from this SVG text at w x h (ARGB8888
  // pixels, rows `pitch` bytes apart) into `pixels`; false if there is no
  // sound entry (what `pixels` holds then is undefined). `opaque`, if given,
  // learns whether every pixel is opaque.
  bool load(std::string_view svg, int w, int h, std::uint32_t* pixels, int pitch,
            bool* opaque = nullptr) const;
  // A picture made before, seen in its entry's file rather than copied out:
  // rows of w ARGB8888 pixels one after another, valid while the Mapped lives.
  class Mapped {
   public:
    Mapped(void* base, std::size_t bytes, const std::uint32_t* pixels, bool opaque)
        : base_(base), bytes_(bytes), pixels_(pixels), opaque_(opaque) {}
    ~Mapped();
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;
    const std::uint32_t* pixels() const { return pixels_; }
    bool opaque() const { return opaque_; }

   private:
    void* base_;
    std::size_t bytes_;
    const std::uint32_t* pixels_;
    bool opaque_;
  };
  // As load(), the picture mapped; null if there is no sound entry.
  std::unique_ptr<Mapped> map(std::string_view svg, int w, int h) const;
  // Keeps a picture of w x h; quietly does nothing if it cannot.
  void store(std::string_view svg, int w, int h, const std::uint32_t* pixels, int pitch) const;

  // Pictures whose size only their maker knows (a text as it was set), kept
  // under a name of the caller's with one number of its own (`note`) beside
  // them, checked as art entries are. load: `into(w, h, pitch)` gives where
  // the w x h pixels go (rows `pitch` bytes apart), or null to read nothing.
  using Into = std::function<std::uint32_t*(int w, int h, int& pitch)>;
  bool loadNamed(std::string_view name, std::uint32_t& note, const Into& into) const;
  void storeNamed(std::string_view name, int w, int h, std::uint32_t note,
                  const std::uint32_t* pixels, int pitch) const;

  // Whether there is an entry for this art at w x h (not whether it is sound).
  bool has(std::string_view svg, int w, int h) const;

  std::filesystem::path entry(std::string_view svg, int w, int h) const;
  std::filesystem::path namedEntry(std::string_view name) const;
  bool enabled() const { return !dir_.empty(); }

 private:
  std::filesystem::path dir_;
};

}  // namespace vortiga
