/*
 * Checks the flat textured quad: which frame a particle shows, which side of it is visible and in
 * what colour it appears. UpdateInstances picks the frame from the particle's remaining life, and
 * DrawInstances draws it with the particle's matrix and opacity and the element's colour. Most
 * checks read the centre pixel after a draw, since the particle is drawn there.
 */
#include "client/world/effect_res_texture.h"

#include <gtest/gtest.h>

#include "tests/client/world/effect_fixture.h"

namespace {

using namespace effect_testing;

class TextureResTest : public EffectTest {
 protected:
  CEffectResTexture& LoadTexture(const dw::Bytes& bmx) {
    WriteEmxFile("texture/quad.bmx", bmx);
    CEffectRes* resource = cache_.Get(cache_.LoadByName("quad.bmx"));
    EXPECT_NE(resource, nullptr);
    return *static_cast<CEffectResTexture*>(resource);
  }
  std::uint32_t Draw(CEffectRes& resource, CEffectInstList& list, const EmxElementRecord& record) {
    // The pass state is set up anew for each draw, because DrawInstances relies on it.
    BeginEffectPass();
    resource.DrawInstances(list, record);
    return Centre();
  }
};

TEST_F(TextureResTest, AnAnimatedParticleRunsTheFramesOnceOverItsLife) {
  const std::uint32_t colours[] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 255, 255)};
  CEffectResTexture& texture = LoadTexture(FramesBmx({colours[0], colours[1], colours[2], colours[3]}));
  dw::EmxElementBytes written;
  written.SetResourceAnimation(true);
  const EmxElementRecord record = RecordOf(written);
  CEffectInstList list;
  CEffectInst* inst = Spawn(texture, record, list);

  // Life runs from 1 down to 0 and the frame is the elapsed share times four: life 0.75 gives
  // frame 1, and 0.2 gives 3.2, cut to 3. Life 0 would give 4 and -0.25 would give 5; both are
  // held at the last frame.
  const struct {
    float life;
    int frame;
  } cases[] = {{1.0f, 0}, {0.75f, 1}, {0.5f, 2}, {0.2f, 3}, {0.0f, 3}, {-0.25f, 3}};
  for (const auto& c : cases) {
    inst->life = c.life;
    texture.UpdateInstances(list, record);
    EXPECT_EQ(inst->frameIndex, c.frame) << c.life;
    EXPECT_EQ(Draw(texture, list, record), colours[c.frame]) << c.life;
  }

  const EmxElementRecord still = RecordOf(dw::EmxElementBytes());
  CEffectInstList other;
  CEffectInst* unanimated = Spawn(texture, still, other);
  // With animation on, this life would show frame 3.
  unanimated->life = 0.2f;
  texture.UpdateInstances(other, still);
  EXPECT_EQ(unanimated->frameIndex, 0);
}

TEST_F(TextureResTest, ASingleSidedQuadSeenFromBehindIsCulledADoubleSidedOneDrawn) {
  CEffectResTexture& texture = LoadTexture(FramesBmx({Rgb(255, 255, 255)}));
  const struct {
    bool behind;
    bool doubleSided;
    std::uint32_t seen;
  } cases[] = {{false, false, Rgb(255, 255, 255)}, {true, false, 0}, {true, true, Rgb(255, 255, 255)}};
  for (const auto& c : cases) {
    dw::EmxElementBytes written;
    written.SetDoubleSided(c.doubleSided);
    const EmxElementRecord record = RecordOf(written);
    CEffectInstList list;
    CEffectInst* inst = Spawn(texture, record, list);
    // Negating the x and z axes turns the quad's back to the viewer, with no mirroring that would
    // change its winding.
    if (c.behind) inst->matrix.m[0] = inst->matrix.m[10] = -1;  // half a turn about y
    EXPECT_EQ(Draw(texture, list, record), c.seen) << c.behind << c.doubleSided;
    // Drawing a double-sided quad must not leave culling off for later draws.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // The list ends with each case, so its particle goes back to the pool here; the count after
    // the loop confirms it.
    texture.FreeInstance(inst);
  }
  EXPECT_EQ(pool_.LiveCount(), 0);
}

TEST_F(TextureResTest, DrawsInTheElementColourAtTheParticlesOpacity) {
  CEffectResTexture& texture = LoadTexture(FramesBmx({Rgb(255, 255, 255)}));
  const struct {
    bool useColour;
    float opacity;
    // Half opacity turns 255 into 127.5, so each channel is compared on its own with a tolerance
    // of 1 for rounding.
    std::uint32_t seen;
  } cases[] = {{false, 1.0f, Rgb(255, 255, 255)}, {true, 1.0f, Rgb(255, 0, 255)}, {true, 0.5f, Rgb(128, 0, 128)}};
  for (const auto& c : cases) {
    dw::EmxElementBytes written;
    written.SetUseColour(c.useColour);
    written.SetColour(1, 0, 1);
    const EmxElementRecord record = RecordOf(written);
    CEffectInstList list;
    Spawn(texture, record, list)->opacity = c.opacity;
    const std::uint32_t seen = Draw(texture, list, record);
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(int(seen >> shift & 0xFF), int(c.seen >> shift & 0xFF), 1) << c.useColour << " " << c.opacity;
  }
}

}  // namespace
