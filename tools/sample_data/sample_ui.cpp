#include "tools/data_writers/button_writer.h"
#include "tools/sample_data/sample_data.h"

namespace sample_data {
namespace {

namespace dw = data_writers;

dw::Button SmallButton(int size, const std::string& texture, dw::ButtonMark mark, dw::Rgb face) {
  dw::Button button;
  button.rect = {0, 0, size, size};
  button.texture = texture;
  button.mark = mark;
  button.face = face;
  return button;
}

// The exit window's text buttons: their captions are drawn by the window.
dw::Button StringButton() {
  dw::Button button;
  button.rect = {0, 0, 122, 24};
  button.texture = "btn_string.bmx";
  return button;
}

dw::Button CheckBox() {
  dw::Button box = SmallButton(20, "btn_check.bmx", dw::ButtonMark::kCheck, {40, 44, 60});
  box.markColor = {120, 230, 120};
  box.checkBox = true;
  return box;
}

bool WriteButtons(const std::string& dataRoot) {
  const std::string main = dataRoot + "/ui/main/";
  return SaveUi(main, "btn_close.blk",
                dw::WriteButton(SmallButton(16, "btn_close.bmx", dw::ButtonMark::kCross, {150, 40, 40}))) &&
         SaveUi(main, "btn_plus.blk",
                dw::WriteButton(SmallButton(14, "btn_plus.bmx", dw::ButtonMark::kPlus, {40, 110, 60}))) &&
         SaveUi(main, "btn_string.blk", dw::WriteButton(StringButton())) &&
         SaveUi(main, "btn_check.blk", dw::WriteButton(CheckBox()));
}

}  // namespace

bool WriteUi(const std::string& dataRoot) { return WriteButtons(dataRoot); }

}  // namespace sample_data
