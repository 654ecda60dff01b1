/*
 * Keeps a copy of GL enable bits, functions, colours and texture that can be changed without
 * touching GL and written out later. A caller starts from Current, applies its changes to the
 * value, and then sets up a draw with ApplyForDraw or compares draws through DrawKey and
 * operator==. A blend or alpha function, depth range, colour or material that was not set stays
 * flagged unknown and is not sent to GL. ApplyAll leaves GL holding the values at the end.
 */
#include "client/scene/draw_char_state.h"

#include <cstring>

#include "client/core/gl_state_cache.h"

namespace {

// Current and both Apply methods walk this table, so a new Cap bit must be listed here or it is
// neither read nor set.
constexpr struct {
  gDrawCharState::Cap cap;
  GLenum gl;
} kCaps[] = {{gDrawCharState::kTexture, GL_TEXTURE_2D},    {gDrawCharState::kBlend, GL_BLEND},
             {gDrawCharState::kAlphaTest, GL_ALPHA_TEST},  {gDrawCharState::kCull, GL_CULL_FACE},
             {gDrawCharState::kLighting, GL_LIGHTING},     {gDrawCharState::kFog, GL_FOG},
             {gDrawCharState::kTexGenS, GL_TEXTURE_GEN_S}, {gDrawCharState::kTexGenT, GL_TEXTURE_GEN_T}};

void ApplyMaterial(const gDrawCharState::Material& m, bool withDiffuse) {
  gGL::Material(GL_SHININESS, &m.shininess);
  if (withDiffuse) gGL::Material(GL_DIFFUSE, m.diffuse);
  gGL::Material(GL_SPECULAR, m.specular);
  gGL::Material(GL_EMISSION, m.emission);
}

}  // namespace

gDrawCharState gDrawCharState::Current() {
  gDrawCharState s;
  for (const auto& c : kCaps) s.Set(c.cap, gGL::IsEnabled(c.gl));
  s.depthMask = gGL::DepthMaskOn();
  s.texture = gGL::TextureInUse();
  return s;
}

void gDrawCharState::BlendFunc(GLenum source, GLenum destination) {
  blendKnown = true;
  blendSource = source, blendDestination = destination;
}

void gDrawCharState::AlphaFunc(GLenum func, float reference) {
  alphaKnown = true;
  alphaFunc = func, alphaReference = reference;
}

void gDrawCharState::DepthRange(float nearValue) {
  depthRangeKnown = true;
  depthNear = nearValue;
}

void gDrawCharState::Colour(float r, float g, float b, float a) {
  colourKnown = true;
  colour[0] = r, colour[1] = g, colour[2] = b, colour[3] = a;
}

void gDrawCharState::SetMaterial(float shininess, const float diffuse[3], const float specular[3],
                                 const float emission[3]) {
  materialKnown = true;
  material.shininess = shininess;
  for (int i = 0; i < 3; ++i)
    material.diffuse[i] = diffuse[i], material.specular[i] = specular[i], material.emission[i] = emission[i];
  // GL reads four floats for a material colour while callers pass three, so the alpha is filled in
  // here.
  material.diffuse[3] = material.specular[3] = material.emission[3] = 1.0f;
}

void gDrawCharState::ApplyForDraw(bool diffuseFromArray) const {
  for (const auto& c : kCaps) gGL::SetEnabled(c.gl, On(c.cap));
  gGL::DepthMask(depthMask);
  if (depthRangeKnown) gGL::SetDepthRange(depthNear);
  if (On(kBlend) && blendKnown) gGL::BlendFunc(blendSource, blendDestination);
  if (On(kAlphaTest) && alphaKnown) gGL::AlphaFunc(alphaFunc, alphaReference);
  if (On(kTexture)) gGL::BindTexture(texture);
  if (On(kLighting) && materialKnown) ApplyMaterial(material, !diffuseFromArray);
  if (colourKnown) glColor4fv(colour);
}

void gDrawCharState::ApplyAll() const {
  for (const auto& c : kCaps) gGL::SetEnabled(c.gl, On(c.cap));
  gGL::DepthMask(depthMask);
  if (depthRangeKnown) gGL::SetDepthRange(depthNear);
  // Unlike ApplyForDraw, this sends the functions and the texture even while their enable bits are
  // off, so later drawing finds them as they were left.
  if (blendKnown) gGL::BlendFunc(blendSource, blendDestination);
  if (alphaKnown) gGL::AlphaFunc(alphaFunc, alphaReference);
  gGL::BindTexture(texture);
  if (colourKnown) glColor4fv(colour);
}

gDrawCharState gDrawCharState::DrawKey(bool diffuseFromArray, bool colourFromArray) const {
  // The key starts from the defaults and takes over what the draw uses, so two states with
  // blending off but different blend functions give equal keys.
  gDrawCharState key;
  key.caps = caps;
  key.depthMask = depthMask;
  key.depthRangeKnown = depthRangeKnown;
  if (depthRangeKnown) key.depthNear = depthNear;
  if (On(kBlend) && blendKnown) key.BlendFunc(blendSource, blendDestination);
  if (On(kAlphaTest) && alphaKnown) key.AlphaFunc(alphaFunc, alphaReference);
  if (On(kTexture)) key.texture = texture;
  if (On(kLighting) && materialKnown) {
    key.materialKnown = true;
    key.material = material;
    if (diffuseFromArray) std::memset(key.material.diffuse, 0, sizeof key.material.diffuse);
  }
  if (!On(kLighting) && !colourFromArray) {
    key.colourKnown = colourKnown;
    if (colourKnown) std::memcpy(key.colour, colour, sizeof colour);
  }
  return key;
}

// The colours and the material compare byte by byte, which works because the material is 13 floats
// without padding. 0 and -0 thus differ, which at worst keeps apart draws that could have gone
// together.
bool gDrawCharState::operator==(const gDrawCharState& o) const {
  return caps == o.caps && depthMask == o.depthMask && blendKnown == o.blendKnown && alphaKnown == o.alphaKnown &&
         depthRangeKnown == o.depthRangeKnown && colourKnown == o.colourKnown && materialKnown == o.materialKnown &&
         blendSource == o.blendSource && blendDestination == o.blendDestination && alphaFunc == o.alphaFunc &&
         alphaReference == o.alphaReference && depthNear == o.depthNear && texture == o.texture &&
         std::memcmp(colour, o.colour, sizeof colour) == 0 && std::memcmp(&material, &o.material, sizeof material) == 0;
}
