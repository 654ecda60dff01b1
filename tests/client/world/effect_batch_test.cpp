#include "client/world/effect_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "client/core/gl_state_cache.h"
#include "client/world/effect_math.h"
#include "tests/client/world/effect_runtime_fixture.h"
#include "tools/data_writers/blk_writer.h"
#include "tools/data_writers/lex_writer.h"

namespace {

using namespace effect_testing;
using namespace effect_math;

// A square of 20 x 20 facing +z, its two triangles textured by slots
// `first` and `second`.
dw::Blk Square(std::vector<std::string> textures, int first, int second) {
  dw::Blk blk;
  blk.textures = std::move(textures);
  dw::BlkFrame frame;
  frame.positions = {-10, -10, 0, 10, -10, 0, 10, 10, 0, -10, 10, 0};
  frame.indices = {0, 1, 2, 0, 2, 3};
  dw::ComputeNormals(frame);
  blk.frames = {frame};
  blk.layers = {{{first, second}, {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1}}};
  return blk;
}

// Channels of `b` more than 1 off those of `a`.
int ChannelsOver(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int over = 0;
  for (std::size_t i = 0; i < a.size(); ++i) over += std::abs(int(a[i]) - int(b[i])) > 1;
  return over;
}

// Colour channels lit in the picture.
int Lit(const std::vector<std::uint8_t>& pixels) {
  int lit = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) lit += i % 4 != 3 && pixels[i] > 0;
  return lit;
}

class EffectBatchTest : public EffectRuntimeTest {
 protected:
  void SetUp() override {
    EffectRuntimeTest::SetUp();
    WriteEmxFile("mesh/pair.blk", dw::WriteBlk(Square({"red.bmx", "blue.bmx"}, 0, 1)));
    WriteEmxFile("mesh/solid.blk", dw::WriteBlk(Square({"blue.bmx"}, 0, 0)));
    WriteEmxFile("mesh/red.bmx", FramesBmx({Rgb(200, 0, 0)}));
    WriteEmxFile("mesh/blue.bmx", FramesBmx({Rgb(0, 0, 200)}));
    WriteEmxFile("lighting/bolt.lex", dw::WriteLex({.name = "bolt.lex", .texture = "bolt.bmx"}));
    WriteEmxFile("lighting/bolt.bmx", FramesBmx({Rgb(90, 90, 255)}));
  }

  // One particle of the resource in the colour, turned half about y when it faces away.
  static dw::EmxElementBytes Element(const char* resource, float r, float g, float b, bool facesAway = false) {
    dw::EmxElementBytes e = DotElement();
    e.SetResourceFile(resource);
    e.SetUseColour(true);
    e.SetColour(r, g, b);
    if (facesAway) e.SetOrientationY(180);
    return e;
  }
  void Add(const dw::EmxElementBytes& element, const gVector3& at, const gVector3& target = gVector3(0, 0, 100)) {
    CEffect& effect = Spawn(StillEmx("e.emx", {element}), at, target);
    Run(effect, 1, 0.1f);
  }

  // The effect pass's state looking down -z at 80 x 80 units around the
  // origin, with depth tested; culling and the alpha test as given.
  void BeginPass(bool culling, bool alphaTest) const {
    glDepthMask(GL_TRUE);  // the depth buffer cleared too
    BeginEffectPass();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-40, 40, -40, 40, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    if (!culling) glDisable(GL_CULL_FACE);
    if (alphaTest)
      glEnable(GL_ALPHA_TEST);
    else
      glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    gGL::ForgetState();
  }

  struct Frame {
    std::vector<std::uint8_t> pixels;
    std::vector<GLint> state;
  };
  Frame Finish() const {
    glFinish();
    Frame f{gl_.ReadPixels(), {}};
    for (GLenum cap :
         {GL_CULL_FACE, GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_WRITEMASK, GL_BLEND_SRC, GL_BLEND_DST, GL_ALPHA_TEST_FUNC}) {
      GLint value = 0;
      glGetIntegerv(cap, &value);
      f.state.push_back(value);
    }
    return f;
  }
};

// Effects of every kind drawn through one batch give the picture and state
// of each effect drawn alone in turn, whether the pass finds culling and the
// alpha test on or off: single-sided textures facing away before and after
// a double-sided one, a mesh of two textures, a lighting strip, and a mesh
// of resource colour that writes depth, drawn between additive particles in
// front of it.
TEST_F(EffectBatchTest, EffectsDrawnThroughOneBatchLookAsEachDrawnAloneInTurn) {
  Add(Element("dot.bmx", 1, 0, 0), {-25, 25, 0});
  Add(Element("dot.bmx", 1, 1, 0, true), {0, 25, 0});
  dw::EmxElementBytes glow = Element("dot.bmx", 0, 1, 0, true);
  glow.SetDoubleSided(true);
  Add(glow, {-15, 15, 5});
  Add(Element("dot.bmx", 1, 1, 1, true), {25, 25, 0});
  Add(Element("pair.blk", 1, 1, 1), {-20, -15, 0});
  dw::EmxElementBytes faint = Element("dot.bmx", 0, 1, 1);
  faint.SetLinearOpacity(true), faint.SetOpacityStart(0.4f), faint.SetOpacityEnd(0.4f);
  Add(faint, {12, -8, 10});
  dw::EmxElementBytes solid = Element("solid.blk", 1, 1, 1);
  solid.SetResourceColour(true);
  Add(solid, {20, -15, 0});
  faint.SetColour(1, 0, 1);
  Add(faint, {25, -25, 10});
  Add(Element("bolt.lex", 1, 1, 1), {-35, -35, 0}, {0, 50, 0});

  for (const auto& [culling, alphaTest] : {std::pair{false, false}, std::pair{true, true}}) {
    BeginPass(culling, alphaTest);
    for (const auto& effect : live_) effect->Draw();
    const Frame alone = Finish();
    BeginPass(culling, alphaTest);
    CEffectBatch batch;
    for (const auto& effect : live_) effect->Draw(batch);
    batch.Flush();
    const Frame batched = Finish();
    EXPECT_EQ(gGL::VerifyState(), 0);

    EXPECT_EQ(batched.state, alone.state) << culling << alphaTest;
    EXPECT_EQ(ChannelsOver(alone.pixels, batched.pixels), 0) << culling << alphaTest;
    EXPECT_GT(Lit(alone.pixels), 1500) << culling << alphaTest;
  }
}

// A 2 x 2 texture of four colours, sampled nearest: where a texture
// coordinate lands shows.
class Checker {
 public:
  explicit Checker(const std::array<std::uint8_t, 12>& rgb) {
    glGenTextures(1, &name_);
    gGL::BindTextureForUpload(name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  }
  ~Checker() { glDeleteTextures(1, &name_); }
  Checker(const Checker&) = delete;
  Checker& operator=(const Checker&) = delete;
  std::uint32_t Name() const { return name_; }

 private:
  GLuint name_ = 0;
};

// One particle as the resources drew it before the batch: its own arrays
// under its matrix on the GL's stack.
struct Placed {
  std::uint32_t texture;
  GLenum mode;
  gMatrix matrix;
  CEffectBatch::Vertices vertices;
  int first, count;
};

void DrawUnbatched(const Placed& p) {
  std::vector<float> positions, colours;
  for (int i = p.first; i < p.first + p.count; ++i) {
    const std::size_t at = p.vertices.indices ? p.vertices.indices[i] : std::size_t(i);
    positions.insert(positions.end(), p.vertices.positions + at * 3, p.vertices.positions + at * 3 + 3);
    const float* rgba = p.vertices.colours ? p.vertices.colours + std::size_t(i) * 4 : p.vertices.colour;
    colours.insert(colours.end(), rgba, rgba + 4);
  }
  gGL::BindTexture(p.texture);
  glVertexPointer(3, GL_FLOAT, 0, positions.data());
  glTexCoordPointer(2, GL_FLOAT, 0, p.vertices.texCoords + std::size_t(p.first) * 2);
  glColorPointer(4, GL_FLOAT, 0, colours.data());
  glPushMatrix();
  glMultMatrixf(p.matrix.m);
  glDrawArrays(p.mode, 0, p.count);
  glPopMatrix();
}

// Quads of one colour each and indexed triangles of a colour a corner (a
// later run of them), of two four-colour textures in turn, turned, scaled
// and moved by their matrices: the batch puts every pixel where drawing
// each particle under its own matrix put it.
TEST_F(EffectBatchTest, BatchedParticlesCoverThePixelsOfParticlesDrawnUnderTheirMatrices) {
  const Checker warmTexture({255, 60, 0, 40, 255, 90, 200, 200, 30, 255, 255, 255});
  const Checker coolTexture({0, 80, 255, 120, 0, 255, 30, 200, 200, 90, 90, 90});
  const float quad[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  const float quadUv[] = {0, 0, 1, 0, 1, 1, 0, 1};
  const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, 0, 2, 0};
  const std::uint32_t corners[] = {0, 1, 2, 0, 2, 3, 3, 2, 4};
  const float cornerUv[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0.5f, 1};
  float cornerColours[9 * 4];
  for (int i = 0; i < 9; ++i) {
    const float c[] = {1, 0.2f * float(i % 5), 0.5f, 0.3f + 0.07f * float(i)};
    std::copy(c, c + 4, cornerColours + i * 4);
  }
  const float warm[] = {1, 0.8f, 0.5f, 0.6f}, cool[] = {0.4f, 1, 1, 0.45f};
  const CEffectBatch::Vertices quads{quad, quadUv, nullptr, warm}, dimQuads{quad, quadUv, nullptr, cool};
  const CEffectBatch::Vertices mesh{positions, cornerUv, cornerColours, nullptr, corners};
  auto at = [](float x, float y, float turn, float scale) {
    return Product(Product(Translation({x, y, 0}), RotationZ(turn)), Scaling({scale, 1.3f * scale, 1}));
  };
  const std::uint32_t r = warmTexture.Name(), b = coolTexture.Name();
  const std::vector<Placed> particles = {
      {r, GL_QUADS, at(-5.3f, 4.1f, 0.37f, 2.2f), quads, 0, 4},
      {b, GL_QUADS, at(4.7f, 5.2f, -1.1f, 1.7f), dimQuads, 0, 4},
      {r, GL_TRIANGLES, at(-4.2f, -4.6f, 2.3f, 2.9f), mesh, 0, 9},
      {b, GL_TRIANGLES, at(4.4f, -3.9f, 0.8f, 2.5f), mesh, 6, 3},
      {r, GL_QUADS, at(0.3f, 0.2f, 0.61f, 3.1f), dimQuads, 0, 4},
  };

  BeginEffectPass();
  gGL::ForgetState();
  for (const Placed& p : particles) DrawUnbatched(p);
  glFinish();
  const std::vector<std::uint8_t> unbatched = gl_.ReadPixels();

  BeginEffectPass();
  gGL::ForgetState();
  CEffectBatch batch;
  for (const Placed& p : particles)
    batch.Add(p.texture, p.mode, CEffectBatch::Sides::kSingle, p.matrix, p.vertices, p.first, p.count);
  batch.Flush();
  glFinish();
  const std::vector<std::uint8_t> batched = gl_.ReadPixels();

  EXPECT_EQ(ChannelsOver(unbatched, batched), 0);
  EXPECT_GT(Lit(unbatched), gl_.Width() * gl_.Height() / 4);
}

}  // namespace
