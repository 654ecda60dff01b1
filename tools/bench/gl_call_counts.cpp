// The counting layer of gl_call_counts.h: these definitions take the place
// of the GL library's in the benchmark program (the program's own symbols
// come first), count, and call the library's.

#include "tools/bench/gl_call_counts.h"

#include <GL/gl.h>
#include <dlfcn.h>

namespace {

// The GL library's function of the name.
template <typename Function>
Function Next(const char* name) {
  // RTLD_NEXT searches only the objects after this one in the lookup order, so it skips the
  // definitions below; a default lookup could find the wrapper itself and recurse without end.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace bench {

// Hands out a reference to the one set of counts, so the wrappers' increments and the assignment
// in ResetGLCalls reach the same object.
GLCallCounts& GLCalls() {
  static GLCallCounts counts;
  return counts;
}

}  // namespace bench

extern "C" {

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  // Looked up on the first call and kept, so later calls add little more than the increment. The
  // signature must match GL's, as the arguments pass straight through.
  static const auto next = Next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
  ++bench::GLCalls().draws;
  next(mode, first, count);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
  static const auto next = Next<void (*)(GLenum, GLsizei, GLenum, const GLvoid*)>("glDrawElements");
  // Counts calls, not vertices: 3 indices or 3,000 add one.
  ++bench::GLCalls().draws;
  next(mode, count, type, indices);
}

void glBegin(GLenum mode) {
  static const auto next = Next<void (*)(GLenum)>("glBegin");
  // One for a whole glBegin/glEnd block, as the vertex calls and glEnd aren't counted.
  ++bench::GLCalls().draws;
  next(mode);
}

void glEnable(GLenum cap) {
  static const auto next = Next<void (*)(GLenum)>("glEnable");
  ++bench::GLCalls().enables;
  next(cap);
}

void glDisable(GLenum cap) {
  static const auto next = Next<void (*)(GLenum)>("glDisable");
  // Shares its count with glEnable, so switching a capability on and off again adds 2, and a call
  // that changes nothing still adds 1.
  ++bench::GLCalls().enables;
  next(cap);
}

void glDepthRange(GLclampd nearValue, GLclampd farValue) {
  static const auto next = Next<void (*)(GLclampd, GLclampd)>("glDepthRange");
  ++bench::GLCalls().depthRanges;
  next(nearValue, farValue);
}

void glMaterialf(GLenum face, GLenum pname, GLfloat param) {
  static const auto next = Next<void (*)(GLenum, GLenum, GLfloat)>("glMaterialf");
  ++bench::GLCalls().materials;
  next(face, pname, param);
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  static const auto next = Next<void (*)(GLenum, GLenum, const GLfloat*)>("glMaterialfv");
  // One for the call, however many values params holds; the four material forms share this count.
  ++bench::GLCalls().materials;
  next(face, pname, params);
}

void glMateriali(GLenum face, GLenum pname, GLint param) {
  static const auto next = Next<void (*)(GLenum, GLenum, GLint)>("glMateriali");
  ++bench::GLCalls().materials;
  next(face, pname, param);
}

void glMaterialiv(GLenum face, GLenum pname, const GLint* params) {
  static const auto next = Next<void (*)(GLenum, GLenum, const GLint*)>("glMaterialiv");
  ++bench::GLCalls().materials;
  next(face, pname, params);
}

}  // extern "C"
