#pragma once
// The effect engine's shared services around one test: a GL context, a data
// root with "Sfx/emx" as the current folder, the folder switcher, the
// resource cache, the particle pool and the random table.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "client/core/frame_time.h"
#include "client/core/tex.h"
#include "client/world/effect_dir.h"
#include "client/world/effect_inst_pool.h"
#include "client/world/effect_rand_table.h"
#include "client/world/effect_res_mgr.h"
#include "platform/paths.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/emx_writer.h"

namespace effect_testing {

namespace dw = data_writers;

constexpr std::uint32_t Rgb(int r, int g, int b) { return std::uint32_t(r) << 16 | g << 8 | b; }

class EffectTest : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(gl_.Ok());
    testing_support::UseDataRootIn(dir_);
    std::filesystem::create_directories(EmxFolder());
    ASSERT_TRUE(plat::ChangeDir(EmxFolder()));
    gTex::ResetBoundCache();
    pool_.Init();
    table_.Fill();
    gameClockSeconds = 0;
    frameSeconds = 0;
  }

  std::string EmxFolder() const { return dir_ / "Data/Sfx/emx"; }
  // Writes a file below "Sfx/emx" ("texture/fire.bmx").
  void WriteEmxFile(const std::string& name, const dw::Bytes& bytes) const {
    dir_.Write("Data/Sfx/emx/" + name, bytes);
  }

  // The state the effect pass draws in, looking down -z at a 20 x 20 square
  // around the origin, with back faces culled.
  void BeginEffectPass() const {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
  }
  // RGB of a pixel counted from the bottom left.
  std::uint32_t Pixel(int x, int y) const { return gl_.PixelAt(x, y) >> 8; }
  std::uint32_t Centre() const { return Pixel(gl_.Width() / 2, gl_.Height() / 2); }

  testing_support::GLContext gl_;
  testing_support::TempDir dir_;
  CEffectDir effectDir_;
  CEffectResMgr cache_;
  CEffectInstPool pool_;
  CEffectRandTable table_;
};

inline EmxElementRecord RecordOf(const dw::EmxElementBytes& written) {
  EmxElementRecord record;
  std::memcpy(record.bytes, written.bytes.data(), EmxElementRecord::kSize);
  return record;
}

// A particle of `resource` appended to `list`, placed by the identity at
// full life and opacity.
inline CEffectInst* Spawn(CEffectRes& resource, const EmxElementRecord& record, CEffectInstList& list) {
  CEffectInst* inst = resource.CreateInstance(record);
  inst->matrix.SetIdentity();
  inst->life = 1;
  inst->opacity = 1;
  list.Append(inst);
  return inst;
}

// A texture of one solid colour a frame.
inline dw::Bytes FramesBmx(std::initializer_list<std::uint32_t> colours) {
  dw::Bmx bmx;
  for (std::uint32_t c : colours)
    bmx.frames.push_back(dw::TgaFrame(dw::SolidImage(4, 4, 3, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF)));
  return dw::WriteBmx(bmx);
}

}  // namespace effect_testing
