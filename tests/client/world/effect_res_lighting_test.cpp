/*
 * Checks how a lighting resource turns a particle's position and target into a textured strip of
 * quads. Each test writes a lighting file and its texture, loads them through the cache, spawns
 * particles, and lets UpdateInstances build the strip before DrawInstances shows it. Position and
 * target have to be set before the first update, because that update fixes the shape for good.
 * Vertices are stored relative to the position, so the strip starts at zero and ends at target
 * minus position.
 */
#include "client/world/effect_res_lighting.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/client/world/effect_fixture.h"
#include "tools/data_writers/lex_writer.h"

namespace {

using namespace effect_testing;

class LightingResTest : public EffectTest {
 protected:
  CEffectResLighting& LoadBolt(const dw::Lex& lex) {
    // The texture is written before the cache loads the lighting file, since the resource looks it
    // up in the same folder. Its single red frame is the colour the drawing test looks for.
    WriteEmxFile("lighting/bolt.lex", dw::WriteLex(lex));
    WriteEmxFile("lighting/" + lex.texture, FramesBmx({Rgb(255, 0, 0)}));
    CEffectRes* resource = cache_.Get(cache_.LoadByName("bolt.lex"));
    EXPECT_NE(resource, nullptr);
    return *static_cast<CEffectResLighting*>(resource);
  }
  static dw::Lex DefaultLex() { return {.name = "bolt.lex", .texture = "bolt.bmx"}; }
  // A bolt built by the first update from `from` to `to`.
  static CEffectInst* Bolt(CEffectResLighting& bolt, const EmxElementRecord& record, CEffectInstList& list,
                           const gVector3& from, const gVector3& to) {
    // A spawned particle has no vertices yet. Position and target are filled in before
    // UpdateInstances, which builds the strip from them.
    CEffectInst* inst = Spawn(bolt, record, list);
    EXPECT_TRUE(inst->vertices.empty());
    inst->position = from;
    inst->target = to;
    bolt.UpdateInstances(list, record);
    return inst;
  }
  static gVector3 Vertex(const CEffectInst& inst, std::size_t i) {
    // Three floats a vertex: vertex 42 starts at float 126.
    return {inst.vertices[i * 3], inst.vertices[i * 3 + 1], inst.vertices[i * 3 + 2]};
  }
  static gVector3 Middle(const CEffectInst& inst, std::size_t a, std::size_t b) {
    // Vertices come in pairs across the strip, so halfway between the two of a pair is a point on
    // the bolt's centre line.
    return (Vertex(inst, a) + Vertex(inst, b)) * 0.5f;
  }
  const EmxElementRecord plain_ = RecordOf(dw::EmxElementBytes());
};

void ExpectNear(const gVector3& got, const gVector3& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.z, want.z, 0.01f) << what;
}

TEST_F(LightingResTest, ADefaultBoltHasElevenQuadsWithItsEndsOnThePositionAndTheTarget) {
  CEffectResLighting& bolt = LoadBolt(DefaultLex());
  EXPECT_EQ(bolt.GetName(), "bolt.lex");
  ASSERT_NE(bolt.GetTexture(), nullptr);
  const gVector3 from(5, 6, 7);
  // Along the z axis both ways the turn has no axis of its own.
  for (const gVector3& d :
       {gVector3(30, 40, 120), gVector3(0, 0, 100), gVector3(0, 0, -100), gVector3(100, 0, 0), gVector3(0, -50, 0)}) {
    const std::string what = std::to_string(d.x) + "," + std::to_string(d.y) + "," + std::to_string(d.z);
    CEffectInstList list;
    const CEffectInst* inst = Bolt(bolt, plain_, list, from, from + d);
    // Eleven quads of four vertices make 44, with three position, two texture and four colour
    // floats each: 132, 88 and 176 floats.
    ASSERT_EQ(inst->vertices.size(), 44u * 3) << what;
    EXPECT_EQ(inst->texCoords.size(), 44u * 2);
    EXPECT_EQ(inst->colours.size(), 44u * 4);
    // A turn about an axis of zero length would show up here as NaN, which the z-axis directions
    // are there to provoke.
    for (float v : inst->vertices) ASSERT_TRUE(std::isfinite(v)) << what;
    ExpectNear(Middle(*inst, 0, 1), gVector3(), what + " start");  // relative to the position
    // The last quad holds vertices 40 to 43, and its second pair is the far end of the bolt.
    ExpectNear(Middle(*inst, 42, 43), d, what + " end");
    const float width = (Vertex(*inst, 0) - Vertex(*inst, 1)).Length();
    EXPECT_GE(width, 6.0f - 0.01f) << what;  // twice a half-width of 3 up to 5
    EXPECT_LT(width, 10.0f) << what;
  }
}

TEST_F(LightingResTest, BoltsOfOneFrameDifferAndKeepTheirShape) {
  CEffectResLighting& bolt = LoadBolt(DefaultLex());
  CEffectInstList list;
  CEffectInst* first = Spawn(bolt, plain_, list);
  CEffectInst* second = Spawn(bolt, plain_, list);
  for (CEffectInst* inst : {first, second}) inst->target = gVector3(0, 300, 0);
  bolt.UpdateInstances(list, plain_);
  // With equal sizes, the inequality below can only come from the vertex values, so the two shapes
  // really differ.
  ASSERT_EQ(first->vertices.size(), second->vertices.size());
  EXPECT_NE(first->vertices, second->vertices);
  // The copy is taken before the target moves; a second update has to leave the built vertices
  // exactly as they were.
  const std::vector<float> shape = first->vertices;
  first->target = gVector3(500, 0, 0);
  bolt.UpdateInstances(list, plain_);
  EXPECT_EQ(first->vertices, shape);
}

TEST_F(LightingResTest, ATargetOnThePositionGivesAnEmptyBolt) {
  CEffectResLighting& bolt = LoadBolt(DefaultLex());
  // The second target is 0.0005 away on x, which still counts as no length, so the test for an
  // empty bolt is a threshold and not equality.
  for (const gVector3& target : {gVector3(1, 2, 3), gVector3(1.0005f, 2, 3)}) {
    CEffectInstList list;
    const CEffectInst* inst = Bolt(bolt, plain_, list, gVector3(1, 2, 3), target);
    EXPECT_TRUE(inst->vertices.empty() && inst->texCoords.empty() && inst->colours.empty());
    BeginEffectPass();
    bolt.DrawInstances(list, plain_);
    EXPECT_EQ(Centre(), 0u);
  }
}

TEST_F(LightingResTest, TakesTheElementColourAtBuildTimeUnlessResourceColourIsOn) {
  CEffectResLighting& bolt = LoadBolt(DefaultLex());
  const struct {
    bool useColour;
    bool resourceColour;
    float red;
  } cases[] = {{false, false, 1.0f}, {true, false, 0.25f}, {true, true, 1.0f}};
  for (const auto& c : cases) {
    dw::EmxElementBytes written;
    written.SetUseColour(c.useColour);
    written.SetResourceColour(c.resourceColour);
    written.SetColour(0.25f, 0.5f, 0.75f);
    CEffectInstList list;
    const CEffectInst* inst = Bolt(bolt, RecordOf(written), list, gVector3(), gVector3(0, 0, 50));
    ASSERT_FALSE(inst->colours.empty());
    EXPECT_EQ(inst->colours[0], c.red) << c.useColour << c.resourceColour;
    // Colours are four floats a vertex with alpha last, so the final float is the last vertex's
    // alpha. The element colour does not touch it.
    EXPECT_EQ(inst->colours.back(), 1.0f);  // alpha
  }
}

TEST_F(LightingResTest, BendAndSegmentCountsAreHeldToZeroUpToAThousand) {
  // Values are clamped while reading: -2 and -3 become 0, 5000 and 2000 become 1000, and 0 and 1
  // pass unchanged.
  const struct {
    std::int32_t bends, segments;
    std::int32_t readBends, readSegments;
  } cases[] = {{-2, -3, 0, 0}, {5000, 2000, 1000, 1000}, {0, 1, 0, 1}};
  for (const auto& c : cases) {
    dw::Lex lex = DefaultLex();
    lex.bends = c.bends, lex.segments = c.segments;
    // Each case rewrites the same file name, so the cache is emptied first to make it read the new
    // contents.
    cache_.Clear();
    CEffectResLighting& bolt = LoadBolt(lex);
    ASSERT_NE(bolt.GetRecord(), nullptr);
    EXPECT_EQ(bolt.GetRecord()->bends, c.readBends);
    EXPECT_EQ(bolt.GetRecord()->segments, c.readSegments);
    CEffectInstList list;
    const CEffectInst* inst = Bolt(bolt, plain_, list, gVector3(), gVector3(0, 80, 0));
    // A bolt has one quad more than its segments: 0 segments give 4 vertices or 12 floats, 1000
    // give 1001 quads or 12012 floats.
    EXPECT_EQ(inst->vertices.size(), std::size_t(c.readSegments + 1) * 4 * 3);
    // With no segments these are vertices 2 and 3 of the only quad, which then spans the whole way
    // to the target.
    ExpectNear(Middle(*inst, inst->vertices.size() / 3 - 2, inst->vertices.size() / 3 - 1), gVector3(0, 80, 0), "end");
  }
}

// Empty ranges give their minimum: a straight strip of half-width 2.
TEST_F(LightingResTest, DrawsTheStripWithItsTexture) {
  dw::Lex lex = DefaultLex();
  lex.widthMax = lex.widthMin = 2;
  lex.bendMax = lex.bendMin = 0;
  lex.jitterMax = lex.jitterMin = 0;
  CEffectResLighting& bolt = LoadBolt(lex);
  CEffectInstList list;
  const CEffectInst* inst = Bolt(bolt, plain_, list, gVector3(0, 0, 0), gVector3(0, 9, 0));
  // The bolt runs along y, so its width lies along x and its two sides stand at -2 and 2.
  for (std::size_t i = 0; i < inst->vertices.size() / 3; ++i) EXPECT_NEAR(std::fabs(Vertex(*inst, i).x), 2.0f, 1e-4f);

  BeginEffectPass();
  bolt.DrawInstances(list, plain_);
  EXPECT_EQ(Pixel(32, 40), Rgb(255, 0, 0));  // on the strip, above the position
  EXPECT_EQ(Pixel(44, 40), 0u);              // beside it
  EXPECT_EQ(Pixel(32, 20), 0u);              // below the position
  // Culling has to be on again once the strip is drawn, for whatever the effect pass draws next.
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// A lighting file that cannot be read gives a resource without record or
// texture whose particles get no bolt and draw nothing.
TEST_F(LightingResTest, AnUnreadableFileLeavesAResourceThatDrawsNothing) {
  dw::Bytes whole = dw::WriteLex(DefaultLex());
  // This file is complete and readable but lies outside the effect folder, so only its path can be
  // the reason for refusing it.
  dir_.Write("outside.lex", whole);
  // One missing byte at the end is enough for the whole file to be rejected.
  whole.pop_back();
  WriteEmxFile("lighting/short.lex", whole);
  for (const char* name : {"missing.lex", "short.lex", "../../../../outside.lex"}) {
    const int index = cache_.LoadByName(name);
    // A failed load still yields a valid index, so callers get a resource that does nothing and
    // need no null check.
    ASSERT_GE(index, 0) << name;
    auto& bolt = *static_cast<CEffectResLighting*>(cache_.Get(index));
    EXPECT_EQ(bolt.GetRecord(), nullptr) << name;
    EXPECT_EQ(bolt.GetTexture(), nullptr) << name;
    EXPECT_EQ(bolt.GetName(), "") << name;
    CEffectInstList list;
    const CEffectInst* inst = Bolt(bolt, plain_, list, gVector3(), gVector3(0, 9, 0));
    EXPECT_TRUE(inst->vertices.empty()) << name;
    BeginEffectPass();
    bolt.DrawInstances(list, plain_);
    EXPECT_EQ(Pixel(32, 40), 0u) << name;
  }
  // Each failed name keeps its own cache entry.
  EXPECT_EQ(cache_.Count(), 3);
}

}  // namespace
