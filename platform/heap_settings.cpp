#include "platform/heap_settings.h"

#include <malloc.h>

namespace plat {

void KeepFreedHeap() {
  static const bool done = [] {
    // Blocks up to the largest come from the heap, so they are kept and
    // reused too.
    mallopt(M_TRIM_THRESHOLD, kKeptHeapTop);
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    return true;
  }();
  (void)done;
}

}  // namespace plat
