#pragma once
// Writer of interface panels: a window skin or a full-screen picture as a
// ".blk" quad over a rectangle given in layout coordinates (written y up)
// and one ".bmx" painted here: a fill or a vertical gradient, a bevelled
// border and an optional title lettered with the platform's text surface.

#include <optional>
#include <string>
#include <vector>

#include "tools/data_writers/ui_art.h"

namespace data_writers {

// A box painted on a panel in layout coordinates: sunken, or filled flat,
// with an optional label centred in it.
struct PanelMark {
  ScreenRect rect;
  std::string label;        // code page 949; none when empty
  std::optional<Rgb> fill;  // set: a flat fill instead of the sunken well
  int labelHeight = 11;
};

// A grid of item cells painted into a panel, at layout coordinates.
struct PanelGrid {
  int left = 0, top = 0, columns = 8, rows = 5;
  float cellWidth = 20, cellHeight = 20.1f;
};
// A sunken field with an optional label centred in it, at layout coordinates.
struct PanelField {
  ScreenRect rect;
  std::string label;  // code page 949; none when empty
};

struct Panel {
  ScreenRect rect;
  std::string texture;  // the ".bmx" name that the ".blk" names
  Rgb fill = {34, 38, 58};
  std::optional<Rgb> fillBottom;  // set: a gradient from fill at the top edge
  int border = 3;                 // bevel width in pixels; 0 for none
  Rgb light = {150, 160, 200};
  Rgb dark = {12, 14, 24};
  std::string title;  // code page 949; none when empty
  Rgb titleColor = {255, 230, 160};
  int titleHeight = 14;  // font pixels; the title band is 10 pixels taller
  bool jpeg = false;     // a JPEG frame (no alpha) for large pictures
  int clearTop = 0;      // rows of the top left transparent (the frame then has alpha)
  // Sunken boxes painted over the panel (slots, cells, text fields), in
  // layout coordinates.
  struct Well {
    ScreenRect rect;
    Rgb fill;
  };
  std::vector<Well> wells;
  std::vector<PanelMark> marks;    // painted after the title
  std::vector<PanelGrid> grids;    // item grids: dark cells with lines
  std::vector<PanelField> fields;  // money and name fields, buttons the skin shows
};

// One texel per layout unit, in a power-of-two texture.
UiFiles WritePanel(const Panel& panel);

}  // namespace data_writers
