/*
 * Writes one flushed line per presented frame to the file that the environment names.
 */
#include "platform/frame_log.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace plat {
namespace {

struct FrameLog {
  std::FILE* file = nullptr;
  long frames = 0;
  FrameLog() {
    if (const char* path = std::getenv("ORLUNE_FRAME_LOG"); path && *path) file = std::fopen(path, "w");
  }
  ~FrameLog() {
    if (file) std::fclose(file);
  }
};

}  // namespace

void LogPresentedFrame(int state) {
  // Built on the first call, so the variable is read once and later changes to it have no effect;
  // "w" empties an existing file.
  static FrameLog log;
  if (!log.file) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(log.file, "%ld %d %lld.%09ld\n", ++log.frames, state, static_cast<long long>(now.tv_sec), now.tv_nsec);
  std::fflush(log.file);  // read while the client runs
}

}  // namespace plat
