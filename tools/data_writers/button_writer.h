#pragma once
// Writer of interface buttons: a ".blk" quad over a rectangle given in
// layout coordinates (buttons are usually drawn at the top-left corner and
// placed by their window) and a ".bmx" of three frames, one per button
// state: normal, pointer over, pressed. A check box's frames are off, off
// under the pointer, and on; its mark is drawn on one of them.

#include <string>

#include "tools/data_writers/ui_art.h"

namespace data_writers {

enum class ButtonMark { kNone, kCross, kPlus, kMinus, kCheck };

struct Button {
  ScreenRect rect;
  std::string texture;  // the ".bmx" name that the ".blk" names
  Rgb face = {70, 80, 120};
  int border = 2;
  ButtonMark mark = ButtonMark::kNone;
  Rgb markColor = {240, 240, 240};
  std::string caption;  // code page 949; none when empty
  Rgb captionColor = {255, 255, 255};
  int captionHeight = 12;
  bool checkBox = false;  // the mark shows on one frame only
  int markFrame = 2;      // that frame of a check box: 2 "on", 0 "off"
};

// One texel per layout unit, in a power-of-two texture.
UiFiles WriteButton(const Button& button);

}  // namespace data_writers
