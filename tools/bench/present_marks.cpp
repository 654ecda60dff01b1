// Preloaded (LD_PRELOAD) into a program that presents GL frames on X, the
// replay benchmark's client and glretrace alike: notes each present, that
// is the driver's put of the finished frame onto the window, which Mesa's
// software renderer makes once a swap (XShmPutImage, or XPutImage where
// the X server shares no memory). A line a present goes to the file that
// BENCH_PRESENT_LOG names:
//   <monotonic seconds> <the process's CPU seconds> <the presenting thread's CPU seconds>
// so that the benchmark can cut the same frames out of both programs' runs
// and their profiles. Then the call goes on to the X library's own. The X
// headers stay out (only platform/ includes them): the two calls are
// declared with their plain types.

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Mark() {
  static const int log = [] {
    const char* path = std::getenv("BENCH_PRESENT_LOG");
    return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  if (log < 0) return;
  char line[96];
  const int n = std::snprintf(line, sizeof line, "%.9f %.9f %.9f\n", Seconds(CLOCK_MONOTONIC),
                              Seconds(CLOCK_PROCESS_CPUTIME_ID), Seconds(CLOCK_THREAD_CPUTIME_ID));
  if (n > 0 && write(log, line, std::size_t(n)) < 0) return;
}

template <typename Call>
Call Next(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int XShmPutImage(void* display, unsigned long drawable, void* gc, void* image, int srcX, int srcY, int dstX, int dstY,
                 unsigned width, unsigned height, int sendEvent) {
  using Call = int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned, int);
  static const Call next = Next<Call>("XShmPutImage");
  Mark();
  return next(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height, sendEvent);
}

int XPutImage(void* display, unsigned long drawable, void* gc, void* image, int srcX, int srcY, int dstX, int dstY,
              unsigned width, unsigned height) {
  using Call = int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned);
  static const Call next = Next<Call>("XPutImage");
  Mark();
  return next(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height);
}
}
