#include "platform/sdl/art_cache.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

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

// The pixels' checksum, a pixel at a time, going on from `h` (pixels are many; this is fast).
constexpr std::uint64_t kChecksumStart = 0x9e3779b97f4a7c15ULL;
std::uint64_t checksum(const std::uint32_t* px, std::size_t count, std::uint64_t h) {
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

bool ArtCache::has(std::string_view svg, int w, int h) const {
  std::error_code ec;
  return enabled() && std::filesystem::exists(entry(svg, w, h), ec);
}

bool ArtCache::load(std::string_view svg, int w, int h, std::uint32_t* pixels, int pitch) const {
  if (!enabled() || w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) return false;
  std::ifstream in(entry(svg, w, h), std::ios::binary);
  if (!in) return false;
  Header head{};
  if (!in.read(reinterpret_cast<char*>(&head), sizeof head)) return false;
  if (std::memcmp(head.magic, kMagic, sizeof kMagic) != 0 ||
      head.w != static_cast<std::uint32_t>(w) || head.h != static_cast<std::uint32_t>(h) ||
      head.source != fnv(svg.data(), svg.size()))
    return false;
  const auto width = static_cast<std::size_t>(w);
  std::uint64_t sum = kChecksumStart;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * pitch);
    if (!in.read(reinterpret_cast<char*>(row), static_cast<std::streamsize>(width * 4)))
      return false;
    sum = checksum(row, width, sum);
  }
  // Nothing may follow: a longer file is not the entry it claims to be.
  return in.peek() == std::char_traits<char>::eof() && sum == head.pixels;
}

void ArtCache::store(std::string_view svg, int w, int h, const std::uint32_t* pixels,
                     int pitch) const {
  if (!enabled() || w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) return;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) return;
  const auto width = static_cast<std::size_t>(w);
  auto row = [&](int y) {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const char*>(pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * pitch);
  };
  Header head{};
  std::memcpy(head.magic, kMagic, sizeof kMagic);
  head.w = static_cast<std::uint32_t>(w);
  head.h = static_cast<std::uint32_t>(h);
  head.source = fnv(svg.data(), svg.size());
  head.pixels = kChecksumStart;
  for (int y = 0; y < h; ++y) head.pixels = checksum(row(y), width, head.pixels);
  const std::filesystem::path to = entry(svg, w, h);
  std::filesystem::path tmp = to;
  tmp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&head), sizeof head);
    for (int y = 0; y < h; ++y)
      out.write(reinterpret_cast<const char*>(row(y)), static_cast<std::streamsize>(width * 4));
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
