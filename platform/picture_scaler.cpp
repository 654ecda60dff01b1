/*
 * Shows the game's picture scaled on a screen of another size by drawing it as a textured quad.
 * The picture reaches the texture in one of two ways: the game draws into a framebuffer object
 * that holds it, or Present copies it from the back buffer. Start chooses the way; then each frame
 * needs Present before the buffer swap and AfterSwap behind it, which prepares the target for the
 * next frame. PlainQuadState brackets the drawing so that the game's GL state survives. Apart from
 * Forget, the public steps expect the GL context to be current.
 */
#include "platform/picture_scaler.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/log_output.h"
#include "platform/picture_fit.h"

namespace plat {
namespace {

// The framebuffer object entry points: the core names of GL 3.0 and
// ARB_framebuffer_object, or the EXT names with the same enums.
struct FramebufferCalls {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

  // The calls are usable only as a full set, since the scaler's methods call the pointers without
  // testing them one by one.
  bool Complete() const {
    return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferTexture2D && genRenderbuffers &&
           deleteRenderbuffers && bindRenderbuffer && renderbufferStorage && framebufferRenderbuffer &&
           checkFramebufferStatus;
  }
};

// Shared by all scalers and refilled by LoadFramebufferCalls.
FramebufferCalls g_fb;

bool VersionAtLeast(int major, int minor) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int have[2] = {1, 0};
  // The string starts with the numbers, so "2.1 Mesa" reads as 2 and 1. Without a current context
  // there is no string, and the answer is false.
  if (!version || std::sscanf(version, "%d.%d", &have[0], &have[1]) != 2) return false;
  return have[0] > major || (have[0] == major && have[1] >= minor);
}

template <typename F>
void Load(F* slot, const char* name, const char* suffix) {
  const std::string full = std::string(name) + suffix;
  *slot = reinterpret_cast<F>(SDL_GL_GetProcAddress(full.c_str()));
}

bool LoadFramebufferCalls() {
  const char* suffix = nullptr;
  if (VersionAtLeast(3, 0) || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object"))
    suffix = "";
  else if (SDL_GL_ExtensionSupported("GL_EXT_framebuffer_object"))
    suffix = "EXT";
  // A non-null address does not prove that the driver has the function, so the version or an
  // extension has to vouch for it before any loading.
  if (!suffix) return false;
  g_fb = FramebufferCalls{};
  Load(&g_fb.genFramebuffers, "glGenFramebuffers", suffix);
  Load(&g_fb.deleteFramebuffers, "glDeleteFramebuffers", suffix);
  Load(&g_fb.bindFramebuffer, "glBindFramebuffer", suffix);
  Load(&g_fb.framebufferTexture2D, "glFramebufferTexture2D", suffix);
  Load(&g_fb.genRenderbuffers, "glGenRenderbuffers", suffix);
  Load(&g_fb.deleteRenderbuffers, "glDeleteRenderbuffers", suffix);
  Load(&g_fb.bindRenderbuffer, "glBindRenderbuffer", suffix);
  Load(&g_fb.renderbufferStorage, "glRenderbufferStorage", suffix);
  Load(&g_fb.framebufferRenderbuffer, "glFramebufferRenderbuffer", suffix);
  Load(&g_fb.checkFramebufferStatus, "glCheckFramebufferStatus", suffix);
  return g_fb.Complete();
}

// 800 gives 1024, while 1024 stays 1024; anything below 2 gives 1.
int NextPowerOfTwo(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

// Everything the game may have set that a textured quad depends on is saved
// on construction, set plain, and given back on destruction.
class PlainQuadState {
 public:
  explicit PlainQuadState(unsigned texture) {
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture_);
    // Read before the loop below changes the matrix mode.
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode_);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // glPushAttrib does not save matrices, so each stack is pushed by itself. The texture matrix
    // counts too, as it transforms the quad's coordinates.
    for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE}) {
      glMatrixMode(mode);
      glPushMatrix();
      glLoadIdentity();
    }
    for (GLenum cap :
         {GL_DEPTH_TEST,     GL_LIGHTING,     GL_BLEND,          GL_ALPHA_TEST,      GL_FOG,           GL_CULL_FACE,
          GL_SCISSOR_TEST,   GL_STENCIL_TEST, GL_TEXTURE_GEN_S,  GL_TEXTURE_GEN_T,   GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q,
          GL_COLOR_MATERIAL, GL_TEXTURE_1D,   GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE, GL_CLIP_PLANE0,   GL_CLIP_PLANE1,
          GL_CLIP_PLANE2,    GL_CLIP_PLANE3,  GL_CLIP_PLANE4,    GL_CLIP_PLANE5})
      glDisable(cap);
    // Present's clear obeys the colour mask and the scissor test as well, so both must be neutral
    // before it runs.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL_REPLACE takes the texel alone, so the game's current colour does not tint the picture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  }
  ~PlainQuadState() {
    // The matrices go first: popping them changes the matrix mode, which is put right afterwards.
    for (GLenum mode : {GL_TEXTURE, GL_MODELVIEW, GL_PROJECTION}) {
      glMatrixMode(mode);
      glPopMatrix();
    }
    glPopAttrib();
    glMatrixMode(static_cast<GLenum>(matrixMode_));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture_));
  }
  PlainQuadState(const PlainQuadState&) = delete;
  PlainQuadState& operator=(const PlainQuadState&) = delete;

 private:
  GLint boundTexture_ = 0, matrixMode_ = GL_MODELVIEW;
};

}  // namespace

// False only when the texture cannot be made; the method then stays kNone and Present does
// nothing. Missing framebuffer objects merely lead to the copying method.
bool PictureScaler::Start(int pictureWidth, int pictureHeight, bool allowFramebuffer) {
  Stop();
  pictureWidth_ = pictureWidth;
  pictureHeight_ = pictureHeight;
  const bool exactSizes = VersionAtLeast(2, 0) || SDL_GL_ExtensionSupported("GL_ARB_texture_non_power_of_two");
  // Without support for free sizes, 800x600 gets a 1024x1024 texture, of which the picture fills
  // only the lower left part.
  const int width = exactSizes ? pictureWidth : NextPowerOfTwo(pictureWidth);
  const int height = exactSizes ? pictureHeight : NextPowerOfTwo(pictureHeight);
  if (!MakeTexture(width, height)) return false;
  if (allowFramebuffer && LoadFramebufferCalls() && MakeFramebuffer()) {
    method_ = Method::kFramebuffer;
  } else {
    method_ = Method::kBackBufferCopy;
    WriteLogLine("gl_window: no framebuffer objects; the picture is copied from the back buffer");
  }
  return true;
}

bool PictureScaler::MakeTexture(int width, int height) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) {
    WriteLogLine("gl_window: the picture is larger than a texture may be");
    return false;
  }
  textureWidth_ = width;
  textureHeight_ = height;
  GLint bound = 0;
  // The game's own binding is noted here and put back at the end.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // The default minifying filter wants mipmaps; with level 0 alone the texture would be incomplete
  // and not be drawn.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // GL_CLAMP_TO_EDGE came with GL 1.2. Plain GL_CLAMP lets linear filtering mix the border colour
  // into the edge.
  const GLint edge = VersionAtLeast(1, 2) ? GL_CLAMP_TO_EDGE : GL_CLAMP;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, edge);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, edge);
  // The null pointer reserves storage without filling it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  return true;
}

bool PictureScaler::MakeFramebuffer() {
  GLint depthBits = 0;
  // Asked before the new framebuffer is bound, so that its depth buffer follows the precision in
  // use so far: 24 bits if that exceeds 16, otherwise 16.
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  g_fb.genRenderbuffers(1, &depthBuffer_);
  g_fb.bindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  g_fb.renderbufferStorage(GL_RENDERBUFFER, depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, textureWidth_,
                           textureHeight_);
  g_fb.bindRenderbuffer(GL_RENDERBUFFER, 0);
  g_fb.genFramebuffers(1, &framebuffer_);
  g_fb.bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  g_fb.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  g_fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  // On success the framebuffer stays bound, and the game's drawing goes into the texture from here
  // on.
  if (g_fb.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  g_fb.bindFramebuffer(GL_FRAMEBUFFER, 0);
  g_fb.deleteFramebuffers(1, &framebuffer_);
  g_fb.deleteRenderbuffers(1, &depthBuffer_);
  // Zero names keep Stop from deleting these again; the texture remains for the copying method.
  framebuffer_ = depthBuffer_ = 0;
  return false;
}

void PictureScaler::Stop() {
  // A non-zero name also means that the entry points were loaded, so they can be called here.
  if (framebuffer_) {
    g_fb.bindFramebuffer(GL_FRAMEBUFFER, 0);
    g_fb.deleteFramebuffers(1, &framebuffer_);
    g_fb.deleteRenderbuffers(1, &depthBuffer_);
  }
  if (texture_) glDeleteTextures(1, &texture_);
  Forget();
}

// Makes no GL call, so it also suits a context that is already gone; while the context lives, Stop
// is what frees the objects.
void PictureScaler::Forget() {
  method_ = Method::kNone;
  texture_ = framebuffer_ = depthBuffer_ = 0;
}

void PictureScaler::Present(const PictureFit& fit) {
  if (method_ == Method::kNone) return;
  // Drawing must go to the window now, and the game's framebuffer must not be the target while its
  // own texture is being read.
  if (method_ == Method::kFramebuffer) g_fb.bindFramebuffer(GL_FRAMEBUFFER, 0);
  PlainQuadState state(texture_);
  // The copy has to come before the clear and the quad, which overwrite the back buffer. It relies
  // on the texture bound by the state object.
  if (method_ == Method::kBackBufferCopy)
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, pictureWidth_, pictureHeight_);
  glViewport(0, 0, fit.screenWidth, fit.screenHeight);
  // The bars are cleared; a picture over the whole screen writes every pixel itself.
  if (fit.x > 0 || fit.y > 0 || fit.width < fit.screenWidth || fit.height < fit.screenHeight) {
    // The clear colour is among the attributes restored when the state object goes.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The fit counts rows from the top, GL from the bottom.
  DrawPicture(fit.x, fit.screenHeight - fit.y - fit.height, fit.width, fit.height);
}

void PictureScaler::AfterSwap() {
  if (method_ == Method::kFramebuffer) {
    // Present left the window as the target, so without this the next frame would miss the
    // texture.
    g_fb.bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  } else if (method_ == Method::kBackBufferCopy) {
    // The back buffer holds the game's last picture again, as a read of it
    // between frames expects.
    PlainQuadState state(texture_);
    // Drawn at its own size from the bottom left, exactly the area that Present copies.
    glViewport(0, 0, pictureWidth_, pictureHeight_);
    DrawPicture(0, 0, pictureWidth_, pictureHeight_);
  }
}

// A quad over the viewport's pixels (x, y) to (x + width, y + height), from
// its bottom left, showing the picture's part of the texture.
void PictureScaler::DrawPicture(int x, int y, int width, int height) const {
  // One unit becomes one pixel of the viewport, so the caller must set that first. A
  // PlainQuadState must be alive too, because the projection is replaced here without being saved.
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
  // An 800x600 picture in a 1024x1024 texture ends at u = 0.78125 and v = 0.5859375; with exact
  // sizes both are 1.
  const float u = static_cast<float>(pictureWidth_) / textureWidth_;
  const float v = static_cast<float>(pictureHeight_) / textureHeight_;
  const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
  const float x1 = static_cast<float>(x + width), y1 = static_cast<float>(y + height);
  glBegin(GL_QUADS);
  // Texture and window both count rows from the bottom here, so the corners pair up without a
  // flip.
  glTexCoord2f(0, 0);
  glVertex2f(x0, y0);
  glTexCoord2f(u, 0);
  glVertex2f(x1, y0);
  glTexCoord2f(u, v);
  glVertex2f(x1, y1);
  glTexCoord2f(0, v);
  glVertex2f(x0, y1);
  glEnd();
}

}  // namespace plat
