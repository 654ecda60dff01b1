/*
 * Computes the centred rectangle a picture takes on a screen and converts points between the two.
 * The fit in force and the last pointer warp are process-wide. SetScreenFit stores the fit,
 * WarpClientToScreen records where a warp landed, and ScreenToClient consults that record before
 * it calculates. A different fit, or none, drops the record, since its screen point would then
 * mean something else.
 */
#include "platform/picture_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/process_reset.h"

namespace plat {
namespace {

// A function-local static is built on first use, so it is ready even during the static
// initialisation of other files.
std::optional<PictureFit>& Current() {
  static std::optional<PictureFit> fit;
  return fit;
}

// The last warp through the fit in force: where it landed and what it meant.
struct Warp {
  int screenX, screenY, clientX, clientY;
};

std::optional<Warp>& LastWarp() {
  static std::optional<Warp> warp;
  return warp;
}

// Pixel `p` of a span of `from` pixels stretched over `to`, by its middle.
int Stretch(int p, int from, int to) { return static_cast<int>(std::floor((p + 0.5) * to / from)); }

bool SameFit(const PictureFit& a, const PictureFit& b) {
  return a.pictureWidth == b.pictureWidth && a.pictureHeight == b.pictureHeight && a.screenWidth == b.screenWidth &&
         a.screenHeight == b.screenHeight && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

PictureFit FitPicture(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight) {
  PictureFit f;
  f.pictureWidth = std::max(pictureWidth, 1);
  f.pictureHeight = std::max(pictureHeight, 1);
  f.screenWidth = std::max(screenWidth, 1);
  f.screenHeight = std::max(screenHeight, 1);
  // The screen is relatively wider than the picture: its height decides.
  const long long wide = 1LL * f.screenWidth * f.pictureHeight, tall = 1LL * f.screenHeight * f.pictureWidth;
  // An 800x600 picture on 1920x1080 gives 1,152,000 against 864,000: the height becomes 1080, the
  // width 1440, and x is 240.
  if (wide >= tall) {
    f.height = f.screenHeight;
    f.width = static_cast<int>(std::lround(1.0 * f.pictureWidth * f.screenHeight / f.pictureHeight));
  } else {
    f.width = f.screenWidth;
    f.height = static_cast<int>(std::lround(1.0 * f.pictureHeight * f.screenWidth / f.pictureWidth));
  }
  // Rounding can reach 0, as for a 1000x1 picture on 100x100, and Stretch divides by these sizes.
  f.width = std::clamp(f.width, 1, f.screenWidth);
  f.height = std::clamp(f.height, 1, f.screenHeight);
  f.x = (f.screenWidth - f.width) / 2;
  f.y = (f.screenHeight - f.height) / 2;
  return f;
}

// Stretch rounds down, also below zero, so a point in the left bar turns negative and is clamped
// to 0.
void ScreenToPicture(const PictureFit& fit, int screenX, int screenY, int* pictureX, int* pictureY) {
  *pictureX = std::clamp(Stretch(screenX - fit.x, fit.width, fit.pictureWidth), 0, fit.pictureWidth - 1);
  *pictureY = std::clamp(Stretch(screenY - fit.y, fit.height, fit.pictureHeight), 0, fit.pictureHeight - 1);
}

bool ShowsPicture(const PictureFit& fit, int screenX, int screenY) {
  return screenX >= fit.x && screenX < fit.x + fit.width && screenY >= fit.y && screenY < fit.y + fit.height;
}

// With 800 pixels shown over 1440 from x = 240, picture pixel 1 has its middle at 2.7 and lands on
// 242, which maps back to 1.
void PictureToScreen(const PictureFit& fit, int pictureX, int pictureY, int* screenX, int* screenY) {
  *screenX = fit.x + Stretch(pictureX, fit.pictureWidth, fit.width);
  *screenY = fit.y + Stretch(pictureY, fit.pictureHeight, fit.height);
}

// The window sets its fit again at every swap: a warp holds while it stays.
void SetScreenFit(const PictureFit& fit) {
  if (!Current() || !SameFit(*Current(), fit)) LastWarp().reset();
  Current() = fit;
}

void ClearScreenFit() {
  Current().reset();
  LastWarp().reset();
}
const ProcessReset kReset(Floor::kPlatform, "picture_fit", &ClearScreenFit);

const PictureFit* ScreenFit() { return Current() ? &*Current() : nullptr; }

bool IsOnPicture(int screenX, int screenY) {
  const PictureFit* fit = ScreenFit();
  return !fit || ShowsPicture(*fit, screenX, screenY);
}

void ScreenToClient(int* x, int* y) {
  const PictureFit* fit = ScreenFit();
  if (!fit) return;
  // On a half-size screen client 100 lands on pixel 50, whose middle calculates back to 101; the
  // record returns the 100 that was meant.
  if (const std::optional<Warp>& w = LastWarp(); w && w->screenX == *x && w->screenY == *y) {
    *x = w->clientX;
    *y = w->clientY;
    return;
  }
  ScreenToPicture(*fit, *x, *y, x, y);
}

void ClientToScreen(int* x, int* y) {
  if (const PictureFit* fit = ScreenFit()) PictureToScreen(*fit, *x, *y, x, y);
}

void WarpClientToScreen(int* x, int* y) {
  // Kept first, because ClientToScreen overwrites both values in place.
  const int clientX = *x, clientY = *y;
  ClientToScreen(x, y);
  const PictureFit* fit = ScreenFit();
  // A point outside the picture is not recorded, so reading it back goes through the clamping
  // calculation.
  if (fit && clientX >= 0 && clientX < fit->pictureWidth && clientY >= 0 && clientY < fit->pictureHeight)
    LastWarp() = Warp{*x, *y, clientX, clientY};
}

}  // namespace plat
