// The ".emx" reader on any bytes, with a resource cache over a small data
// tree holding one texture, one mesh and one lighting file it may name; a
// template read from them is spawned and runs a few frames, moved and drawn.

#include <filesystem>

#include "client/core/frame_time.h"
#include "client/world/effect_dir.h"
#include "client/world/effect_inst_pool.h"
#include "client/world/effect_object.h"
#include "client/world/effect_rand_table.h"
#include "client/world/effect_res_mgr.h"
#include "client/world/map_ctrl.h"
#include "platform/paths.h"
#include "tests/fuzz/fake_gl_upload.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/blk_writer.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/emx_writer.h"
#include "tools/data_writers/lex_writer.h"

namespace {

namespace dw = data_writers;

dw::Emx ThreeResources() {
  dw::Emx emx = dw::NewEmx("seed.emx");
  emx.header.SetFollowUpName("next.emx");
  emx.layers.resize(2);
  emx.layers[0].elements.resize(3);
  emx.layers[0].elements[0].SetResourceFile("fire.bmx");
  emx.layers[0].elements[1].SetResourceFile("ring.blk");
  emx.layers[0].elements[2].SetResourceFile("bolt.lex");
  emx.layers[1].elements.resize(1);
  emx.layers[1].elements[0].SetResourceFile(std::string(40, 'x') + ".blk");
  return emx;
}

// The first layer alone, whose every name the tree holds, so that the
// effect runs its frames: the second layer's missing mesh ends the load on
// the fatal path, as a missing file ends the client.
dw::Emx Drawable() {
  dw::Emx emx = ThreeResources();
  emx.layers.resize(1);
  return emx;
}

// The drawable layer bursting `emitters` of each element every frame, and
// each of them 10,000 long-lived particles every frame.
dw::Emx Flooding(int emitters) {
  dw::Emx emx = Drawable();
  dw::EmxLayer& layer = emx.layers[0];
  layer.record.SetBurstCount(emitters), layer.record.SetEmitterLife(1000);
  for (dw::EmxElementBytes& e : layer.elements) e.SetBurstCount(10000), e.SetBurstPeriod(0), e.SetParticleLife(1000);
  return emx;
}

struct EffectTree {
  testing_support::TempDir dir;
  CEffectDir effectDir;
  CEffectResMgr cache;
  CEffectInstPool pool;
  CEffectRandTable table;

  EffectTree() {
    pool.Init();
    table.Fill();
    gMapCtrl::GetInstance().SetDataRoot(dir / "Data");
    dir.Write("Data/Sfx/emx/texture/fire.bmx", dw::SolidBmx(4, 4, 4, 255, 128, 0));
    dir.Write("Data/Sfx/emx/mesh/ring.blk", dw::WriteBlk(dw::QuadMesh(-1, -1, 1, 1, "ring.bmx")));
    dir.Write("Data/Sfx/emx/mesh/ring.bmx", dw::SolidBmx(4, 4, 3, 0, 0, 255));
    dir.Write("Data/Sfx/emx/lighting/bolt.lex", dw::WriteLex({.name = "bolt.lex", .texture = "bolt.bmx"}));
    dir.Write("Data/Sfx/emx/lighting/bolt.bmx", dw::SolidBmx(4, 4, 3, 200, 200, 255));
  }
  std::string EmxFolder() const { return dir / "Data/Sfx/emx"; }
};

EffectTree& Tree() {
  static EffectTree tree;
  return tree;
}

// Every input runs: the effect bounds its emitters and particles itself.
void RunFrames(const CEffect& effect) {
  if (!effect.GetHeader()) return;
  CEffect live;
  live.InitInstance(effect, gVector3(0, 0, 0), gVector3(0, 0, 100));
  for (int frame = 0; frame < 3; ++frame) {
    frameSeconds = frame == 0 ? 0.0f : 0.25f;
    live.Update();
    live.MoveTo(gVector3(10, 0, 10));
    live.Draw();
  }
  live.StopEmitting();
  live.StopSound();
  live.Update();
  live.DeleteLayers();
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "three_resources.emx", dw::WriteEmx(ThreeResources()));
  dw::Emx old = ThreeResources();
  old.header.SetVersion(28);
  WriteSeed(dir, "version_28.emx", dw::WriteEmx(old));
  dw::Bytes huge = dw::WriteEmx(ThreeResources());
  dw::PatchU32(huge, dw::kEmxHeaderSize, 0x80000000u);
  dw::PatchU32(huge, dw::kEmxHeaderSize + 4 + dw::kEmxLayerSize, 0xFFFFFFFFu);
  WriteSeed(dir, "huge_counts.emx", huge);
  huge.resize(dw::kEmxHeaderSize + 4 + dw::kEmxLayerSize + 4 + 300);
  WriteSeed(dir, "cut_in_an_element.emx", huge);
  dw::Emx running = Drawable();
  running.header.SetMotionType(0), running.header.SetSpeed(100), running.header.SetOrient(true);
  running.header.SetMovable(true), running.header.SetHoming(true), running.header.SetHomingStart(2);
  for (dw::EmxLayer& layer : running.layers) {
    layer.record.SetBurstCount(2), layer.record.SetSpreadShape(3), layer.record.SetLight(true);
    layer.record.SetUseDirection(true), layer.record.SetDirectionMode(2), layer.record.SetUseGravity(true);
    for (dw::EmxElementBytes& e : layer.elements) {
      e.SetBurstCount(3), e.SetSpreadShape(1), e.SetOrbit(true), e.SetAttraction(true), e.SetSpin(true);
      e.SetAnimateScale(true), e.SetPulseScale(true), e.SetPulseShape(true), e.SetLinearOpacity(true);
      e.SetUseDirection(true), e.SetUseGravity(true), e.SetGravityAccelerates(true), e.SetFaceTravel(true);
    }
  }
  WriteSeed(dir, "running.emx", dw::WriteEmx(running));
  // Bursts of 10,000 particles every frame, which the effect's bound holds:
  // from one emitter of each element, from 10,000 of each, and from 10,000
  // of each whose elements name no resource.
  WriteSeed(dir, "flood.emx", dw::WriteEmx(Flooding(1)));
  WriteSeed(dir, "emitter_bursts.emx", dw::WriteEmx(Flooding(10000)));
  dw::Emx hollow = Flooding(10000);
  for (dw::EmxElementBytes& e : hollow.layers[0].elements) e.SetResourceFile("");
  WriteSeed(dir, "hollow_emitter_bursts.emx", dw::WriteEmx(hollow));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EffectTree& tree = Tree();
  tree.dir.Write("Data/Sfx/emx/input.emx", std::vector<unsigned char>(data, data + size));
  plat::ChangeDir(tree.EmxFolder());
  fuzz::RefusedFatally([] {
    CEffect effect;
    effect.LoadEmx("input.emx");
    if (const EmxHeader* header = effect.GetHeader()) (void)header->Name().size();
    for (const auto& layer : effect.GetLayers()) {
      for (const auto& element : layer->GetElements()) (void)element->HasMeshResource();
    }
    RunFrames(effect);
    effect.ClearLayers();
  });
  tree.cache.Clear();  // each input loads what it names afresh
  return 0;
}
