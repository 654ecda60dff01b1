#pragma once
// The client's frame log (ORLUNE_FRAME_LOG, platform/frame_log.h) as the
// benchmarks that time whole processes read it: a line a presented frame.

#include <fstream>
#include <string>
#include <vector>

namespace bench {

struct PresentedFrame {
  long number = 0;     // from 1, as a GL trace counts its frames
  int state = 0;       // the client's state word: 0 before the login, 2 the login, 3 the world
  double seconds = 0;  // the monotonic clock just after the present
};

inline std::vector<PresentedFrame> ReadFrameLog(const std::string& path) {
  std::vector<PresentedFrame> frames;
  std::ifstream in(path);
  PresentedFrame f;
  while (in >> f.number >> f.state >> f.seconds) frames.push_back(f);
  return frames;
}

// The first frame presented in the state; null when there is none.
inline const PresentedFrame* FirstIn(const std::vector<PresentedFrame>& frames, int state) {
  for (const PresentedFrame& f : frames)
    if (f.state == state) return &f;
  return nullptr;
}

}  // namespace bench
