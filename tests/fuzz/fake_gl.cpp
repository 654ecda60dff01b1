// The GL entry points that the readers reach, stood in without a context:
// texture names are counted, and every image handed over is read whole, so
// a buffer shorter than its width x height x components is caught by the
// address sanitizer. Defined in the target program, they take the place of
// the library's.

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>

namespace {

// Starts at 1 because GL reserves texture name 0 for the default texture. Deleting gives no name
// back, so a stale name is not handed out again soon.
GLuint g_nextName = 1;
// 4 is GL's initial value. It is kept between inputs, so an alignment set while reading one file
// still applies to the next until it is set again.
GLint g_unpackAlignment = 4;

// Gives the bytes per pixel, as only unsigned byte images are read. The default of 1 covers
// luminance and alpha, but also any format not listed.
std::size_t Components(GLenum format) {
  switch (format) {
    case GL_RGBA:
    case GL_BGRA: return 4;
    case GL_RGB:
    case GL_BGR: return 3;
    case GL_LUMINANCE_ALPHA: return 2;
    default: return 1;
  }
}

// Reads every byte of the image the way the upload would.
int ReadImage(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
  // GL allows null pixels, which reserve storage without an upload, so there is nothing to read.
  // Images of other types are skipped, and their buffers go unchecked.
  if (!pixels || width <= 0 || height <= 0 || type != GL_UNSIGNED_BYTE) return 0;
  const std::size_t row = std::size_t(width) * Components(format);
  const std::size_t align = static_cast<std::size_t>(g_unpackAlignment);
  // Rounds the row up to the alignment: 3 RGB pixels take 9 bytes, so rows start 12 bytes apart at
  // alignment 4 and 9 apart at alignment 1.
  const std::size_t stride = (row + align - 1) / align * align;
  const auto* bytes = static_cast<const unsigned char*>(pixels);
  unsigned sum = 0;
  // Padding is stepped over but not read, so the last row may end without it: a 3 x 2 RGB image at
  // alignment 4 needs 12 + 9 = 21 bytes, not 24.
  for (GLsizei y = 0; y < height; ++y)
    for (std::size_t x = 0; x < row; ++x) sum += bytes[std::size_t(y) * stride + x];
  // The volatile store makes the sum count as used; without it the compiler could remove the loop
  // and its reads.
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}

}  // namespace

extern "C" {

void glGenTextures(GLsizei n, GLuint* names) {
  for (GLsizei i = 0; i < n; ++i) names[i] = g_nextName++;
}
void glDeleteTextures(GLsizei, const GLuint*) {}
void glBindTexture(GLenum, GLuint) {}
void glTexParameteri(GLenum, GLenum, GLint) {}
void glPixelStorei(GLenum name, GLint value) {
  // Takes only the values GL accepts. A zero let through here would divide by zero in the stride
  // calculation.
  if (name == GL_UNPACK_ALIGNMENT && (value == 1 || value == 2 || value == 4 || value == 8)) g_unpackAlignment = value;
}
void glGetIntegerv(GLenum name, GLint* value) {
  switch (name) {
    case GL_UNPACK_ALIGNMENT: *value = g_unpackAlignment; break;
    case GL_MAX_TEXTURE_SIZE: *value = 16384; break;
    // This query fills four integers, the others one, so the caller must pass an array of four.
    case GL_VIEWPORT: value[0] = value[1] = value[2] = value[3] = 0; break;
    default: *value = 0; break;
  }
}
void glTexImage2D(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum format, GLenum type,
                  const void* pixels) {
  // The level is ignored: each mipmap level is checked by its own width and height.
  ReadImage(width, height, format, type, pixels);
}
GLint gluBuild2DMipmaps(GLenum, GLint, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* data) {
  // The 0 that ReadImage returns on every path is GLU's code for success.
  return ReadImage(width, height, format, type, data);
}

// Drawing: nothing is drawn, and the matrices read back as zeros.
void glMatrixMode(GLenum) {}
void glLoadIdentity() {}
// Not remembered: GL_VIEWPORT still reads back as four zeros after this call.
void glViewport(GLint, GLint, GLsizei, GLsizei) {}
void gluPerspective(GLdouble, GLdouble, GLdouble, GLdouble) {}
void gluLookAt(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) {}
void glGetDoublev(GLenum, GLdouble* values) {
  // Writes sixteen values whatever the name, so the caller's array must have room for a whole
  // matrix.
  for (int i = 0; i < 16; ++i) values[i] = 0;
}
void glEnable(GLenum) {}
void glDisable(GLenum) {}
void glClear(GLbitfield) {}
void glClearColor(GLclampf, GLclampf, GLclampf, GLclampf) {}
void glColor4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
void glDepthRange(GLclampd, GLclampd) {}
void glDepthMask(GLboolean) {}
void glBlendFunc(GLenum, GLenum) {}
void glAlphaFunc(GLenum, GLclampf) {}
void glFogf(GLenum, GLfloat) {}
void glFogfv(GLenum, const GLfloat*) {}
void glLineWidth(GLfloat) {}
void glInterleavedArrays(GLenum, GLsizei, const GLvoid*) {}
void glDrawArrays(GLenum, GLint, GLsizei) {}
void glBegin(GLenum) {}
void glEnd() {}
void glVertex3f(GLfloat, GLfloat, GLfloat) {}
void glPushMatrix() {}
void glPopMatrix() {}
void glTranslatef(GLfloat, GLfloat, GLfloat) {}
void glRotatef(GLfloat, GLfloat, GLfloat, GLfloat) {}
void glMultMatrixf(const GLfloat*) {}
void glEnableClientState(GLenum) {}
void glDisableClientState(GLenum) {}
// Array pointers are neither stored nor read, here or by the draw calls, so a short vertex array
// goes unnoticed; only texture images are checked.
void glVertexPointer(GLint, GLenum, GLsizei, const GLvoid*) {}
void glTexCoordPointer(GLint, GLenum, GLsizei, const GLvoid*) {}
void glColorPointer(GLint, GLenum, GLsizei, const GLvoid*) {}
void glScalef(GLfloat, GLfloat, GLfloat) {}
void glGetFloatv(GLenum, GLfloat* values) {
  // The name is ignored here too, so the array must hold sixteen floats.
  for (int i = 0; i < 16; ++i) values[i] = 0;
}
void glColor3f(GLfloat, GLfloat, GLfloat) {}
void glColor3ub(GLubyte, GLubyte, GLubyte) {}
void glColor4ub(GLubyte, GLubyte, GLubyte, GLubyte) {}
void glColor4fv(const GLfloat*) {}
void glTexCoord2f(GLfloat, GLfloat) {}
void glTexGeni(GLenum, GLenum, GLint) {}
void glLightfv(GLenum, GLenum, const GLfloat*) {}
void glMaterialf(GLenum, GLenum, GLfloat) {}
void glMaterialfv(GLenum, GLenum, const GLfloat*) {}
void glDrawElements(GLenum, GLsizei, GLenum, const GLvoid*) {}

}  // extern "C"
