#pragma once
// The GL state that the character pass sets, held as values. The pass
// follows its characters and their parts in drawing order and works out,
// step by step, the state each of its draws finds (the state drawing
// character by character gives it), so that draws of one state can be made
// together and the pass can leave the state it always left. A value the
// pass has not set yet is the one GL held when it began, or unknown.

#include <GL/gl.h>

#include <cstdint>

struct gDrawCharState {
  // The enable bits the pass sets.
  enum Cap : std::uint16_t {
    kTexture = 1 << 0,
    kBlend = 1 << 1,
    kAlphaTest = 1 << 2,
    kCull = 1 << 3,
    kLighting = 1 << 4,
    kFog = 1 << 5,
    kTexGenS = 1 << 6,
    kTexGenT = 1 << 7,
  };
  // Material colours: shininess, diffuse, specular, emission.
  struct Material {
    float shininess = 0;
    float diffuse[4] = {}, specular[4] = {}, emission[4] = {};
  };

  // What GL holds now, from the GL state cache (asking GL what it does not know).
  static gDrawCharState Current();

  bool On(Cap cap) const { return (caps & cap) != 0; }
  void Set(Cap cap, bool on) { caps = static_cast<std::uint16_t>(on ? caps | cap : caps & ~cap); }
  void BlendFunc(GLenum source, GLenum destination);
  void AlphaFunc(GLenum func, float reference);
  void DepthRange(float nearValue);
  void Colour(float r, float g, float b, float a);
  // The material of a shininess and three colours (alpha 1).
  void SetMaterial(float shininess, const float diffuse[3], const float specular[3], const float emission[3]);

  // Sets what a draw of this state depends on: the enable bits, depth
  // writes and range, the colour, and the blend and alpha functions, the
  // texture and the material where the bits use them. The material's
  // diffuse colour is left out when `diffuseFromArray` (the draw carries it).
  void ApplyForDraw(bool diffuseFromArray = false) const;
  // Sets every value the pass has set or found but the material: only the
  // pass's own lit draws use one, and each sets its own.
  void ApplyAll() const;
  // The values a draw depends on, others cleared: draws of equal keys may
  // go together. The colour counts only for unlit draws that do not carry
  // their own (`colourFromArray`), the diffuse colour only when the draw
  // does not carry it.
  gDrawCharState DrawKey(bool diffuseFromArray, bool colourFromArray) const;
  bool operator==(const gDrawCharState& other) const;

  std::uint16_t caps = 0;
  bool depthMask = true;
  // Which of the values below are known.
  bool blendKnown = false, alphaKnown = false, depthRangeKnown = false, colourKnown = false, materialKnown = false;
  GLenum blendSource = 0, blendDestination = 0;
  GLenum alphaFunc = 0;
  float alphaReference = 0;
  float depthNear = 0;
  GLuint texture = 0;
  float colour[4] = {};
  Material material;
};
