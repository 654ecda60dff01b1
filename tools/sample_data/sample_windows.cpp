#include "tools/data_writers/button_writer.h"
#include "tools/data_writers/panel_writer.h"
#include "tools/sample_data/sample_data.h"

#include <string>
#include <vector>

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
    {"ui_inventory", {600, 0, 800, 300}, "인벤토리"},
    {"ui_character", {0, 0, 200, 490}, "캐릭터"},
    {"ui_help", {0, 0, 200, 490}, "도움말"},
    {"ui_option", {600, 0, 800, 170}, "옵션"},
    {"ui_party", {0, 0, 200, 340}, "파티"},
    {"ui_quest", {0, 0, 200, 420}, "퀘스트"},
    {"ui_skill", {0, 0, 200, 500}, "스킬"},
    {"ui_exit", {320, 170, 482, 405}, "게임 종료"},
    {"ui_popup", {0, 0, 270, 136}, "알림"},
};

dw::Panel SkinPanel(const WindowSkin& skin) {
  dw::Panel panel;
  panel.rect = skin.rect;
  panel.texture = std::string(skin.name) + ".bmx";
  panel.title = skin.title;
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

// The trade window: the partner's offer above the own one, each an 8 x 5
// grid with its name and money fields; the skin shows the Cancel button.
dw::Panel TradePanel() {
  dw::Panel p = SkinPanel({"ui_trade", {0, 0, 200, 470}, "거래"});
  p.grids = {{20, 135, 8, 5}, {20, 356, 8, 5}};
  p.fields = {{{20, 70, 98, 88}, ""},     {{19, 106, 158, 125}, ""}, {{20, 290, 98, 308}, ""},
              {{19, 327, 158, 346}, ""},  {{113, 289, 143, 309}, "확인"}, {{150, 289, 180, 309}, "취소"}};
  return p;
}

// The page tabs at (18 + 39 t, 60)-(55 + 39 t, 80), numbered.
std::vector<dw::PanelField> PageTabs() {
  std::vector<dw::PanelField> tabs;
  for (int t = 0; t < 4; ++t) tabs.push_back({{18 + 39 * t, 60, 55 + 39 * t, 80}, std::to_string(t + 1)});
  return tabs;
}

// The bank: an 8 x 15 grid under the tab strip and the bank money.
dw::Panel BankPanel() {
  dw::Panel p = SkinPanel({"ui_bank", {0, 0, 200, 460}, "창고"});
  p.grids = {{20, 95, 8, 15}};
  p.fields = {{{58, 421, 170, 438}, ""}};
  return p;
}

// The vendor: numbered page tabs over an 8 x 16 grid whose column 0 starts at x 20.
dw::Panel VendorPanel() {
  dw::Panel p = SkinPanel({"ui_vendor", {0, 0, 200, 440}, "상점"});
  p.grids = {{20, 95, 8, 16}};
  p.fields = PageTabs();
  return p;
}

// A bank tab strip: pages up to `open` bright, the others dim.
dw::Panel BankTabStrip(int open) {
  dw::Panel p;
  p.rect = {18, 60, 174, 80};
  p.texture = "bank_tab" + std::to_string(open + 1) + ".bmx";
  p.border = 0;
  for (int t = 0; t <= open; ++t) p.fields.push_back({{18 + 39 * t, 60, 55 + 39 * t, 80}, std::to_string(t + 1)});
  return p;
}

// The shade over the tabs not shown: placed at (18 + 40 t, 79), it covers
// the tab above that point.
dw::Panel TabShade() {
  dw::Panel p;
  p.rect = {0, -19, 37, 1};
  p.texture = "ui_tab_under.bmx";
  p.fill = {10, 10, 16};
  p.border = 0;
  return p;
}

dw::Button LabelButton(const dw::ScreenRect& rect, const std::string& texture, const std::string& caption) {
  dw::Button button;
  button.rect = rect;
  button.texture = texture;
  button.caption = caption;
  return button;
}

bool WriteItemWindows(const std::string& main) {
  bool ok = SaveUi(main, "ui_trade.blk", dw::WritePanel(TradePanel())) &&
            SaveUi(main, "ui_bank.blk", dw::WritePanel(BankPanel())) &&
            SaveUi(main, "ui_vendor.blk", dw::WritePanel(VendorPanel())) &&
            SaveUi(main, "ui_tab_under.blk", dw::WritePanel(TabShade())) &&
            SaveUi(main, "btn_trade.blk", dw::WriteButton(AnswerButton("btn_trade.bmx", "완료")));
  for (int open = 0; ok && open < 4; ++open)
    ok = SaveUi(main, "bank_tab" + std::to_string(open + 1) + ".blk", dw::WritePanel(BankTabStrip(open)));
  // The bank's buttons keep their quads' places under the bank money.
  return ok && SaveUi(main, "bank_btn_in.blk", dw::WriteButton(LabelButton({20, 440, 70, 457}, "bank_btn_in.bmx", "입금"))) &&
         SaveUi(main, "bank_btn_out.blk", dw::WriteButton(LabelButton({75, 440, 125, 457}, "bank_btn_out.bmx", "출금"))) &&
         SaveUi(main, "bank_btn_lock.blk", dw::WriteButton(LabelButton({130, 440, 180, 457}, "bank_btn_lock.bmx", "잠금")));
}

}  // namespace

bool WriteGameWindows(const std::string& dataRoot) {
  const std::string main = dataRoot + "/ui/main/";
  for (const WindowSkin& skin : kSkins)
    if (!SaveUi(main, std::string(skin.name) + ".blk", dw::WritePanel(SkinPanel(skin)))) return false;
  return WriteItemWindows(main) && SaveUi(main, "btn_ok.blk", dw::WriteButton(AnswerButton("btn_ok.bmx", "확인"))) &&
         SaveUi(main, "btn_cancel.blk", dw::WriteButton(AnswerButton("btn_cancel.bmx", "취소")));
}

}  // namespace sample_data
