/*
 * Builds small window buttons and a check box frame in memory and saves them under ui/main.
 * Helpers fill a dw::Button that WriteButton turns into files, while BoxFrame paints its own
 * texture and pairs it with a quad. The saves are chained with &&, so the first failure skips the
 * rest, and nothing here removes what was already written.
 */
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

// The option window's check box carries its mark in state 0, the refusing
// one, beside labels that name the refusal.
dw::Button CheckBox() {
  dw::Button box = SmallButton(20, "btn_check.bmx", dw::ButtonMark::kCheck, {40, 44, 60});
  box.markColor = {120, 230, 120};
  box.checkBox = true;
  box.markFrame = 0;
  return box;
}

// A captioned button of the party and help windows.
dw::Button TextButton(int width, int height, const std::string& texture, const std::string& caption, dw::Rgb face) {
  dw::Button button;
  button.rect = {0, 0, width, height};
  button.texture = texture;
  button.caption = caption;
  button.captionHeight = 11;
  button.face = face;
  return button;
}

// The frame drawn over each check box: a light border, clear inside.
dw::UiFiles BoxFrame() {
  constexpr int kSize = 20, kTexture = 32, kBorder = 2;
  dw::Image image{kTexture, kTexture, 4, dw::Bytes(std::size_t(kTexture) * kTexture * 4)};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // With size 20 and border 2, an x or y of 0, 1, 18 or 19 is edge; 2 to 17 on both axes is
      // the 16 x 16 clear middle.
      const bool edge = x < kBorder || y < kBorder || x >= kSize - kBorder || y >= kSize - kBorder;
      std::uint8_t* p = image.At(x, y);
      // The clear middle gets the border's colour too and differs only in alpha, so filtering
      // across the inner edge blends in no foreign colour.
      p[0] = 200, p[1] = 205, p[2] = 225, p[3] = edge ? 255 : 0;
    }
  dw::Bmx bmx;
  bmx.blendMode = 1;
  bmx.frames.push_back(dw::TgaFrame(image));
  // The frame fills only 20 of the texture's 32 texels each way, so the quad is given both sizes.
  // The texture name in the quad must match the one returned beside it.
  return {dw::WriteBlk(dw::ScreenQuad({0, 0, kSize, kSize}, "btn_box.bmx", kTexture, kTexture)), "btn_box.bmx",
          dw::WriteBmx(bmx)};
}

bool WriteButtons(const std::string& dataRoot) {
  const std::string main = dataRoot + "/ui/main/";
  // The .blk name is passed here and the .bmx name sits in the button, so renaming one leaves the
  // other unchanged.
  return SaveUi(main, "btn_close.blk",
                dw::WriteButton(SmallButton(16, "btn_close.bmx", dw::ButtonMark::kCross, {150, 40, 40}))) &&
         SaveUi(main, "btn_plus.blk",
                dw::WriteButton(SmallButton(14, "btn_plus.bmx", dw::ButtonMark::kPlus, {40, 110, 60}))) &&
         SaveUi(main, "btn_string.blk", dw::WriteButton(StringButton())) &&
         SaveUi(main, "btn_check.blk", dw::WriteButton(CheckBox())) && SaveUi(main, "btn_box.blk", BoxFrame()) &&
         SaveUi(main, "btn_choo.blk", dw::WriteButton(TextButton(36, 18, "btn_choo.bmx", "강퇴", {120, 50, 50}))) &&
         SaveUi(main, "btn_out.blk", dw::WriteButton(TextButton(36, 18, "btn_out.bmx", "탈퇴", {70, 80, 120}))) &&
         SaveUi(main, "l_side_nor.blk", dw::WriteButton(TextButton(20, 20, "l_side_nor.bmx", "<", {70, 80, 120}))) &&
         SaveUi(main, "r_side_nor.blk", dw::WriteButton(TextButton(20, 20, "r_side_nor.bmx", ">", {70, 80, 120})));
}

}  // namespace

bool WriteUi(const std::string& dataRoot) { return WriteButtons(dataRoot); }

}  // namespace sample_data
