// The renderer's frame pass: the hit shake, grade levels, the shadow
// matrix, and on a real context the outline under the pointer and the soft
// shadow (the near lists it walks are tested with the character manager).

#include <GL/gl.h>

#include "client/core/gl_state_cache.h"
#include "client/core/system.h"
#include "client/core/tex.h"
#include "client/core/tex_list.h"
#include "client/world/draw_decal.h"
#include "client/world/frame_view.h"
#include "client/world/sfx_simple.h"
#include "tests/client/scene/draw_char_fixture.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/bmx_writer.h"

namespace {

using namespace draw_char_test;

using DrawListTest = NearLists<DrawCharTest>;

TEST(DrawCharGrade, LevelIsTheFlagByTenAtMost22) {
  const std::pair<int, int> cases[] = {{9, 0}, {15, 1}, {25, 2}, {39, 3}, {229, 22}, {255, 22}};
  for (const auto& [flag, level] : cases) EXPECT_EQ(gDrawChar::GradeLevel(flag), level) << flag;
}

TEST(DrawCharShadow, APointFallsAlongTheLightOntoTheGround) {
  // Facing 0: the light (0, -1000, 1500, 0); (0, 0, 100) lands 66.67 along +y.
  const gMatrix s = gDrawChar::ShadowMatrix(0);
  gVector3 p;
  s.TransformCoord(p, gVector3(0, 0, 100));
  ExpectPoint(p, 0, 66.6667f, 0);
  // Facing a quarter turn: the light turns with it, the shadow along +x.
  gDrawChar::ShadowMatrix(kQuarter).TransformCoord(p, gVector3(0, 0, 150));
  ExpectPoint(p, 100, 0, 0, 0.01f);
}

// The frame pass on a real context.
class DrawPassTest : public DrawListTest {
 protected:
  void SetUp() override {
    DrawListTest::SetUp();
    ASSERT_TRUE(gl_.Ok());
    gSystem::ResetCachedTests();
    gDrawDecal::GetInstance().Clear();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-100, 100, -100, 100, -200, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glInterleavedArrays(GL_T2F_N3F_V3F, static_cast<GLsizei>(kScratchVertexBytes), gScratchVertexBuffer);
  }
  void TearDown() override {
    gTexList::GetInstance().ReleaseAll();
    gSystem::ResetCachedTests();
    DrawListTest::TearDown();
  }
  // Two triangles over (-50..50)^2 at z = 0 on the root.
  gCharItem* Square(int kind, int charClass) {
    return Item(Mesh(kind, charClass,
                     {Vertex(0, -50, -50, 0), Vertex(0, 50, -50, 0), Vertex(0, 50, 50, 0), Vertex(0, -50, -50, 0),
                      Vertex(0, 50, 50, 0), Vertex(0, -50, 50, 0)}));
  }
  std::uint32_t Centre() const { return gl_.PixelAt(32, 32); }
  // The centre pixel's red, green and blue within one step of rounding.
  void ExpectCentre(int r, int g, int b, const std::string& what) const {
    const std::uint32_t p = Centre();
    EXPECT_NEAR(static_cast<int>(p >> 24), r, 1) << what;
    EXPECT_NEAR(static_cast<int>((p >> 16) & 255), g, 1) << what;
    EXPECT_NEAR(static_cast<int>((p >> 8) & 255), b, 1) << what;
  }

  testing_support::GLContext gl_{64, 64};
};

TEST_F(DrawPassTest, HitShakeTiltsAndRaisesThePartAndDecays) {
  gCharItem* helm = PointItem(2, kWarrior);
  auto fx = std::make_unique<gCharBoneFX>();
  fx->kind = gSfxSimple::kDecal;
  fx->bone = kHead;
  fx->decal = std::make_unique<gSfxDecal>();
  helm->boneEffects.push_back(std::move(fx));
  Attach(*own_, helm);
  own_->m_hitShake = 25;
  frameSeconds = 0.1f;
  lists_.RefreshNear(1);
  renderer_.m_visibleRect = {0, 0, 10000, 10000};
  DrawCharFrame();
  ASSERT_EQ(gDrawDecal::GetInstance().Count(), 1);
  // The head (0, 0, 80) raised 40 along y, tilted 10 degrees back, stood up.
  const float* at = gDrawDecal::GetInstance().Entry(0).position;
  const float t = 10 * 0.0174532f;
  const float y = 40 * std::cos(t) + 80 * std::sin(t), z = -40 * std::sin(t) + 80 * std::cos(t);
  ExpectPoint(at, 2000, z, 2000 - y, 0.05f);
  EXPECT_FLOAT_EQ(own_->m_hitShake, 20);
}

TEST_F(DrawPassTest, ACharacterWithoutAnimationOrOutsideTheRectangleIsNotDrawn) {
  gCharItem* helm = PointItem(2, kWarrior);
  auto fx = std::make_unique<gCharBoneFX>();
  fx->kind = gSfxSimple::kDecal;
  fx->decal = std::make_unique<gSfxDecal>();
  helm->boneEffects.push_back(std::move(fx));
  Attach(*own_, helm);
  lists_.RefreshNear(1);
  renderer_.m_visibleRect = {0, 0, 1999, 1999};  // the own character at 2000 lies outside
  DrawCharFrame();
  renderer_.m_visibleRect = {0, 0, 10000, 10000};
  own_->m_anim = nullptr;
  DrawCharFrame();
  EXPECT_EQ(gDrawDecal::GetInstance().Count(), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawPassTest, TheOutlineIsRedOnMonstersYellowishOnPlayersAndNeverOnArrows) {
  struct Case {
    int type, kind, charClass;
    int r, g, b;
  } cases[] = {{CT_NPC, 25, 4, 255, 0, 0},
               {CT_PLAYER_WARRIOR, 3, kWarrior, 255, 255, 128},
               {CT_PLAYER_ARCHER, 14, kArcher, 0, 0, 0},  // the arrows
               {CT_PLAYER_ARCHER, 12, kArcher, 255, 255, 128}};
  int handle = 10;
  for (const Case& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT);
    gCharInst* who = Char(handle++, c.type);
    gCharItem* part = Square(c.kind, c.charClass);
    renderer_.SkinPart(0, *who, *part);
    renderer_.DrawHighlight(*who, *part);
    ExpectCentre(c.r, c.g, c.b, "type " + std::to_string(c.type) + " kind " + std::to_string(c.kind));
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A white glow texture that repeats: the additive pass shows the level's
// colour itself, wherever the scroll has moved the texture.
TEST_F(DrawPassTest, Flag229GlowsInTheLevel22ColourAndScrollsFlag9DoesNot) {
  testing_support::TempDir dir;
  testing_support::UseDataRootIn(dir);
  data_writers::Bmx glow;
  glow.repeat = true;
  glow.frames.push_back(data_writers::TgaFrame(data_writers::SolidImage(8, 8, 3, 255, 255, 255)));
  const data_writers::Bytes bmx = data_writers::WriteBmx(glow);
  dir.Write("Data/sfx/sub/level_effect.bmx", std::string(bmx.begin(), bmx.end()));
  gTexList::GetInstance().Add("sfx/sub", "level_effect.bmx", 1);
  gTex::ResetBoundCache();
  glDisable(GL_FOG);
  const float colour[3] = {0.5f, 0.5f, 0.5f};
  struct Case {
    int flag, r, g, b;
  } cases[] = {{229, 128, 128, 40}, {9, 0, 0, 0}};
  for (const Case& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT);
    gCharItem* part = Square(3, kWarrior);
    renderer_.SkinPart(0, *own_, *part);
    gameClockSeconds = 2.0f;
    renderer_.DrawLevelEffect(*own_, gCharInst::Attachment{part, c.flag}, colour);
    ExpectCentre(c.r, c.g, c.b, "flag " + std::to_string(c.flag));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glMatrixMode(GL_TEXTURE);
    float texture[16];
    glGetFloatv(GL_TEXTURE_MATRIX, texture);
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(texture[i], i % 5 == 0 ? 1.0f : 0.0f) << "flag " << c.flag;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawPassTest, NoSoftShadowUnderADyingCharacter) {
  ASSERT_FALSE(gSystem::IsGeForce());  // Mesa: the soft round shadow
  testing_support::TempDir dir;
  testing_support::UseDataRootIn(dir);
  const data_writers::Bytes bmx = data_writers::SolidBmx(8, 8, 4, 255, 255, 255, 255);
  dir.Write("Data/sfx/sub/ati_shadow.bmx", std::string(bmx.begin(), bmx.end()));
  gTexList::GetInstance().Add("sfx/sub", "ati_shadow.bmx", 1);
  gTex::ResetBoundCache();
  gCharItem* body = Square(3, kWarrior);
  renderer_.DrawShadow(*own_, *body);
  const std::uint32_t lit = Centre();
  EXPECT_NEAR(static_cast<int>(lit >> 24), 64, 2);  // white at alpha 64 over black
  glClear(GL_COLOR_BUFFER_BIT);
  own_->m_animType = 41;  // dying
  renderer_.DrawShadow(*own_, *body);
  EXPECT_EQ(Centre(), 0x000000FFu);
  body->shadow = 0;
  own_->m_animType = 1;
  renderer_.DrawShadow(*own_, *body);
  EXPECT_EQ(Centre(), 0x000000FFu);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The soft shadow's and the glow's textures, found once, are found again
// once the texture list has released its textures: a list loaded anew
// with other pictures under the same names draws with those.
TEST_F(DrawPassTest, TheShadowAndGlowTexturesAreFoundAgainAfterTheListIsReleased) {
  testing_support::TempDir dir;
  testing_support::UseDataRootIn(dir);
  const auto load = [&](std::uint8_t green) {
    for (const char* name : {"ati_shadow.bmx", "level_effect.bmx"}) {
      const data_writers::Bytes bmx = data_writers::SolidBmx(8, 8, 4, 255, green, 0, 255);
      dir.Write(std::string("Data/sfx/sub/") + name, std::string(bmx.begin(), bmx.end()));
      gTexList::GetInstance().Add("sfx/sub", name, 1);
    }
    gTex::ResetBoundCache();
  };
  glDisable(GL_FOG);
  gCharItem* body = Square(3, kWarrior);
  renderer_.SkinPart(0, *own_, *body);
  const float colour[3] = {0.5f, 0.5f, 0.5f};
  for (std::uint8_t green : {255, 0}) {  // yellow, then red after the release
    load(green);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer_.DrawShadow(*own_, *body);
    ExpectCentre(64, green / 4, 0, "the shadow at alpha 64");
    glClear(GL_COLOR_BUFFER_BIT);
    renderer_.DrawLevelEffect(*own_, gCharInst::Attachment{body, 229}, colour);
    ExpectCentre(128, green / 2, 0, "the glow of level 22");
    gTexList::GetInstance().ReleaseAll();
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The pass draws a crowd by state: a swordsman in front, moving so that
// his trail sweeps on, and a wall of a character 60 behind him, close by
// or far to the side. Both glow and cast their soft shadows. Far apart,
// the crowd draws as drawing one character after the other does. Close
// by, the trail, drawn after every body, lies over the wall behind it,
// which drawn after the swordsman covered it; and the soft shadows, drawn
// before every body, lie under his soles, which the wall's shadow drawn
// after him covered. Either way the pass leaves the GL state as drawing
// one by one leaves it.
class CrowdPassTest : public DrawPassTest {
 protected:
  void SetUp() override {
    DrawPassTest::SetUp();
    set_->trailBrightness = 80;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-300, 300, -300, 300, -3000, 3000);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30, 1, 0, 0);
    glTranslatef(-2000, -60, -2000);
    gGL::ForgetState();
    gGL::Enable(GL_DEPTH_TEST);
    gGL::Enable(GL_CULL_FACE);
    gGL::FogMode(GL_LINEAR);  // the fog far beyond the view
    gGL::FogStart(10000);
    gGL::FogEnd(20000);
    glClearColor(0, 0, 0, 1);
  }
  // A swordsman and a wall `apart` to his side and 60 behind.
  std::vector<gCharInst*> Crowd(std::int32_t firstHandle, float apart) {
    gCharItem* sword = Item(Mesh(5, kWarrior, {Vertex(0, 0, 0, 10), Vertex(0, 0, 5, 40), Vertex(0, 5, 0, 40)}));
    sword->mesh->header2 = gVector3(0, 0, 40);
    gCharInst* swordsman = Char(firstHandle, CT_PLAYER_WARRIOR, gVector3(2000, 0, 2000));
    Attach(*swordsman, Square(3, kWarrior), 229);
    Attach(*swordsman, sword, 0);
    gCharInst* wall = Char(firstHandle + 1, CT_NPC, gVector3(2000 + apart, 0, 1940));
    Attach(*wall,
           Item(Mesh(25, 4,
                     {Vertex(0, -40, 0, 0), Vertex(0, 40, 0, 0), Vertex(0, 40, 0, 120), Vertex(0, -40, 0, 0),
                      Vertex(0, 40, 0, 120), Vertex(0, -40, 0, 120)})),
           15);
    return {swordsman, wall};
  }
  // Two frames, the swordsman 30 further along in the second; drawn all
  // together or one character a pass.
  std::vector<std::uint8_t> Draw(const std::vector<gCharInst*>& crowd, bool together) {
    for (int frame = 0; frame < 2; ++frame) {
      crowd[0]->m_pos.x = 2000.0f + 30.0f * static_cast<float>(frame);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      if (together) {
        lists_.m_nearChars = crowd;
        DrawCharFrame();
      }
      for (gCharInst* c : together ? std::vector<gCharInst*>{} : crowd) {
        lists_.m_nearChars = {c};
        DrawCharFrame();
      }
    }
    glFinish();
    return gl_.ReadPixels();
  }
  // The cached enable bits, blend function, depth writes and bound texture.
  static std::vector<int> State() {
    std::vector<int> state;
    for (GLenum cap : {GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST, GL_CULL_FACE, GL_LIGHTING, GL_FOG, GL_TEXTURE_GEN_S})
      state.push_back(glIsEnabled(cap));
    GLint v[4] = {};
    glGetIntegerv(GL_BLEND_SRC, v), glGetIntegerv(GL_BLEND_DST, v + 1);
    glGetIntegerv(GL_DEPTH_WRITEMASK, v + 2), glGetIntegerv(GL_TEXTURE_BINDING_2D, v + 3);
    state.insert(state.end(), v, v + 4);
    return state;
  }
};

TEST_F(CrowdPassTest, DrawsAsOneByOneButForTheTrailOverTheBodyBehindIt) {
  renderer_.m_visibleRect = {0, 0, 10000, 10000};
  frameSeconds = 0.05f;
  int handle = 10;
  for (const float apart : {250.0f, 0.0f}) {
    const std::vector<std::uint8_t> alone = Draw(Crowd(handle, apart), false);
    const std::vector<int> aloneState = State();
    const std::vector<std::uint8_t> together = Draw(Crowd(handle + 2, apart), true);
    EXPECT_EQ(State(), aloneState) << apart;
    int lit = 0, other = 0, brighter = 0, darker = 0;
    for (std::size_t i = 0; i < alone.size(); i += 4) {
      lit += alone[i] + alone[i + 1] + alone[i + 2] > 0;
      int up = 0, down = 0;
      for (std::size_t c = 0; c < 3; ++c) {
        up += int(together[i + c]) - int(alone[i + c]) > 1;
        down += int(alone[i + c]) - int(together[i + c]) > 1;
      }
      other += up + down > 0;
      brighter += up > 0 && down == 0;
      darker += down > 0 && up == 0;
    }
    EXPECT_GT(lit, 100) << apart;
    if (apart > 0) {
      EXPECT_EQ(other, 0);
    } else {
      EXPECT_GT(brighter, 0);  // the trail added over the wall
      EXPECT_GT(darker, 0);    // his soles without the wall's shadow
      EXPECT_EQ(brighter + darker, other);
    }
    EXPECT_EQ(gGL::VerifyState(), 0);
    handle += 4;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Two monsters' half-clear walls facing the light and the camera, red and
// green, the green one 100 to the side and 100 behind: the crowd's blended
// parts draw back to front, as drawing the far monster and then the near
// one does, the green showing through the red where they overlap.
TEST_F(CrowdPassTest, BlendedPartsDrawBackToFrontAcrossTheCrowd) {
  testing_support::TempDir dir;
  testing_support::UseDataRootIn(dir);
  const auto halfClearWall = [&](const std::string& name, std::uint8_t r, std::uint8_t g) {
    data_writers::Bmx bmx;
    bmx.blendMode = 1;
    bmx.frames.push_back(data_writers::TgaFrame(data_writers::SolidImage(8, 8, 4, r, g, 0, 128)));
    const data_writers::Bytes bytes = data_writers::WriteBmx(bmx);
    dir.Write("Data/tex/" + name, std::string(bytes.begin(), bytes.end()));
    const auto corner = [](float x, float z) { return gCharVertex{0, {x, 0, z}, {0, -1, 0}, {0.5f, 0.5f}}; };
    gCharItem* wall = Item(Mesh(
        25, 4,
        {corner(-100, 0), corner(100, 0), corner(100, 300), corner(-100, 0), corner(100, 300), corner(-100, 300)}));
    wall->mesh->textureIndex = gTexList::GetInstance().Add("tex", name, 1);
    wall->shadow = 0;
    return wall;
  };
  gMapTileProp& grid = gMapTileProp::GetInstance();
  grid.litColours.assign(grid.heights.size() * 3, 204);  // a ground lit at 0.8
  gCharInst* near = Char(10, CT_NPC, gVector3(2000, 0, 2000));
  gCharInst* far = Char(11, CT_NPC, gVector3(2100, 0, 1900));
  Attach(*near, halfClearWall("red.bmx", 255, 0));
  Attach(*far, halfClearWall("green.bmx", 0, 255));
  gTex::ResetBoundCache();
  renderer_.m_visibleRect = {0, 0, 10000, 10000};
  const auto draw = [&](const std::vector<std::vector<gCharInst*>>& lists) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const std::vector<gCharInst*>& list : lists) {
      lists_.m_nearChars = list;
      DrawCharFrame();
    }
    glFinish();
    return gl_.ReadPixels();
  };
  const std::vector<std::uint8_t> oneByOne = draw({{far}, {near}});
  const std::vector<std::uint8_t> crowd = draw({{near, far}});  // the list: nearest first
  int both = 0, other = 0;
  for (std::size_t i = 0; i < oneByOne.size(); i += 4) {
    both += oneByOne[i] > 20 && oneByOne[i + 1] > 20;  // red over green
    for (std::size_t c = 0; c < 3; ++c)
      if (std::abs(int(crowd[i + c]) - int(oneByOne[i + c])) > 1) {
        ++other;
        break;
      }
  }
  EXPECT_GT(both, 100);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(gGL::VerifyState(), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
