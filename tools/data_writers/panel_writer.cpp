/*
 * Paints a panel's skin in memory and returns it with the quad that shows it. PaintPanel works in
 * layers, and later ones cover earlier ones: fill, border, title, wells, marks, grids, then
 * fields. Layout coordinates become image pixels by subtracting the panel's left and top edges.
 */
#include "tools/data_writers/panel_writer.h"

namespace data_writers {
namespace {

// Dark cells with one-pixel lines between them, in panel pixels.
void PaintGrid(Image& image, const ScreenRect& at, const PanelGrid& g) {
  // Each line's place is cut to whole pixels from the full product, so fractions do not add up as
  // errors: cells 20.1 high put row 5 at 100 and row 10 at 201.
  const auto x = [&](int c) { return g.left - at.left + static_cast<int>(g.cellWidth * static_cast<float>(c)); };
  const auto y = [&](int r) { return g.top - at.top + static_cast<int>(g.cellHeight * static_cast<float>(r)); };
  FillRect(image, x(0), y(0), x(g.columns), y(g.rows), {16, 18, 30});
  const Rgb line = {70, 76, 110};
  // Runs to g.columns inclusive for the closing line, so 8 columns get 9 lines; the extra pixel in
  // length fills the far corner.
  for (int c = 0; c <= g.columns; ++c) FillRect(image, x(c), y(0), x(c) + 1, y(g.rows) + 1, line);
  for (int r = 0; r <= g.rows; ++r) FillRect(image, x(0), y(r), x(g.columns) + 1, y(r) + 1, line);
}

Image PaintPanel(const Panel& panel, int textureWidth, int textureHeight) {
  const int w = panel.rect.Width(), h = panel.rect.Height();
  Image image = Canvas(textureWidth, textureHeight, panel.fill);
  // The canvas fill covers the whole texture, the gradient only the panel's own area.
  if (panel.fillBottom) FillGradient(image, 0, 0, w, h, panel.fill, *panel.fillBottom);
  Bevel(image, 0, 0, w, h, panel.border, panel.light, panel.dark);
  if (!panel.title.empty()) {
    // With border 3 and title height 14 the band covers rows 3 to 26 and the dark line is row 27.
    const int b = panel.border, band = panel.titleHeight + 10;
    FillRect(image, b, b, w - b, b + band, Shade(panel.fill, -16));
    FillRect(image, b, b + band, w - b, b + band + 1, panel.dark);
    // Without a font the panel goes without its title.
    Letter(image, panel.title, b, b, w - b, b + band, panel.titleHeight, panel.titleColor, panel.dark);
  }
  const auto box = [&](const ScreenRect& r, const Rgb& fill, bool sunken, const std::string& label, int labelHeight,
                       const Rgb& labelColour) {
    const int x0 = r.left - panel.rect.left, y0 = r.top - panel.rect.top;
    const int x1 = r.right - panel.rect.left, y1 = r.bottom - panel.rect.top;
    FillRect(image, x0, y0, x1, y1, fill);
    // Light and dark trade places against the outer border, which makes the box look pressed in.
    if (sunken) Bevel(image, x0, y0, x1, y1, 1, panel.dark, panel.light);
    if (!label.empty()) Letter(image, label, x0, y0, x1, y1, labelHeight, labelColour, panel.dark);
  };
  for (const Panel::Well& well : panel.wells) box(well.rect, well.fill, true, "", 0, panel.light);
  for (const PanelMark& m : panel.marks)
    box(m.rect, m.fill.value_or(Shade(panel.fill, -14)), !m.fill, m.label, m.labelHeight, panel.light);
  for (const PanelGrid& g : panel.grids) PaintGrid(image, panel.rect, g);
  for (const PanelField& f : panel.fields) box(f.rect, Shade(panel.fill, -20), true, f.label, 12, {230, 230, 230});
  return image;
}

// The RGB image with an alpha channel: opaque, but for its top `rows`.
Image ClearTop(const Image& rgb, int rows) {
  // Expects three bytes a pixel. The pixel index divided by the width gives the row: at width 256
  // and 2 rows, pixel 511 is clear and 512 opaque.
  Image out{rgb.width, rgb.height, 4, {}};
  out.pixels.reserve(rgb.pixels.size() / 3 * 4);
  for (std::size_t i = 0; i + 3 <= rgb.pixels.size(); i += 3) {
    const bool clear = static_cast<int>(i / 3) / rgb.width < rows;
    out.pixels.insert(out.pixels.end(), {rgb.pixels[i], rgb.pixels[i + 1], rgb.pixels[i + 2]});
    out.pixels.push_back(clear ? 0 : 255);
  }
  return out;
}

}  // namespace

UiFiles WritePanel(const Panel& panel) {
  const int tw = PowerOfTwo(panel.rect.Width()), th = PowerOfTwo(panel.rect.Height());
  Image image = PaintPanel(panel, tw, th);
  if (panel.clearTop > 0 && !panel.jpeg) image = ClearTop(image, panel.clearTop);
  Bmx bmx;
  bmx.frames.push_back(panel.jpeg ? JpegFrame(image) : TgaFrame(image));
  return {WriteBlk(ScreenQuad(panel.rect, panel.texture, tw, th)), panel.texture, WriteBmx(bmx)};
}

}  // namespace data_writers
