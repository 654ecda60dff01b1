#pragma once
// Counts of the GL calls a benchmark's sides make: gl_call_counts.cpp
// stands between the program and the GL library for the draws, the
// enables and disables, the depth ranges and the material calls, so both
// the project's calls (those its state cache lets through) and a floor's
// own direct calls are counted where they reach GL.

#include <cstdio>

namespace bench {

struct GLCallCounts {
  long draws = 0;        // glDrawArrays, glDrawElements, glBegin
  long enables = 0;      // glEnable, glDisable
  long depthRanges = 0;  // glDepthRange
  long materials = 0;    // glMaterialf(v), glMateriali(v)
};

// The counts since the last reset.
GLCallCounts& GLCalls();
inline void ResetGLCalls() { GLCalls() = GLCallCounts{}; }

// One line: "gl calls | <side> | draws | enables | depth ranges | materials".
inline void PrintGLCalls(const char* side, const GLCallCounts& c) {
  std::printf("gl calls | %s | %ld draws | %ld enables/disables | %ld depth ranges | %ld material calls\n", side,
              c.draws, c.enables, c.depthRanges, c.materials);
}

}  // namespace bench
