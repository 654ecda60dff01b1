// The mipmap levels that gTex::Upload makes against the levels that
// gluBuild2DMipmaps uploads for the same image, read back level by level.

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "client/core/tex.h"
#include "tests/support/gl_context.h"

namespace {

// One mipmap level read back from GL, its rows packed without padding at 3 or 4 bytes a pixel.
struct Level {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
};

// Walks up from level 0 until GL gives no size, so the length of the result is the length of the
// chain. A query beyond the largest level GL supports fails and leaves the zeros of Level, which
// ends the loop as well. The texture stays bound afterwards.
std::vector<Level> ReadLevels(GLuint name, GLenum format) {
  std::vector<Level> levels;
  glBindTexture(GL_TEXTURE_2D, name);
  // With the default alignment of 4, a row of one RGB pixel would take 4 bytes instead of 3 and
  // glGetTexImage would write past the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int level = 0;; ++level) {
    Level l;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &l.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &l.height);
    if (l.width == 0 || l.height == 0) break;
    l.pixels.resize(std::size_t(l.width) * l.height * (format == GL_RGBA ? 4 : 3));
    glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, l.pixels.data());
    levels.push_back(std::move(l));
  }
  return levels;
}

// Noise, so that every level's rounding is exercised.
std::vector<unsigned char> Noise(int w, int h, int step) {
  std::vector<unsigned char> pixels(std::size_t(w) * h * step);
  // The seed depends only on the size, so a failing case fails with the same pixels on the next
  // run.
  unsigned state = 12345u + w * 31u + h;
  for (unsigned char& p : pixels) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23, because the low bits of such a generator repeat after short periods.
    p = static_cast<unsigned char>(state >> 16);
  }
  return pixels;
}

struct Case {
  int width, height, bits;
};

class TexMipmapTest : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.Ok());
    // The brightness offset is static and would shift the levels of gTex::Upload but not those of
    // GLU.
    gTex::SetBrightness(0);
  }
  testing_support::GLContext gl_;
};

TEST_P(TexMipmapTest, EveryLevelWithinOneOfGluBuild2DMipmaps) {
  const Case c = GetParam();
  const int step = c.bits / 8;
  const GLenum format = step == 4 ? GL_RGBA : GL_RGB;
  const std::vector<unsigned char> image = Noise(c.width, c.height, step);

  gTexFrame frame;
  frame.width = c.width;
  frame.height = c.height;
  frame.bits = c.bits;
  frame.hasAlpha = step == 4;
  // Upload may change the pixels it is given, so it works on a copy and the reference is built
  // from the untouched image.
  std::vector<unsigned char> ours = image;
  gTex::Upload(&frame, ours.data());
  ASSERT_NE(frame.glName, kNoTexture);

  GLuint reference = 0;
  glGenTextures(1, &reference);
  glBindTexture(GL_TEXTURE_2D, reference);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), c.width, c.height, format, GL_UNSIGNED_BYTE,
                    image.data());

  const std::vector<Level> got = ReadLevels(frame.glName, format);
  const std::vector<Level> want = ReadLevels(reference, format);
  glDeleteTextures(1, &reference);
  // Must stop the test on a mismatch, since the loop indexes both chains by the length of want.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t level = 0; level < want.size(); ++level) {
    SCOPED_TRACE(level);
    ASSERT_EQ(got[level].width, want[level].width);
    ASSERT_EQ(got[level].height, want[level].height);
    int worst = 0;
    for (std::size_t i = 0; i < want[level].pixels.size(); ++i)
      worst = std::max(worst, std::abs(got[level].pixels[i] - want[level].pixels[i]));
    EXPECT_LE(worst, 1);
  }
}

// Square and oblong powers of two down to single rows and columns, and
// sizes of other kinds, which keep the rescaling of gluBuild2DMipmaps.
INSTANTIATE_TEST_SUITE_P(Sizes, TexMipmapTest,
                         testing::Values(Case{64, 64, 24}, Case{64, 64, 32}, Case{128, 16, 24}, Case{4, 32, 32},
                                         Case{1, 8, 24}, Case{16, 1, 32}, Case{1, 1, 24}, Case{48, 20, 24},
                                         Case{33, 64, 32}));

}  // namespace
