#pragma once
// A data root with the map folder "test", a GL context for the textures, and
// the writers of the files a map names: terrain textures, structure meshes
// and their textures. The loading texts of a load are collected.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/win_gl.h"
#include "client/world/archive_map.h"
#include "client/world/map_ctrl.h"
#include "tests/support/gl_context.h"
#include "tests/support/loading_text_recorder.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/blk_writer.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/rpgmap_writer.h"

namespace map_testing {

namespace dw = data_writers;

inline std::vector<std::string>& LoadingTexts() {
  static std::vector<std::string> texts;
  return texts;
}

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseDataRootIn(dir_);
    gFeatureFlags &= ~FEATURE_SOUND;
    LoadingTexts().clear();
  }
  void TearDown() override {
    Map().Unload();  // the textures go while the context is there
  }

  static gMapCtrl& Map() { return gMapCtrl::GetInstance(); }
  static gMapTileProp& Terrain() { return gMapCtrl::GetInstance().GetTileProp(); }
  static gMapObjectProp& Objects() { return gMapCtrl::GetInstance().GetObjectProp(); }

  // A 2 x 2 texture of the map's terrain folder; `script` is its name field.
  void WriteTerrainTexture(const std::string& name, const std::string& script = "") const {
    dw::Bmx bmx;
    bmx.name = script;
    bmx.frames.push_back(dw::TgaFrame(dw::SolidImage(2, 2, 3, 40, 160, 40)));
    WriteData("Terrain/test/" + name, dw::WriteBmx(bmx));
  }
  // A structure mesh of the map and a texture for each name it gives.
  void WriteStructure(const std::string& name, const dw::Blk& blk) const {
    WriteData("Struct/test/" + name, dw::WriteBlk(blk));
    for (const std::string& texture : blk.textures)
      WriteData("Struct/test/" + texture, dw::SolidBmx(2, 2, 3, 200, 180, 150));
  }
  std::string WriteData(const std::string& name, const dw::Bytes& bytes) const {
    return dir_.Write("Data/" + name, std::string(bytes.begin(), bytes.end()));
  }
  std::string WriteMap(const dw::RpgMap& map, const std::string& name = "test.map") const {
    return WriteData("map/" + name, dw::WriteRpgMap(map));
  }
  static int Load(const std::string& path) { return gArchiveMap(Map()).LoadMap(path); }

  // A map of the folder "test" that names "default.bmx" and holds nothing else.
  static dw::RpgMap EmptyMap() {
    dw::RpgMap map;
    map.folder = "test";
    map.textures = {"default.bmx"};
    return map;
  }
  void WriteDefaultTexture() const { WriteTerrainTexture("default.bmx"); }

  testing_support::TempDir dir_;
  testing_support::GLContext gl_;
  testing_support::LoadingTextRecorder loadingTexts_{LoadingTexts()};
};

// A walkable box, 200 high, from x 100 to 300 and z -50 to 50: off its
// centre, so a turn moves its top.
inline dw::Blk RoofBox() {
  const float lo[3] = {100, 0, -50}, hi[3] = {300, 200, 50};
  dw::Blk blk = dw::BoxMesh(lo, hi, "wall.bmx", "roof.bmx");
  blk.groundSwitch1 = 1;
  blk.groundSwitch2 = 1;
  return blk;
}

}  // namespace map_testing
