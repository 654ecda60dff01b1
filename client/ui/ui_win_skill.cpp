/*
 * Lists the player's skills for one tab, and lets the player raise or lower them, pick them up or
 * put them on the skill bar. The tab list holds plain pointers to the player's records, so Draw
 * and each mouse handler rebuild it before using a row. Rows are the common key: icon, text,
 * buttons and hit tests all derive from the row number. Raising and lowering only send the skill's
 * handle to the server; the records are not changed here. The held skill is shared through
 * gUIHeld.
 */
#include "client/ui/ui_win_skill.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/character/skill_record.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/sound_ctrl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/session/inventory.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_skin.h"
#include "client/ui/ui_text_out.h"
#include "client/ui/ui_tooltip.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_under.h"

namespace {

constexpr const char* kFolder = "ui/main";
constexpr const char* kClassPanes[4] = {"ui_skill_war.blk", "ui_skill_mage.blk", "ui_skill_archer.blk",
                                        "ui_skill_cleric.blk"};
constexpr const char* kTabPane = "ui_tab_under.blk";
constexpr const char* kRowSound = "ui_button7.ssx";
constexpr float kRowPitch = 37;
constexpr int kWarrior = 1, kArcher = 3;

const std::uint8_t kWhite[3] = {255, 255, 255};
const std::uint8_t kYellow[3] = {255, 255, 0};

void Play(const char* sound) { gSoundCtrl::GetInstance().Play(sound, 0); }

// The unspent skill points: the base record's value at 44.
std::uint32_t SkillPoints() { return gCharMainPlayer::GetInstance().m_valueBase44; }

// Rows start at 89 and are 37 apart, so row 2 begins at 163. Drawing, hit tests and the tooltip
// all use this, which keeps them aligned.
float RowTop(int row) { return 89 + kRowPitch * static_cast<float>(row); }

// The icon's quad at the place it was last drawn holds the point.
bool IconHolds(const gSkillIcon& icon, float x, float y) {
  return gUISkin::BoxHolds(icon.m_quad, icon.m_x, icon.m_y, x, y);
}

void SendHandle(std::uint16_t id, std::uint32_t handle) {
  // Any id other than the raise request gets the lowering body, so pass only those two ids.
  const auto body =
      id == gGameMsg::vp_skillup_ask ? gGameMsg::BuildSkillUpAsk(handle) : gGameMsg::BuildSkillDownAsk(handle);
  gServerMsg::GetInstance().SendGame(id, static_cast<int>(body.size()), body.data());
}

// Row buttons are recognised by a two-character name, row then action: "3a" raises row 3 and "3b"
// lowers it.
bool IsRowButton(const gUIButton& button) {
  return button.m_name.size() == 2 && (button.m_name[1] == 'a' || button.m_name[1] == 'b');
}

}  // namespace

template <>
gUIWinOfKind<gUIWinSkill>* gUIWinOfKind<gUIWinSkill>::s_first = nullptr;

gUIWinSkill::gUIWinSkill() : m_out(&gUITextOut::Renderer()) { Show(0); }

int gUIWinSkill::Create(const std::string& folder, const std::string& file, int sideType, int shown) {
  if (!gUIWin::Create(folder, file, sideType, shown)) return 0;
  auto close = std::make_unique<gUIButton>();
  close->CreateClose();
  close->m_x = m_x + 176;
  close->m_y = m_y + 3;
  m_buttons.push_back(std::move(close));
  for (int i = 0; i < 4; ++i) m_classPanes[i].Create(kFolder, kClassPanes[i], 3, 1);
  m_tabPane.Create(kFolder, kTabPane, 3, 1);
  for (int r = 0; r < kButtonRows; ++r) {
    for (const char kind : {'a', 'b'}) {
      auto button = std::make_unique<gUIButton>();
      button->Create(kFolder, kind == 'a' ? "btn_plus_sm.blk" : "btn_minus_sm.blk", kRowSound);
      // The row is encoded as one character counted from '0' and decoded by subtracting '0' again,
      // so both sides must change together.
      button->m_name = std::string(1, static_cast<char>('0' + r)) + kind;
      button->m_x = m_x + 170;
      // The raise button sits 16 above the lower button of its row: for row 1 they are at 122 and
      // 138 below the window's top.
      button->m_y = m_y + (kind == 'a' ? 85 : 101) + kRowPitch * static_cast<float>(r);
      button->m_visible = 0;
      m_buttons.push_back(std::move(button));
    }
  }
  return 1;
}

// Collects the current tab's skills in order of id, with equal ids keeping the player's order. The
// pointers are borrowed from m_skills and must not be used after a record is removed; hence the
// rebuild at each entry point.
void gUIWinSkill::RebuildTabList() {
  m_tabList.clear();
  for (const auto& skill : gCharMainPlayer::GetInstance().m_skills)
    if (skill->Tab() == m_currentTab) m_tabList.push_back(skill.get());
  std::stable_sort(m_tabList.begin(), m_tabList.end(),
                   [](const gSkillRecord* a, const gSkillRecord* b) { return a->SkillId() < b->SkillId(); });
}

// Only the icon square counts as the row, not its name or level. Row 1 spans 126 to 147 in y; a
// point on no icon gives -1.
int gUIWinSkill::RowAt(int x, int y) const {
  for (std::size_t r = 0; r < m_tabList.size(); ++r) {
    const float top = RowTop(static_cast<int>(r));
    if (gUtil::PtInRect(static_cast<float>(x), static_cast<float>(y), {15, top, 36, top + 21}))
      return static_cast<int>(r);
  }
  return -1;
}

std::string gUIWinSkill::LowerQuestion(std::uint32_t level) {
  char line[96];
  // The price is the level squared times 100, so level 12 costs 14400. Widening first matters:
  // level 7000 gives 4,900,000,000, more than 32 bits hold.
  const long long price = static_cast<long long>(level) * level * 100;
  std::snprintf(line, sizeof line, "스킬감소에 [%lld 카엘]가 필요", price);
  return line;
}

void gUIWinSkill::UpdateRowButtons() {
  const std::uint32_t points = SkillPoints();
  for (const auto& button : m_buttons) {
    if (!IsRowButton(*button)) continue;
    const std::size_t row = static_cast<std::size_t>(button->m_name[0] - '0');
    // Without unspent points no raise button shows, while lowering stays possible. With three
    // skills listed and no points, only the lower buttons of rows 0 to 2 are visible.
    button->m_visible = (button->m_name[1] == 'a' && points == 0) ? 0 : (row < m_tabList.size() ? 1 : 0);
  }
}

void gUIWinSkill::Draw() {
  if (!IsShow()) return;
  // The list must be fresh before the buttons are updated, and the buttons before the base class
  // draws.
  RebuildTabList();
  UpdateRowButtons();
  gUIWin::Draw();
  const int classId = gCharMainPlayer::GetInstance().m_class;
  // Class ids run from 1 to 4 and the panes from 0, so an unknown class draws no pane.
  if (classId >= 1 && classId <= 4) m_classPanes[classId - 1].Draw();
  for (int t = 0; t < kTabs; ++t) {
    // One pane is moved and drawn again for each tab that is not selected, at x 18, 58, 98 and so
    // on; the selected tab is left uncovered.
    if (static_cast<std::uint32_t>(t) == m_currentTab) continue;
    m_tabPane.SetPos(18 + 40 * t, 71);
    m_tabPane.Draw();
  }
  DrawRows();
  float box[4] = {117, 468, 147, 483};
  m_out->AddText(std::to_string(static_cast<int>(SkillPoints())), box, kWhite, nullptr, 1, 0, 0);
  DrawTooltip();
}

void gUIWinSkill::DrawRows() {
  gGL::Disable(GL_DEPTH_TEST);
  const int bonus = gInventory::ItemSkillBonus();
  const gUIWinUnder* bar = gUIWinUnder::GetInstance();
  for (std::size_t i = 0; i < m_tabList.size(); ++i) {
    const gSkillRecord& skill = *m_tabList[i];
    const float r = static_cast<float>(i), y0 = RowTop(static_cast<int>(i));
    DrawSkillIcon(15, y0, &skill);
    float nameBox[4] = {41, 85 + kRowPitch * r, 165, 99 + kRowPitch * r};
    m_out->AddText(skill.Name(), nameBox, kWhite, nullptr, 0, 0, 0);
    char level[64];
    if (bonus)
      std::snprintf(level, sizeof level, "레벨 = %i + %i", skill.Level(), bonus);
    else
      std::snprintf(level, sizeof level, "레벨 = %i", skill.Level());
    float levelBox[4] = {41, 101 + kRowPitch * r, 165, 115 + kRowPitch * r};
    m_out->AddText(level, levelBox, kYellow, nullptr, 0, 0, 0);
    // A skill already on the bar gets a yellow outline; without a bar no row is marked.
    if (!bar || !bar->HasSkill(&skill)) continue;
    // Texturing is off for the plain coloured lines. It and the white colour are restored
    // afterwards, so that later textured drawing is not tinted.
    gGL::Disable(GL_TEXTURE_2D);
    glColor3f(1, 1, 0);
    glBegin(GL_LINE_LOOP);
    glVertex2f(15, y0);
    glVertex2f(37, y0);
    glVertex2f(37, y0 + 22);
    glVertex2f(15, y0 + 22);
    glEnd();
    gGL::Enable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
  }
  m_out->Flush();
}

// Depends on DrawRows having run in the same Draw, since the hit test uses the position each icon
// was last drawn at. The first icon under the mouse gets the tooltip and ends the search.
void gUIWinSkill::DrawTooltip() {
  const gMouse& mouse = gMouse::GetInstance();
  for (std::size_t i = 0; i < m_tabList.size(); ++i) {
    const gCharSkill* entry = gUIWinUnder::FindSkill(m_tabList[i]->SkillId());
    if (!entry || !IconHolds(entry->icon, static_cast<float>(mouse.GetX()), static_cast<float>(mouse.GetY()))) continue;
    gUIToolTip tip;
    // The tip is set near the middle of the icon, cut to a whole number: row 0 gives 99.5, so 99.
    tip.ShowSkill(*m_tabList[i], 36, static_cast<float>(static_cast<int>(RowTop(static_cast<int>(i)) + 10.5f)),
                  gUIToolTip::ANCHOR_RIGHT, 150, 0);
    return;
  }
}

void gUIWinSkill::DrawSkillIcon(float x, float y, const gSkillRecord* skill) {
  gCharSkill* entry = skill ? gUIWinUnder::FindSkill(skill->SkillId()) : nullptr;
  if (!entry) return;
  // Remembers the position for the tooltip's hit test. The list and the pointer share this icon,
  // so drawing a held skill moves the position to the mouse until the list draws it again.
  entry->icon.m_x = x;
  entry->icon.m_y = y;
  int state = gUIButton::STATE_NORMAL;  // an icon is only drawn, never pressed
  gUIButton::DrawQuad(entry->icon.m_quad, x, y, state);
}

int gUIWinSkill::DrawHeldSkill() {
  gUIHeld& held = gUIHeld::GetInstance();
  // Hiding the window also lets go of the held skill, so it does not come back on the pointer when
  // the window reopens.
  if (!IsShow() || !held.Skill()) {
    held.HoldSkill(nullptr);
    return 0;
  }
  const gMouse& mouse = gMouse::GetInstance();
  gGL::Enable(GL_TEXTURE_2D);
  gGL::Enable(GL_DEPTH_TEST);
  gGL::Disable(GL_CULL_FACE);
  DrawSkillIcon(static_cast<float>(mouse.GetX()), static_cast<float>(mouse.GetY()), held.Skill());
  gGL::Enable(GL_CULL_FACE);
  gGL::Disable(GL_DEPTH_TEST);
  return 1;
}

// Tests the tab strip and switches to the tab hit; tab 2 covers x 96 to 133. True means the press
// is used up.
bool gUIWinSkill::SelectTab(int x, int y) {
  const int classId = gCharMainPlayer::GetInstance().m_class;
  for (int t = 0; t < kTabs; ++t) {
    const float left = 18 + 39 * static_cast<float>(t);
    if (!gUtil::PtInRect(static_cast<float>(x), static_cast<float>(y), {left, 52, left + 37, 72})) continue;
    // Classes 1 and 3 cannot open the last of these tabs; the press counts as no tab hit and no
    // sound plays.
    if (t == 3 && (classId == kWarrior || classId == kArcher)) return false;
    m_currentTab = static_cast<std::uint32_t>(t);
    Play("ui_button2.ssx");
    return true;
  }
  return false;
}

void gUIWinSkill::OnLButtonDown(WPARAM, int x, int y) {
  RebuildTabList();
  const gUIWinUnder* bar = gUIWinUnder::GetInstance();
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  // A press outside both the window and the bar drops the held skill. One on the bar does not, so
  // the skill is still held after it.
  if (!HitTest(px, py) && !(bar && bar->HitTest(px, py))) {
    gUIHeld::GetInstance().HoldSkill(nullptr);
    return;
  }
  // Must return here: the tab has changed but the list still holds the old tab's skills.
  if (SelectTab(x, y)) return;
  const int row = RowAt(x, y);
  if (row < 0) return;
  const gSkillRecord* skill = m_tabList[static_cast<std::size_t>(row)];
  // Passive skills cannot be picked up; whatever was held before stays held.
  if (skill->Type() == SK_PASSIVE) return;
  gUIHeld::GetInstance().HoldSkill(skill);
  Play("ui_get.ssx");
}

// A right click puts the skill straight on the bar without holding it. A passive skill, a missing
// bar or a skill already there gives the error sound.
void gUIWinSkill::OnRButtonDown(WPARAM, int x, int y) {
  RebuildTabList();
  const int row = RowAt(x, y);
  if (row < 0) {
    gUIHeld::GetInstance().HoldSkill(nullptr);
    return;
  }
  const gSkillRecord* skill = m_tabList[static_cast<std::size_t>(row)];
  if (skill->Type() == SK_PASSIVE) {
    Play("ui_error.ssx");
    return;
  }
  gUIWinUnder* bar = gUIWinUnder::GetInstance();
  if (!bar || bar->HasSkill(skill))
    Play("ui_error.ssx");
  else
    bar->AddSkill(skill);
  // Reached whether or not the skill was added, so nothing stays on the pointer; the passive case
  // returns earlier and keeps the held skill.
  gUIHeld::GetInstance().HoldSkill(nullptr);
}

void gUIWinSkill::OnLButtonUp(WPARAM flags, int x, int y) {
  gUIWin::OnLButtonUp(flags, x, y);
  RebuildTabList();
  const gUIButton* button = GetButtonUnder(x, y);
  if (!button || !button->m_visible || button->m_name.size() != 2) return;
  // A character below '0' wraps to a huge number, so the size test below also rejects names that
  // are not rows.
  const std::size_t row = static_cast<std::size_t>(static_cast<unsigned char>(button->m_name[0]) - '0');
  if (row >= m_tabList.size()) return;
  const gSkillRecord& skill = *m_tabList[row];
  Play(button->m_sound.c_str());
  if (button->m_name[1] == 'a') {
    SendHandle(gGameMsg::vp_skillup_ask, skill.SkillHandle());
  } else if (button->m_name[1] == 'b') {
    AskLowering(skill);
  }
}

void gUIWinSkill::AskLowering(const gSkillRecord& skill) {
  // Level 1 is the lowest a skill can be brought to from here.
  if (skill.Level() == 1) {
    Play("ui_error.ssx");
    return;
  }
  gUIWinDlg* dialog = gUIWinDlg::GetInstance();
  // A dialog already on screen is left alone, so its question and answers are not replaced.
  if (!dialog || dialog->IsShow()) return;
  dialog->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, LowerQuestion(skill.Level()), "");
  // Copied so that the answer, which may come much later, does not depend on the record still
  // existing. The request carries only this handle; the price is just shown.
  const std::uint32_t handle = skill.SkillHandle();
  gUIWinDlg::Answers answers;
  answers.ok = [handle](const std::string&) { SendHandle(gGameMsg::vp_skilldown_ask, handle); };
  answers.cancel = [](const std::string&) {};
  dialog->SetAnswers(std::move(answers));
  dialog->Show(1);
}
