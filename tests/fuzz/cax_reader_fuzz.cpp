// The animation reader on any file; every set it accepts is posed at a few
// times, blended and unblended, then released.

#include <memory>

#include "client/character/char_anim_set.h"
#include "client/character/char_archive.h"
#include "client/core/frame_time.h"
#include "tests/fuzz/fuzz_files.h"
#include "tools/data_writers/cax_writer.h"
#include "tools/data_writers/figure_builder.h"

namespace dw = data_writers;

void fuzz::WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "human.cax", dw::WriteCax(dw::HumanCax({{"AT_STAND", 1, 4}, {"AT_WALK", 2, 8}})));
  WriteSeed(dir, "beast.cax", dw::WriteCax(dw::BeastCax({{"AT_DIE1", 41, 6}})));
  dw::Cax tiny;
  tiny.anims.resize(1);
  tiny.anims[0].name = "one";
  // Root has parent -1 and Child names bone 0; with a single key each there is no second key to
  // blend towards.
  tiny.anims[0].bones = {{"Root", -1, {dw::CaxKey{}}, {}}, {"Child", 0, {dw::CaxKey{}}, {}}};
  WriteSeed(dir, "tiny.cax", dw::WriteCax(tiny));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::Files().Write("input.cax", data, size);
  gCharArchive archive;
  const std::int32_t types[] = {1, 2, 3};
  const float speeds[] = {1, 2, 3};
  // The result is ignored because sets added before a refusal are still in the archive, and the
  // loop below must pose and free them too.
  fuzz::RefusedFatally([&] { archive.LoadAnim(path, types, speeds, 3); });
  for (gCharAnimSet* raw : archive.animSets) {
    // Deletes the set at the end of the pass, while the archive still lists the raw pointer; the
    // archive must not delete it again.
    std::unique_ptr<gCharAnimSet> set(raw);
    float sum = 0;
    for (float frame : {0.016f, 0.3f}) {
      frameSeconds = frame;
      // With 8 keys the third time is 7.75, past the last key at index 7; with none it is -0.25.
      for (float time : {0.0f, 0.5f, static_cast<float>(set->keyCount) - 0.25f, 1e9f}) {
        set->BuildBlendedPose(time);
        for (int bone = -1; bone <= set->boneCount; ++bone) sum += set->GetFrame(time, bone).worldPos.x;
      }
    }
    // Testing the sum keeps the pose reads from being optimized away.
    if (sum == 12345) set->FindBone("Head");
    set->Release();
  }
  return 0;
}
