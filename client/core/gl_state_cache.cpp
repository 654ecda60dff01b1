/*
 * Keeps a shadow copy of GL state in one global State and lets a setter reach GL only when the
 * wanted value is unknown or differs from the copy. Enable bits have their own unknown mark, the
 * texture name has a reserved value, and the other groups have a bit in known. The queries that
 * fall back on GL store its answer in the copy. Forgetting only marks entries unknown and calls no
 * GL, so the next setter sends its value. Debug builds can compare the known entries with GL's
 * own.
 */
#include "client/core/gl_state_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "client/core/log.h"
#include "platform/process_reset.h"

namespace gGL {
namespace {

// The cached caps, in the order of their slots.
constexpr GLenum kCaps[] = {GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST,    GL_DEPTH_TEST,    GL_CULL_FACE,   GL_LIGHTING,
                            GL_LIGHT0,     GL_FOG,   GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_SCISSOR_TEST};
constexpr int kCapCount = sizeof(kCaps) / sizeof(kCaps[0]);
// Texture 0 is a real binding in GL, the default texture, so "unknown" needs a value of its own.
constexpr std::uint32_t kUnknownTexture = 0xFFFFFFFF;

// Material slots: ambient, diffuse, specular, emission, shininess.
constexpr GLenum kMaterials[] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_SHININESS};
constexpr int kMaterialCount = sizeof(kMaterials) / sizeof(kMaterials[0]);

// One bit for each group of values that is set together; while it is clear, the stored values do
// not count. Material slots start at bit 8, so shininess, slot 4, uses bit 12, and a new bit must
// stay clear of 8 to 12.
enum Known : std::uint32_t {
  kBlendFunc = 1u << 0,
  kAlphaFunc = 1u << 1,
  kDepthMask = 1u << 2,
  kDepthRange = 1u << 3,
  kFogMode = 1u << 4,
  kFogStart = 1u << 5,
  kFogEnd = 1u << 6,
  kFogColor = 1u << 7,
  kMaterialFirst = 1u << 8,  // one bit a material slot
};

// The defaults here need not match GL's initial values, because nothing is known at the start and
// the first setter call overwrites them.
struct State {
  std::int8_t caps[kCapCount];  // -1 unknown, 0 off, 1 on
  std::uint32_t known = 0;
  GLenum blendSource = 0, blendDestination = 0;
  GLenum alphaFunc = 0;
  GLfloat alphaReference = 0;
  bool depthMask = true;
  GLclampd depthNear = 0, depthFar = 1;
  GLint fogMode = 0;
  GLfloat fogStart = 0, fogEnd = 0;
  GLfloat fogColor[4] = {};
  GLfloat material[kMaterialCount][4] = {};
  std::uint32_t texture = kUnknownTexture;

  // Filling every byte with 0xFF makes each signed slot -1, which is unknown.
  State() { std::memset(caps, -1, sizeof(caps)); }
};

State g_state;

// The numbers must match the positions in kCaps, because VerifyState asks GL about kCaps[i] and
// compares the answer with caps[i]. A new cap needs an entry in both places.
int CapSlot(GLenum cap) {
  switch (cap) {
    case GL_TEXTURE_2D: return 0;
    case GL_BLEND: return 1;
    case GL_ALPHA_TEST: return 2;
    case GL_DEPTH_TEST: return 3;
    case GL_CULL_FACE: return 4;
    case GL_LIGHTING: return 5;
    case GL_LIGHT0: return 6;
    case GL_FOG: return 7;
    case GL_TEXTURE_GEN_S: return 8;
    case GL_TEXTURE_GEN_T: return 9;
    case GL_SCISSOR_TEST: return 10;
    default: return -1;
  }
}

int MaterialSlot(GLenum pname) {
  for (int i = 0; i < kMaterialCount; ++i)
    if (kMaterials[i] == pname) return i;
  return -1;
}

bool Knows(std::uint32_t bit) { return (g_state.known & bit) != 0; }

}  // namespace

// Returns false for an uncached cap and for one not yet known, so false does not mean that the cap
// is on. It does not ask GL.
bool KnownOff(GLenum cap) {
  const int slot = CapSlot(cap);
  return slot >= 0 && g_state.caps[slot] == 0;
}

bool IsEnabled(GLenum cap) {
  const int slot = CapSlot(cap);
  if (slot < 0) return glIsEnabled(cap) == GL_TRUE;
  // Only the first query after a forget asks GL; the stored answer also lets a later SetEnabled
  // with the same value return early.
  if (g_state.caps[slot] < 0) g_state.caps[slot] = glIsEnabled(cap) == GL_TRUE ? 1 : 0;
  return g_state.caps[slot] == 1;
}

void SetEnabled(GLenum cap, bool on) {
  const int slot = CapSlot(cap);
  if (slot >= 0) {
    // An unknown slot holds -1, which equals neither 0 nor 1, so the first call after a forget
    // gets through.
    if (g_state.caps[slot] == static_cast<std::int8_t>(on)) return;
    g_state.caps[slot] = static_cast<std::int8_t>(on);
  }
  if (on)
    glEnable(cap);
  else
    glDisable(cap);
}

void Enable(GLenum cap) { SetEnabled(cap, true); }
void Disable(GLenum cap) { SetEnabled(cap, false); }

void BlendFunc(GLenum source, GLenum destination) {
  // GL takes both factors in one call, so a change of either one sends the pair.
  if (Knows(kBlendFunc) && g_state.blendSource == source && g_state.blendDestination == destination) return;
  g_state.known |= kBlendFunc;
  g_state.blendSource = source, g_state.blendDestination = destination;
  glBlendFunc(source, destination);
}

void Blend(GLenum source, GLenum destination) {
  Enable(GL_BLEND);
  BlendFunc(source, destination);
}

void AlphaFunc(GLenum func, GLfloat reference) {
  if (Knows(kAlphaFunc) && g_state.alphaFunc == func && g_state.alphaReference == reference) return;
  g_state.known |= kAlphaFunc;
  g_state.alphaFunc = func, g_state.alphaReference = reference;
  glAlphaFunc(func, reference);
}

void DepthMask(bool write) {
  if (Knows(kDepthMask) && g_state.depthMask == write) return;
  g_state.known |= kDepthMask;
  g_state.depthMask = write;
  glDepthMask(write ? GL_TRUE : GL_FALSE);
}

bool DepthMaskOn() {
  // Shares its known bit with DepthMask, so the answer fetched here also spares GL a later
  // DepthMask call with the same value.
  if (!Knows(kDepthMask)) {
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    g_state.known |= kDepthMask;
    g_state.depthMask = mask == GL_TRUE;
  }
  return g_state.depthMask;
}

void DepthRange(GLclampd nearValue, GLclampd farValue) {
  if (Knows(kDepthRange) && g_state.depthNear == nearValue && g_state.depthFar == farValue) return;
  g_state.known |= kDepthRange;
  g_state.depthNear = nearValue, g_state.depthFar = farValue;
  glDepthRange(nearValue, farValue);
}

// The cache keeps the values as passed, before GL clamps them: -0.25 is stored as -0.25 to 0.75,
// while GL holds 0 to 0.75.
void SetDepthRange(float nearValue) { DepthRange(nearValue, nearValue + 1.0); }

void FogMode(GLint mode) {
  if (Knows(kFogMode) && g_state.fogMode == mode) return;
  g_state.known |= kFogMode;
  g_state.fogMode = mode;
  glFogi(GL_FOG_MODE, mode);
}

void FogStart(GLfloat start) {
  if (Knows(kFogStart) && g_state.fogStart == start) return;
  g_state.known |= kFogStart;
  g_state.fogStart = start;
  glFogf(GL_FOG_START, start);
}

void FogEnd(GLfloat end) {
  if (Knows(kFogEnd) && g_state.fogEnd == end) return;
  g_state.known |= kFogEnd;
  g_state.fogEnd = end;
  glFogf(GL_FOG_END, end);
}

void FogColor(const GLfloat rgba[4]) {
  // Compares bytes, not numbers: 0.0 and -0.0 count as different, which costs no more than a
  // repeated call.
  if (Knows(kFogColor) && std::memcmp(g_state.fogColor, rgba, sizeof(g_state.fogColor)) == 0) return;
  g_state.known |= kFogColor;
  std::memcpy(g_state.fogColor, rgba, sizeof(g_state.fogColor));
  glFogfv(GL_FOG_COLOR, rgba);
}

bool BindTexture(GLuint name) {
  if (g_state.texture == name) return false;
  g_state.texture = name;
  glBindTexture(GL_TEXTURE_2D, name);
  return true;
}

std::uint32_t BoundTexture() { return g_state.texture; }

GLuint TextureInUse() {
  // Resolves an unknown binding with a query, unlike BoundTexture, which hands the unknown mark to
  // its caller.
  if (g_state.texture == kUnknownTexture) {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    g_state.texture = static_cast<std::uint32_t>(name);
  }
  return g_state.texture;
}

void BindTextureForUpload(GLuint name) {
  // Binds without comparing, then marks the binding unknown. The next BindTexture therefore
  // reaches GL and returns true even for this same name.
  glBindTexture(GL_TEXTURE_2D, name);
  g_state.texture = kUnknownTexture;
}

void ForgetTexture(GLuint name) {
  // GL falls back to texture 0 when the bound texture is deleted. If the name stayed here, a new
  // texture given the same name would look bound already and BindTexture would skip it.
  if (g_state.texture == name) g_state.texture = kUnknownTexture;
}

void Material(GLenum pname, const GLfloat* values) {
  const int slot = MaterialSlot(pname);
  // Names without a slot go straight to GL and are not remembered.
  if (slot < 0) {
    glMaterialfv(GL_FRONT, pname, values);
    return;
  }
  // Shininess is a single float, so 4 bytes are compared and copied; using 16 would read past a
  // caller's one value.
  const std::size_t bytes = (pname == GL_SHININESS ? 1 : 4) * sizeof(GLfloat);
  const std::uint32_t bit = kMaterialFirst << slot;
  if (Knows(bit) && std::memcmp(g_state.material[slot], values, bytes) == 0) return;
  g_state.known |= bit;
  std::memcpy(g_state.material[slot], values, bytes);
  glMaterialfv(GL_FRONT, pname, values);
}

void ForgetState() { g_state = State(); }
const plat::ProcessReset kReset(plat::Floor::kCore, "gGL", &ForgetState);

// The stored near and far values stay, but without the bit DepthRange no longer trusts them and
// sends the next pair.
void ResetDepthRange() { g_state.known &= ~kDepthRange; }

void ForgetBlend() {
  // Both caps must keep their slots in CapSlot, since a result of -1 would index before the array.
  g_state.caps[CapSlot(GL_BLEND)] = g_state.caps[CapSlot(GL_ALPHA_TEST)] = -1;
  g_state.known &= ~(kBlendFunc | kAlphaFunc);
}

void ForgetMaterial(GLenum pname) {
  const int slot = MaterialSlot(pname);
  // GL_DIFFUSE is slot 1, for example, so this clears bit 9 and leaves the other materials known.
  if (slot >= 0) g_state.known &= ~(kMaterialFirst << slot);
}

#ifdef NDEBUG
int VerifyState() { return 0; }
#else
namespace {

// Logs a difference of one state; 1 when there is one.
int Differs(bool differs, const char* what) {
  if (!differs) return 0;
  gLog::Failure("GL state", "the cache's %s is not GL's", what);
  return 1;
}

int VerifyMaterials() {
  int mismatches = 0;
  for (int i = 0; i < kMaterialCount; ++i) {
    // An unknown slot has no value worth comparing, so GL is not asked about it.
    if (!Knows(kMaterialFirst << i)) continue;
    GLfloat actual[4] = {};
    glGetMaterialfv(GL_FRONT, kMaterials[i], actual);
    const int count = kMaterials[i] == GL_SHININESS ? 1 : 4;
    for (int c = 0; c < count; ++c)
      if (actual[c] != g_state.material[i][c]) {
        // Stops at the first differing component, so one material adds at most 1 to the count.
        mismatches += Differs(true, "material");
        break;
      }
  }
  return mismatches;
}

int VerifyFog() {
  int mismatches = 0;
  GLint mode = 0;
  GLfloat start = 0, end = 0, colour[4] = {};
  glGetIntegerv(GL_FOG_MODE, &mode);
  glGetFloatv(GL_FOG_START, &start);
  glGetFloatv(GL_FOG_END, &end);
  glGetFloatv(GL_FOG_COLOR, colour);
  mismatches += Differs(Knows(kFogMode) && mode != g_state.fogMode, "fog mode");
  mismatches += Differs(Knows(kFogStart) && start != g_state.fogStart, "fog start");
  mismatches += Differs(Knows(kFogEnd) && end != g_state.fogEnd, "fog end");
  bool colourDiffers = false;
  // Runs even when the colour is unknown; the Knows test in the return discards the result in that
  // case.
  for (int c = 0; c < 4; ++c) colourDiffers |= colour[c] != g_state.fogColor[c];
  return mismatches + Differs(Knows(kFogColor) && colourDiffers, "fog colour");
}

}  // namespace

// Reads GL's state directly and changes neither GL nor the cache, so a mismatch is reported but
// not repaired. It needs a current GL context, as the glGet calls do.
int VerifyState() {
  int mismatches = 0;
  for (int i = 0; i < kCapCount; ++i)
    if (g_state.caps[i] >= 0 && (glIsEnabled(kCaps[i]) == GL_TRUE) != (g_state.caps[i] == 1))
      mismatches += Differs(true, "enable bit");
  GLint source = 0, destination = 0, func = 0, texture = 0;
  GLfloat reference = 0;
  GLdouble range[2] = {};
  GLboolean mask = GL_TRUE;
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
  glGetFloatv(GL_ALPHA_TEST_REF, &reference);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  glGetDoublev(GL_DEPTH_RANGE, range);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  mismatches += Differs(
      Knows(kBlendFunc) && (GLenum(source) != g_state.blendSource || GLenum(destination) != g_state.blendDestination),
      "blend function");
  mismatches += Differs(Knows(kAlphaFunc) && (GLenum(func) != g_state.alphaFunc ||
                                              reference != static_cast<GLfloat>(g_state.alphaReference)),
                        "alpha function");
  mismatches += Differs(Knows(kDepthMask) && (mask == GL_TRUE) != g_state.depthMask, "depth mask");
  // GL keeps the range clamped to [0, 1], and may keep it in single precision.
  mismatches += Differs(Knows(kDepthRange) && (std::fabs(range[0] - std::clamp(g_state.depthNear, 0.0, 1.0)) > 1e-6 ||
                                               std::fabs(range[1] - std::clamp(g_state.depthFar, 0.0, 1.0)) > 1e-6),
                        "depth range");
  // An unknown binding is left out, as after BindTextureForUpload, when GL does have a texture
  // bound.
  mismatches += Differs(g_state.texture != kUnknownTexture && GLuint(texture) != g_state.texture, "bound texture");
  return mismatches + VerifyFog() + VerifyMaterials();
}
#endif

}  // namespace gGL
