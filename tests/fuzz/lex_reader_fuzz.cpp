// The ".lex" reader on any bytes, and bolts built from what it read.

#include "client/world/effect_inst_pool.h"
#include "client/world/effect_rand_table.h"
#include "client/world/effect_res_lighting.h"
#include "client/world/map_ctrl.h"
#include "platform/paths.h"
#include "tests/fuzz/fake_gl_upload.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/emx_writer.h"
#include "tools/data_writers/lex_writer.h"

namespace {

namespace dw = data_writers;

// Built once and shared by each input. The constructor points gMapCtrl at the temporary folder,
// writes the texture the seeds name, then readies the pool and the random table, so a run only has
// to replace input.lex.
struct LightingTree {
  testing_support::TempDir dir;
  CEffectInstPool pool;
  CEffectRandTable table;

  LightingTree() {
    gMapCtrl::GetInstance().SetDataRoot(dir / "Data");
    dir.Write("Data/Sfx/emx/lighting/bolt.bmx", dw::SolidBmx(4, 4, 3, 200, 200, 255));
    pool.Init();
    table.Fill();
  }
};

LightingTree& Tree() {
  static LightingTree tree;
  return tree;
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  const dw::Lex bolt{.name = "bolt.lex", .texture = "bolt.bmx"};
  WriteSeed(dir, "default.lex", dw::WriteLex(bolt));
  dw::Lex many = bolt;
  // A bend count of 1,073,741,824, a negative segment count and a width range of zero, in a file
  // otherwise written like the default one.
  many.bends = 1 << 30, many.segments = -7, many.widthMax = many.widthMin = 0;
  WriteSeed(dir, "counts.lex", dw::WriteLex(many));
  dw::Bytes cut = dw::WriteLex(bolt);
  cut.resize(60);
  WriteSeed(dir, "cut.lex", cut);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LightingTree& tree = Tree();
  tree.dir.Write("Data/Sfx/emx/lighting/input.lex", std::vector<unsigned char>(data, data + size));
  // Load is given a bare file name, so the working folder has to be the one that holds input.lex
  // and bolt.bmx.
  plat::ChangeDir(tree.dir / "Data/Sfx/emx/lighting");
  fuzz::RefusedFatally([&] {
    CEffectResLighting bolt;
    bolt.Load("input.lex");
    dw::EmxElementBytes written;
    written.SetUseColour(true);
    EmxElementRecord record;
    std::memcpy(record.bytes, written.bytes.data(), EmxElementRecord::kSize);
    CEffectInstList particles;
    // Targets at the origin, on the z axis to either side of it, and off all three axes.
    const gVector3 ends[] = {{0, 0, 0}, {0, 0, 500}, {0, 0, -3}, {40, -20, 9}};
    for (const gVector3& end : ends) {
      CEffectInst* inst = bolt.CreateInstance(record);
      inst->target = end;
      particles.Append(inst);
    }
    bolt.UpdateInstances(particles, record);
    for (CEffectInst* inst = particles.head; inst;) {
      // The link is read before the instance is given back, since it can't be relied on
      // afterwards.
      CEffectInst* next = inst->next;
      bolt.FreeInstance(inst);
      inst = next;
    }
  });
  return 0;
}
