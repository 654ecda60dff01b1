// updater_images FOLDER: writes background.png (600 x 385), the twelve
// 140 x 41 button faces and icon.png into FOLDER.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Korean labels are written as UTF-8 literals: the build's execution
// character set is code page 949, Pango wants UTF-8.
const char* Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Centres one line of text in the box x, y, w, h by measuring the layout first. Text larger than
// the box is not clipped but spills over evenly on both sides.
void Text(cairo_t* cr, const char* text, const char* font, double x, double y, double w, double h, double r, double g,
          double b) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_text(layout, text, -1);
  int tw = 0, th = 0;
  pango_layout_get_pixel_size(layout, &tw, &th);
  cairo_set_source_rgb(cr, r, g, b);
  // A text 200 pixels wide in a box of 600 at x = 0 starts at (600 - 200) / 2 = 200.
  cairo_move_to(cr, x + (w - tw) / 2, y + (h - th) / 2);
  pango_cairo_show_layout(cr, layout);
  // The layout keeps its own copy of the description, so both are released here.
  pango_font_description_free(desc);
  g_object_unref(layout);
}

// Only builds the path; the caller fills or strokes it. The arcs run clockwise from the top right
// corner, and cairo joins them with the straight sides.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // Without a new sub-path, cairo would draw a line from the current point to the first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

bool Save(cairo_surface_t* surface, const std::string& path) {
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

// Paints from back to front: sky, hills, title, panels, labels, and the frame last so that nothing
// covers it.
bool Background(const std::string& folder) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 600, 385);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 385);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.07, 0.10, 0.25);
  cairo_pattern_add_color_stop_rgb(sky, 0.45, 0.20, 0.28, 0.52);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.10, 0.12, 0.22);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so this one can go.
  cairo_pattern_destroy(sky);
  // A far range of hills under the title.
  cairo_set_source_rgb(cr, 0.12, 0.17, 0.33);
  cairo_move_to(cr, 0, 150);
  // The two waves together move the ridge at most 27 pixels from 120, so it stays between 93 and
  // 147, above the base line at 150.
  for (int x = 0; x <= 600; x += 10) cairo_line_to(cr, x, 120 - 18 * std::sin(x / 55.0) - 9 * std::sin(x / 17.0));
  cairo_line_to(cr, 600, 150);
  cairo_close_path(cr);
  cairo_fill(cr);
  Text(cr, Utf8(u8"오르룬 온라인"), "NanumMyeongjo, NanumGothic Bold 30", 0, 30, 600, 60, 0.95, 0.86, 0.55);
  Text(cr, "ORLUNE ONLINE", "Sans Bold 11", 0, 88, 600, 20, 0.75, 0.78, 0.90);
  // Panels behind the notice page and the progress.
  cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
  RoundedRect(cr, 6, 201, 299, 159, 6);
  cairo_fill(cr);
  RoundedRect(cr, 318, 212, 270, 150, 6);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.55, 0.48, 0.25);
  cairo_set_line_width(cr, 2);
  // cairo_fill cleared the path, so the same rectangles are built again for their outlines.
  RoundedRect(cr, 6, 201, 299, 159, 6);
  cairo_stroke(cr);
  RoundedRect(cr, 318, 212, 270, 150, 6);
  cairo_stroke(cr);
  Text(cr, Utf8(u8"파일"), "NanumGothic 9", 339, 270, 40, 15, 0.2, 0.2, 0.3);
  Text(cr, Utf8(u8"전체"), "NanumGothic 9", 339, 315, 40, 15, 0.2, 0.2, 0.3);
  // The window's frame.
  cairo_set_source_rgb(cr, 0.55, 0.48, 0.25);
  cairo_set_line_width(cr, 3);
  // A stroke is centred on its path: 3 pixels wide at 1.5, it covers 0 to 3, and at the right edge
  // 597 to 600.
  cairo_rectangle(cr, 1.5, 1.5, 597, 382);
  cairo_stroke(cr);
  cairo_destroy(cr);
  const bool ok = Save(s, folder + "/background.png");
  cairo_surface_destroy(s);
  return ok;
}

// The order must match the suffix table in Button, which is indexed by these values.
enum class Face { Normal, Pressed, Focused };

bool Button(const std::string& folder, const char* name, const char* label, Face face) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 140, 41);
  cairo_t* cr = cairo_create(s);
  // Scales both gradient colours: the top red of 0.62 becomes 0.465 when pressed and about 0.73
  // when focused.
  const double lift = face == Face::Pressed ? 0.75 : face == Face::Focused ? 1.18 : 1.0;
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, 41);
  cairo_pattern_add_color_stop_rgb(fill, 0, 0.62 * lift, 0.50 * lift, 0.22 * lift);
  cairo_pattern_add_color_stop_rgb(fill, 1, 0.38 * lift, 0.28 * lift, 0.10 * lift);
  // The corners outside this shape stay transparent, as a new ARGB32 surface starts out clear.
  RoundedRect(cr, 1, 1, 138, 39, 8);
  cairo_set_source(cr, fill);
  // Keeps the path so that the stroke below can outline the same shape.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  cairo_set_source_rgb(cr, face == Face::Focused ? 1.0 : 0.85, face == Face::Focused ? 0.92 : 0.75, 0.45);
  cairo_set_line_width(cr, face == Face::Focused ? 2.5 : 1.5);
  cairo_stroke(cr);
  // A pressed face moves its label one pixel right and down.
  const double shift = face == Face::Pressed ? 1 : 0;
  Text(cr, label, "NanumGothic Bold 12", shift, shift, 140, 41, 1, 0.97, 0.88);
  cairo_destroy(cr);
  static const char* suffix[] = {"normal", "pressed", "focused"};
  // Gives names such as option_pressed.png.
  const bool ok = Save(s, folder + "/" + name + "_" + suffix[static_cast<int>(face)] + ".png");
  cairo_surface_destroy(s);
  return ok;
}

bool Icon(const std::string& folder) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* cr = cairo_create(s);
  // Radius 15 plus half of the 2 pixel stroke reaches 16, just filling the 32 pixel square.
  cairo_arc(cr, 16, 16, 15, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.20, 0.28, 0.52);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.95, 0.86, 0.55);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  Text(cr, "O", "Sans Bold 14", 0, 0, 32, 32, 0.95, 0.86, 0.55);
  cairo_destroy(cr);
  const bool ok = Save(s, folder + "/icon.png");
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: updater_images FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  // When the background cannot be saved the icon is not tried, but the buttons below still are.
  bool ok = Background(folder) && Icon(folder);
  const struct {
    const char* name;
    const char* label;
  } buttons[] = {{"option", Utf8(u8"옵 션")},
                 {"homepage", Utf8(u8"홈페이지")},
                 {"gamestart", Utf8(u8"게임 접속")},
                 {"exit", Utf8(u8"종료")}};
  // Button stands before ok in the condition, so a failed face does not stop the rest; one failure
  // still makes the exit status 1.
  for (const auto& b : buttons)
    for (Face f : {Face::Normal, Face::Pressed, Face::Focused}) ok = Button(folder, b.name, b.label, f) && ok;
  return ok ? 0 : 1;
}
