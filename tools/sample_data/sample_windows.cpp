#include <string>

#include "tools/data_writers/button_writer.h"
#include "tools/data_writers/panel_writer.h"
#include "tools/sample_data/sample_data.h"

// The skins of the game windows in "ui/main" as titled panels where their
// windows stand, and the dialog's OK and Cancel buttons.

namespace sample_data {
namespace {

namespace dw = data_writers;

struct WindowSkin {
  const char* name;  // the ".blk" and its ".bmx" share it
  dw::ScreenRect rect;
  const char* title;  // none when empty
};

// The left group stands at the left edge (close buttons at x 176), the
// right group at the right edge (close buttons at x 778); the bottom bar
// holds the chat line and the quick slots; the HP window, shown while no
// left window is, sits in the left group's corner; the exit window's text
// buttons start at (340, 208); the dialog is centred by its window.
const WindowSkin kSkins[] = {
    {"ui_under", {0, 530, 800, 600}, ""},
    {"ui_hp", {0, 0, 260, 80}, ""},
    {"ui_inventory", {600, 0, 800, 490}, "인벤토리"},
    {"ui_character", {0, 0, 200, 490}, "캐릭터"},
    {"ui_help", {0, 0, 200, 490}, "도움말"},
    {"ui_option", {600, 0, 800, 170}, "옵션"},
    {"ui_party", {0, 0, 200, 460}, "파티"},
    {"ui_quest", {0, 0, 200, 420}, "퀘스트"},
    {"ui_skill", {0, 0, 200, 500}, "스킬"},
    {"ui_vendor", {0, 0, 200, 440}, "상점"},
    {"ui_bank", {0, 0, 200, 460}, "창고"},
    {"ui_trade", {0, 0, 200, 390}, "거래"},
    {"ui_exit", {320, 170, 482, 405}, "게임 종료"},
    {"ui_popup", {0, 0, 270, 136}, "알림"},
};

// The inventory's wells where its window looks for them: the equipment
// places (place 3 shares place 1's), the 8 x 10 grid of 20 x 20.1 cells
// from (620, 275) and the gold box.
void AddInventoryWells(dw::Panel& panel) {
  constexpr dw::Rgb kPlace = {22, 24, 40}, kCell = {18, 20, 34}, kGold = {40, 34, 20};
  constexpr dw::ScreenRect kPlaces[] = {{646, 99, 686, 179},  {740, 99, 780, 179},  {693, 53, 733, 93},
                                        {693, 99, 733, 159},  {693, 165, 733, 225}, {646, 185, 686, 225},
                                        {740, 185, 780, 225}, {626, 53, 686, 93},   {740, 73, 760, 93},
                                        {619, 179, 639, 199}, {619, 205, 639, 225}};
  for (const dw::ScreenRect& r : kPlaces) panel.wells.push_back({r, kPlace});
  for (int row = 0; row < 10; ++row)
    for (int column = 0; column < 8; ++column)
      panel.wells.push_back({{620 + 20 * column, 275 + static_cast<int>(20.1 * row), 640 + 20 * column,
                              275 + static_cast<int>(20.1 * (row + 1))},
                             kCell});
  panel.wells.push_back({{656, 247, 771, 267}, kGold});
}

dw::Panel SkinPanel(const WindowSkin& skin) {
  dw::Panel panel;
  panel.rect = skin.rect;
  panel.texture = std::string(skin.name) + ".bmx";
  panel.title = skin.title;
  if (std::string(skin.name) == "ui_inventory") AddInventoryWells(panel);
  return panel;
}

// The dialog's answer buttons: 30 x 20, placed by the dialog.
dw::Button AnswerButton(const std::string& texture, const std::string& caption) {
  dw::Button button;
  button.rect = {0, 0, 30, 20};
  button.texture = texture;
  button.caption = caption;
  return button;
}

}  // namespace

bool WriteGameWindows(const std::string& dataRoot) {
  const std::string main = dataRoot + "/ui/main/";
  for (const WindowSkin& skin : kSkins)
    if (!SaveUi(main, std::string(skin.name) + ".blk", dw::WritePanel(SkinPanel(skin)))) return false;
  return SaveUi(main, "btn_ok.blk", dw::WriteButton(AnswerButton("btn_ok.bmx", "확인"))) &&
         SaveUi(main, "btn_cancel.blk", dw::WriteButton(AnswerButton("btn_cancel.bmx", "취소"))) && WriteHelp(dataRoot);
}

}  // namespace sample_data
