#pragma once
// The GL state cache: every enable bit, the blend and alpha functions, the
// depth mask and range, the fog, the bound texture and the front material
// colours that the client sets go through it, and a call whose value is
// already set reaches no GL. The cache starts knowing nothing, so the first
// call of each state after a forget always reaches GL; forget it whenever
// something else may have changed GL's state (a new context, code that
// calls GL directly). After a frame, debug builds compare what the cache
// knows with glGet (VerifyState).

#include <GL/gl.h>

#include <cstdint>

namespace gGL {

// Caps other than these reach GL unchanged and uncached.
void Enable(GLenum cap);
void Disable(GLenum cap);
void SetEnabled(GLenum cap, bool on);
// True when the cache knows a cached cap is off.
bool KnownOff(GLenum cap);
// Whether a cached cap is on: what the cache knows, or else GL's answer,
// which the cache then keeps.
bool IsEnabled(GLenum cap);

void BlendFunc(GLenum source, GLenum destination);
// Blending on, with this function.
void Blend(GLenum source, GLenum destination);
void AlphaFunc(GLenum func, GLfloat reference);
void DepthMask(bool write);
// Whether depth writes are on, as IsEnabled answers.
bool DepthMaskOn();
void DepthRange(GLclampd nearValue, GLclampd farValue);
// The window [nearValue, nearValue + 1] that layered faces step through.
void SetDepthRange(float nearValue);

void FogMode(GLint mode);
void FogStart(GLfloat start);
void FogEnd(GLfloat end);
void FogColor(const GLfloat rgba[4]);

// Binds the 2-D texture of the one texture unit; true when it changed.
bool BindTexture(GLuint name);
// The texture the cache holds bound; 0xFFFFFFFF when it does not know.
std::uint32_t BoundTexture();
// The bound texture, as IsEnabled answers.
GLuint TextureInUse();
// A texture about to be deleted: a name that GL may give out again is no
// longer taken for bound.
void ForgetTexture(GLuint name);
// Binds a texture to fill it: the cache then holds no binding, so that the
// next bind of a texture reaches GL (and animates it).
void BindTextureForUpload(GLuint name);

// The front face's material: GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR or
// GL_EMISSION with four values, GL_SHININESS with one.
void Material(GLenum pname, const GLfloat* values);

// Forgets everything; the next call of each state reaches GL.
void ForgetState();
// Forgets only the depth range.
void ResetDepthRange();
// Forgets blending and the alpha test: the next calls set them whole.
void ForgetBlend();
// Forgets one material colour (GL_COLOR_MATERIAL has written it).
void ForgetMaterial(GLenum pname);

// Compares every state the cache knows with glGet; logs each difference
// and returns their count. Does nothing and returns 0 when NDEBUG is set.
int VerifyState();

}  // namespace gGL
