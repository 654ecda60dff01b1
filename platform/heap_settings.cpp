#include "platform/heap_settings.h"

#include <malloc.h>

namespace plat {

void KeepFreedHeap() {
  static const bool done = [] {
    // 64 MiB stay at the top before the heap is trimmed; blocks up to
    // 32 MiB come from the heap, so they are kept and reused too.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
  }();
  (void)done;
}

}  // namespace plat
