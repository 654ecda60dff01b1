#pragma once
// What the character tests share: a temporary data root, small skeleton and
// mesh files made with the data writers, and a reader whose meshes and sets
// are freed after each test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/character/char_anim_set.h"
#include "client/character/char_archive.h"
#include "client/character/char_mesh.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/cax_writer.h"
#include "tools/data_writers/cmx_writer.h"

namespace character_test {

namespace dw = data_writers;

// One bone key: offset, then rotation.
inline dw::CaxKey Key(float ox, float oy, float oz, float rx = 0, float ry = 0, float rz = 0) {
  dw::CaxKey key;
  key.offset[0] = ox, key.offset[1] = oy, key.offset[2] = oz;
  key.rotation[0] = rx, key.rotation[1] = ry, key.rotation[2] = rz;
  return key;
}

// Five bones, "R_Hand_tip" the fifth, each key the same.
inline dw::CaxAnim FiveBones(const std::string& name, int keys) {
  dw::CaxAnim anim;
  anim.name = name;
  const char* names[] = {"Pelvis", "Spine02", "Head", "L_Hand_tip", "R_Hand_tip"};
  for (int b = 0; b < 5; ++b) {
    dw::CaxBone bone;
    bone.name = names[b];
    bone.parent = b - 1;
    bone.keys.assign(static_cast<std::size_t>(keys), Key(0, 0, 10));
    anim.bones.push_back(bone);
  }
  return anim;
}

class CharacterFiles : public testing::Test {
 protected:
  void SetUp() override { testing_support::UseDataRootIn(dir_); }
  void TearDown() override {
    for (gCharMesh* mesh : archive_.meshes) delete mesh;
    for (gCharAnimSet* set : archive_.animSets) delete set;
  }

  std::string Write(const std::string& name, const dw::Bytes& bytes) {
    return dir_.Write("Data/" + name, std::string(bytes.begin(), bytes.end()));
  }
  // Reads a ".cax" with types 1, 2, 3 ... and speeds 0.5, 1, 1.5 ...
  void LoadAnim(const std::string& path, std::size_t tableLength = 16) {
    std::vector<std::int32_t> types(16);
    std::vector<float> speeds(16);
    for (std::size_t i = 0; i < 16; ++i) types[i] = static_cast<std::int32_t>(i + 1), speeds[i] = 0.5f * (i + 1);
    archive_.LoadAnim(path, types.data(), speeds.data(), tableLength);
  }
  void LoadSkeleton() {
    dw::Cax cax;
    cax.anims.push_back(FiveBones("stand", 2));
    LoadAnim(Write("Hero/skeleton.cax", dw::WriteCax(cax)));
  }

  testing_support::TempDir dir_;
  gCharArchive archive_;
};

}  // namespace character_test
