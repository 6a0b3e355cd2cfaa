#include "platform/sdl/art_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace vortiga {

namespace {

constexpr char kMagic[8] = {'V', 'R', 'T', 'A', 'R', 'T', '0', '3'};
constexpr char kNamedMagic[8] = {'V', 'R', 'T', 'N', 'A', 'M', '0', '1'};
// Past this a picture is not kept (a 4K screen's full picture is 33 MB).
constexpr long long kMaxPixels = 4096LL * 4096;

// Written and read as raw bytes, so the field order and sizes are the file format. If the layout
// changes, the magic must change too, or old entries would be read wrongly.
struct Header {
  char magic[8];
  std::uint32_t w, h;
  std::uint64_t source;  // hash of the SVG text
  std::uint64_t pixels;  // checksum of the pixels that follow
};

// Passing an earlier result as the last argument continues that hash over more data, as naming an
// entry does with the text and then the size.
std::uint64_t fnv(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ULL) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
  return h;
}

// The pixels' checksum, made as they are written and checked each time an
// entry is read or mapped: eight lanes side by side, each taking two pixels a
// step, so a step waits only on its own lane's last multiply (a quarter of the
// time of one pixel a step in four lanes). A row's odd last pixel goes into
// the first lane alone.
constexpr std::uint64_t kChecksumStart = 0x9e3779b97f4a7c15ULL;
struct Lanes {
  static constexpr int kLanes = 8;
  std::uint64_t h[kLanes] = {kChecksumStart,     kChecksumStart + 1, kChecksumStart + 2,
                             kChecksumStart + 3, kChecksumStart + 4, kChecksumStart + 5,
                             kChecksumStart + 6, kChecksumStart + 7};
  std::uint64_t bits = ~0ULL;  // every pair's bits ANDed
  static std::uint64_t mix(std::uint64_t h, std::uint64_t w) {
    return (h ^ w) * 0x100000001b3ULL + (h >> 29);
  }
  void add(const std::uint32_t* px, std::size_t count) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(px);
    const std::size_t pairs = count / 2;
    std::size_t i = 0;
    for (; i + kLanes <= pairs; i += kLanes)
      for (int k = 0; k < kLanes; ++k) {
        std::uint64_t w;
        std::memcpy(&w, bytes + 8 * (i + static_cast<std::size_t>(k)), sizeof w);
        h[k] = mix(h[k], w);
        bits &= w;
      }
    for (; i < pairs; ++i) {
      std::uint64_t w;
      std::memcpy(&w, bytes + 8 * i, sizeof w);
      h[0] = mix(h[0], w);
      bits &= w;
    }
    if (count % 2) {
      h[0] = mix(h[0], px[count - 1]);
      bits &= 0xffffffff00000000ULL | px[count - 1];
    }
  }
  // Every pixel's bits ANDed: the alpha of the least opaque.
  std::uint32_t all() const { return static_cast<std::uint32_t>(bits & (bits >> 32)); }
  std::uint64_t sum() const { return fnv(h, sizeof h); }
};

// The whole of `bytes` written, or false.
bool writeAll(int fd, const void* data, std::size_t bytes) {
  const auto* p = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t n = ::write(fd, p, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

// A named entry's header: the art's, with the caller's number (taken into the
// checksum); its `source` is the name's hash from another start than the file
// name's, so a name whose file name is another's is still told apart.
struct NamedHeader {
  Header head;
  std::uint32_t note;
  std::uint32_t spare;
};
constexpr std::uint64_t kNameCheckStart = 0x84222325cbf29ce4ULL;

// Reads rows of w pixels `pitch` bytes apart from `in`, the checksum made
// as they come; false if the file ends first.
bool readRows(std::istream& in, std::uint32_t* pixels, int w, int h, int pitch, Lanes& sum) {
  const auto width = static_cast<std::size_t>(w);
  if (static_cast<std::size_t>(pitch) == width * 4) {
    // Rows that follow one another: one read; the checksum goes a row at a
    // time, as it was made.
    if (!in.read(reinterpret_cast<char*>(pixels), static_cast<std::streamsize>(width * 4 * h)))
      return false;
    for (int y = 0; y < h; ++y) sum.add(pixels + width * static_cast<std::size_t>(y), width);
    return true;
  }
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * pitch);
    if (!in.read(reinterpret_cast<char*>(row), static_cast<std::streamsize>(width * 4)))
      return false;
    sum.add(row, width);
  }
  return true;
}

const std::uint32_t* rowOf(const std::uint32_t* pixels, int pitch, int y) {
  return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const char*>(pixels) +
                                                static_cast<std::ptrdiff_t>(y) * pitch);
}

// The checksum of rows of w pixels `pitch` bytes apart.
Lanes sumOf(const std::uint32_t* pixels, int w, int h, int pitch) {
  Lanes sum;
  for (int y = 0; y < h; ++y) sum.add(rowOf(pixels, pitch, y), static_cast<std::size_t>(w));
  return sum;
}

// Writes `header` and the rows to a file of its own, then renames it to `to`:
// a reader never sees half of an entry. Quietly nothing if it cannot.
void writeEntry(const std::filesystem::path& dir, const std::filesystem::path& to,
                const void* header, std::size_t headerBytes, const std::uint32_t* pixels, int w,
                int h, int pitch) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return;
  const auto width = static_cast<std::size_t>(w);
  std::filesystem::path tmp = to;
  tmp += ".tmp" + std::to_string(::getpid());
  // Few large writes: a file kept in memory (a page's) grows by a copy of
  // itself at each write, and a row at a time made that hundreds of copies.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  bool written = writeAll(fd, header, headerBytes);
  if (static_cast<std::size_t>(pitch) == width * 4)
    written = written && writeAll(fd, pixels, width * 4 * static_cast<std::size_t>(h));
  else
    for (int y = 0; y < h && written; ++y)
      written = writeAll(fd, rowOf(pixels, pitch, y), width * 4);
  if (::close(fd) != 0 || !written) {
    std::filesystem::remove(tmp, ec);
    return;
  }
  std::filesystem::rename(tmp, to, ec);
  if (ec) std::filesystem::remove(tmp, ec);
}

}  // namespace

ArtCache::ArtCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

std::filesystem::path ArtCache::entry(std::string_view svg, int w, int h) const {
  std::uint64_t key = fnv(svg.data(), svg.size());
  const std::uint32_t size[2] = {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
  // The size goes into the name as well, so one drawing kept at 64 x 32 and at 32 x 64 has two
  // entries.
  key = fnv(size, sizeof size, key);
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.argb", static_cast<unsigned long long>(key));
  return dir_ / name;
}

bool ArtCache::has(std::string_view svg, int w, int h) const {
  std::error_code ec;
  return enabled() && std::filesystem::exists(entry(svg, w, h), ec);
}

bool ArtCache::load(std::string_view svg, int w, int h, std::uint32_t* pixels, int pitch,
                    bool* opaque) const {
  if (!enabled() || w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) return false;
  std::ifstream in(entry(svg, w, h), std::ios::binary);
  if (!in) return false;
  Header head{};
  if (!in.read(reinterpret_cast<char*>(&head), sizeof head)) return false;
  if (std::memcmp(head.magic, kMagic, sizeof kMagic) != 0 ||
      head.w != static_cast<std::uint32_t>(w) || head.h != static_cast<std::uint32_t>(h) ||
      head.source != fnv(svg.data(), svg.size()))
    return false;
  Lanes sum;
  if (!readRows(in, pixels, w, h, pitch, sum)) return false;
  // Nothing may follow: a longer file is not the entry it claims to be.
  if (in.peek() != std::char_traits<char>::eof() || sum.sum() != head.pixels) return false;
  if (opaque) *opaque = (sum.all() >> 24) == 0xff;
  return true;
}

ArtCache::Mapped::~Mapped() {
  munmap(base_, bytes_);
}

std::unique_ptr<ArtCache::Mapped> ArtCache::map(std::string_view svg, int w, int h) const {
  if (!enabled() || w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) return nullptr;
  const int fd = ::open(entry(svg, w, h).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st{};
  const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  const std::size_t bytes = sizeof(Header) + pixels * 4;
  void* base = MAP_FAILED;
  // A file of any other length is not the entry it claims to be.
  if (fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) == bytes)
    base = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (base == MAP_FAILED) return nullptr;
  Header head{};
  std::memcpy(&head, base, sizeof head);
  const auto* px = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(base) +
                                                          sizeof(Header));
  bool sound = std::memcmp(head.magic, kMagic, sizeof kMagic) == 0 &&
               head.w == static_cast<std::uint32_t>(w) && head.h == static_cast<std::uint32_t>(h) &&
               head.source == fnv(svg.data(), svg.size());
  Lanes sum;
  if (sound) {
    for (int y = 0; y < h; ++y)
      sum.add(px + static_cast<std::size_t>(w) * static_cast<std::size_t>(y),
              static_cast<std::size_t>(w));
    sound = sum.sum() == head.pixels;
  }
  if (!sound) {
    munmap(base, bytes);
    return nullptr;
  }
  return std::make_unique<Mapped>(base, bytes, px, (sum.all() >> 24) == 0xff);
}

void ArtCache::store(std::string_view svg, int w, int h, const std::uint32_t* pixels,
                     int pitch) const {
  if (!enabled() || w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) return;
  Header head{};
  std::memcpy(head.magic, kMagic, sizeof kMagic);
  head.w = static_cast<std::uint32_t>(w);
  head.h = static_cast<std::uint32_t>(h);
  head.source = fnv(svg.data(), svg.size());
  head.pixels = sumOf(pixels, w, h, pitch).sum();
  writeEntry(dir_, entry(svg, w, h), &head, sizeof head, pixels, w, h, pitch);
}

std::filesystem::path ArtCache::namedEntry(std::string_view name) const {
  char file[32];
  std::snprintf(file, sizeof file, "%016llx.named",
                static_cast<unsigned long long>(fnv(name.data(), name.size())));
  return dir_ / file;
}

bool ArtCache::loadNamed(std::string_view name, std::uint32_t& note, const Into& into) const {
  if (!enabled()) return false;
  std::ifstream in(namedEntry(name), std::ios::binary);
  if (!in) return false;
  NamedHeader named{};
  if (!in.read(reinterpret_cast<char*>(&named), sizeof named)) return false;
  const Header& head = named.head;
  if (std::memcmp(head.magic, kNamedMagic, sizeof kNamedMagic) != 0 || head.w == 0 ||
      head.h == 0 || head.w > 4096 || head.h > 4096 ||
      head.source != fnv(name.data(), name.size(), kNameCheckStart))
    return false;
  const int w = static_cast<int>(head.w), h = static_cast<int>(head.h);
  int pitch = 0;
  std::uint32_t* pixels = into(w, h, pitch);
  if (!pixels) return false;
  Lanes sum;
  if (!readRows(in, pixels, w, h, pitch, sum)) return false;
  // Nothing may follow, and the number kept is part of what the checksum covers.
  if (in.peek() != std::char_traits<char>::eof() ||
      fnv(&named.note, sizeof named.note, sum.sum()) != head.pixels)
    return false;
  note = named.note;
  return true;
}

void ArtCache::storeNamed(std::string_view name, int w, int h, std::uint32_t note,
                          const std::uint32_t* pixels, int pitch) const {
  if (!enabled() || w <= 0 || h <= 0 || w > 4096 || h > 4096) return;
  NamedHeader named{};
  Header& head = named.head;
  std::memcpy(head.magic, kNamedMagic, sizeof kNamedMagic);
  head.w = static_cast<std::uint32_t>(w);
  head.h = static_cast<std::uint32_t>(h);
  head.source = fnv(name.data(), name.size(), kNameCheckStart);
  named.note = note;
  head.pixels = fnv(&named.note, sizeof named.note, sumOf(pixels, w, h, pitch).sum());
  writeEntry(dir_, namedEntry(name), &named, sizeof named, pixels, w, h, pitch);
}

}  // namespace vortiga
