#include "platform/jpeg_codec.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>

namespace {

// A left half of one colour and a right half of another, so that a decoder
// that swaps channels, flips rows or shears them is caught.
std::vector<std::uint8_t> TwoColourImage(int w, int h) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool left = x < w / 2;
      const bool top = y < h / 2;
      rgb.push_back(left ? 220 : 20);
      rgb.push_back(top ? 200 : 40);
      rgb.push_back(left ? 30 : 180);
    }
  return rgb;
}

void ExpectNear(const std::vector<std::uint8_t>& want, const std::vector<std::uint8_t>& got, int w, int x, int y) {
  for (int c = 0; c < 3; ++c) {
    const std::size_t i = (std::size_t(y) * w + x) * 3 + c;
    EXPECT_NEAR(want[i], got[i], 12) << "pixel " << x << "," << y << " channel " << c;
  }
}

std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& rgb, int w, int h, bool progressive) {
  std::vector<std::uint8_t> jpeg;
  EXPECT_TRUE(plat::EncodeJpeg(rgb.data(), w, h, 95, progressive, &jpeg));
  return jpeg;
}

class JpegRoundTrip : public testing::TestWithParam<bool> {};

TEST_P(JpegRoundTrip, DecodesColoursInPlaceTopRowFirst) {
  const int w = 37, h = 21;  // odd sizes: partial blocks and unpadded rows
  const auto rgb = TwoColourImage(w, h);
  const auto jpeg = Encode(rgb, w, h, GetParam());

  plat::JpegImage image;
  ASSERT_TRUE(plat::DecodeJpeg(jpeg.data(), jpeg.size(), &image));
  EXPECT_EQ(image.width, w);
  EXPECT_EQ(image.height, h);
  ASSERT_EQ(image.rgb.size(), std::size_t(w) * h * 3);
  for (auto [x, y] : {std::pair{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}}) ExpectNear(rgb, image.rgb, w, x, y);
}

INSTANTIATE_TEST_SUITE_P(BaselineAndProgressive, JpegRoundTrip, testing::Bool());

TEST(JpegCodec, RefusesDataItCannotDecodeWithoutEndingTheProcess) {
  const auto jpeg = Encode(TwoColourImage(32, 32), 32, 32, false);
  const std::vector<std::uint8_t> garbage(200, 0x5A);
  std::vector<std::uint8_t> truncated(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
  std::vector<std::uint8_t> headerOnly(jpeg.begin(), jpeg.begin() + 4);
  std::vector<std::uint8_t> noEndMarker(jpeg.begin(), jpeg.end() - 2);

  plat::JpegImage image;
  EXPECT_FALSE(plat::DecodeJpeg(nullptr, 100, &image));
  EXPECT_FALSE(plat::DecodeJpeg(jpeg.data(), 0, &image));
  EXPECT_FALSE(plat::DecodeJpeg(garbage.data(), garbage.size(), &image));
  EXPECT_FALSE(plat::DecodeJpeg(truncated.data(), truncated.size(), &image));
  EXPECT_FALSE(plat::DecodeJpeg(headerOnly.data(), headerOnly.size(), &image));
  EXPECT_FALSE(plat::DecodeJpeg(noEndMarker.data(), noEndMarker.size(), &image));
  EXPECT_TRUE(image.rgb.empty());
  // The decoder still works after all those errors.
  EXPECT_TRUE(plat::DecodeJpeg(jpeg.data(), jpeg.size(), &image));
}

TEST(JpegCodec, ProgressiveDataCutShortFails) {
  const auto jpeg = Encode(TwoColourImage(64, 64), 64, 64, true);
  const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.end() - jpeg.size() / 3);
  plat::JpegImage image;
  EXPECT_FALSE(plat::DecodeJpeg(cut.data(), cut.size(), &image));
}

// A small JPEG whose frame header claims `width` x `height`.
std::vector<std::uint8_t> ClaimingSize(bool progressive, int width, int height) {
  auto jpeg = Encode(TwoColourImage(16, 16), 16, 16, progressive);
  const std::uint8_t frameMarker = progressive ? 0xC2 : 0xC0;
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == frameMarker) {
      jpeg[i + 5] = std::uint8_t(height >> 8), jpeg[i + 6] = std::uint8_t(height);
      jpeg[i + 7] = std::uint8_t(width >> 8), jpeg[i + 8] = std::uint8_t(width);
      break;
    }
  }
  return jpeg;
}

// Peak resident memory of this process (each test case runs alone).
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(JpegCodec, ImageSizeBeyondTheLimitIsRefusedBeforeDecoding) {
  plat::JpegImage image;
  EXPECT_FALSE(
      plat::DecodeJpeg(ClaimingSize(false, 65000, 65000).data(), ClaimingSize(false, 65000, 65000).size(), &image));
  // Past 4096 x 4096 even with data enough behind the header.
  auto padded = ClaimingSize(false, 4097, 4096);
  padded.insert(padded.end() - 2, 300000, 0);
  EXPECT_FALSE(plat::DecodeJpeg(padded.data(), padded.size(), &image));
}

// A few hundred bytes claiming 8000 x 8000 would cost 192 MB of pixels.
TEST(JpegCodec, HeaderClaimingMoreThanItsDataHoldsIsRefusedBeforeAllocating) {
  const long before = PeakKilobytes();
  for (bool progressive : {false, true}) {
    const auto jpeg = ClaimingSize(progressive, 8000, 8000);
    ASSERT_LT(jpeg.size(), 1000u);
    plat::JpegImage image;
    EXPECT_FALSE(plat::DecodeJpeg(jpeg.data(), jpeg.size(), &image)) << progressive;
  }
  EXPECT_LT(PeakKilobytes() - before, 16 * 1024);
  // A header that its data can hold still decodes.
  const auto fits = ClaimingSize(false, 16, 16);
  plat::JpegImage image;
  EXPECT_TRUE(plat::DecodeJpeg(fits.data(), fits.size(), &image));
}

}  // namespace
