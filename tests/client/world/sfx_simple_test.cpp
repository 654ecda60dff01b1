/*
 * Plays gSfxSimple holders against the draw queue and the effect controller, on a data folder with
 * one small effect written for each test. A holder with a decal queues it at each Play, whatever
 * the id. One with an effect uses the id to find its live effect, so the first Play spawns it,
 * later ones move it and Stop hides it. The queue and the controller are process-wide, hence
 * cleared around each test.
 */
#include "client/world/sfx_simple.h"

#include <gtest/gtest.h>

#include "client/core/frame_time.h"
#include "client/world/draw_decal.h"
#include "client/world/effect_ctrl.h"
#include "client/world/effect_object.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/emx_writer.h"

namespace {

namespace dw = data_writers;

class SfxSimpleTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.Ok());
    testing_support::UseDataRootIn(dir_);
    dir_.Write("Data/Sfx/emx/texture/dot.bmx", dw::SolidBmx(4, 4, 3, 255, 255, 255));
    dw::Emx emx = dw::NewEmx("glint.emx");
    emx.header.SetMotionType(2);
    emx.header.SetMovable(true);
    dw::EmxLayer layer;
    layer.record.SetBurstCount(1);
    layer.record.SetSingleBurst(true);
    layer.record.SetEmitterLife(1);
    dw::EmxElementBytes e;
    e.SetResourceFile("dot.bmx");
    e.SetBurstCount(1);
    e.SetBurstPeriod(1);
    e.SetParticleLife(10);
    layer.elements = {e};
    emx.layers = {layer};
    dir_.Write("Data/Sfx/emx/glint.emx", dw::WriteEmx(emx));
    // Both files are on disk by now, and EffectHolder's lookup by name comes after this call.
    Effects().Init();
    gDrawDecal::GetInstance().Clear();
    frameSeconds = 0.1f;
  }
  void TearDown() override {
    Effects().Release();
    gDrawDecal::GetInstance().Clear();
  }
  static gSfxEffectCtrl& Effects() { return gSfxEffectCtrl::GetInstance(); }
  static std::unique_ptr<gSfxSimple> EffectHolder() {
    auto holder = std::make_unique<gSfxSimple>();
    holder->kind = gSfxSimple::kEffect;
    holder->emx = std::make_unique<gSfxEmx>();
    holder->emx->templateIndex = Effects().FindTemplateByName("glint.emx");
    return holder;
  }
  // Needs a live effect whose first layer has already emitted: the indexes are unchecked, so the
  // tests run Effects().Update() first.
  static gVector3 EmitterBase() { return Effects().Live(0).GetLayers()[0]->GetEmitted()[0]->GetBasePosition(); }

  testing_support::GLContext gl_;
  testing_support::TempDir dir_;
};

TEST_F(SfxSimpleTest, ADecalHolderQueuesADecalEachTimeItIsPlayed) {
  gSfxSimple holder;
  holder.decal = std::make_unique<gSfxDecal>();
  holder.decal->size = 12;
  holder.decal->texture = 300;
  // 0x102 does not fit in a byte and comes back as 2, while the texture number 300 comes back
  // whole.
  holder.decal->blendMode = 0x102;
  const float at[3] = {1, 2, 3};
  holder.Play(77, at);
  holder.Play(77, at);
  holder.Stop(77);
  const gDrawDecal& decals = gDrawDecal::GetInstance();
  ASSERT_EQ(decals.Count(), 2);
  EXPECT_EQ(decals.Entry(1).position[2], 3);
  EXPECT_EQ(decals.Entry(1).halfWidth, 12);
  EXPECT_EQ(decals.Entry(1).halfHeight, 12);
  EXPECT_EQ(decals.Entry(1).texture, 300);
  EXPECT_EQ(decals.Entry(1).blendMode, 2);
  EXPECT_EQ(Effects().LiveCount(), 0);
}

TEST_F(SfxSimpleTest, AnEffectHolderSpawnsOnceAndThenMovesItsEffect) {
  const auto owned = EffectHolder();
  const gSfxSimple& holder = *owned;
  const float first[3] = {100, 0, 100}, second[3] = {130, 5, 100};
  holder.Play(42, first);
  ASSERT_EQ(Effects().LiveCount(), 1);
  EXPECT_EQ(Effects().LiveId(0), 42);
  // The target lies 300 above the point played, so y 0 becomes 300.
  EXPECT_EQ(Effects().Live(0).GetTarget(), gVector3(100, 300, 100));
  Effects().Update();
  holder.Play(42, second);
  EXPECT_EQ(Effects().LiveCount(), 1);
  // The base is relative to where the effect was spawned: (130, 5, 100) less (100, 0, 100).
  EXPECT_EQ(EmitterBase(), gVector3(30, 5, 0));
}

TEST_F(SfxSimpleTest, AfterAStopPlayingKeepsTheEffectHiddenAndMovesIt) {
  const auto owned = EffectHolder();
  const gSfxSimple& holder = *owned;
  holder.Stop(42);  // nothing live yet
  const float first[3] = {0, 0, 0}, second[3] = {0, 0, 50};
  holder.Play(42, first);
  Effects().Update();
  holder.Stop(42);
  EXPECT_EQ(Effects().Live(0).IsEnabled(), 0);
  holder.Play(42, second);
  EXPECT_EQ(Effects().LiveCount(), 1);
  // Play finds the stopped effect by its id, so it neither spawns a second one nor enables the
  // first.
  EXPECT_EQ(Effects().Live(0).IsEnabled(), 0);
  EXPECT_EQ(EmitterBase(), gVector3(0, 0, 50));
}

}  // namespace
