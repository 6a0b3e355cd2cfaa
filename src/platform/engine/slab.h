#pragma once
// Storage for objects and behaviours: blocks of one size carved in order from
// large chunks, so what is made one after the other lies one after the other,
// and the frame's walks over objects and behaviours read memory in order
// instead of jumping about the heap. A block given back is handed out again
// before new ones, lowest address first. Chunks are kept for the life of the
// process.
//
// Under AddressSanitizer every block comes from the ordinary heap, so a use
// after destruction is still caught.
#include <cstddef>

namespace vortiga::detail {

// A block of at least `size` bytes, aligned to `align` (at most 64).
void* slabTake(std::size_t size, std::size_t align);
// Gives back a block taken with the same size and alignment.
void slabGive(void* block, std::size_t size, std::size_t align) noexcept;

}  // namespace vortiga::detail
