/*
 * Checks that a small game picture is scaled onto a larger GL screen, whichever way it is kept,
 * and that the game's GL state comes through. A test makes a context, starts the scaler, draws in
 * the game's 160 x 100 coordinates, then calls Present and reads screen pixels. The longer test
 * goes on to AfterSwap, after which reads are in the game's size again. GL state is shared by all
 * of this, so what DrawHalves leaves set is what the later checks expect.
 */
#include "platform/picture_scaler.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/picture_fit.h"
#include "tests/support/gl_context.h"

namespace {

// Packed as 0xRRGGBBAA, the layout Red and Green take apart.
constexpr std::uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlack = 0x000000FF;

// Forces alpha to 255, so a comparison depends on colour alone.
std::uint32_t Opaque(std::uint32_t rgba) { return rgba | 0xFF; }
int Red(std::uint32_t rgba) { return static_cast<int>(rgba >> 24); }
int Green(std::uint32_t rgba) { return static_cast<int>((rgba >> 16) & 0xFF); }

// The game's frame: the picture's left half red, its right half green.
void DrawHalves(int width, int height) {
  glViewport(0, 0, width, height);
  glEnable(GL_SCISSOR_TEST);
  // A clear ignores the viewport but obeys the scissor box, so the boxes make the halves. An odd
  // column goes to the right: width 5 splits into 2 and 3.
  glScissor(0, 0, width / 2, height);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glScissor(width / 2, 0, width - width / 2, height);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Both ways of keeping the picture: a framebuffer object, or the back buffer copied.
class PictureScalerTest : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(PictureScalerTest, ShowsThePictureScaledWithBarsAndLeavesTheGameItsState) {
  testing_support::GLContext screen(320, 240);
  ASSERT_TRUE(screen.Ok());
  plat::PictureScaler scaler;
  ASSERT_TRUE(scaler.Start(160, 100, GetParam()));
  // Without this, a start that settled on the other method would pass while testing the same path
  // twice.
  EXPECT_EQ(scaler.UsedMethod(),
            GetParam() ? plat::PictureScaler::Method::kFramebuffer : plat::PictureScaler::Method::kBackBufferCopy);

  DrawHalves(160, 100);
  GLuint gameTexture = 0;
  glGenTextures(1, &gameTexture);
  glBindTexture(GL_TEXTURE_2D, gameTexture);
  // State that would spoil the picture if Present drew with it: modulating by the colour below
  // turns a red of 255 into about 64.
  glEnable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 800, 600, 0, 0, 1000);
  glMatrixMode(GL_MODELVIEW);
  glColor4f(0.25f, 0.5f, 0.75f, 1.0f);

  const plat::PictureFit fit = plat::FitPicture(160, 100, 320, 240);  // 320 x 200, 20 rows of bar each side
  scaler.Present(fit);
  EXPECT_EQ(Opaque(screen.PixelAt(160, 5)), kBlack);
  EXPECT_EQ(Opaque(screen.PixelAt(160, 234)), kBlack);
  EXPECT_EQ(Opaque(screen.PixelAt(40, 120)), kRed);
  EXPECT_EQ(Opaque(screen.PixelAt(280, 120)), kGreen);
  // Linear filtering: the pixel left of the seam takes a quarter of the green.
  const std::uint32_t seam = screen.PixelAt(159, 120);
  // The pixel's centre, 159.5, falls at 79.75 in the picture, between texel centres 79.5 and 80.5:
  // 255 x 0.75 is about 191, 255 x 0.25 about 64.
  EXPECT_NEAR(Red(seam), 191, 3);
  EXPECT_NEAR(Green(seam), 64, 3);

  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  GLint box[4], viewport[4], bound = 0, mode = 0, envMode = 0;
  glGetIntegerv(GL_SCISSOR_BOX, box);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
  // The second box of DrawHalves: x 80, width 80.
  EXPECT_EQ(box[0], 80);
  EXPECT_EQ(box[2], 80);
  EXPECT_EQ(viewport[2], 160);
  EXPECT_EQ(viewport[3], 100);
  EXPECT_EQ(static_cast<GLuint>(bound), gameTexture);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(envMode, GL_MODULATE);
  GLfloat projection[16], colour[4], clear[4];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_CURRENT_COLOR, colour);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  // glOrtho puts 2 / (right - left) in the first element.
  EXPECT_FLOAT_EQ(projection[0], 2.0f / 800);
  EXPECT_FLOAT_EQ(colour[1], 0.5f);
  EXPECT_FLOAT_EQ(clear[1], 1.0f);

  // After the swap the game's read-back is its own picture, unscaled.
  scaler.AfterSwap();
  glDisable(GL_SCISSOR_TEST);
  EXPECT_EQ(Opaque(screen.PixelAt(79, 50)), kRed);
  EXPECT_EQ(Opaque(screen.PixelAt(80, 50)), kGreen);
  EXPECT_EQ(Opaque(screen.PixelAt(159, 99)), kGreen);
  scaler.Stop();
  EXPECT_FALSE(scaler.Active());
}

// Runs each TEST_P of the suite once per method, including the one defined below, since gtest
// expands them at start-up.
INSTANTIATE_TEST_SUITE_P(Methods, PictureScalerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Framebuffer" : "BackBufferCopy"; });

// Without bars the picture itself covers every pixel of the screen: nothing
// of what the screen held before shows.
TEST_P(PictureScalerTest, APictureOverTheWholeScreenLeavesNothingOfTheScreenBefore) {
  testing_support::GLContext screen(320, 200);
  ASSERT_TRUE(screen.Ok());
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  plat::PictureScaler scaler;
  ASSERT_TRUE(scaler.Start(160, 100, GetParam()));
  DrawHalves(160, 100);
  glDisable(GL_SCISSOR_TEST);
  scaler.Present(plat::FitPicture(160, 100, 320, 200));
  const std::vector<std::uint8_t> pixels = screen.ReadPixels();
  int blue = 0;
  // Four bytes a pixel, blue third. The picture holds no blue, so a count above 0 means the old
  // clear shows through.
  for (std::size_t i = 0; i < pixels.size(); i += 4) blue += pixels[i + 2] > 0;
  EXPECT_EQ(blue, 0);
  scaler.Stop();
}
