/*
 * Captures real frames from a GL context and checks the resulting BMP files byte by byte: header,
 * row padding, channel order and file name. The fixture sets up a temporary data root whose
 * ScreenShot folder lies beside Data. A capture test needs a live context first, then a drawn
 * frame and a value in frameClockMs before Capture, because that value names the file.
 */
#include "client/core/screenshot.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "client/core/frame_time.h"
#include "platform/paths.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::GLContext;
using testing_support::TempDir;

// BMP fields are little-endian, so the lowest byte comes first. Without the cast to unsigned char,
// a byte of 0x80 or more could be sign-extended and spoil the higher bits.
std::uint32_t U32At(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(s[at + i])) << (8 * i);
  return v;
}

// Blue, green, red of pixel (x, y) of a file, y counted from the bottom.
std::uint32_t BgrAt(const std::string& file, int width, int x, int y) {
  // BMP rows are padded to a multiple of 4 bytes: 33 pixels take 99 bytes, which becomes 100.
  const std::size_t row = (std::size_t(width) * 3 + 3) / 4 * 4;
  const std::size_t at = 54 + row * y + std::size_t(x) * 3;
  return std::uint32_t(static_cast<unsigned char>(file[at])) << 16 |
         std::uint32_t(static_cast<unsigned char>(file[at + 1])) << 8 | static_cast<unsigned char>(file[at + 2]);
}

// glClear obeys the scissor box, which lets a test paint a single column or row with it.
void Clear(float r, float g, float b) {
  glClearColor(r, g, b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

class ScreenShotTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseDataRootIn(dir_);
    plat::ChangeDir(dir_ / "Data");  // somewhere else than the shot folder
  }
  std::string Shot(std::uint32_t ms) const { return dir_.Read("ScreenShot/ORLUNE_" + std::to_string(ms) + ".bmp"); }
  TempDir dir_;
};

TEST_F(ScreenShotTest, WritesTheFrameBufferBesideTheDataFolder) {
  GLContext gl(800, 600);
  ASSERT_TRUE(gl.Ok());
  Clear(10 / 255.0f, 120 / 255.0f, 230 / 255.0f);
  frameClockMs = 123456;
  const std::string before = plat::CurrentDir();
  ASSERT_FALSE(dir_.Exists("ScreenShot"));

  EXPECT_EQ(gScreenShot().Capture(), 1);

  EXPECT_EQ(plat::CurrentDir(), before);
  const std::string file = Shot(123456);
  // A row of 800 * 3 = 2400 bytes needs no padding, so 600 rows and 54 header bytes make 1440054.
  ASSERT_EQ(file.size(), 1440054u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(U32At(file, 2), 1440054u);
  EXPECT_EQ(U32At(file, 6), 0u);
  EXPECT_EQ(U32At(file, 10), 54u);
  EXPECT_EQ(U32At(file, 14), 40u);
  EXPECT_EQ(U32At(file, 18), 800u);
  EXPECT_EQ(U32At(file, 22), 600u);
  EXPECT_EQ(U32At(file, 26), 1u | 24u << 16);  // planes, bits
  for (std::size_t at = 30; at < 54; at += 4) EXPECT_EQ(U32At(file, at), 0u) << at;
  std::size_t wrong = 0;
  // Blue comes first: 230, 120, 10 are the bytes E6, 78, 0A. Mismatches are counted so that a bad
  // frame gives one failure and not 480000.
  for (std::size_t at = 54; at < file.size(); at += 3) wrong += file.compare(at, 3, "\xE6\x78\x0A") != 0;
  EXPECT_EQ(wrong, 0u);
}

// An odd width needs padded rows; the left column and the bottom row carry
// their own colours so that a shear or a flip shows.
TEST_F(ScreenShotTest, OddWidthKeepsEveryRowInPlace) {
  GLContext gl(33, 5);
  ASSERT_TRUE(gl.Ok());
  Clear(0, 1, 0);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 5);
  Clear(1, 0, 0);
  glScissor(1, 0, 32, 1);
  Clear(0, 0, 1);
  glDisable(GL_SCISSOR_TEST);
  frameClockMs = 7;

  gScreenShot().Capture();

  const std::string file = Shot(7);
  ASSERT_EQ(file.size(), 54u + 5 * 100);
  EXPECT_EQ(U32At(file, 2), file.size());
  // Row 0 is the bottom one. The red column runs through all five rows, so the corner pixel is red
  // and the blue starts at x = 1.
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(BgrAt(file, 33, 0, y), 0x0000FFu) << y;
    for (int x = 1; x < 33; ++x) ASSERT_EQ(BgrAt(file, 33, x, y), y == 0 ? 0xFF0000u : 0x00FF00u) << x << "," << y;
  }
}

// The clock stays at 99 for both captures, so they share one file name: the blue frame must
// replace the red one and leave a single file in a folder that already existed.
TEST_F(ScreenShotTest, SecondShotOfTheSameFrameReplacesTheFirst) {
  GLContext gl(8, 8);
  ASSERT_TRUE(gl.Ok());
  std::filesystem::create_directories(dir_ / "ScreenShot");
  frameClockMs = 99;
  Clear(1, 0, 0);
  gScreenShot().Capture();
  Clear(0, 0, 1);
  gScreenShot().Capture();
  const std::string file = Shot(99);
  ASSERT_EQ(file.size(), 54u + 8 * 24);
  EXPECT_EQ(BgrAt(file, 8, 3, 3), 0xFF0000u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "ScreenShot"), {}), 1);
}

TEST_F(ScreenShotTest, WriteBmpReportsFilesItCannotWrite) {
  gBitmapInfoHeader info;
  info.width = 4;
  info.height = 2;
  const std::vector<unsigned char> pixels(24, 0x11);
  EXPECT_EQ(gScreenShot::WriteBmp(dir_ / "no/such/folder/x.bmp", info, pixels.data()), -1);
  // /dev/full can be opened but refuses data, so this reaches the failure while writing; the
  // missing folder above fails already at opening.
  EXPECT_EQ(gScreenShot::WriteBmp("/dev/full", info, pixels.data()), -1);  // every write is short
  EXPECT_EQ(gScreenShot::WriteBmp(dir_ / "ok.bmp", info, pixels.data()), 0);
  EXPECT_EQ(dir_.Read("ok.bmp").size(), 54u + 24);
}

}  // namespace
