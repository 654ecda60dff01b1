#include "tools/data_writers/panel_writer.h"

namespace data_writers {
namespace {

// Dark cells with one-pixel lines between them, in panel pixels.
void PaintGrid(Image& image, const ScreenRect& at, const PanelGrid& g) {
  const auto x = [&](int c) { return g.left - at.left + static_cast<int>(g.cellWidth * static_cast<float>(c)); };
  const auto y = [&](int r) { return g.top - at.top + static_cast<int>(g.cellHeight * static_cast<float>(r)); };
  FillRect(image, x(0), y(0), x(g.columns), y(g.rows), {16, 18, 30});
  const Rgb line = {70, 76, 110};
  for (int c = 0; c <= g.columns; ++c) FillRect(image, x(c), y(0), x(c) + 1, y(g.rows) + 1, line);
  for (int r = 0; r <= g.rows; ++r) FillRect(image, x(0), y(r), x(g.columns) + 1, y(r) + 1, line);
}

Image PaintPanel(const Panel& panel, int textureWidth, int textureHeight) {
  const int w = panel.rect.Width(), h = panel.rect.Height();
  Image image = Canvas(textureWidth, textureHeight, panel.fill);
  if (panel.fillBottom) FillGradient(image, 0, 0, w, h, panel.fill, *panel.fillBottom);
  Bevel(image, 0, 0, w, h, panel.border, panel.light, panel.dark);
  if (!panel.title.empty()) {
    const int b = panel.border, band = panel.titleHeight + 10;
    FillRect(image, b, b, w - b, b + band, Shade(panel.fill, -16));
    FillRect(image, b, b + band, w - b, b + band + 1, panel.dark);
    // Without a font the panel goes without its title.
    Letter(image, panel.title, b, b, w - b, b + band, panel.titleHeight, panel.titleColor, panel.dark);
  }
  for (const Panel::Well& well : panel.wells) {
    const int x0 = well.rect.left - panel.rect.left, y0 = well.rect.top - panel.rect.top;
    const int x1 = well.rect.right - panel.rect.left, y1 = well.rect.bottom - panel.rect.top;
    FillRect(image, x0, y0, x1, y1, well.fill);
    Bevel(image, x0, y0, x1, y1, 1, panel.dark, panel.light);
  }
  for (const PanelMark& mark : panel.marks) {
    const int x0 = mark.rect.left - panel.rect.left, y0 = mark.rect.top - panel.rect.top;
    const int x1 = mark.rect.right - panel.rect.left, y1 = mark.rect.bottom - panel.rect.top;
    if (mark.fill) {
      FillRect(image, x0, y0, x1, y1, *mark.fill);
    } else {
      FillRect(image, x0, y0, x1, y1, Shade(panel.fill, -14));
      Bevel(image, x0, y0, x1, y1, 1, panel.dark, panel.light);
    }
    if (!mark.label.empty()) Letter(image, mark.label, x0, y0, x1, y1, mark.labelHeight, panel.light, panel.dark);
  }
  for (const PanelGrid& g : panel.grids) PaintGrid(image, panel.rect, g);
  for (const PanelField& f : panel.fields) {
    const int x0 = f.rect.left - panel.rect.left, y0 = f.rect.top - panel.rect.top;
    const int x1 = f.rect.right - panel.rect.left, y1 = f.rect.bottom - panel.rect.top;
    FillRect(image, x0, y0, x1, y1, Shade(panel.fill, -20));
    Bevel(image, x0, y0, x1, y1, 1, panel.dark, panel.light);
    if (!f.label.empty()) Letter(image, f.label, x0, y0, x1, y1, 12, {230, 230, 230}, panel.dark);
  }
  return image;
}

}  // namespace

UiFiles WritePanel(const Panel& panel) {
  const int tw = PowerOfTwo(panel.rect.Width()), th = PowerOfTwo(panel.rect.Height());
  const Image image = PaintPanel(panel, tw, th);
  Bmx bmx;
  bmx.frames.push_back(panel.jpeg ? JpegFrame(image) : TgaFrame(image));
  return {WriteBlk(ScreenQuad(panel.rect, panel.texture, tw, th)), panel.texture, WriteBmx(bmx)};
}

}  // namespace data_writers
