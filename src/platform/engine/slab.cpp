#include "platform/engine/slab.h"

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vortiga::detail {

#if defined(__SANITIZE_ADDRESS__)
#define VORTIGA_SLAB_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTIGA_SLAB_HEAP 1
#endif
#endif

namespace {
constexpr std::size_t kGrain = 16;        // sizes are rounded up to this
constexpr std::size_t kLargest = 1024;    // larger blocks come from the heap
constexpr std::size_t kChunk = 64 * 1024;  // bytes carved at a time
// A pool that has carved this much is holding a crowd: it carves in chunks of
// this size from then on, each asked to be backed by one large page, so a walk
// over the crowd's objects does not miss the address cache every few of them.
constexpr std::size_t kLargeChunk = 2 * 1024 * 1024;

// One size of block. Blocks given back are handed out again lowest address
// first, so the objects of a scene built after another went still lie in the
// order they are made, as in fresh chunks.
class Pool {
 public:
  void* take(std::size_t size) {
    if (!free_.empty()) {
      std::pop_heap(free_.begin(), free_.end(), std::greater<>());
      void* b = free_.back();
      free_.pop_back();
      return b;
    }
    if (static_cast<std::size_t>(end_ - next_) < size) {
      const bool large = carved_ >= kLargeChunk;
      const std::size_t bytes = large ? kLargeChunk : std::max(kChunk, size);
      const std::size_t align = large ? kLargeChunk : 64;
      chunks_.push_back(::operator new (bytes, std::align_val_t{align}));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
      if (large) madvise(chunks_.back(), bytes, MADV_HUGEPAGE);  // a hint: refused is fine
#endif
      next_ = static_cast<std::byte*>(chunks_.back());
      end_ = next_ + bytes;
      carved_ += bytes;
    }
    void* b = next_;
    next_ += size;
    return b;
  }
  void give(void* block) {
    free_.push_back(static_cast<std::byte*>(block));
    std::push_heap(free_.begin(), free_.end(), std::greater<>());
  }

 private:
  std::vector<void*> chunks_;  // kept, never freed: the pools live as long as the process
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  std::size_t carved_ = 0;        // bytes of all chunks
  std::vector<std::byte*> free_;  // a heap, lowest address on top
};

struct Pools {
  std::mutex m;  // objects are made on the main thread; this only keeps a stray worker safe
  std::array<Pool, kLargest / kGrain> bySize;
};

// Never destroyed: blocks may be given back by objects that outlive main().
[[maybe_unused]] Pools& pools() {
  static Pools* p = new Pools;
  return *p;
}

// The size a block of `size` bytes aligned to `align` takes: a multiple of the
// alignment, so blocks of one pool that are carved in a row stay aligned.
std::size_t blockSize(std::size_t size, std::size_t align) {
  const std::size_t step = std::max(kGrain, align);
  return (std::max<std::size_t>(size, 1) + step - 1) / step * step;
}
}  // namespace

void* slabTake(std::size_t size, std::size_t align) {
  const std::size_t bytes = blockSize(size, align);
#ifndef VORTIGA_SLAB_HEAP
  if (bytes <= kLargest) {
    Pools& p = pools();
    std::lock_guard lock(p.m);
    return p.bySize[bytes / kGrain - 1].take(bytes);
  }
#endif
  return ::operator new(bytes, std::align_val_t{std::max(align, kGrain)});
}

void slabGive(void* block, std::size_t size, std::size_t align) noexcept {
  if (!block) return;
#ifndef VORTIGA_SLAB_HEAP
  if (const std::size_t bytes = blockSize(size, align); bytes <= kLargest) {
    Pools& p = pools();
    std::lock_guard lock(p.m);
    p.bySize[bytes / kGrain - 1].give(block);
    return;
  }
#else
  (void)size;  // every block is the heap's
#endif
  // Unsized: not every compiler has the sized aligned form by default.
  ::operator delete(block, std::align_val_t{std::max(align, kGrain)});
}

}  // namespace vortiga::detail
