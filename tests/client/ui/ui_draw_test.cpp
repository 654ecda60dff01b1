// Windows and buttons drawn on a real context and read back.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "client/core/mouse.h"
#include "client/core/tex_list.h"
#include "client/core/win_gl.h"
#include "client/ui/ui_win.h"
#include "tests/client/ui/ui_fixture.h"
#include "tests/support/gl_context.h"
#include "tools/data_writers/button_writer.h"
#include "tools/data_writers/panel_writer.h"

namespace {

namespace dw = data_writers;
using ui_testing::WriteQuad;

// Pixels are packed with red in the top byte and alpha in the lowest, so this is opaque black, the
// colour Clear leaves.
constexpr std::uint32_t kClear = 0x000000FFu;
constexpr std::uint32_t kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu, kWhite = 0xFFFFFFFFu;

// Each case writes small texture and layout files, loads them through the real window code, draws
// into its own GL context and reads pixels or vertices back. Solid colours let one pixel tell
// which texture or frame was used. Coordinates in the cases are layout points with y going down.
class UiDrawTest : public ui_testing::UiTest {
 protected:
  void SetUp() override {
    // A fatal check, because the rest of the setup and every case need a working context.
    ASSERT_TRUE(gl_.Ok());
    UiTest::SetUp();
    Ctrl().SetUITextureLoader({});  // real textures
    gWinGL::GetInstance().Resize(800, 600);
    // Each case has a new context, so a texture remembered as bound in an earlier one must not
    // carry over.
    gTex::ResetBoundCache();
    WriteSolid("ui/main/red.bmx", 255, 0, 0);
    dw::Bmx frames;
    // Frames 0, 1 and 2 are green, blue and white, so the colour read back names the frame.
    for (const auto& c : {std::array<int, 3>{0, 255, 0}, {0, 0, 255}, {255, 255, 255}})
      frames.frames.push_back(dw::TgaFrame(dw::SolidImage(4, 4, 3, c[0], c[1], c[2])));
    Write("ui/main/frames.bmx", dw::WriteBmx(frames));
    WriteSolid("ui/main/one.bmx", 255, 255, 255);
  }
  void TearDown() override {
    UiTest::TearDown();
    // Textures are released here while gl_ still exists; as a member it is destroyed only after
    // TearDown.
    gTexList::GetInstance().ReleaseAll();
  }

  void Write(const std::string& path, const dw::Bytes& bytes) { dir_.Write("Data/" + path, bytes); }
  void WriteSolid(const std::string& path, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Write(path, dw::SolidBmx(4, 4, 3, r, g, b));
  }
  // Clears, draws and reads back one layout point.
  std::uint32_t DrawAndRead(gUIWin& win, int x, int y) {
    Clear();
    win.Draw();
    return At(x, y);
  }
  void Clear() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Projection, blending and colour are all set again so that a drawn pixel has exactly the
    // texture's colour.
    gMouse::GetInstance().Set2DProjection();
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
  }
  // GL counts rows from the bottom: layout y 0 is row 599 and y 240 is row 359. This holds only
  // for a height of 600.
  std::uint32_t At(int x, int y) const { return gl_.PixelAt(x, 599 - y); }

  // The size has to agree with the Resize in SetUp and with the 599 in At.
  testing_support::GLContext gl_{800, 600};
};

TEST_F(UiDrawTest, SkinFacesAndButtonsDrawWithTheFrameOfTheirState) {
  // The quad's upper-left face has no texture.
  WriteQuad(dir_, "ui/main/panel.blk", {100, 100, 300, 300}, {"red.bmx"}, {0, -1});
  WriteQuad(dir_, "ui/main/btn_a.blk", {0, 0, 16, 16}, {"frames.bmx"});
  WriteQuad(dir_, "ui/main/btn_one.blk", {0, 0, 16, 16}, {"one.bmx"});
  gUIWin win;
  win.Create("ui/main", "panel.blk", 1, 1);
  for (const char* file : {"btn_a.blk", "btn_one.blk"}) {
    auto b = std::make_unique<gUIButton>();
    b->Create("ui/main", file, "");
    b->m_y = 150;
    win.Buttons().push_back(std::move(b));
  }
  gUIButton& framed = *win.Buttons()[0];
  gUIButton& single = *win.Buttons()[1];
  framed.m_x = 200;
  single.m_x = 250;

  // The faces meet on the diagonal x + y = 400. This point, at 480, is in the textured lower-right
  // one; (120, 120), at 240, is in the other.
  EXPECT_EQ(DrawAndRead(win, 240, 240), kRed);
  EXPECT_EQ(At(120, 120), kClear);
  // The last value is the state after drawing. States outside 0 to 2 are drawn with frame 0 and
  // set back to 0.
  struct Case {
    int state;
    std::uint32_t color;
    int after;
  } cases[] = {{0, kGreen, 0}, {1, kBlue, 1}, {2, kWhite, 2}, {3, kGreen, 0}, {-1, kGreen, 0}};
  for (const Case& c : cases) {
    framed.m_state = c.state;
    EXPECT_EQ(DrawAndRead(win, 208, 158), c.color) << c.state;
    EXPECT_EQ(framed.m_state, c.after) << c.state;
  }
  // A one-frame texture draws a hovered button in frame 0 and sets it back.
  single.OnMouseMove(0, 258, 158);
  EXPECT_EQ(single.m_state, gUIButton::STATE_OVER);
  EXPECT_EQ(DrawAndRead(win, 258, 158), kWhite);
  EXPECT_EQ(single.m_state, gUIButton::STATE_NORMAL);

  framed.m_visible = 0;
  framed.m_state = 2;
  // The point is in the panel's untextured half (208 + 158 is below 400), so without the button
  // the clear colour shows. The state is reset even though nothing is drawn.
  EXPECT_EQ(DrawAndRead(win, 208, 158), kClear);
  EXPECT_EQ(framed.m_state, 0);
  win.Show(0);
  Clear();
  win.Draw();
  // A skin built in memory without parts draws nothing but still hits.
  gUIWin bare;
  bare.Skin().boxMin = {0, 0, 0};
  bare.Skin().boxMax = {800, 600, 0};
  bare.Draw();
  EXPECT_TRUE(bare.HitTest(400, 300));
  const std::vector<std::uint8_t> pixels = gl_.ReadPixels();
  // Alpha is left out because the clear colour already sets it. The number reported on failure is
  // the pixel's index.
  for (std::size_t i = 0; i < pixels.size(); i += 4) ASSERT_EQ(pixels[i] | pixels[i + 1] | pixels[i + 2], 0) << i / 4;
}

TEST_F(UiDrawTest, WrittenPanelsAndButtonsStandUprightOnTheirRectangles) {
  dw::Panel panel;
  panel.rect = {40, 30, 240, 130};
  panel.texture = "upright.bmx";
  panel.fill = {255, 0, 0};
  // Different colours at top and bottom make an image drawn upside down visible.
  panel.fillBottom = dw::Rgb{0, 0, 255};
  dw::Button button;
  button.rect = {0, 0, 32, 32};
  button.texture = "cross.bmx";
  button.face = {100, 100, 100};
  button.mark = dw::ButtonMark::kPlus;
  for (const auto& [blk, files] :
       {std::pair{"upright.blk", dw::WritePanel(panel)}, {"cross.blk", dw::WriteButton(button)}}) {
    Write(std::string("ui/main/") + blk, files.blk);
    Write("ui/main/" + files.texture, files.bmx);
  }
  gUIWin win;
  win.Create("ui/main", "upright.blk", 1, 1);
  EXPECT_TRUE(win.HitTest(40, 30));
  // Both edges count as inside: 240 and 130 hit, while one unit further out misses.
  EXPECT_TRUE(win.HitTest(240, 130));
  EXPECT_FALSE(win.HitTest(39, 30));
  EXPECT_FALSE(win.HitTest(240, 131));
  auto plus = std::make_unique<gUIButton>();
  plus->Create("ui/main", "cross.blk", "");
  plus->m_x = 500;
  plus->m_y = 300;
  // Taken before the move below; the button stays where it is and only its ownership passes to the
  // window.
  gUIButton& b = *plus;
  win.Buttons().push_back(std::move(plus));

  const auto red = [](std::uint32_t c) { return int(c >> 24); };
  const auto blue = [](std::uint32_t c) { return int((c >> 8) & 0xFF); };
  // Both points are 10 units inside the panel and come from one drawing. The checks use wide
  // limits instead of exact colours.
  const std::uint32_t top = DrawAndRead(win, 140, 40), bottom = At(140, 120);
  EXPECT_GT(red(top), 200);
  EXPECT_LT(blue(top), 60);
  EXPECT_GT(blue(bottom), 200);
  EXPECT_LT(red(bottom), 60);
  // The mark in the middle of every frame, the face around it brighter
  // under the pointer and darker pressed.
  int faces[3];
  for (int state = 0; state < 3; ++state) {
    b.m_state = state;
    EXPECT_EQ(DrawAndRead(win, 516, 316), 0xF0F0F0FFu) << state;
    // Six units in from the corner is face, not mark. The face is grey, so its red value is enough
    // to compare brightness.
    faces[state] = red(At(506, 306));
  }
  EXPECT_GT(faces[1], faces[0]);
  EXPECT_LT(faces[2], faces[0]);
}

// The corners' texture coordinates and positions as GL received them.
struct Corner {
  float x, y, s, t;
};
std::vector<Corner> Feedback(const std::function<void()>& draw) {
  std::vector<GLfloat> buffer(4096);
  // GL requires the buffer to be set before feedback mode is entered. In that mode drawing
  // produces numbers and no pixels.
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  // Leaving the mode returns how many values were written, or a negative number if the buffer was
  // too small; the loop then does not run and the list is empty.
  const GLint n = glRenderMode(GL_RENDER);
  std::vector<Corner> corners;
  for (GLint i = 0; i < n;) {
    if (buffer[i] != GL_POLYGON_TOKEN) break;
    const int count = static_cast<int>(buffer[i + 1]);
    i += 2;
    // A vertex has 11 values: three for position, four for colour and four for texture, so s is at
    // 7 and t at 8.
    for (int v = 0; v < count; ++v, i += 11)
      corners.push_back({buffer[i], buffer[i + 1], buffer[i + 7], buffer[i + 8]});
  }
  return corners;
}

TEST_F(UiDrawTest, FileCoordinatesReachGLFlippedAndForSkinsClamped) {
  dw::Blk blk = dw::ScreenQuad({100, 100, 300, 300}, "red.bmx", 256, 256);
  // Only the first face has a texture, so a drawing gives one triangle and three corners.
  blk.layers[0].slots = {0, -1};
  // The first face's corners: bottom-left, bottom-right, top-right.
  blk.layers[0].uv = {0.003f, 0.999f, 0.5f, 0.25f, 0.9951f, 0.005f, 0, 0, 0, 0, 0, 0};
  Write("ui/main/edges.blk", dw::WriteBlk(blk));
  gUIWin win;
  win.Create("ui/main", "edges.blk", 1, 1);
  win.SetPos(10, 20);
  gUIButton button;
  button.Create("ui/main", "edges.blk", "");
  Clear();

  const std::vector<Corner> skin = Feedback([&] { win.Draw(); });
  ASSERT_EQ(skin.size(), 3u);
  // Skins move values close to an edge to 0.002 or 0.998: 0.003 becomes 0.002, and 0.999 and
  // 0.9951 become 0.998, while 0.005 stays.
  EXPECT_NEAR(skin[0].s, 0.002f, 1e-6);
  EXPECT_NEAR(skin[0].t, 0.998f, 1e-6);
  EXPECT_NEAR(skin[1].s, 0.5f, 1e-6);
  EXPECT_NEAR(skin[1].t, 0.25f, 1e-6);
  EXPECT_NEAR(skin[2].s, 0.998f, 1e-6);
  EXPECT_NEAR(skin[2].t, 0.005f, 1e-6);
  // Layout (110, 320) is window pixel (110, 280) counted from the bottom.
  EXPECT_NEAR(skin[0].x, 110, 1e-3);
  EXPECT_NEAR(skin[0].y, 280, 1e-3);
  // The top edge is 100 + 20 = 120 in layout, and 600 - 120 = 480.
  EXPECT_NEAR(skin[2].y, 480, 1e-3);

  const std::vector<Corner> quad = Feedback([&] { button.Draw(); });
  ASSERT_EQ(quad.size(), 3u);
  // The same file drawn as a button keeps its coordinates unchanged.
  EXPECT_NEAR(quad[0].s, 0.003f, 1e-6);
  EXPECT_NEAR(quad[0].t, 0.999f, 1e-6);
  EXPECT_NEAR(quad[2].s, 0.9951f, 1e-6);
}

TEST_F(UiDrawTest, LoadSkinUsesTheProcessWideListAndItsReleaseRemovesEveryUnkeptTexture) {
  gTexList& list = gTexList::GetInstance();
  WriteSolid("ui/other/kept.bmx", 0, 0, 255);
  WriteSolid("ui/other/loose.bmx", 0, 0, 255);
  WriteSolid("ui/logo/logo.bmx", 0, 255, 0);
  WriteQuad(dir_, "ui/logo/logo.blk", {0, 0, 400, 300}, {"logo.bmx"});
  list.Add("ui/other", "kept.bmx", 1);
  list.Add("ui/other", "loose.bmx", 0);
  {
    gUIWin never;  // without a skin it takes nothing from the list
  }
  EXPECT_EQ(list.Count(), 2);

  auto logo = std::make_unique<gUIWin>();
  logo->LoadSkin("ui/logo", "logo.blk");
  EXPECT_EQ(logo->GetSideType(), 3);
  EXPECT_EQ(logo->GetTextureSource(), gUIWin::TEX_PROCESS_LIST);
  EXPECT_EQ(Ctrl().UITextureCount(), 0);
  ASSERT_EQ(list.Count(), 3);
  // The slot holds the index in the process-wide list: 0 and 1 were taken by the two textures
  // added above.
  EXPECT_EQ(logo->Skin().parts[0].slots[0][0], 2);
  EXPECT_EQ(list.Get(2)->keep, 0u);
  EXPECT_EQ(DrawAndRead(*logo, 200, 150), kGreen);
  logo.reset();
  // Destroying the window also removed loose.bmx, which it never used. Only a texture added with
  // the keep flag survives, and it is found at index 0.
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get(0)->shortName, "kept.bmx");
}

}  // namespace
