/*
 * Drives an effect controller from files on disk to live effects: a test writes its templates into
 * a temporary data root, calls Init to load them, spawns by template index and caller's id, then
 * advances time and reads the effects back. Templates must be written before Init, because that
 * call is what turns files into indices. Time reaches the controller through the global
 * frameSeconds, which the Run helper sets before it calls Update. The last tests of load and
 * drawing also read the particle pool, the heap, the CPU clock and the pixels of a GL context.
 */
#include "client/world/effect_ctrl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "client/core/frame_time.h"
#include "client/core/sound.h"
#include "client/core/sound_ctrl.h"
#include "client/core/tex.h"
#include "client/core/win_gl.h"
#include "client/world/effect_budget.h"
#include "client/world/effect_inst_pool.h"
#include "client/world/effect_object.h"
#include "platform/audio.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/emx_writer.h"
#include "tools/ssx_writer/ssx_writer.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator interface (its header comes with clang only).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

namespace dw = data_writers;

// The bytes this process holds on the heap now.
long long HeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
  // In glibc, uordblks counts the bytes in use within the arenas and hblkhd the blocks mapped on
  // their own. Large vectors can land in the second, so the sum is needed to see them.
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

// A controller started over a data root whose "Sfx/emx" holds the
// templates each test writes before Init, and a white "dot.bmx".
class EffectCtrlTest : public testing::Test {
 protected:
  // A failed assertion here makes gtest skip the test body, so no test goes on without a GL
  // context.
  void SetUp() override {
    ASSERT_TRUE(gl_.Ok());
    testing_support::UseDataRootIn(dir_);
    dir_.Write("Data/Sfx/emx/texture/dot.bmx", dw::SolidBmx(4, 4, 3, 255, 255, 255));
    // The cache is reached through a static call and outlives a test, while gl_ is new for each
    // one. What an earlier test left bound must not count as bound here.
    gTex::ResetBoundCache();
    // This is a global too, and keeps the value that the previous test's last Run gave it.
    frameSeconds = 0;
  }
  void TearDown() override { ctrl_.Release(); }

  // Without a file name the template is stored under the name in its header. Passing one makes the
  // two differ, which the test of the load order relies on.
  void Write(const dw::Emx& emx, const std::string& file = "") const {
    dir_.Write("Data/Sfx/emx/" + (file.empty() ? Name(emx) : file), dw::WriteEmx(emx));
  }
  // The name begins four bytes into the header and fills up to 32 bytes. A name of full length has
  // no closing zero, so the length has to be bounded.
  static std::string Name(const dw::Emx& emx) {
    const auto* b = emx.header.bytes.data() + 4;
    return std::string(reinterpret_cast<const char*>(b), strnlen(reinterpret_cast<const char*>(b), 32));
  }
  // Stays where it is spawned, showing one particle of `particleLife` seconds.
  static dw::Emx Still(const std::string& name, float particleLife = 100) {
    dw::Emx emx = dw::NewEmx(name);
    emx.header.SetMotionType(2);
    dw::EmxLayer layer;
    layer.record.SetBurstPeriod(1);
    layer.record.SetEmitterLife(0.5f);
    layer.record.SetBurstCount(1);
    layer.record.SetSingleBurst(true);
    dw::EmxElementBytes e;
    e.SetResourceFile("dot.bmx");
    // The emitter lasts 0.5 s and this element's next burst would be due after 100 s, so the first
    // burst's one particle is the only one.
    e.SetBurstPeriod(100);
    e.SetParticleLife(particleLife);
    e.SetBurstCount(1);
    layer.elements = {e};
    emx.layers = {layer};
    return emx;
  }
  // Builds on Still but uses motion type 1, with which the header's lifetime ends the effect. Its
  // particles may outlive it, as particleLife is set separately.
  static dw::Emx Timed(const std::string& name, float lifetime, float particleLife) {
    dw::Emx emx = Still(name, particleLife);
    emx.header.SetMotionType(1);
    emx.header.SetLifetime(lifetime);
    return emx;
  }
  // Advances the controller by updates times dt seconds, so Run(5, 0.5f) covers 2.5 s in five
  // steps. The step size matters as well as the sum, since changes show only at an update.
  void Run(int updates, float dt) {
    frameSeconds = dt;
    for (int i = 0; i < updates; ++i) ctrl_.Update();
  }
  // Ids need not be unique: a caller may repeat one, and follow-ups share -1. FindInstance gives
  // one index, so counting takes a walk over the list.
  int CountOfId(int id) const {
    int n = 0;
    for (int i = 0; i < ctrl_.LiveCount(); ++i) n += ctrl_.LiveId(i) == id;
    return n;
  }

  // Members are destroyed in reverse order, so the controller goes first, while the context and
  // the data folder still exist.
  testing_support::GLContext gl_;
  testing_support::TempDir dir_;
  gSfxEffectCtrl ctrl_;
};

// A target on the origin gives no direction to face. The controller then uses a point 300 above
// the position, here y 50 + 300 = 350. A distance of 0.0005 still counts as the same point, while
// 0.001 is kept. Floats near 100 lie less than 0.00001 apart, so both distances survive rounding.
TEST_F(EffectCtrlTest, ATargetOnThePositionIsRaisedAndOneAThousandthAwayIsKept) {
  Write(Still("still.emx"));
  ctrl_.Init();
  const int still = ctrl_.FindTemplateByName("still.emx");
  ASSERT_EQ(still, 0);
  const gVector3 at(100, 50, 200);
  const struct {
    gVector3 target;
    gVector3 used;
  } cases[] = {{at, gVector3(100, 350, 200)},
               {gVector3(100.0005f, 50, 200), gVector3(100, 350, 200)},
               {gVector3(100.001f, 50, 200), gVector3(100.001f, 50, 200)}};
  for (const auto& c : cases) ctrl_.SpawnAt(still, 0, at, c.target);
  ASSERT_EQ(ctrl_.LiveCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(ctrl_.Live(i).GetTarget().x, cases[i].used.x) << i;
    EXPECT_FLOAT_EQ(ctrl_.Live(i).GetTarget().y, cases[i].used.y) << i;
    EXPECT_EQ(ctrl_.Live(i).GetOrigin(), at) << i;
  }
  // An index of -1 is what a failed name lookup returns. Spawning with it adds nothing, so callers
  // may pass the lookup's result on.
  ctrl_.SpawnAt(-1, 0, at, at);
  EXPECT_EQ(ctrl_.LiveCount(), 3);
}

TEST_F(EffectCtrlTest, SpawningWithTheSamePairTwiceAppliesTheOffsetsToEachOnce) {
  dw::Emx emx = Still("offset.emx");
  emx.header.SetUseOffsets(true);
  emx.header.SetPositionOffset(0, 40, 0);
  emx.header.SetReverse(true);
  Write(emx);
  ctrl_.Init();
  // Reversing swaps the ends, so the effect starts at z 500, and the offset then lifts it to y 40.
  // The same pair is used twice: if the first spawn wrote its changes back into the arguments, the
  // second effect would start elsewhere.
  const gVector3 from(0, 0, 0), to(0, 0, 500);
  ctrl_.SpawnAt(0, 1, from, to);
  ctrl_.SpawnAt(0, 2, from, to);
  EXPECT_EQ(ctrl_.Live(0).GetOrigin(), gVector3(0, 40, 500));
  EXPECT_EQ(ctrl_.Live(1).GetOrigin(), gVector3(0, 40, 500));
  EXPECT_EQ(from, gVector3(0, 0, 0));
}

TEST_F(EffectCtrlTest, OperationsByIdReachTheOldestEffectWithIt) {
  Write(Still("still.emx"));
  ctrl_.Init();
  ctrl_.SpawnAt(0, 7, gVector3(), gVector3(0, 0, 100));
  ctrl_.SpawnAt(0, 7, gVector3(), gVector3(0, 0, 100));
  Run(1, 0.1f);
  EXPECT_EQ(ctrl_.FindInstance(7), 0);
  // The first effect is still listed after the stop, because its particle lives for 100 s. The
  // second call therefore finds it again and does not move on to the younger effect with the same
  // id.
  EXPECT_EQ(ctrl_.StopEffect(7), 1);
  EXPECT_EQ(ctrl_.StopEffect(7), 1);
  EXPECT_FALSE(ctrl_.Live(0).IsEmitting());
  EXPECT_TRUE(ctrl_.Live(1).IsEmitting());
  // For an id that nobody holds, the operations return 0 and the search returns -1.
  EXPECT_EQ(ctrl_.StopEffect(8), 0);
  EXPECT_EQ(ctrl_.SetEnabled(8, 0), 0);
  EXPECT_EQ(ctrl_.FindInstance(8), -1);
  ctrl_.MoveEffect(8, gVector3(1, 2, 3));  // nothing to move
}

TEST_F(EffectCtrlTest, AFlyingEffectStartsItsFollowUpOnceAtItsTargetAndGoesWhenItsParticlesDie) {
  dw::Emx shot = Still("shot.emx", 3);
  shot.header.SetMotionType(0);
  shot.header.SetSpeed(500);
  shot.header.SetFollowUpName("hit.emx");
  Write(shot);
  dw::Emx hit = dw::NewEmx("hit.emx");
  hit.header.SetMotionType(2);  // no layers: it stays, emitting
  Write(hit);
  // The qualified name runs the base class's Init itself, whose result tells whether the
  // follow-ups were found.
  EXPECT_EQ(ctrl_.CEffectCtrl::Init(), 1);
  ctrl_.SpawnAt(ctrl_.FindTemplateByName("shot.emx"), 5, gVector3(), gVector3(1000, 0, 0));
  // At 500 a second each update covers 250, so the way of 1000 needs four updates. After the fifth
  // there is still one effect, and the follow-up appears in the sixth.
  Run(5, 0.5f);
  EXPECT_EQ(ctrl_.LiveCount(), 1);
  Run(1, 0.5f);
  ASSERT_EQ(ctrl_.LiveCount(), 2);
  // The follow-up gets id -1 and not the shot's 5, so FindInstance(5) below speaks of the shot
  // alone. It starts at the shot's target and aims one unit further along the flight, hence x
  // 1001.
  EXPECT_EQ(ctrl_.LiveId(1), -1);
  EXPECT_EQ(ctrl_.Live(1).GetOrigin(), gVector3(1000, 0, 0));
  EXPECT_NEAR(ctrl_.Live(1).GetTarget().x, 1001, 1e-3f);
  // The shot stays listed until its particle of 3 s has died. Twenty updates are 10 s, enough for
  // that, and the bound keeps a shot that never goes from hanging the test.
  for (int i = 0; i < 20 && ctrl_.FindInstance(5) != -1; ++i) Run(1, 0.5f);
  EXPECT_EQ(ctrl_.FindInstance(5), -1);
  EXPECT_EQ(CountOfId(-1), 1);
}

TEST_F(EffectCtrlTest, ATemplateNamingItselfStartsAgainEachTimeItStops) {
  dw::Emx loop = Timed("loop.emx", 0.5f, 2);
  loop.header.SetFollowUpName("loop.emx");
  Write(loop);
  ctrl_.Init();
  ctrl_.SpawnAt(0, 3, gVector3(), gVector3(0, 0, 10));
  // Each copy lives two updates and starts the next at its own target, one
  // unit on along its way: the sixth copy comes in the twelfth update.
  Run(12, 0.5f);
  // The first copy aims at z 10 and each later one a unit beyond its own start, so the six
  // follow-ups start at 10, 11, 12, 13, 14 and 15. Older copies are still listed while their
  // particles of 2 s last, hence the search for the greatest.
  float newest = 0;
  for (int i = 0; i < ctrl_.LiveCount(); ++i) newest = std::max(newest, ctrl_.Live(i).GetOrigin().z);
  EXPECT_NEAR(newest, 15, 1e-3f);
  EXPECT_EQ(ctrl_.LiveId(ctrl_.LiveCount() - 1), -1);
  EXPECT_EQ(ctrl_.Live(ctrl_.LiveCount() - 1).GetFollowUpIndex(), 0);
}

TEST_F(EffectCtrlTest, AnUnknownFollowUpLeavesOnlyItsTemplateUnlinked) {
  dw::Emx a = Still("a.emx"), b = Still("b.emx");
  a.header.SetFollowUpName("nowhere.emx");
  b.header.SetFollowUpName("c.emx");
  // The files load in name order, giving a, b and c the indices 0, 1 and 2. Since b names c, which
  // comes after it, a link can be settled only once the later template is there.
  Write(a), Write(b), Write(Still("c.emx"));
  EXPECT_EQ(ctrl_.CEffectCtrl::Init(), 0);
  ASSERT_EQ(ctrl_.TemplateCount(), 3);
  EXPECT_EQ(ctrl_.Template(0).GetFollowUpIndex(), -1);
  EXPECT_EQ(ctrl_.Template(1).GetFollowUpIndex(), 2);
  EXPECT_EQ(ctrl_.Init(), 1);  // the game core's view
}

TEST_F(EffectCtrlTest, LeavingTheMapDeletesTheEffectsWithoutTheirFollowUps) {
  dw::Emx first = Still("first.emx");
  first.header.SetFollowUpName("second.emx");
  Write(first), Write(Still("second.emx"));
  ctrl_.Init();
  ctrl_.SpawnAt(0, 1, gVector3(), gVector3(0, 0, 10));
  Run(1, 0.1f);
  // The stopped effect would start second.emx on its way out. Clearing before the next update must
  // drop that too, and the two updates that follow would bring it to light.
  ctrl_.StopEffect(1);
  ctrl_.ClearInstances();
  Run(2, 0.1f);
  EXPECT_EQ(ctrl_.LiveCount(), 0);
  EXPECT_EQ(ctrl_.TemplateCount(), 2);
}

// By character code "B.emx" would come before "a.emx"; without regard to case it comes after. Both
// headers carry the same name, so the lookup shows which file was first: speed 2 belongs to a.emx.
// The extension "EMX" is accepted as well. The lookup goes by the header's name and does respect
// case, so "SAME.emx" is not found.
TEST_F(EffectCtrlTest, TemplatesLoadInNameOrderWithoutRegardToCase) {
  dw::Emx upper = Still("same.emx"), lower = Still("same.emx");
  upper.header.SetSpeed(1);
  lower.header.SetSpeed(2);
  Write(upper, "B.emx");
  Write(lower, "a.emx");
  Write(Still("c.emx"), "C.EMX");
  ctrl_.Init();
  ASSERT_EQ(ctrl_.TemplateCount(), 3);
  EXPECT_EQ(ctrl_.FindTemplateByName("same.emx"), 0);
  EXPECT_EQ(ctrl_.Template(0).GetHeader()->Speed(), 2);
  EXPECT_EQ(ctrl_.FindTemplateByName("c.emx"), 2);
  EXPECT_EQ(ctrl_.FindTemplateByName("SAME.emx"), -1);
}

TEST_F(EffectCtrlTest, AFrozenEffectNeitherMovesNorAgesNorDrawsWhileItsSoundPlays) {
  plat::UseLoopbackAudio(true);
  gFeatureFlags |= FEATURE_SOUND;
  dir_.Write("Data/Sound/sfx_hum.ssx", ssx::Build(ssx::Tone(22050, 1, 16, 1.0, 440, 0.5)));
  gSoundCtrl::GetInstance().Init(0);
  gCharInst player;
  gCharMainPlayer::GetInstance().SetCharInst(&player);
  dw::Emx emx = Still("hum.emx");
  emx.header.SetMotionType(0);
  emx.header.SetSpeed(100);
  emx.header.SetSoundName("sfx_hum.ssx");
  emx.header.SetSoundLoops(1);
  Write(emx);
  ctrl_.Init();
  ctrl_.SpawnAt(0, 9, gVector3(), gVector3(0, 0, 1000));
  // Two updates are enough for the particle to exist and the sound to have started, as the lines
  // below use both.
  Run(2, 0.5f);
  CEffect& effect = ctrl_.Live(0);
  ASSERT_NE(effect.GetSound(), nullptr);
  const float z = effect.GetPosition().z;
  const float life = effect.GetLayers()[0]->GetEmitted()[0]->GetParticles().head->life;
  EXPECT_EQ(ctrl_.SetEnabled(9, 0), 1);
  // These 1.5 s would carry a moving effect 150 units on at speed 100. The comparisons are exact
  // because a frozen effect must not change even by rounding.
  Run(3, 0.5f);
  EXPECT_EQ(effect.GetPosition().z, z);
  EXPECT_EQ(effect.GetLayers()[0]->GetEmitted()[0]->GetParticles().head->life, life);
  EXPECT_TRUE(const_cast<gSoundInst*>(effect.GetSound())->IsPlaying());
  ctrl_.StopEffect(9);  // a looping sound ends with the effect
  EXPECT_EQ(effect.GetSound(), nullptr);
  // The singleton holds the address of a local variable, so it has to let go before this test
  // returns.
  gCharMainPlayer::GetInstance().SetCharInst(nullptr);
  // The effects are released before the sound controller is shut down, since an effect can hold a
  // sound. TearDown calls Release once more on the emptied controller.
  ctrl_.Release();
  gSoundCtrl::GetInstance().Shutdown();
}

// Twenty effects, each bursting 10,000 long-lived particles every frame,
// hold the budget's 10,000 together: no frame updates or draws more. One
// spawned after them takes the particles over within two frames: the
// oldest give way.
TEST_F(EffectCtrlTest, BurstingEffectsShareOneBudgetAndTheOldestGiveWay) {
  dw::Emx flood = Still("flood.emx", 1000);
  flood.layers[0].record.SetEmitterLife(100);
  flood.layers[0].elements[0].SetBurstCount(10000);
  // A period of 0 bursts in every update, and the emitter life of 100 s keeps that up for the
  // whole test. Twenty such effects ask for 200,000 particles a frame.
  flood.layers[0].elements[0].SetBurstPeriod(0);
  Write(flood);
  ctrl_.Init();
  const CEffectInstPool& pool = *CEffectInstPool::GetInstance();
  for (int id = 0; id < 20; ++id) ctrl_.SpawnAt(0, id, gVector3(), gVector3(0, 0, 100));
  for (int frame = 0; frame < 10; ++frame) {
    Run(1, 1 / 30.0f);
    ASSERT_LE(pool.LiveCount(), CEffectBudget::kMaxParticles) << frame;
  }
  EXPECT_EQ(pool.LiveCount(), CEffectBudget::kMaxParticles);
  ctrl_.SpawnAt(0, 20, gVector3(), gVector3(0, 0, 100));
  Run(2, 1 / 30.0f);
  EXPECT_LE(pool.LiveCount(), CEffectBudget::kMaxParticles);
  // The newest effect ends up with the whole budget. The older ones are still found by their ids
  // with 0 particles: they lose their particles, not their place in the list.
  EXPECT_EQ(ctrl_.Live(ctrl_.FindInstance(20)).Budget().particles, CEffectBudget::kMaxParticles);
  for (int id = 0; id < 20; ++id) EXPECT_EQ(ctrl_.Live(ctrl_.FindInstance(id)).Budget().particles, 0) << id;
}

// Effects of the kind fuzzing found: eight whose layer bursts 10,000
// emitters every frame of an element that names no resource and would burst
// 10,000 particles, and eight whose layer bursts 10,000 emitters of three
// drawing elements. Each frame, updated and drawn (out of sight, so that the
// software rasteriser's fill stays out of the figure), stays under 2 s of
// CPU and the effects under 32 MB of heap: the emitters share one bound as
// the particles do. Without that bound the first frame took 8 s and held
// 320,000 emitters in 70 MB, and each frame added as many. One effect
// spawned after them takes both bounds over within three frames.
TEST_F(EffectCtrlTest, BurstsOfEmittersShareOneBoundAndAFrameStaysCheap) {
  auto bursting = [](const std::string& name, const std::string& resource, int elements) {
    dw::Emx emx = Still(name, 1000);
    dw::EmxLayerBytes& layer = emx.layers[0].record;
    layer.SetSingleBurst(false), layer.SetBurstPeriod(0), layer.SetBurstCount(10000), layer.SetEmitterLife(100);
    dw::EmxElementBytes& e = emx.layers[0].elements[0];
    e.SetResourceFile(resource), e.SetBurstCount(10000), e.SetBurstPeriod(0);
    emx.layers[0].elements.assign(elements, e);
    return emx;
  };
  Write(bursting("hollow.emx", "", 1));
  Write(bursting("swarm.emx", "dot.bmx", 3));
  ctrl_.Init();
  const int hollow = ctrl_.FindTemplateByName("hollow.emx"), swarm = ctrl_.FindTemplateByName("swarm.emx");
  auto emitters = [](const CEffect& effect) {
    std::size_t n = 0;
    for (const auto& layer : effect.GetLayers()) n += layer->GetEmitted().size();
    return n;
  };
  // The view is a box one unit wide around (5000, 5000), while the effects sit at the origin.
  // Their geometry is still submitted, but clipped before it reaches a pixel.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(5000, 5001, 5000, 5001, -1, 1);
  // Taken after Init, so that the loaded templates do not count towards the effects' share.
  const long long heapBefore = HeapBytes();
  for (int id = 0; id < 16; ++id) ctrl_.SpawnAt(id % 2 ? swarm : hollow, id, gVector3(), gVector3(0, 0, 100));
  for (int frame = 0; frame < 10; ++frame) {
    // std::clock counts the process's CPU time, not the time on the wall, so a busy machine
    // disturbs the figure less.
    const std::clock_t start = std::clock();
    Run(1, 1 / 30.0f);
    ctrl_.Draw();
    glFinish();  // as the frame's buffer swap, which lets the driver free what it queued
    EXPECT_LT(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 2.0) << frame;
    ASSERT_LT(HeapBytes() - heapBefore, 32ll << 20) << frame;
    std::size_t all = 0;
    for (int i = 0; i < ctrl_.LiveCount(); ++i) all += emitters(ctrl_.Live(i));
    ASSERT_LE(all, std::size_t{CEffectBudget::kMaxEmitters}) << frame;
  }
  // The newcomer is a swarm, since it must take over the particles too: an element without a
  // resource spawns none.
  ctrl_.SpawnAt(swarm, 16, gVector3(), gVector3(0, 0, 100));
  Run(3, 1 / 30.0f);
  EXPECT_EQ(emitters(ctrl_.Live(ctrl_.FindInstance(16))), std::size_t{CEffectBudget::kMaxEmitters});
  EXPECT_EQ(CEffectInstPool::GetInstance()->LiveCount(), CEffectBudget::kMaxParticles);
  for (int id = 0; id < 16; ++id) EXPECT_EQ(emitters(ctrl_.Live(ctrl_.FindInstance(id))), 0u) << id;
}

TEST_F(EffectCtrlTest, EffectsDrawAdditivelyAndAFrozenOneDrawsNothing) {
  dw::Emx emx = Still("dot.emx");
  emx.layers[0].elements[0].SetFixedOrientation(true);
  Write(emx);
  ctrl_.Init();
  ctrl_.SpawnAt(0, 4, gVector3(), gVector3(0, 0, 100));
  Run(1, 0.1f);
  // Clears to a red of 0.25, which is stored as 0x40, then draws and reads the middle pixel. The
  // shift drops the lowest byte, leaving red, green and blue, so an untouched pixel reads
  // 0x400000. Adding white takes each channel to its limit of 0xFF.
  auto centre = [&] {
    glClearColor(0.25f, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-20, 20, -20, 20, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ctrl_.Draw();
    return gl_.PixelAt(gl_.Width() / 2, gl_.Height() / 2) >> 8;
  };
  EXPECT_EQ(centre(), 0xFFFFFFu);  // white added to the dark red
  ctrl_.SetEnabled(4, 0);
  EXPECT_EQ(centre(), 0x400000u);
}

}  // namespace
