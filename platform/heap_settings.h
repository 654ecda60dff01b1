#pragma once
// The C heap's settings for a process that draws with a software GL.

namespace plat {

// Freed memory kept at the heap's top before the heap is trimmed, and the
// largest block that comes from the heap (larger ones are mapped apart).
constexpr int kKeptHeapTop = 64 << 20;
constexpr int kLargestHeapBlock = 32 << 20;

// Keeps freed memory at the heap's top instead of handing it back to the
// system at once. Mesa's software renderer takes and frees a block of its
// own at each change of GL state; with the allocator's default settings a
// free often trims the heap, and the next block faults in fresh pages
// (tens of microseconds a state change). Called once before the first GL
// context is made; later calls do nothing.
void KeepFreedHeap();

}  // namespace plat
