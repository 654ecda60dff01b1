#pragma once
// Stand-ins for the GL calls of texture loading, so that a fuzz target can
// load textures without a context: names are handed out, nothing is
// uploaded. Include in exactly one file of a target; the definitions take
// the place of the GL library's.

#include <GL/gl.h>
#include <GL/glu.h>

namespace fake_gl {
inline GLuint g_nextName = 1;
}

extern "C" {

void glGenTextures(GLsizei n, GLuint* names) {
  for (GLsizei i = 0; i < n; ++i) names[i] = fake_gl::g_nextName++;
}
void glDeleteTextures(GLsizei, const GLuint*) {}
void glBindTexture(GLenum, GLuint) {}
void glTexParameteri(GLenum, GLenum, GLint) {}
void glPixelStorei(GLenum, GLint) {}
void glGetIntegerv(GLenum, GLint* value) { *value = 4; }
void glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) {}
GLint gluBuild2DMipmaps(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) { return 0; }
}
