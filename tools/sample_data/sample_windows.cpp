#include <string>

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
    {"ui_inventory", {600, 0, 800, 490}, "인벤토리"},
    {"ui_character", {0, 0, 200, 490}, "캐릭터"},
    {"ui_help", {0, 0, 200, 490}, "도움말"},
    {"ui_option", {600, 0, 800, 170}, "옵션"},
    {"ui_party", {0, 0, 200, 460}, "파티"},
    {"ui_quest", {0, 0, 200, 420}, "퀘스트"},
    {"ui_skill", {0, 0, 200, 500}, "스킬"},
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

// The bottom bar: the potion wells (hot keys 1 to 3) and the quick-slot
// wells (F1 to F8); its top 20 units, which let the mouse through, are clear
// too, so the newest chat line (520 to 540) shows whole.
constexpr int kBarClearRows = 20;

std::vector<dw::PanelMark> BarMarks() {
  std::vector<dw::PanelMark> marks;
  for (int i = 0; i < 3; ++i)
    marks.push_back({{492 + 25 * i, 551, 514 + 25 * i, 573}, std::to_string(i + 1), std::nullopt});
  for (int i = 0; i < 8; ++i)
    marks.push_back({{584 + 25 * i, 551, 603 + 25 * i, 571}, "F" + std::to_string(i + 1), std::nullopt});
  return marks;
}

// The HP window's full bars (the window darkens what is not reached).
std::vector<dw::PanelMark> HPMarks() {
  return {{{16, 38, 141, 46}, "", dw::Rgb{210, 40, 40}},
          {{16, 48, 141, 56}, "", dw::Rgb{50, 90, 220}},
          {{16, 64, 140, 67}, "", dw::Rgb{230, 200, 60}}};
}

// The character window's labels beside the values it prints.
std::vector<dw::PanelMark> CharacterMarks() {
  const struct {
    dw::ScreenRect rect;
    const char* label;
  } labels[] = {
      {{8, 87, 42, 105}, "HP"},          {{108, 87, 141, 104}, "MP"},       {{6, 111, 41, 129}, "레벨"},
      {{74, 111, 113, 129}, "경험"},     {{8, 152, 74, 172}, "포인트"},     {{8, 177, 55, 195}, "힘"},
      {{8, 201, 97, 219}, "공격력"},     {{8, 225, 55, 243}, "민첩"},       {{8, 249, 97, 267}, "명중"},
      {{8, 273, 97, 291}, "회피"},       {{8, 297, 55, 315}, "지능"},       {{8, 321, 97, 340}, "마력"},
      {{8, 345, 55, 363}, "행운"},       {{8, 388, 112, 407}, "화염 저항"}, {{8, 412, 112, 431}, "냉기 저항"},
      {{8, 436, 112, 455}, "전기 저항"}, {{8, 460, 112, 479}, "상태 저항"},
  };
  std::vector<dw::PanelMark> marks;
  for (const auto& l : labels) marks.push_back({l.rect, l.label, dw::Rgb{34, 38, 58}});
  return marks;
}

std::vector<dw::PanelMark> SkillMarks() { return {{{20, 468, 115, 483}, "스킬 포인트", dw::Rgb{34, 38, 58}}}; }

dw::Panel SkinPanel(const WindowSkin& skin) {
  dw::Panel panel;
  panel.rect = skin.rect;
  panel.texture = std::string(skin.name) + ".bmx";
  panel.title = skin.title;
  const std::string name = skin.name;
  if (name == "ui_inventory") AddInventoryWells(panel);
  if (name == "ui_under") {
    panel.marks = BarMarks();
    panel.clearTop = kBarClearRows;
  }
  if (name == "ui_hp") panel.marks = HPMarks();
  if (name == "ui_character") panel.marks = CharacterMarks();
  if (name == "ui_skill") panel.marks = SkillMarks();
  return panel;
}

// The bottom bar's window buttons, lettered, below the quick slots.
bool WriteBarButtons(const std::string& main) {
  const struct {
    const char* name;
    const char* caption;
  } buttons[] = {{"character", "캐릭터"}, {"inventory", "가방"}, {"community", "파티"}, {"help", "도움"},
                 {"option", "옵션"},      {"quests", "퀘스트"},  {"skill", "스킬"}};
  for (int i = 0; i < 7; ++i) {
    dw::Button button;
    button.rect = {492 + 41 * i, 577, 530 + 41 * i, 597};
    button.texture = std::string("ui_under_") + buttons[i].name + ".bmx";
    button.caption = buttons[i].caption;
    button.captionHeight = 11;
    if (!SaveUi(main, std::string("ui_under_") + buttons[i].name + ".blk", dw::WriteButton(button))) return false;
  }
  return true;
}

// The skill window's class panes letter the tabs over the tab row; the tab
// pane is the line drawn under each tab that is not the current one.
bool WriteSkillPanes(const std::string& main) {
  const struct {
    const char* name;
    const char* tabs[4];
  } panes[] = {{"ui_skill_war", {"기본", "숙련", "전투", ""}},
               {"ui_skill_mage", {"화염", "명상", "이동", "비전"}},
               {"ui_skill_archer", {"사격", "숙련", "함정", ""}},
               {"ui_skill_cleric", {"치유", "축복", "보호", "신성"}}};
  for (const auto& pane : panes) {
    dw::Panel panel;
    panel.rect = {18, 52, 174, 71};
    panel.texture = std::string(pane.name) + ".bmx";
    panel.border = 0;
    for (int t = 0; t < 4; ++t) {
      const dw::ScreenRect tab{18 + 39 * t, 52, 55 + 39 * t, 71};
      panel.marks.push_back({tab, pane.tabs[t], dw::Rgb{60, 66, 96}});
    }
    if (!SaveUi(main, std::string(pane.name) + ".blk", dw::WritePanel(panel))) return false;
  }
  dw::Panel under;
  under.rect = {0, 0, 37, 3};
  under.texture = "ui_tab_under.bmx";
  under.fill = {12, 14, 24};
  under.border = 0;
  return SaveUi(main, "ui_tab_under.blk", dw::WritePanel(under));
}

dw::Button RowButton(const std::string& texture, dw::ButtonMark mark, dw::Rgb face) {
  dw::Button button;
  button.rect = {0, 0, 12, 12};
  button.texture = texture;
  button.mark = mark;
  button.face = face;
  return button;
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
  p.fields = {{{20, 70, 98, 88}, ""},    {{19, 106, 158, 125}, ""},      {{20, 290, 98, 308}, ""},
              {{19, 327, 158, 346}, ""}, {{113, 289, 143, 309}, "확인"}, {{150, 289, 180, 309}, "취소"}};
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
  return ok &&
         SaveUi(main, "bank_btn_in.blk", dw::WriteButton(LabelButton({20, 440, 70, 457}, "bank_btn_in.bmx", "입금"))) &&
         SaveUi(main, "bank_btn_out.blk",
                dw::WriteButton(LabelButton({75, 440, 125, 457}, "bank_btn_out.bmx", "출금"))) &&
         SaveUi(main, "bank_btn_lock.blk",
                dw::WriteButton(LabelButton({130, 440, 180, 457}, "bank_btn_lock.bmx", "잠금")));
}

}  // namespace

bool WriteGameWindows(const std::string& dataRoot) {
  const std::string main = dataRoot + "/ui/main/";
  for (const WindowSkin& skin : kSkins)
    if (!SaveUi(main, std::string(skin.name) + ".blk", dw::WritePanel(SkinPanel(skin)))) return false;
  if (!WriteBarButtons(main) || !WriteSkillPanes(main)) return false;
  if (!WriteItemWindows(main)) return false;
  return SaveUi(main, "btn_plus_sm.blk",
                dw::WriteButton(RowButton("btn_plus_sm.bmx", dw::ButtonMark::kPlus, {40, 110, 60}))) &&
         SaveUi(main, "btn_minus_sm.blk",
                dw::WriteButton(RowButton("btn_minus_sm.bmx", dw::ButtonMark::kMinus, {130, 60, 40}))) &&
         SaveUi(main, "btn_ok.blk", dw::WriteButton(AnswerButton("btn_ok.bmx", "확인"))) &&
         SaveUi(main, "btn_cancel.blk", dw::WriteButton(AnswerButton("btn_cancel.bmx", "취소"))) && WriteHelp(dataRoot);
}

}  // namespace sample_data
