/*
 * Tests gTex from file bytes to drawn pixels: loading containers of TGA and JPEG frames, refusing
 * malformed ones, picking the frame for the game clock, animating texture coordinates and alpha,
 * and setting blend state. Most tests build a file with the data writers, load it into a gTex,
 * bind it, and then query GL or read pixels back. The bound-texture cache, the brightness offset
 * and the game clock are shared static state, which the fixture resets before each of its tests.
 * The plain TexAnimation tests need no GL context, as they only compute values.
 */
#include "client/core/tex.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "client/core/frame_time.h"
#include "tests/support/gl_context.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"
#include "tools/data_writers/bmx_writer.h"

namespace {

namespace dw = data_writers;
using testing_support::GLContext;
using testing_support::TempDir;

// Packs a colour as 0xRRGGBB, the layout that TexTest::At returns.
constexpr std::uint32_t Rgb(int r, int g, int b) { return std::uint32_t(r) << 16 | g << 8 | b; }

// An image whose four quadrants differ: red top-left, green top-right,
// blue bottom-left, white bottom-right.
dw::Image Quadrants(int size, int channels) {
  dw::Image image = dw::SolidImage(size, size, channels, 0, 0, 0, 200);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      std::uint8_t* p = image.At(x, y);
      const bool left = x < size / 2, top = y < size / 2;
      // The second half of each condition is the white quadrant, which needs the three channels
      // together; the first half adds the corner that has this channel alone. A fourth channel
      // keeps the value SolidImage gave it.
      p[0] = (left && top) || (!left && !top) ? 255 : 0;
      p[1] = (!left && top) || (!left && !top) ? 255 : 0;
      p[2] = (left && !top) || (!left && !top) ? 255 : 0;
    }
  return image;
}

class TexTest : public testing::Test {
 protected:
  void SetUp() override {
    // The threadsafe style starts the binary afresh and reruns the test up to the fatal statement,
    // so the child does not inherit a process in which a GL driver may already run threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(gl_.Ok());
    testing_support::UseDataRootIn(dir_);
    gTex::ResetBoundCache();
    // Brightness tests leave their last value behind. At -1, for example, a later test's channel
    // value of 10 would be uploaded as 0.
    gTex::SetBrightness(0);
    gameClockSeconds = 0;
  }

  // Returns the full path, which is what gTex::Load takes; the data root only matters for
  // LoadFromFolder.
  std::string WriteData(const std::string& name, const dw::Bytes& bytes) {
    return dir_.Write("Data/" + name, std::string(bytes.begin(), bytes.end()));
  }

  // Draws the bound texture over a size x size viewport, the image's top
  // row at the top, and reads the colour (RGB) of pixel (x, y) counted from
  // the top left.
  void Draw(int size) {
    glViewport(0, 0, size, size);
    // Half grey is none of the colours the tests expect, so a pixel that the quad failed to cover
    // cannot pass for a drawn one.
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    // GL_REPLACE takes the texel colour as it is, so the current GL colour cannot tint the result.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, 1);
    glTexCoord2f(1, 0), glVertex2f(1, 1);
    glTexCoord2f(1, 1), glVertex2f(1, -1);
    glTexCoord2f(0, 1), glVertex2f(-1, -1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    drawn_ = size;
  }
  // GL counts rows from the bottom, so after Draw(8) the call At(1, 1) reads GL row 6. The shift
  // drops the lowest byte and leaves 0xRRGGBB. Draw has to come first, because drawn_ is 0 until
  // then.
  std::uint32_t At(int x, int y) const { return gl_.PixelAt(x, drawn_ - 1 - y) >> 8; }

  // Reads from whichever texture is bound, so the caller binds the one it wants to examine first.
  static GLint TexParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  }
  static GLint Bound() {
    // 0 is a valid answer meaning no texture, so the start value is one GL never reports; a failed
    // query then matches no expectation.
    GLint value = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    return value;
  }

  GLContext gl_;
  TempDir dir_;
  int drawn_ = 0;
};

// Expected outcome for one pixel depth: hasAlpha is the frame's flag and format the internal
// format GL reports for level 0.
struct TgaCase {
  int channels;
  int hasAlpha;
  GLint format;
};

class TexTgaTest : public TexTest, public testing::WithParamInterface<TgaCase> {};

TEST_P(TexTgaTest, FrameLoadsUprightWithItsChannels) {
  const TgaCase c = GetParam();
  dw::Bmx bmx;
  bmx.frames.push_back(dw::TgaFrame(Quadrants(8, c.channels)));
  gTex tex;
  ASSERT_EQ(tex.Load(WriteData("quad.bmx", dw::WriteBmx(bmx))), 1);

  ASSERT_EQ(tex.frameCount, 1);
  const gTexFrame& frame = tex.frames[0];
  EXPECT_EQ(frame.width, 8);
  EXPECT_EQ(frame.height, 8);
  EXPECT_EQ(frame.bits, c.channels * 8);
  EXPECT_EQ(frame.hasAlpha, c.hasAlpha);
  ASSERT_NE(frame.glName, kNoTexture);

  EXPECT_EQ(tex.Bind(), 1);
  GLint format = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  EXPECT_EQ(format, c.format);
  EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
  EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);

  // The file stores rows bottom-up; the image's top row must come out on top.
  Draw(8);
  // The 8 x 8 image fills an 8 x 8 viewport, one texel to a pixel. Coordinates 1 and 6 lie clear
  // of the quadrant borders at 4, where linear filtering could blend two colours.
  EXPECT_EQ(At(1, 1), Rgb(255, 0, 0));
  EXPECT_EQ(At(6, 1), Rgb(0, 255, 0));
  EXPECT_EQ(At(1, 6), Rgb(0, 0, 255));
  EXPECT_EQ(At(6, 6), Rgb(255, 255, 255));
}

INSTANTIATE_TEST_SUITE_P(Depths, TexTgaTest, testing::Values(TgaCase{3, 0, GL_RGB}, TgaCase{4, 1, GL_RGBA}));

class TexJpegTest : public TexTest, public testing::WithParamInterface<bool> {};

TEST_P(TexJpegTest, FrameDecodesToRgbAndDraws) {
  dw::Bmx bmx;
  bmx.frames.push_back(dw::JpegFrame(Quadrants(16, 3), 95, GetParam()));
  gTex tex;
  tex.Load(WriteData("photo.bmx", dw::WriteBmx(bmx)));
  const gTexFrame& frame = tex.frames[0];
  EXPECT_EQ(frame.width, 16);
  EXPECT_EQ(frame.bits, 24);
  EXPECT_EQ(frame.hasAlpha, 0);
  ASSERT_NE(frame.glName, kNoTexture);

  tex.Bind();
  Draw(16);
  // JPEG is lossy, so each channel may be off by up to 24: 231 passes for 255, 230 does not. The
  // sampled points 3 and 12 keep away from the colour edges at 8, where the errors are largest.
  auto near = [](std::uint32_t got, std::uint32_t want) {
    for (int shift : {16, 8, 0})
      if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 24) return false;
    return true;
  };
  EXPECT_PRED2(near, At(3, 3), Rgb(255, 0, 0));
  EXPECT_PRED2(near, At(12, 3), Rgb(0, 255, 0));
  EXPECT_PRED2(near, At(3, 12), Rgb(0, 0, 255));
  EXPECT_PRED2(near, At(12, 12), Rgb(255, 255, 255));
}

INSTANTIATE_TEST_SUITE_P(BaselineAndProgressive, TexJpegTest, testing::Bool());

TEST_F(TexTest, HeaderFieldsAndSwitchesComeFromTheFile) {
  dw::Bmx bmx;
  bmx.blendMode = 3;
  bmx.scroll = true, bmx.scrollU = 0.25f, bmx.scrollV = -0.5f;
  bmx.rotate = true, bmx.rotateSpeed = 1.5f;
  // A wave is given as switch, type, amplitude, phase, frequency, offset. The values all differ,
  // so reading two fields in the wrong order would show: 0.1 must arrive as amplitude, 0.4 as
  // offset, 0.6 as phase and 0.7 as frequency.
  bmx.scaleWave = {true, 2, 0.1f, 0.2f, 0.3f, 0.4f};
  bmx.alphaWave = {true, 1, 0.5f, 0.6f, 0.7f, 0.8f};
  bmx.frameRate = 12;
  bmx.lit = bmx.reserved = bmx.repeat = true;
  bmx.name = "sound walk.ssx";
  bmx.frames.push_back(dw::TgaFrame(dw::SolidImage(4, 4, 3, 1, 2, 3)));
  gTex tex;
  tex.Load(WriteData("Terrain/Grass_01.BMX", dw::WriteBmx(bmx)));

  EXPECT_EQ(tex.blendMode, 3u);
  EXPECT_EQ(tex.flags, TEX_SCROLL | TEX_ROTATE | TEX_SCALE_WAVE | TEX_ALPHA_WAVE | TEX_LIT | TEX_RESERVED | TEX_REPEAT);
  EXPECT_EQ(tex.scrollU, 0.25f);
  EXPECT_EQ(tex.scrollV, -0.5f);
  EXPECT_EQ(tex.rotateSpeed, 1.5f);
  EXPECT_EQ(tex.scaleWaveType, 2u);
  EXPECT_EQ(tex.scaleWave.amplitude, 0.1f);
  EXPECT_EQ(tex.scaleWave.offset, 0.4f);
  EXPECT_EQ(tex.alphaWaveType, 1u);
  EXPECT_EQ(tex.alphaWave.phase, 0.6f);
  EXPECT_EQ(tex.alphaWave.frequency, 0.7f);
  EXPECT_EQ(tex.frameRate, 12.0f);
  // name is the string stored inside the file, while shortName is derived from the path and
  // lowered in case. The two need not agree.
  EXPECT_EQ(tex.name, "sound walk.ssx");
  EXPECT_EQ(tex.shortName, "grass_01.bmx");
  EXPECT_EQ(tex.keep, 0u);

  // The wrap mode belongs to the texture object, so the frame has to be bound before it can be
  // queried.
  tex.BindFrame(0);
  EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
}

TEST_F(TexTest, WithoutSwitchesNoFlagsAndFramesClamp) {
  gTex tex;
  tex.Load(WriteData("plain.bmx", dw::SolidBmx(4, 4, 3, 9, 9, 9)));
  EXPECT_EQ(tex.flags, 0u);
  tex.BindFrame(0);
  EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
  EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
}

TEST_F(TexTest, FrameCountZeroIsReadAsOne) {
  dw::Bmx bmx;
  bmx.name = "n";
  bmx.frames.push_back(dw::TgaFrame(dw::SolidImage(4, 4, 3, 1, 2, 3)));
  dw::Bytes bytes = dw::WriteBmx(bmx);
  // Only the count changes; the frame's size and bytes still follow it. A loader that takes 0 as 1
  // therefore finds one whole frame there.
  dw::PatchU32(bytes, dw::BmxFrameCountOffset(bmx), 0);
  gTex tex;
  tex.Load(WriteData("zero.bmx", bytes));
  EXPECT_EQ(tex.frameCount, 1);
  EXPECT_NE(tex.frames[0].glName, kNoTexture);
}

TEST_F(TexTest, FrameCountZeroWithNoFrameLoadsAFrameThatBindsNothing) {
  dw::Bmx bmx;
  bmx.name = "n";
  dw::Bytes bytes = dw::WriteBmx(bmx);
  dw::PatchU32(bytes, dw::BmxFrameCountOffset(bmx), 0);
  // The file ends right after the four-byte count, so the one frame assumed for a count of 0 has
  // not even a size field. Load accepts this, whereas a stated count of 2 with a single frame
  // behind it is fatal.
  ASSERT_EQ(bytes.size(), dw::BmxFrameCountOffset(bmx) + 4);
  gTex tex;
  EXPECT_EQ(tex.Load(WriteData("zero_empty.bmx", bytes)), 1);
  ASSERT_EQ(tex.frameCount, 1);
  EXPECT_EQ(tex.frames[0].glName, kNoTexture);
  // Bind reports 1 although the frame has no texture: unbinding is a change of state too, and the
  // cache then holds 0.
  EXPECT_EQ(tex.Bind(), 1);
  EXPECT_EQ(gTex::BoundCache(), 0u);
}

// 16 frames of a few hundred bytes each claiming 8000 x 8000 pixels: each
// is refused before its pixels are made, and the texture loads without them.
TEST_F(TexTest, JpegFramesClaimingMoreThanTheirDataAreRefusedCheaply) {
  dw::Bytes jpeg = dw::JpegFrame(dw::SolidImage(16, 16, 3, 10, 20, 30));
  // Looks for the baseline start-of-frame marker FF C0. After it come two length bytes and one
  // precision byte, so height is at i + 5 and width at i + 7, high byte first; 8000 is written as
  // 0x1F, 0x40. The loop bound keeps i + 8 inside the data.
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = 8000 >> 8, jpeg[i + 6] = 8000 & 0xFF, jpeg[i + 7] = 8000 >> 8, jpeg[i + 8] = 8000 & 0xFF;
      break;
    }
  dw::Bmx bmx;
  bmx.frames.assign(16, jpeg);
  const dw::Bytes bytes = dw::WriteBmx(bmx);
  // Under 750 bytes a frame on average, against 192,000,000 bytes for 8000 x 8000 RGB pixels.
  ASSERT_LT(bytes.size(), 12000u);
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  gTex tex;
  tex.Load(WriteData("huge_claims.bmx", bytes));
  getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is a high-water mark, in kilobytes on Linux, so memory that was taken and freed
  // again within Load still counts. One decoded frame would go far beyond the 16 MB allowed here.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "kilobytes";
  ASSERT_EQ(tex.frameCount, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(tex.frames[i].glName, kNoTexture);
}

// Lowering the case goes together with cutting off the folders: a path without a slash comes back
// unchanged, so MP_Normal.bmx keeps its capitals.
TEST(TexShortName, LastComponentInLowerCaseOrThePathAsGiven) {
  EXPECT_EQ(gTex::MakeShortName("/data/Hero/Item_Box_01.bmx"), "item_box_01.bmx");
  EXPECT_EQ(gTex::MakeShortName("Data/sfx/sub/ati_shadow.bmx"), "ati_shadow.bmx");
  EXPECT_EQ(gTex::MakeShortName("MP_Normal.bmx"), "MP_Normal.bmx");
}

// A channel value before and after Upload at one brightness. With 2 the offset is 32, so 10
// becomes 42 and 250 would become 282 and is held at 255. With -1, 10 - 16 is below zero and gives
// 0.
struct BrightnessCase {
  int brightness;
  std::uint8_t in;
  std::uint8_t out;
};

class TexBrightnessTest : public TexTest, public testing::WithParamInterface<BrightnessCase> {};

// The offset moves every colour channel and leaves alpha alone.
TEST_P(TexBrightnessTest, UploadAddsSixteenPerStepHeldToTheByteRange) {
  const BrightnessCase c = GetParam();
  gTex::SetBrightness(c.brightness);
  // Both depths are tried because the fourth byte of a 32-bit pixel must be stepped over, while in
  // 24-bit data each byte is a colour.
  for (int bits : {24, 32}) {
    gTexFrame frame;
    frame.width = 2, frame.height = 1, frame.bits = bits, frame.hasAlpha = bits == 32;
    const int step = bits / 8;
    std::vector<unsigned char> pixels(2 * step, c.in);
    // Upload applies the offset in the caller's buffer, which is where the checks below find the
    // result.
    gTex::Upload(&frame, pixels.data());
    EXPECT_NE(frame.glName, kNoTexture);
    for (int p = 0; p < 2; ++p) {
      for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(pixels[p * step + ch], c.out) << bits << " bits, channel " << ch;
      if (step == 4) {
        EXPECT_EQ(pixels[p * step + 3], c.in);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, TexBrightnessTest,
                         testing::Values(BrightnessCase{0, 250, 250}, BrightnessCase{2, 250, 255},
                                         BrightnessCase{2, 10, 42}, BrightnessCase{-1, 10, 0}));

TEST_F(TexTest, UndecodableFrameHasNoTextureAndBindsNone) {
  dw::Bmx bmx;
  bmx.frameRate = 1;
  bmx.frames.push_back(dw::TgaFrame(dw::SolidImage(4, 4, 3, 0, 200, 0)));
  bmx.frames.push_back(dw::Bytes(64, 0x33));  // neither TGA nor JPEG
  gTex tex;
  tex.Load(WriteData("broken.bmx", dw::WriteBmx(bmx)));
  ASSERT_EQ(tex.frameCount, 2);
  ASSERT_NE(tex.frames[0].glName, kNoTexture);
  EXPECT_EQ(tex.frames[1].glName, kNoTexture);

  // At one frame per second, 0.5 falls in frame 0 and 1.5 in frame 1, the broken one. Binding that
  // must unbind frame 0, or the previous image would go on being drawn in its place.
  gameClockSeconds = 0.5f;
  EXPECT_EQ(tex.Bind(), 1);
  EXPECT_EQ(Bound(), GLint(tex.frames[0].glName));
  gameClockSeconds = 1.5f;
  EXPECT_EQ(tex.Bind(), 1);
  EXPECT_EQ(Bound(), 0);
  // Right after a reset too, the broken frame binds none.
  tex.BindFrame(0);
  // The emptied cache must not look as if no texture were already bound. Otherwise the bind of the
  // broken frame would be skipped and frame 0 would stay bound in GL.
  gTex::ResetBoundCache();
  EXPECT_EQ(tex.Bind(), 1);
  EXPECT_EQ(Bound(), 0);
}

// Frames that cannot be decoded load, and the load says how many; a file
// whose every frame decodes says nothing.
TEST_F(TexTest, UndecodableFramesAreLoggedWithThePath) {
  dw::Bmx bmx;
  bmx.frames.push_back(dw::TgaFrame(dw::SolidImage(4, 4, 3, 0, 200, 0)));
  bmx.frames.push_back(dw::Bytes(64, 0x33));
  bmx.frames.push_back(dw::Bytes(64, 0x44));
  const std::string broken = WriteData("broken.bmx", dw::WriteBmx(bmx));
  // Drops the two undecodable frames and leaves only the good one for the second file.
  bmx.frames.resize(1);
  const std::string whole = WriteData("whole.bmx", dw::WriteBmx(bmx));
  testing_support::LogLines log;
  // The whole file loads first while the log is captured, so the single expected line also proves
  // that this load logged nothing.
  gTex().Load(whole);
  gTex().Load(broken);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"[gTex::Load] " + broken +
                                                  ": 2 of its 3 frames cannot be decoded and bind no texture"});
}

TEST_F(TexTest, TgaOfAnUnsupportedDepthIsLeftWithoutTexture) {
  // Byte 16 of a TGA header is the pixel depth. At 16 bits the 4 x 4 image needs 32 bytes and 64
  // are present, so the frame is turned down for its depth and not for missing data, which would
  // be fatal.
  dw::Bytes frame = dw::TgaFrame(dw::SolidImage(4, 4, 4, 1, 2, 3));
  frame[16] = 16;  // 16 bits: the 64 pixel bytes hold more than enough
  dw::Bmx bmx;
  bmx.frames.push_back(frame);
  gTex tex;
  tex.Load(WriteData("deep.bmx", dw::WriteBmx(bmx)));
  EXPECT_EQ(tex.frames[0].glName, kNoTexture);
}

// Malformed files take the missing file's fatal path and read nothing
// beyond their bytes (the frame copies are exact, so ASan sees overruns).
struct BadBmx {
  // Becomes part of the test's name, so it must be unique and made of letters and digits only.
  const char* what;
  dw::Bytes (*make)();
};

// The well-formed file that most cases below damage in one place: a three-letter name and one 4 x
// 4 frame with 64 bytes of pixels. After the name come the frame count, then each frame's size and
// bytes.
dw::Bmx OneTgaFrame() {
  dw::Bmx bmx;
  bmx.name = "abc";
  bmx.frames.push_back(dw::TgaFrame(dw::SolidImage(4, 4, 4, 1, 2, 3)));
  return bmx;
}

const BadBmx kBadFiles[] = {
    {"Empty", [] { return dw::Bytes(); }},
    {"HeaderCutShort", [] { return dw::Bytes(100, 0); }},
    {"NameLengthPastEnd",
     [] {
       dw::Bytes b = dw::WriteBmx(OneTgaFrame());
       dw::PatchU32(b, dw::kBmxNameOffset, 1000);
       return b;
     }},
    {"NameLengthHuge",
     [] {
       dw::Bytes b = dw::WriteBmx(OneTgaFrame());
       // Added to an offset in 32 bits, this length wraps round to 16 bytes before it, so a test
       // of offset plus length against the file size would pass. Comparing the length with the
       // bytes that remain catches it.
       dw::PatchU32(b, dw::kBmxNameOffset, 0xFFFFFFF0u);
       return b;
     }},
    {"FrameCountMissing",
     [] {
       dw::Bmx bmx = OneTgaFrame();
       dw::Bytes b = dw::WriteBmx(bmx);
       // Cuts the four-byte count in half.
       b.resize(dw::BmxFrameCountOffset(bmx) + 2);
       return b;
     }},
    {"FrameCountPastEnd",
     [] {
       dw::Bmx bmx = OneTgaFrame();
       dw::Bytes b = dw::WriteBmx(bmx);
       // Over a thousand million frames. The count has to be checked against the file before
       // storage is sized by it, or the load would fail on memory instead of taking the expected
       // exit. Multiplied by 4 in 32 bits it would even wrap to 0.
       dw::PatchU32(b, dw::BmxFrameCountOffset(bmx), 0x40000000u);
       return b;
     }},
    {"SecondFrameMissing",
     [] {
       dw::Bmx bmx = OneTgaFrame();
       dw::Bytes b = dw::WriteBmx(bmx);
       // The first frame reads normally; the fault appears only when the second one's size is
       // looked for at the end of the file.
       dw::PatchU32(b, dw::BmxFrameCountOffset(bmx), 2);
       return b;
     }},
    {"FrameSizePastEnd",
     [] {
       dw::Bmx bmx = OneTgaFrame();
       dw::Bytes b = dw::WriteBmx(bmx);
       // The four bytes after the count are the first frame's size.
       dw::PatchU32(b, dw::BmxFrameCountOffset(bmx) + 4, 5000);
       return b;
     }},
    {"TgaHeaderCutShort",
     [] {
       dw::Bmx bmx;
       // Byte 2 is 2, TGA's type for uncompressed true colour, but a TGA header takes 18 bytes and
       // only ten are here. This is fatal, unlike bytes that are neither TGA nor JPEG, which
       // merely leave a frame without a texture.
       bmx.frames.push_back(dw::Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
       return dw::WriteBmx(bmx);
     }},
    {"TgaPixelsPastFrame",
     [] {
       dw::Bmx bmx = OneTgaFrame();
       bmx.frames[0][12] = 200;  // width 200 with the bytes of 4 x 4 pixels
       return dw::WriteBmx(bmx);
     }},
    {"TgaPixelsCutShort",
     [] {
       dw::Bmx bmx = OneTgaFrame();
       // One byte short, 63 of 64, to catch a bounds check that is off by one.
       bmx.frames[0].pop_back();
       return dw::WriteBmx(bmx);
     }},
};

class TexBadFileTest : public TexTest, public testing::WithParamInterface<BadBmx> {};

TEST_P(TexBadFileTest, IsFatalWithTheFileName) {
  const std::string path = WriteData("bad_texture.bmx", GetParam().make());
  // The pattern holds the file name without its folder, because the child process runs the fixture
  // again and may get a different temporary directory.
  EXPECT_EXIT(gTex().Load(path), testing::ExitedWithCode(3), "\\[E1035\\].*bad_texture\\.bmx");
}

INSTANTIATE_TEST_SUITE_P(Cases, TexBadFileTest, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadBmx>& i) { return std::string(i.param.what); });

TEST_F(TexTest, MissingFileIsFatalWithThePath) {
  EXPECT_EXIT(gTex().LoadFromFolder("Hero", "no_such.bmx"), testing::ExitedWithCode(3),
              "\\[E1035\\].*Data/Hero/no_such\\.bmx");
}

// Four frames at 2 frames per second, each of its own colour.
class TexAnimationTest : public TexTest {
 protected:
  void SetUp() override {
    // The base sets up the context and the data root, both of which the load below needs.
    TexTest::SetUp();
    dw::Bmx bmx;
    bmx.frameRate = 2;
    // Red is 0, 40, 80 and 120, so a drawn pixel tells which frame was bound.
    for (int i = 0; i < 4; ++i) bmx.frames.push_back(dw::TgaFrame(dw::SolidImage(4, 4, 3, 40 * i, 0, 0)));
    tex_.Load(WriteData("flip.bmx", dw::WriteBmx(bmx)));
  }
  // Destroyed before the base's gl_, so its destructor still runs with the context alive.
  gTex tex_;
};

TEST_F(TexAnimationTest, FrameFollowsTheGameClock) {
  const struct {
    // The frame is the whole part of clock times 2, modulo 4: 1.9 gives 3.8 and frame 3, 2.0 gives
    // 4 and wraps to frame 0, and 99998.9 gives 199997, which leaves 1.
    float clock;
    int frame;
  } cases[] = {{0.0f, 0}, {0.6f, 1}, {1.9f, 3}, {2.0f, 0}, {2.6f, 1}, {99998.9f, 1}};
  for (const auto& c : cases) {
    gameClockSeconds = c.clock;
    // The last two cases both show frame 1. Without the reset the second of them would find it in
    // the cache and Bind would return 0.
    gTex::ResetBoundCache();
    EXPECT_EQ(tex_.CurrentFrame(), c.frame) << c.clock;
    EXPECT_EQ(tex_.Bind(), 1);
    EXPECT_EQ(Bound(), GLint(tex_.frames[c.frame].glName)) << c.clock;
  }
  gameClockSeconds = 1.9f;
  gTex::ResetBoundCache();
  tex_.Bind();
  Draw(4);
  EXPECT_EQ(At(2, 2), Rgb(120, 0, 0));
}

TEST_F(TexAnimationTest, RepeatedBindIsSkipped) {
  gameClockSeconds = 1.9f;
  EXPECT_EQ(tex_.Bind(), 1);
  EXPECT_EQ(gTex::BoundCache(), tex_.frames[3].glName);
  glBindTexture(GL_TEXTURE_2D, 0);  // behind the cache's back
  // The cache compares names without asking GL. Code that calls glBindTexture directly must
  // therefore reset the cache before the next Bind, or the wrong texture stays in use.
  EXPECT_EQ(tex_.Bind(), 0);
  EXPECT_EQ(Bound(), 0);  // no GL call was made
  gTex::ResetBoundCache();
  EXPECT_EQ(tex_.Bind(), 1);
  EXPECT_EQ(Bound(), GLint(tex_.frames[3].glName));
}

TEST_F(TexTest, RepeatedBindLeavesTheAnimationState) {
  gTex tex;
  tex.Load(WriteData("spin.bmx", dw::SolidBmx(4, 4, 3, 1, 1, 1)));
  tex.flags = TEX_ROTATE;
  tex.rotateSpeed = std::numbers::pi_v<float> / 2;
  gameClockSeconds = 1;
  ASSERT_EQ(tex.Bind(), 1);
  gameClockSeconds = 2;  // a quarter turn further, if it were recomputed
  // The skipped bind does not recompute the rotation, so the angle stays at the quarter turn of
  // second 1. That takes (1, 0.5) to (0.5, 0) about the centre; the half turn of second 2 would
  // give (0, 0.5).
  EXPECT_EQ(tex.Bind(), 0);
  float u = 1.0f, v = 0.5f;
  tex.AnimateTexCoord(u, v);
  EXPECT_NEAR(u, 0.5f, 1e-5);
  EXPECT_NEAR(v, 0.0f, 1e-5);
}

TEST(TexAnimation, TexCoordScrollsRotatesAndScales) {
  gTex tex;
  const float quarter = std::numbers::pi_v<float> / 2;
  const struct {
    const char* what;
    std::uint32_t flags;
    float clock, u, v, wantU, wantV;
  } cases[] = {
      {"rotate a quarter turn", TEX_ROTATE, 1, 1.0f, 0.5f, 0.5f, 0.0f},
      {"scroll grows with the clock", TEX_SCROLL, 4, 0.1f, 0.2f, 0.1f + 4 * 0.25f, 0.2f - 4 * 0.5f},
      {"scale about the centre", TEX_SCALE_WAVE, 0, 1.0f, 0.0f, 1.5f, -0.5f},
      {"scroll before rotation", TEX_SCROLL | TEX_ROTATE, 1, 0.75f, 1.0f, 0.5f, 0.0f},
  };
  // Rotation and scaling work about (0.5, 0.5). Scaling (1, 0) by 2 doubles its distance of (0.5,
  // -0.5) and gives (1.5, -0.5). In the combined case, scrolling first moves (0.75, 1) to (1,
  // 0.5), which a quarter turn takes to (0.5, 0); rotating first would end at (1.25, -0.25).
  for (const auto& c : cases) {
    tex.flags = c.flags;
    tex.scrollU = 0.25f, tex.scrollV = -0.5f;
    tex.rotateSpeed = quarter;
    // With amplitude 0 only the wave's offset remains, so the result does not depend on the clock.
    tex.scaleWaveType = 0, tex.scaleWave = {0, 0, 0, 2.0f};  // constant scale 2
    gameClockSeconds = c.clock;
    // Computes the scroll, angle and scale for the current clock; AnimateTexCoord only applies
    // them, so it has to come second.
    tex.UpdateAnimation();
    float u = c.u, v = c.v;
    tex.AnimateTexCoord(u, v);
    EXPECT_NEAR(u, c.wantU, 1e-5) << c.what;
    EXPECT_NEAR(v, c.wantV, 1e-5) << c.what;
  }
}

TEST(TexAnimation, AlphaFollowsTheWaveHeldToTheByteRange) {
  gTex tex;
  // The wave value is scaled by 255 and cut to a whole number, so 0.5 gives 127. NaN must end as
  // 0: it fails each ordinary range comparison, and converting it to an integer is undefined.
  const struct {
    std::uint32_t flags;
    float value;
    int alpha;
  } cases[] = {{TEX_ALPHA_WAVE, 1.3f, 255},
               {TEX_ALPHA_WAVE, -0.2f, 0},
               {TEX_ALPHA_WAVE, 0.5f, 127},
               {TEX_ALPHA_WAVE, NAN, 0},
               {0, -0.2f, 255}};
  for (const auto& c : cases) {
    // The wave is switched on for the update and the case's own flags are set afterwards. In the
    // last case this leaves a stored value of -0.2, which GetAlpha must ignore and return 255
    // because the flag is off.
    tex.flags = TEX_ALPHA_WAVE;
    tex.alphaWaveType = 0, tex.alphaWave = {0, 0, 0, c.value};
    tex.UpdateAnimation();
    tex.flags = c.flags;
    EXPECT_EQ(tex.GetAlpha(), c.alpha) << c.value;
  }
  // A wave type above 3 leaves the value as it was.
  tex.flags = TEX_ALPHA_WAVE;
  tex.alphaWaveType = 0, tex.alphaWave = {0, 0, 0, 0.5f};
  tex.UpdateAnimation();
  tex.alphaWaveType = 4, tex.alphaWave = {0, 0, 0, 1.0f};
  tex.UpdateAnimation();
  // 127 is still the 0.5 of the earlier update; had type 4 been evaluated, the new offset of 1.0
  // would give 255.
  EXPECT_EQ(tex.GetAlpha(), 127);
}

// A blend mode and the GL state expected after it is applied. Fields that repeat the test's
// starting values, such as GL_DST_COLOR with GL_ZERO, reference 0.7 or colour alpha 0.2, stand for
// state the mode leaves alone.
struct BlendCase {
  std::uint32_t mode;
  bool blend;
  GLint src, dst;
  bool alphaTest;
  float alphaRef;
  float colourAlpha;
};

class TexBlendTest : public TexTest, public testing::WithParamInterface<BlendCase> {};

TEST_P(TexBlendTest, ModeSetsItsGlState) {
  const BlendCase c = GetParam();
  // A state none of the modes sets, to see what each one changes.
  glEnable(GL_BLEND);
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_LESS, 0.7f);
  glColor4f(0.2f, 0.2f, 0.2f, 0.2f);

  gTex tex;
  tex.blendMode = c.mode;
  // 255 because this texture has no alpha wave; the return value is an alpha, not a success code.
  EXPECT_EQ(tex.ApplyBlendState(), 255);

  EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend ? GL_TRUE : GL_FALSE);
  GLint src = 0, dst = 0, func = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(src, c.src);
  EXPECT_EQ(dst, c.dst);
  EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), c.alphaTest ? GL_TRUE : GL_FALSE);
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
  GLfloat ref = 0, colour[4] = {};
  glGetFloatv(GL_ALPHA_TEST_REF, &ref);
  glGetFloatv(GL_CURRENT_COLOR, colour);
  // An untouched reference of 0.7 also means an untouched function, so GL_LESS is expected. Mode 1
  // sets 0.1 together with GL_GREATER.
  EXPECT_EQ(func, c.alphaRef == 0.7f ? GL_LESS : GL_GREATER);
  EXPECT_NEAR(ref, c.alphaRef, 1e-3);
  EXPECT_NEAR(colour[3], c.colourAlpha, 1e-3);
}

// Mode 0 and unknown modes keep the blend function; mode 0 also keeps the
// alpha test.
INSTANTIATE_TEST_SUITE_P(Modes, TexBlendTest,
                         testing::Values(BlendCase{0, false, GL_DST_COLOR, GL_ZERO, true, 0.7f, 0.2f},
                                         BlendCase{1, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true, 0.1f, 0.2f},
                                         BlendCase{2, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, 0.7f, 0.2f},
                                         BlendCase{3, true, GL_SRC_ALPHA, GL_ONE, false, 0.7f, 0.2f},
                                         BlendCase{4, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, 0.7f, 0.5f},
                                         BlendCase{5, true, GL_ONE, GL_ONE, false, 0.7f, 0.2f},
                                         BlendCase{6, true, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, false, 0.7f, 0.2f},
                                         BlendCase{7, true, GL_DST_COLOR, GL_ZERO, true, 0.7f, 0.2f}),
                         [](const testing::TestParamInfo<BlendCase>& i) {
                           return "Mode" + std::to_string(i.param.mode);
                         });

TEST_F(TexTest, ApplyBlendStateReturnsTheWaveAlpha) {
  gTex tex;
  tex.blendMode = 2;
  tex.flags = TEX_ALPHA_WAVE;
  tex.alphaWave = {0, 0, 0, 0.5f};
  // Nothing is bound in this test, so the wave value that Bind would refresh has to be computed by
  // hand.
  tex.UpdateAnimation();
  EXPECT_EQ(tex.ApplyBlendState(), 127);
}

TEST_F(TexTest, BlankTextureDrawsItsColour) {
  gTex tex;
  ASSERT_EQ(tex.CreateBlank(16, 16, 0, 0, 0, 255), 1);
  EXPECT_EQ(tex.frameCount, 1);
  EXPECT_EQ(tex.frames[0].bits, 32);
  EXPECT_EQ(tex.frames[0].hasAlpha, 1);
  tex.Bind();
  Draw(8);
  // Black differs from the grey clear colour, so opposite corners show that the quad was drawn
  // with the texture.
  EXPECT_EQ(At(0, 0), Rgb(0, 0, 0));
  EXPECT_EQ(At(7, 7), Rgb(0, 0, 0));

  gTex red;
  red.CreateBlank(4, 4, 255, 0, 0, 255);
  red.Bind();
  Draw(8);
  EXPECT_EQ(At(3, 3), Rgb(255, 0, 0));
}

// GL may give a deleted name to the next texture. If the cache still held it, that texture would
// count as bound and its first bind would be skipped, although deletion had set GL's own binding
// back to 0.
TEST_F(TexTest, DestroyingTheBoundTextureForgetsItInTheCache) {
  auto tex = std::make_unique<gTex>();
  tex->CreateBlank(4, 4, 1, 1, 1, 255);
  tex->Bind();
  tex.reset();
  EXPECT_EQ(gTex::BoundCache(), kNoTexture);
}

}  // namespace
