#include "platform/sdl/art_cache.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace vortiga {

namespace {

constexpr char kMagic[8] = {'V', 'R', 'T', 'A', 'R', 'T', '0', '1'};
// Past this a picture is not kept (a 4K screen's full picture is 33 MB).
constexpr long long kMaxPixels = 4096LL * 4096;

struct Header {
  char magic[8];
  std::uint32_t w, h;
  std::uint64_t source;  // hash of the SVG text
  std::uint64_t pixels;  // checksum of the pixels that follow
};

std::uint64_t fnv(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ULL) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
  return h;
}

// The pixels' checksum, a 64-bit word at a time (pixels are many; this is fast).
std::uint64_t checksum(const std::uint32_t* px, std::size_t count) {
  std::uint64_t h = 0x9e3779b97f4a7c15ULL;
  for (std::size_t i = 0; i < count; ++i) h = (h ^ px[i]) * 0x100000001b3ULL + (h >> 29);
  return h;
}

}  // namespace

ArtCache::ArtCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

std::filesystem::path ArtCache::entry(std::string_view svg, int w, int h) const {
  std::uint64_t key = fnv(svg.data(), svg.size());
  const std::uint32_t size[2] = {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
  key = fnv(size, sizeof size, key);
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.argb", static_cast<unsigned long long>(key));
  return dir_ / name;
}

SDL_Surface* ArtCache::load(std::string_view svg, int w, int h) const {
  if (!enabled() || w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) return nullptr;
  std::ifstream in(entry(svg, w, h), std::ios::binary);
  if (!in) return nullptr;
  Header head{};
  if (!in.read(reinterpret_cast<char*>(&head), sizeof head)) return nullptr;
  if (std::memcmp(head.magic, kMagic, sizeof kMagic) != 0 || head.w != static_cast<std::uint32_t>(w) ||
      head.h != static_cast<std::uint32_t>(h) || head.source != fnv(svg.data(), svg.size()))
    return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  bool ok = true;
  for (int y = 0; y < h && ok; ++y)
    ok = static_cast<bool>(
        in.read(static_cast<char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                static_cast<std::streamsize>(rowBytes)));
  // Nothing may follow: a longer file is not the entry it claims to be.
  ok = ok && in.peek() == std::char_traits<char>::eof();
  if (ok) {
    std::uint64_t sum = 0;
    std::vector<std::uint32_t> all;
    if (s->pitch == static_cast<int>(rowBytes)) {
      sum = checksum(static_cast<const std::uint32_t*>(s->pixels),
                     static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    } else {
      all.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
      for (int y = 0; y < h; ++y)
        std::memcpy(all.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                    static_cast<const char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                    rowBytes);
      sum = checksum(all.data(), all.size());
    }
    ok = sum == head.pixels;
  }
  if (!ok) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

void ArtCache::store(std::string_view svg, const SDL_Surface& picture) const {
  const int w = picture.w, h = picture.h;
  if (!enabled() || picture.format->format != SDL_PIXELFORMAT_ARGB8888 || w <= 0 || h <= 0 ||
      static_cast<long long>(w) * h > kMaxPixels)
    return;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) return;
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    std::memcpy(px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                static_cast<const char*>(picture.pixels) +
                    static_cast<std::ptrdiff_t>(y) * picture.pitch,
                rowBytes);
  Header head{};
  std::memcpy(head.magic, kMagic, sizeof kMagic);
  head.w = static_cast<std::uint32_t>(w);
  head.h = static_cast<std::uint32_t>(h);
  head.source = fnv(svg.data(), svg.size());
  head.pixels = checksum(px.data(), px.size());
  const std::filesystem::path to = entry(svg, w, h);
  std::filesystem::path tmp = to;
  tmp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&head), sizeof head);
    out.write(reinterpret_cast<const char*>(px.data()),
              static_cast<std::streamsize>(px.size() * sizeof(std::uint32_t)));
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  std::filesystem::rename(tmp, to, ec);
  if (ec) std::filesystem::remove(tmp, ec);
}

}  // namespace vortiga
