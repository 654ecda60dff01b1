/*
 * Writes the sample data into a fresh temporary folder for each test and reads it back with the
 * client's own loaders, fonts and drawing code. The fixture makes that folder the data root before
 * it writes. The tests then go from plain checks that files exist, through mesh boxes and texture
 * names, to pictures and text that need a GL context. Window size, fonts and projection sit in
 * singletons, so a test that depends on them sets them before it measures or draws.
 */
#include "tools/sample_data/sample_data.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/core/draw_text.h"
#include "client/core/map_mesh.h"
#include "client/core/mouse.h"
#include "client/core/tex.h"
#include "client/core/win_gl.h"
#include "client/ui/ui_win.h"
#include "platform/codepage.h"
#include "platform/music_stream.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/sample_scripts.h"

namespace {

using testing_support::TempDir;

// The login screens' skins in slot order (slots 10, 37 and 49 have none).
const char* const kLoginSkins[] = {
    "login_back_in",  "login_back_out", "login_pannel",  "server_pannel",  "servergroup_off",
    "servergroup_on", "name_000",       "new_character", "select_back_in", "select_back_out",
    "warrior_card_c", "warrior_card_g", "mage_card_c",   "mage_card_g",    "archer_card_c",
    "archer_card_g",  "cleric_card_c",  "cleric_card_g", "ok_off",         "new_off",
    "cancel_off",     "exit_off",       "delete_off",    "credite_off",    "ok_on",
    "new_on",         "cancel_on",      "exit_on",       "delete_on",      "credite_on",
    "ok_off01",       "new_off01",      "cancel_off01",  "exit_off01",     "delete_off01",
    "credite_off01",  "server_off",     "server_on",     "name",           "box",
    "popup",          "ok_nor",         "ok_over",       "ok_push",        "cancel_nor",
    "cancel_over",    "cancel_push",
};

class SampleDataTest : public testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs on half-written data.
  void SetUp() override {
    testing_support::UseDataRootIn(dir_);
    ASSERT_TRUE(sample_data::WriteSampleData(dir_ / "Data"));
  }
  std::string Data(const std::string& name) const { return dir_ / ("Data/" + name); }

  TempDir dir_;
};

TEST_F(SampleDataTest, EveryFileOnTheWayToTheWorldIsThere) {
  // The 47 names and the three empty slots make up slots 0 to 49, so a name lost from or added to
  // the table shows here.
  EXPECT_EQ(std::size(kLoginSkins), 47u);
  std::vector<std::string> files;
  for (const char* skin : kLoginSkins) files.push_back(std::string("ui/Login/") + skin + ".blk");
  for (const char* name :
       {"ui/loading/logo.blk", "ui/loading/orlune.blk", "ui/loading/loading.blk", "ui/loading/field.blk",
        "Hero/item_box_01.bmx", "Music/Title_The Hollow Tide.ogg", "ui/mouse/mp_normal.bmx", "Sound/ui_button2.ssx",
        "Sound/ui_win.ssx", "Sound/ui_error.ssx", "Sound/ui_button7.ssx", "Sound/ui_camera.ssx",
        "Sound/cs_itemdrop.ssx", "Sound/logo.ssx", "sfx/sub/wind_leaf.bmx", "sfx/sub/rain.bmx", "sfx/sub/flare.bmx",
        "sfx/sub/level_effect.bmx", "sfx/sub/ati_shadow.bmx"})
    files.push_back(name);
  for (const std::string& f : files) EXPECT_TRUE(dir_.Exists("Data/" + f)) << f;

  // Every skin is a mesh whose textures lie beside it.
  for (const std::string& f : files) {
    // Pictures and sounds are passed over. The length test comes first because size() - 4 would
    // wrap around for a shorter name and substr would throw.
    if (f.size() < 4 || f.substr(f.size() - 4) != ".blk") continue;
    gMapMesh mesh;
    std::vector<std::string> names;
    mesh.Load(Data(f), names);
    ASSERT_FALSE(names.empty()) << f;
    const std::string folder = f.substr(0, f.rfind('/') + 1);
    for (const std::string& t : names) EXPECT_TRUE(dir_.Exists("Data/" + folder + t)) << f << " names " << t;
  }
}

// The level rise, the hit bursts and the skills' effects of skill.csc.
TEST_F(SampleDataTest, EveryEffectTheCharactersNameIsThere) {
  std::vector<std::string> names = {"levelup.emx", "war_fire.emx", "war_ice.emx", "war_lighting.emx"};
  for (const data_writers::SampleSkill& skill : data_writers::SampleSkills())
    for (const std::string& name : {skill.line.firstEffect, skill.line.secondEffect})
      if (!name.empty()) names.push_back(name);
  for (const std::string& name : names) EXPECT_TRUE(dir_.Exists("Data/Sfx/emx/" + name)) << name;
}

TEST_F(SampleDataTest, SkinsStandWhereTheLoginScreensDrawThem) {
  struct Box {
    const char* file;
    float minX, minY, maxX, maxY;  // file coordinates: y up from the screen's bottom
  };
  // With y up, a skin at the screen's top left corner ends at 600: ok_off is 28 high, so it starts
  // at 600 - 28 = 572. The panel spans 180 to 320 in the file, which is 280 to 420 counted down
  // from the top.
  const Box boxes[] = {
      {"ui/Login/ok_off.blk", 0, 572, 100, 600},          // at an origin, 100 x 28
      {"ui/Login/cancel_push.blk", 0, 579, 31, 600},      // prompt button, 31 x 21
      {"ui/Login/mage_card_g.blk", 0, 265, 173, 600},     // card, 173 x 335
      {"ui/Login/login_back_in.blk", 0, 0, 800, 600},     // the whole screen
      {"ui/Login/login_pannel.blk", 280, 180, 520, 320},  // around both entry fields
  };
  for (const Box& b : boxes) {
    gMapMesh mesh;
    std::vector<std::string> names;
    mesh.Load(Data(b.file), names);
    EXPECT_FLOAT_EQ(mesh.boxMin.x, b.minX) << b.file;
    EXPECT_FLOAT_EQ(mesh.boxMin.y, b.minY) << b.file;
    EXPECT_FLOAT_EQ(mesh.boxMax.x, b.maxX) << b.file;
    EXPECT_FLOAT_EQ(mesh.boxMax.y, b.maxY) << b.file;
  }
}

// Drawn the way the windows draw skins (texture v of the file, screen y =
// 600 - file y), a background's bright top stays at the top.
TEST_F(SampleDataTest, PicturesComeOutUprightThroughTheClientsLoaders) {
  // A tenth of the 800 x 600 layout each way, so one pixel covers 10 x 10 units. The context has
  // to exist before the texture is loaded and bound.
  testing_support::GLContext gl(80, 60);
  ASSERT_TRUE(gl.Ok());
  gMapMesh mesh;
  std::vector<std::string> names;
  mesh.Load(Data("ui/Login/login_back_in.blk"), names);
  ASSERT_EQ(names.size(), 1u);
  gTex tex;
  tex.Load(Data("ui/Login/" + names[0]));
  tex.Bind();
  glViewport(0, 0, 80, 60);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 800, 600, 0, -1, 1);  // y down, as the 800 x 600 layout
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  const gMapMeshPart& part = mesh.parts[0];
  glBegin(GL_TRIANGLES);
  // Positions are shared and looked up through the indices, three floats a vertex, while texture
  // coordinates are stored per face corner, six floats a face. Face 1, corner 2 takes indices[5]
  // and the coordinates at 10 and 11.
  for (int f = 0; f < part.faceCount; ++f) {
    for (int corner = 0; corner < 3; ++corner) {
      const std::uint32_t v = part.indices[3 * f + corner];
      glTexCoord2f(part.uv[0][6 * f + 2 * corner], part.uv[0][6 * f + 2 * corner + 1]);
      glVertex2f(part.positions[3 * v], 600 - part.positions[3 * v + 1]);
    }
  }
  glEnd();
  const auto brightness = [&](int y) {
    const std::uint32_t p = gl.PixelAt(2, y);
    return ((p >> 24) & 255) + ((p >> 16) & 255) + ((p >> 8) & 255);
  };
  // Row 57 is the third from the top and row 2 the third from the bottom; a flipped picture would
  // turn the comparison round.
  EXPECT_GT(brightness(57), brightness(2) + 20);  // PixelAt counts y from the bottom
}

TEST_F(SampleDataTest, TitleMusicIsAFewSecondsOfVorbis) {
  std::FILE* file = std::fopen(Data("Music/Title_The Hollow Tide.ogg").c_str(), "rb");
  ASSERT_TRUE(file);
  const std::unique_ptr<plat::MusicStream> music = plat::MusicStream::Open(file);
  ASSERT_TRUE(music);
  EXPECT_EQ(music->Channels(), 1);
  EXPECT_EQ(music->Rate(), 22050);
  EXPECT_NEAR(static_cast<double>(music->TotalFrames()) / 22050, 4.0, 0.1);
  std::vector<std::int16_t> pcm(22050);
  long got = 0, peak = 0;
  // Reads up to two seconds in pieces of at most one. Read counts in bytes, so with 16-bit mono n
  // / 2 is the number of samples, and a short read just means another round.
  while (got < 44100) {
    const long n = music->Read(pcm.data(), static_cast<int>(pcm.size() * 2));
    if (n <= 0) break;
    for (long i = 0; i < n / 2; ++i) peak = std::max<long>(peak, std::abs(pcm[i]));
    got += n / 2;
  }
  EXPECT_GT(peak, 3000);  // a tune, not silence
}

// Every help line fits the 150 pixels its box leaves at 800 x 600: none is
// cut with "...".
TEST_F(SampleDataTest, EveryHelpLineFitsItsBox) {
  testing_support::GLContext gl(80, 60);
  // The size is set before the fonts are made again, so the widths measured belong to the 800 x
  // 600 layout.
  gWinGL::GetInstance().Resize(800, 600);
  gDrawText::GetInstance().RecreateFonts();
  const std::string help = sample_data::HelpText();
  // Takes one line at a time without its newline and goes on just past it; the walk counts on the
  // text ending with a newline.
  for (std::size_t at = 0, end = 0; at < help.size(); at = end + 1) {
    end = help.find('\n', at);
    const std::string line = help.substr(at, end - at);
    int cx = 0, cy = 0;
    gDrawText::GetInstance().GetTextExtent(line, &cx, &cy);
    EXPECT_LE(cx, 150) << plat::Cp949ToUtf8(line);
  }
}

// The bottom bar drawn as the windows draw it over white: its top band, which
// lets the mouse through, lets the newest chat line (520 to 540) show too.
TEST_F(SampleDataTest, TheBottomBarIsClearWhereTheNewestChatLineEnds) {
  testing_support::GLContext gl(800, 600);
  ASSERT_TRUE(gl.Ok());
  gWinGL::GetInstance().Resize(800, 600);
  gUIWin bar;
  ASSERT_EQ(bar.Create("ui/main", "ui_under.blk", 3, 1), 1);
  // On a white ground a fully transparent texel leaves pure white behind, so a white pixel means
  // that the bar added nothing visible there.
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  gMouse::GetInstance().Set2DProjection();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  bar.Draw();
  // Screen rows count down and PixelAt counts up: screen row 530 is read at 599 - 530 = 69.
  const auto white = [&](int y) { return gl.PixelAt(100, 599 - y) == 0xFFFFFFFFu; };
  // Rows 530, 535 and 539 lie in the chat line and 545 just under it; by 551 the bar must be
  // drawn.
  for (int y : {530, 535, 539, 545}) EXPECT_TRUE(white(y)) << y;
  for (int y : {551, 560, 599}) EXPECT_FALSE(white(y)) << y;
}

}  // namespace
