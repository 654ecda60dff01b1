/*
 * Checks how a mesh resource fills a particle's own vertex, texture coordinate and colour buffers
 * and draws them. Each test builds a small mesh in memory, writes it with its textures, loads it
 * through the cache and spawns particles. UpdateInstances then advances time by frameSeconds,
 * blends neighbouring parts, scrolls coordinates and sets each face's alpha. Key frames and
 * scrolling depend on the element's resource animation flag, while the source of the alpha depends
 * on its resource colour flag.
 */
#include "client/world/effect_res_mesh.h"

#include <gtest/gtest.h>

#include "tests/client/world/effect_fixture.h"
#include "tools/data_writers/blk_writer.h"

namespace {

using namespace effect_testing;

// One triangle a part; part p stands p units along x.
dw::Blk KeyFrameMesh(int parts, float rate, const std::string& texture) {
  dw::Blk blk;
  blk.kind = 1;
  blk.animSpeed = rate;
  blk.textures = {texture};
  for (int p = 0; p < parts; ++p) {
    dw::BlkFrame frame;
    // The first vertex's x equals the part number, so a blended vertices[0] tells which parts were
    // mixed and how far.
    const float x = static_cast<float>(p);
    frame.positions = {x, 0, 0, x + 1, 0, 0, x, 1, 0};
    frame.indices = {0, 1, 2};
    dw::ComputeNormals(frame);
    blk.frames.push_back(frame);
  }
  // One layer: face 0 uses texture slot 0, followed by a u and v for each of its three corners.
  blk.layers = {{{0}, {0, 0, 1, 0, 0, 1}}};
  return blk;
}

// Two triangles, face 0 textured by slot 0 and face 1 by slot 1.
dw::Blk TwoTextureMesh(const std::string& first, const std::string& second) {
  dw::Blk blk;
  blk.textures = {first, second};
  dw::BlkFrame frame;
  // The two triangles share no vertices, and the second stands two units along x.
  frame.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0, 3, 0, 0, 2, 1, 0};
  frame.indices = {0, 1, 2, 3, 4, 5};
  dw::ComputeNormals(frame);
  blk.frames = {frame};
  blk.layers = {{{0, 1}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}}};
  return blk;
}

dw::Bytes AlphaWaveBmx(float alpha) {
  dw::Bmx bmx;
  // A constant alpha lets the tests expect a fixed value whatever the time is.
  bmx.alphaWave = {true, 0, 0, 0, 0, alpha};  // a sine of amplitude 0: the offset
  bmx.frames.push_back(dw::TgaFrame(dw::SolidImage(4, 4, 4, 255, 255, 255)));
  return dw::WriteBmx(bmx);
}

dw::Bytes ScrollingBmx(float u) {
  dw::Bmx bmx;
  // Only u scrolls, so v should stay put.
  bmx.scroll = true, bmx.scrollU = u;
  bmx.frames.push_back(dw::TgaFrame(dw::SolidImage(4, 4, 3, 1, 2, 3)));
  return dw::WriteBmx(bmx);
}

class MeshResTest : public EffectTest {
 protected:
  CEffectResMesh& LoadMesh(const dw::Blk& blk) {
    WriteEmxFile("mesh/thing.blk", dw::WriteBlk(blk));
    for (const std::string& name : blk.textures) {
      // A texture already on disk is kept, so a test can write a scrolling or alpha wave texture
      // first and have the mesh pick it up.
      if (!std::filesystem::exists(EmxFolder() + "/mesh/" + name))
        WriteEmxFile("mesh/" + name, FramesBmx({Rgb(255, 0, 0)}));
    }
    CEffectRes* resource = cache_.Get(cache_.LoadByName("thing.blk"));
    EXPECT_NE(resource, nullptr);
    return *static_cast<CEffectResMesh*>(resource);
  }
  static EmxElementRecord Animated(bool on, bool resourceColour = false) {
    dw::EmxElementBytes written;
    written.SetResourceAnimation(on);
    written.SetResourceColour(resourceColour);
    written.SetParticleLife(2.0f);
    return RecordOf(written);
  }
  // Colours are four floats a corner and three corners a face: the alpha of face 1's first corner
  // is float 15.
  static float Alpha(const CEffectInst& inst, int face) { return inst.colours[(3 * face) * 4 + 3]; }
};

TEST_F(MeshResTest, KeyFramesFollowTheMeshRate) {
  CEffectResMesh& mesh = LoadMesh(KeyFrameMesh(4, 2.0f, "key.bmx"));
  const EmxElementRecord record = Animated(true);
  CEffectInstList list;
  CEffectInst* inst = Spawn(mesh, record, list);
  // Spawning already fills the buffer, with three corners of three floats for the single face.
  ASSERT_EQ(inst->vertices.size(), 9u);
  frameSeconds = 0.25f;
  // x of the first vertex: the part number, blended.
  const float expected[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 1.5f, 0.0f, 0.5f};
  for (int update = 1; update <= 9; ++update) {
    mesh.UpdateInstances(list, record);
    EXPECT_FLOAT_EQ(inst->vertices[0], expected[update - 1]) << update * 0.25f << " s";
  }
  // Update 9 ends at 0.5, so the third corner lies halfway between x 0 and x 1 while its y stays
  // 1.
  EXPECT_FLOAT_EQ(inst->vertices[6], 0.5f);
  EXPECT_FLOAT_EQ(inst->vertices[7], 1.0f);
}

TEST_F(MeshResTest, ANegativeRateRunsBackAndAnOddPartShowsPartZero) {
  dw::Blk blk = KeyFrameMesh(3, -2.0f, "key.bmx");
  // Part 1 no longer has as many vertices as part 0, so it can't be blended and part 0 stands in
  // for it. If part 1 were used, the third update would give 1.5 instead of 1.0.
  blk.frames[1].positions.insert(blk.frames[1].positions.end(), {9, 9, 9});  // a fourth vertex
  CEffectResMesh& mesh = LoadMesh(blk);
  const EmxElementRecord record = Animated(true);
  CEffectInstList list;
  CEffectInst* inst = Spawn(mesh, record, list);
  frameSeconds = 0.25f;
  // -0.5: parts 2 and 0 halved; -1.0: part 2; -1.5: part 1 (shown as 0) and 2 halved.
  const float expected[] = {1.0f, 2.0f, 1.0f};
  for (float x : expected) {
    mesh.UpdateInstances(list, record);
    EXPECT_FLOAT_EQ(inst->vertices[0], x);
  }
}

TEST_F(MeshResTest, WithoutResourceAnimationPartZeroStillCoordinatesAndTheParticlesOpacity) {
  // Both a scroll speed and a key frame rate are present, so their standing still below is due to
  // the element's flag alone.
  WriteEmxFile("mesh/key.bmx", ScrollingBmx(0.5f));
  CEffectResMesh& mesh = LoadMesh(KeyFrameMesh(4, 2.0f, "key.bmx"));
  const EmxElementRecord record = Animated(false);
  CEffectInstList list;
  CEffectInst* inst = Spawn(mesh, record, list);
  inst->opacity = 0.4f;
  frameSeconds = 0.25f;
  for (int update = 0; update < 5; ++update) mesh.UpdateInstances(list, record);
  // The particle's clock does not advance at all, which holds both the part and the scroll at
  // their start.
  EXPECT_EQ(inst->frameTime, 0.0f);
  EXPECT_FLOAT_EQ(inst->vertices[0], 0.0f);
  EXPECT_EQ(inst->texCoords, (std::vector<float>{0, 0, 1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(Alpha(*inst, 0), 0.4f);
}

TEST_F(MeshResTest, ScrollMovesTheCoordinatesBySpeedTimesSecondsWithoutWrapping) {
  WriteEmxFile("mesh/key.bmx", ScrollingBmx(0.5f));
  // One part at rate 0 leaves scrolling as the only thing that changes.
  CEffectResMesh& mesh = LoadMesh(KeyFrameMesh(1, 0.0f, "key.bmx"));
  const EmxElementRecord record = Animated(true);
  CEffectInstList list;
  CEffectInst* inst = Spawn(mesh, record, list);
  frameSeconds = 0.25f;
  for (int update = 1; update <= 8; ++update) {
    mesh.UpdateInstances(list, record);
    if (update % 4) continue;
    // After 4 updates, one second, u has moved 0.5; after 8 it has moved 1.0 and reads 1.0, not 0.
    // Corner 1 then reads 2.0, so the texture has to repeat when drawn.
    const float moved = 0.5f * update * 0.25f;
    EXPECT_FLOAT_EQ(inst->texCoords[0], moved);  // corner 0 started at u 0
    EXPECT_FLOAT_EQ(inst->texCoords[2], 1.0f + moved);
    EXPECT_FLOAT_EQ(inst->texCoords[1], 0.0f);
  }
}

// With resource colour on, a texture without an alpha wave gives its faces
// the alpha computed last in the update, 1.0 before any.
TEST_F(MeshResTest, ResourceColourTakesAlphaWavesAndCarriesTheLastOneOn) {
  // In the second case face 0 of the first particle comes before any wave and gets 1.0. Face 1
  // computes 0.3, and the second particle's face 0 inherits it, so the carried alpha crosses from
  // one particle to the next. The order of faces and particles therefore matters.
  const struct {
    const char* what;
    bool waveFirst;
    bool resourceColour;
    float first[2];   // faces 0 and 1 of the first particle
    float second[2];  // and of the second
  } cases[] = {
      {"wave on the first texture", true, true, {0.3f, 0.3f}, {0.3f, 0.3f}},
      {"wave on the second texture", false, true, {1.0f, 0.3f}, {0.3f, 0.3f}},
      {"resource colour off", true, false, {0.6f, 0.6f}, {0.6f, 0.6f}},
  };
  for (const auto& c : cases) {
    WriteEmxFile("mesh/a.bmx", c.waveFirst ? AlphaWaveBmx(0.3f) : FramesBmx({Rgb(1, 1, 1)}));
    WriteEmxFile("mesh/b.bmx", c.waveFirst ? FramesBmx({Rgb(1, 1, 1)}) : AlphaWaveBmx(0.3f));
    // The cases reuse the same file names with other contents, so nothing loaded earlier may
    // remain.
    cache_.Clear();
    CEffectResMesh& mesh = LoadMesh(TwoTextureMesh("a.bmx", "b.bmx"));
    const EmxElementRecord record = Animated(false, c.resourceColour);
    CEffectInstList list;
    CEffectInst* first = Spawn(mesh, record, list);
    CEffectInst* second = Spawn(mesh, record, list);
    // An opacity unlike both 0.3 and 1.0 shows which source an alpha came from: it appears only
    // with resource colour off.
    first->opacity = second->opacity = 0.6f;
    mesh.UpdateInstances(list, record);
    for (int face = 0; face < 2; ++face) {
      EXPECT_FLOAT_EQ(Alpha(*first, face), c.first[face]) << c.what << ", face " << face;
      EXPECT_FLOAT_EQ(Alpha(*second, face), c.second[face]) << c.what << ", face " << face;
    }
  }
}

// Two squares side by side: the left textured red, the right with no texture.
TEST_F(MeshResTest, AFaceWithoutTextureIsNotDrawnAndTheEffectPassStateComesBack) {
  dw::Blk blk;
  blk.textures = {"red.bmx"};
  dw::BlkFrame frame;
  frame.positions = {-10, -10, 0, 0, -10, 0, 0, 10, 0, -10, 10, 0, 0, -10, 0, 10, -10, 0, 10, 10, 0, 0, 10, 0};
  frame.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  dw::ComputeNormals(frame);
  blk.frames = {frame};
  // Faces 2 and 3 have slot -1, meaning no texture. The 24 floats are a u and v for each of the
  // twelve corners.
  blk.layers = {{{0, 0, -1, -1}, std::vector<float>(24, 0.5f)}};
  CEffectResMesh& mesh = LoadMesh(blk);
  ASSERT_EQ(mesh.TextureCount(), 1);
  const EmxElementRecord record = Animated(false, true);
  CEffectInstList list;
  Spawn(mesh, record, list);
  mesh.UpdateInstances(list, record);

  BeginEffectPass();
  mesh.DrawInstances(list, record);
  // The left square shows its red texture; the right one leaves the background untouched.
  EXPECT_EQ(Pixel(16, 32), Rgb(255, 0, 0));
  EXPECT_EQ(Pixel(48, 32), 0u);
  // The pass draws many resources in a row, so drawing a mesh has to leave blending on, depth
  // writes off and the additive blend function in place.
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLboolean depthWrites = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_EQ(depthWrites, GL_FALSE);
  GLint source = 0, destination = 0;
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_EQ(destination, GL_ONE);
}

TEST_F(MeshResTest, FreeingAParticleReturnsItsSlotAndBuffers) {
  CEffectResMesh& mesh = LoadMesh(KeyFrameMesh(2, 1.0f, "key.bmx"));
  const EmxElementRecord record = Animated(true);
  // The particle is created directly and put in no list, so FreeInstance alone accounts for the
  // pool count dropping to 0.
  CEffectInst* inst = mesh.CreateInstance(record);
  ASSERT_EQ(pool_.LiveCount(), 1);
  mesh.FreeInstance(inst);
  EXPECT_EQ(pool_.LiveCount(), 0);
  // The pointer is still readable because the slot remains the pool's memory; only its buffers
  // have been emptied.
  EXPECT_TRUE(inst->vertices.empty() && inst->texCoords.empty() && inst->colours.empty());
}

}  // namespace
