/*
 * Paints the three state frames of a button and pairs them with a quad that shows them.
 * WriteButton fixes the texture size once, PaintFrame draws each state on a canvas of that size,
 * and the frames go into the .bmx in state order, since their position is what tells the states
 * apart. Face colour, bevel, mark and caption are all derived from the same Button.
 */
#include "tools/data_writers/button_writer.h"

#include <algorithm>

namespace data_writers {
namespace {

constexpr int kFrames = 3;
constexpr int kOverLighter = 40;
constexpr int kPressedDarker = -30;

void PaintMark(Image& image, const Button& button, int inset, int shift) {
  const int w = button.rect.Width(), h = button.rect.Height();
  const int x0 = inset + shift, y0 = inset + shift, x1 = w - inset + shift, y1 = h - inset + shift;
  // An eighth of the shorter side, but at least 1 so that tiny buttons still get a mark: 24 x 24
  // gives 3.
  const int thickness = std::max(1, std::min(w, h) / 8);
  switch (button.mark) {
    case ButtonMark::kCross: Cross(image, x0, y0, x1, y1, thickness, button.markColor); break;
    case ButtonMark::kPlus: Plus(image, x0, y0, x1, y1, thickness, button.markColor); break;
    case ButtonMark::kMinus: {
      const int mid = (y0 + y1) / 2;
      // The end is the start plus thickness, so an odd thickness is not lost to rounding: mid 12
      // and thickness 3 give 11 to 14.
      FillRect(image, x0, mid - thickness / 2, x1, mid - thickness / 2 + thickness, button.markColor);
      break;
    }
    case ButtonMark::kCheck: FillRect(image, x0, y0, x1, y1, button.markColor); break;
    case ButtonMark::kNone: break;
  }
}

// Frame 0 normal, 1 over, 2 pressed (sunken, its content a pixel lower).
Image PaintFrame(const Button& button, int frame, int textureWidth, int textureHeight) {
  const int w = button.rect.Width(), h = button.rect.Height();
  const bool sunk = frame == 2 && !button.checkBox;
  const Rgb face = frame == 1 ? Shade(button.face, kOverLighter)
                   : sunk     ? Shade(button.face, kPressedDarker)
                              : button.face;
  Image image = Canvas(textureWidth, textureHeight, face);
  const Rgb light = Shade(face, 70), dark = Shade(face, -60);
  // Swapping light and dark makes the pressed button look pushed in.
  if (sunk)
    Bevel(image, 0, 0, w, h, button.border, dark, light);
  else
    Bevel(image, 0, 0, w, h, button.border, light, dark);
  const int shift = sunk ? 1 : 0;
  if (!button.checkBox || frame == button.markFrame)
    PaintMark(image, button, button.border + std::max(2, std::min(w, h) / 5), shift);
  if (!button.caption.empty())
    Letter(image, button.caption, shift, shift, w + shift, h + shift, button.captionHeight, button.captionColor,
           Shade(face, -80));
  return image;
}

}  // namespace

UiFiles WriteButton(const Button& button) {
  // The frames and the quad must share these sizes.
  const int tw = PowerOfTwo(button.rect.Width()), th = PowerOfTwo(button.rect.Height());
  Bmx bmx;
  for (int frame = 0; frame < kFrames; ++frame) bmx.frames.push_back(TgaFrame(PaintFrame(button, frame, tw, th)));
  return {WriteBlk(ScreenQuad(button.rect, button.texture, tw, th)), button.texture, WriteBmx(bmx)};
}

}  // namespace data_writers
