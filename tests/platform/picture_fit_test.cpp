/*
 * Checks the arithmetic that centres a picture on a screen of another size or shape, and the way
 * back from screen pixels to picture pixels. The first tests hand a PictureFit to the mapping
 * functions directly; the later ones install one with SetScreenFit and go through functions that
 * use the fit in force. A warp leaves state behind as well: the point it was asked for, which a
 * later read of the same screen pixel gives back. The fit in force outlives a test, so those tests
 * clear it at their end.
 */
#include "platform/picture_fit.h"

#include <gtest/gtest.h>

#include <array>

// The side that meets the screen first sets the scale, and the space left over is halved into two
// bars. For 1280 x 1024 on 1920 x 1080 the height decides: the width is 1080 * 1280 / 1024 = 1350
// and x is (1920 - 1350) / 2 = 285.
TEST(PictureFit, FillsTheHeightOrTheWidthCentredWithItsAspect) {
  struct Case {
    int pictureWidth, pictureHeight, screenWidth, screenHeight;
    int x, y, width, height;
  } cases[] = {
      {800, 600, 1920, 1080, 240, 0, 1440, 1080},  // bars at the sides
      {640, 480, 1920, 1080, 240, 0, 1440, 1080}, {1280, 1024, 1920, 1080, 285, 0, 1350, 1080},
      {1024, 768, 800, 600, 0, 0, 800, 600},      // smaller screen, same shape
      {1280, 1024, 1366, 768, 203, 0, 960, 768},  // a laptop panel
      {800, 600, 1080, 1920, 0, 555, 1080, 810},  // bars above and below
      {800, 600, 800, 600, 0, 0, 800, 600},
  };
  for (const Case& c : cases) {
    const plat::PictureFit f = plat::FitPicture(c.pictureWidth, c.pictureHeight, c.screenWidth, c.screenHeight);
    SCOPED_TRACE(testing::Message() << c.pictureWidth << "x" << c.pictureHeight << " on " << c.screenWidth << "x"
                                    << c.screenHeight);
    EXPECT_EQ(f.x, c.x);
    EXPECT_EQ(f.y, c.y);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
  }
}

// A screen pixel reads as the picture pixel under its middle: row 500 gives (2 * 500 + 1) * 600 /
// (2 * 1080) = 278, where its top edge would give 277. Points off the picture are held to its
// edge, so x = -40 gives 0.
TEST(PictureFit, ScreenPointsMapIntoThePictureAndBarsToItsEdge) {
  const plat::PictureFit f = plat::FitPicture(800, 600, 1920, 1080);
  struct Case {
    int screenX, screenY, x, y;
  } cases[] = {
      {240, 0, 0, 0},   {1679, 1079, 799, 599}, {960, 540, 400, 300},
      {0, 500, 0, 278}, {1919, 0, 799, 0},      {-40, 2000, 0, 599},
  };
  for (const Case& c : cases) {
    int x = -1, y = -1;
    plat::ScreenToPicture(f, c.screenX, c.screenY, &x, &y);
    EXPECT_EQ(x, c.x) << c.screenX << "," << c.screenY;
    EXPECT_EQ(y, c.y) << c.screenX << "," << c.screenY;
  }
}

// The far edges are exclusive. The wide fit covers columns 240 to 1679 and the tall one rows 555
// to 1364; one pixel further is bar.
TEST(PictureFit, OnlyThePicturesOwnPixelsShowIt) {
  const plat::PictureFit wide = plat::FitPicture(800, 600, 1920, 1080), tall = plat::FitPicture(800, 600, 1080, 1920);
  struct Case {
    const plat::PictureFit& fit;
    int screenX, screenY;
    bool shows;
  } cases[] = {
      {wide, 240, 0, true},     {wide, 1679, 1079, true}, {wide, 239, 500, false}, {wide, 1680, 500, false},
      {wide, 960, -1, false},   {wide, 960, 1080, false}, {tall, 500, 555, true},  {tall, 500, 554, false},
      {tall, 1079, 1364, true}, {tall, 0, 1365, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::ShowsPicture(c.fit, c.screenX, c.screenY), c.shows) << c.screenX << "," << c.screenY;
}

// A warp to a picture pixel lands on a screen pixel that maps back to it.
TEST(PictureFit, EveryPicturePixelComesBackFromTheScreenPixelShowingIt) {
  for (const auto& [pw, ph, sw, sh] :
       {std::array{800, 600, 1920, 1080}, std::array{640, 480, 1366, 768}, std::array{1280, 1024, 1920, 1200}}) {
    const plat::PictureFit f = plat::FitPicture(pw, ph, sw, sh);
    int bad = 0;
    // Covers each column once, with the rows wrapping round at the picture's height. Misses are
    // counted so that a broken mapping gives one failure, not hundreds.
    for (int p = 0; p < pw; ++p) {
      int sx, sy, x, y;
      plat::PictureToScreen(f, p, p % ph, &sx, &sy);
      plat::ScreenToPicture(f, sx, sy, &x, &y);
      bad += x != p || y != p % ph;
    }
    EXPECT_EQ(bad, 0) << pw << "x" << ph << " on " << sw << "x" << sh;
  }
}

// The game's picture sizes on smaller and larger screens: a warp to a point
// of the picture reads back as that point, also where a screen pixel shows
// several picture pixels.
TEST(PictureFit, APointWarpedToReadsBackAsItselfAtEveryScale) {
  const std::array<std::array<int, 2>, 4> pictures = {{{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}};
  const std::array<std::array<int, 2>, 6> screens = {
      {{800, 600}, {1024, 768}, {1366, 768}, {1920, 1080}, {2560, 1440}, {1080, 1920}}};
  for (const auto& [pw, ph] : pictures) {
    for (const auto& [sw, sh] : screens) {
      plat::SetScreenFit(plat::FitPicture(pw, ph, sw, sh));
      // The remainder keeps the fixed column inside narrower pictures: 1000 becomes 360 at a width
      // of 640 and stays 1000 at 1024.
      const std::array<std::array<int, 2>, 6> points = {
          {{0, 0}, {pw - 1, ph - 1}, {pw / 2, ph / 2}, {pw - 1, 0}, {1000 % pw, 100}, {pw / 3, ph - 2}}};
      for (const auto& [px, py] : points) {
        int x = px, y = py;
        plat::WarpClientToScreen(&x, &y);
        EXPECT_TRUE(plat::IsOnPicture(x, y));
        plat::ScreenToClient(&x, &y);
        EXPECT_EQ(x, px) << px << "," << py << " of " << pw << "x" << ph << " on " << sw << "x" << sh;
        EXPECT_EQ(y, py) << px << "," << py << " of " << pw << "x" << ph << " on " << sw << "x" << sh;
      }
    }
  }
  plat::ClearScreenFit();
}

// 1280 x 1024 on 800 x 600: screen row 58 shows picture rows 99 and 100.
TEST(PictureFit, AWarpsPixelReadsAsItUntilTheNextWarpOrAnotherFit) {
  const plat::PictureFit fit = plat::FitPicture(1280, 1024, 800, 600);
  const auto warp = [](int x, int y) {
    plat::WarpClientToScreen(&x, &y);
    return std::array{x, y};
  };
  const auto read = [](int x, int y) {
    plat::ScreenToClient(&x, &y);
    return std::array{x, y};
  };
  plat::SetScreenFit(fit);
  const std::array<int, 2> pixel = warp(1000, 100);
  // The fit is 750 x 600 at x = 25. Column 1000 lands at 25 + 2001 * 750 / 2560 = 611 and row 100
  // at 201 * 600 / 2048 = 58, rounded down.
  EXPECT_EQ(pixel, (std::array{611, 58}));
  EXPECT_EQ(read(611, 58), (std::array{1000, 100}));
  EXPECT_EQ(read(611, 59), (std::array{1000, 101}));  // other pixels by their middle
  // Row 99 shares screen row 58 with row 100, so the latest warp decides how that pixel reads.
  EXPECT_EQ(warp(1000, 99), pixel);
  EXPECT_EQ(read(611, 58), (std::array{1000, 99}));
  warp(1000, 100);
  plat::SetScreenFit(fit);  // set again at each swap
  EXPECT_EQ(read(611, 58), (std::array{1000, 100}));
  // A different fit drops the remembered point, and bringing the first one back does not restore
  // it. Row 58 then reads by its middle: 117 * 1024 / 1200 = 99.
  plat::SetScreenFit(plat::FitPicture(1024, 768, 800, 600));
  plat::SetScreenFit(fit);
  EXPECT_EQ(read(611, 58), (std::array{1000, 99}));
  const std::array<int, 2> beyond = warp(1400, 100);  // read back at the picture's edge
  // The row reads 99 and not the 100 asked for, so a point outside the picture is not remembered.
  EXPECT_EQ(read(beyond[0], beyond[1]), (std::array{1279, 99}));
  plat::ClearScreenFit();
}

TEST(PictureFit, TheMappingsInForceAreUnchangedWithoutAFit) {
  plat::ClearScreenFit();
  int x = 1919, y = 5;
  plat::ScreenToClient(&x, &y);
  EXPECT_EQ(x, 1919);
  EXPECT_EQ(y, 5);
  plat::SetScreenFit(plat::FitPicture(800, 600, 1920, 1080));
  plat::ScreenToClient(&x, &y);
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 3);
  // The way back goes to a pixel's middle, not to the starting point: row 5 became picture row 3,
  // which returns as 7 * 1080 / 1200 = 6, and the column returns to the picture's last one, not
  // into the bar.
  plat::ClientToScreen(&x, &y);
  EXPECT_EQ(x, 1679);
  EXPECT_EQ(y, 6);
  plat::ClearScreenFit();
  EXPECT_EQ(plat::ScreenFit(), nullptr);
}
