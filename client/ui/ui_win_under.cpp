/*
 * Draws the bottom bar and turns clicks on it into window toggles, potion use and slot requests to
 * the server. Slot contents are reached through m_slots, bound once in the constructor to the main
 * player's records or to the bar's own; the code here empties slots and sets the selection, but
 * never puts a skill or potion into a slot. Draw works out m_hoveredPotion and OnRButtonDown uses
 * it, so a right press depends on the last frame drawn.
 */
#include "client/ui/ui_win_under.h"

#include <GL/gl.h>

#include <cstdio>

#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/character/skill_record.h"
#include "client/core/draw_text.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/sound_ctrl.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_tooltip.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_inven.h"
#include "client/ui/ui_win_skill.h"

namespace {

constexpr const char* kButtonFolder = "ui/main";
constexpr float kLetThrough = 20;  // the skin's top units that do not catch the mouse
// The distance from one slot's left edge to the next, for potions and skills alike. It exceeds the
// slot widths, so neighbouring slots never overlap.
constexpr float kSlotPitch = 25;
constexpr float kPotionDepth = -100;

// The window buttons and the windows they toggle.
struct ButtonRow {
  const char* button;
  const char* window;
};
// Create makes one button for each row, and OnLButtonUp finds the row again by the button's file
// name. A button name must appear only once, since the search does not stop at the first match and
// would toggle twice.
constexpr ButtonRow kButtons[] = {
    {"ui_under_character.blk", "ui_character.blk"}, {"ui_under_inventory.blk", "ui_inventory.blk"},
    {"ui_under_community.blk", "ui_party.blk"},     {"ui_under_help.blk", "ui_help.blk"},
    {"ui_under_option.blk", "ui_option.blk"},       {"ui_under_quests.blk", "ui_quest.blk"},
    {"ui_under_skill.blk", "ui_skill.blk"},
};

void Play(const char* sound) { gSoundCtrl::GetInstance().Play(sound, 0); }

std::string HotKeyText(const std::string& key) {
  char line[64];
  // The key "F1" gives "단축키 ('F1')"; snprintf cuts a line that would not fit the 64 bytes.
  std::snprintf(line, sizeof line, "단축키 ('%s')", key.c_str());
  return line;
}

void ClearHeldSkill() { gUIHeld::GetInstance().HoldSkill(nullptr); }

// The registered bar shows the player's slots, from empty; a later one
// keeps its own.
gBarSlots& SlotsOf(bool registered, gBarSlots& own) {
  if (!registered) return own;
  gBarSlots& slots = gCharMainPlayer::GetInstance().m_barSlots;
  slots.Clear();
  slots.shown = true;
  return slots;
}

}  // namespace

template <>
gUIWinOfKind<gUIWinUnder>* gUIWinOfKind<gUIWinUnder>::s_first = nullptr;

// The base classes are built first, so IsRegistered already has its answer, and m_ownSlots is
// declared before m_slots, so it exists when the reference is bound to it.
gUIWinUnder::gUIWinUnder() : m_slots(SlotsOf(IsRegistered(), m_ownSlots)) {}

gUIWinUnder::~gUIWinUnder() {
  // Another bar's slots are its own member and go with it; clearing is needed only for the
  // player's records, which outlive the bar.
  if (!IsRegistered()) return;
  m_slots.Clear();
  m_slots.shown = false;
}

// Slot 0 covers x 584 to 603 and slot 7 x 759 to 778.
gUtil::RectF gUIWinUnder::SkillSlotRect(int slot) {
  const float left = 584 + kSlotPitch * static_cast<float>(slot);
  return {left, 551, left + 19, 571};
}

// One unit wider on the right than the drawing rectangle: slot 0 reaches x 604.
gUtil::RectF gUIWinUnder::SkillSlotPressRect(int slot) {
  const float left = 584 + kSlotPitch * static_cast<float>(slot);
  return {left, 551, left + 20, 571};
}

// The third slot spans x 542 to 564 and ends before the first skill slot at 584.
gUtil::RectF gUIWinUnder::PotionSlotRect(int slot) {
  const float left = 492 + kSlotPitch * static_cast<float>(slot);
  return {left, 551, left + 22, 573};
}

// The gaps between slots belong to none: x 606 lies between slot 0, which ends at 604, and slot 1,
// which begins at 609, and gives -1.
int gUIWinUnder::SkillSlotAt(float x, float y) {
  for (int i = 0; i < kSkillSlots; ++i)
    if (gUtil::PtInRect(x, y, SkillSlotPressRect(i))) return i;
  return -1;
}

int gUIWinUnder::Create(const std::string& folder, const std::string& file, int sideType, int shown) {
  if (!gUIWin::Create(folder, file, sideType, shown)) return 0;
  for (const ButtonRow& row : kButtons) {
    auto button = std::make_unique<gUIButton>();
    button->Create(kButtonFolder, row.button, "");
    m_buttons.push_back(std::move(button));
  }
  // Follows the base creation, because it changes the box of the skin that is in place by then.
  m_skin.boxMax.y -= kLetThrough;
  return 1;
}

// Works through the references, so on the registered bar this empties the main player's records.
// The hovered potion is forgotten as well, so that a right press before the next Draw cannot use
// an old record.
void gUIWinUnder::Reset() {
  m_quickSlots.fill(nullptr);
  m_selectedSkill = nullptr;
  m_potionItems.fill(nullptr);
  m_potionTotals.fill(0);
  m_hoveredPotion = nullptr;
}

void gUIWinUnder::OnLButtonUp(WPARAM flags, int x, int y) {
  if (!HitTest(static_cast<float>(x), static_cast<float>(y))) return;
  gUIWin::OnLButtonUp(flags, x, y);
  gUIButton* button = GetButtonUnder(x, y);
  if (!button) return;
  // The pointer is still on the button after the release, so it goes back to the hover look.
  button->m_state = gUIButton::STATE_OVER;
  for (const ButtonRow& row : kButtons) {
    if (button->m_file != row.button) continue;
    gUIWinCtrl::GetInstance().ToggleWindow(row.window);
    Play("ui_win.ssx");
  }
}

// The id chooses the body as well as the message: any id other than vp_skillslot_ask is sent with
// the body for taking a skill out, so callers pass one of these two ids only.
void gUIWinUnder::SendSlotAsk(std::uint16_t id, const gSkillRecord& skill, int slot) const {
  const auto s = static_cast<std::uint8_t>(slot);
  const auto body = id == gGameMsg::vp_skillslot_ask ? gGameMsg::BuildSkillSlotAsk(skill.SkillHandle(), s)
                                                     : gGameMsg::BuildSkillSlotDelAsk(skill.SkillHandle(), s);
  gServerMsg::GetInstance().SendGame(id, static_cast<int>(body.size()), body.data());
}

void gUIWinUnder::OnLButtonDown(WPARAM, int x, int y) {
  const int slot = SkillSlotAt(static_cast<float>(x), static_cast<float>(y));
  // A press outside the slots returns before ClearHeldSkill, so a held skill stays on the pointer.
  if (slot < 0) return;
  const gUIWinSkill* window = gUIWinSkill::GetInstance();
  if (const gSkillRecord* held = gUIHeld::GetInstance().Skill(); window && window->IsShow() && held) {
    // The skill leaves its old slot at once, so it does not show in two slots after the move. The
    // new slot is not written here; it keeps its content until the records change.
    for (const gSkillRecord*& quick : m_quickSlots)
      if (quick == held) quick = nullptr;
    SendSlotAsk(gGameMsg::vp_skillslot_ask, *held, slot);
    ClearHeldSkill();
    Play("ui_button7.ssx");
    return;
  }
  // Reached with no held skill or with the skill window closed; a skill still held is then dropped
  // and the press selects instead.
  ClearHeldSkill();
  const gSkillRecord* skill = m_quickSlots[static_cast<std::size_t>(slot)];
  if (!skill) return;
  // The selection changes at once, without waiting for the server. An empty slot returned above
  // and leaves the old selection in place.
  m_selectedSkill = skill;
  const auto body = gGameMsg::BuildQuickSlotAsk(static_cast<std::uint8_t>(slot));
  gServerMsg::GetInstance().SendGame(gGameMsg::vp_quickslot_ask, static_cast<int>(body.size()), body.data());
  Play("ui_button7.ssx");
}

void gUIWinUnder::OnRButtonDown(WPARAM, int x, int y) {
  // The hovered potion comes before everything else, and x and y are not looked at. The kind is
  // passed on, not this particular record.
  if (m_hoveredPotion) {
    gCharMainPlayer::GetInstance().UseItemOfKind(m_hoveredPotion->nKind);
    return;
  }
  ClearHeldSkill();
  const int slot = SkillSlotAt(static_cast<float>(x), static_cast<float>(y));
  if (slot < 0) return;
  const gSkillRecord* skill = m_quickSlots[static_cast<std::size_t>(slot)];
  if (!skill) return;
  // Only asks; the slot keeps its skill here.
  SendSlotAsk(gGameMsg::vp_skillslotdel_ask, *skill, slot);
  Play("ui_button7.ssx");
}

int gUIWinUnder::HasSkill(const gSkillRecord* skill) const {
  for (const gSkillRecord* quick : m_quickSlots)
    if (skill && quick == skill) return 1;
  return 0;
}

int gUIWinUnder::AddSkill(const gSkillRecord* skill) {
  if (!skill || HasSkill(skill)) return 0;
  for (int i = 0; i < kSkillSlots; ++i) {
    // With F1 and F2 taken, the loop asks for slot 2, which is F3. The 1 returned means that the
    // request was sent, not that the slot is filled.
    if (m_quickSlots[static_cast<std::size_t>(i)]) continue;
    SendSlotAsk(gGameMsg::vp_skillslot_ask, *skill, i);
    return 1;
  }
  // Every slot is taken: the new skill asks for the selected skill's place, provided that the
  // selected record really has a slot.
  if (m_selectedSkill && m_selectedSkill->Slot() < gSkillRecord::kNoSlot) {
    SendSlotAsk(gGameMsg::vp_skillslot_ask, *skill, m_selectedSkill->Slot());
    return 1;
  }
  Play("ui_error.ssx");
  return 0;
}

gCharSkill* gUIWinUnder::FindSkill(int skillId) { return gCharCtrl::GetInstance().FindSkill(skillId); }

void gUIWinUnder::Draw() {
  // Done before the IsShow test, so a hidden bar leaves no potion for a right press to use.
  m_hoveredPotion = nullptr;
  if (!IsShow()) return;
  gUIWin::Draw();
  DrawHotKeys();
  DrawSkillSlots();
}

void gUIWinUnder::DrawHotKeys() {
  gGL::Enable(GL_DEPTH_TEST);
  for (int i = 0; i < kPotionSlots; ++i) {
    gPlayerItem* item = m_potionItems[static_cast<std::size_t>(i)];
    const gCharItem* tmpl = item ? gCharCtrl::GetInstance().FindCharItem(static_cast<int>(item->dwItemIDX)) : nullptr;
    // An empty slot, or an item without a table entry, draws no model or count.
    if (!tmpl) continue;
    const gUtil::RectF r = PotionSlotRect(i);
    glPushMatrix();
    glTranslatef(r.left, r.top, kPotionDepth);
    gUIWinInven::DrawItemModel(item, tmpl, tmpl->mesh ? tmpl->mesh->interfaceModel.get() : nullptr);
    glPopMatrix();
    const std::uint16_t own = item->nCount;
    // DrawCount takes its number from the record, so the total of the whole kind stands in nCount
    // for this one call and the stack's own count is put back right after. The total has to fit
    // nCount's 16 bits.
    item->nCount = static_cast<std::uint16_t>(m_potionTotals[static_cast<std::size_t>(i)]);
    const gUtil::Point2 corner{r.left, r.top};
    gUIWinInven::DrawCount(*item, tmpl, &corner);
    item->nCount = own;
  }
  // The queued counts are drawn before the tooltip, which then lies over them; the tooltip also
  // needs the depth test off, or the models could hide it.
  gDrawText::GetInstance().Flush();
  gGL::Disable(GL_DEPTH_TEST);

  for (int i = 0; i < kPotionSlots; ++i) {
    gPlayerItem* item = m_potionItems[static_cast<std::size_t>(i)];
    const gUtil::RectF r = PotionSlotRect(i);
    if (!item || !gMouse::GetInstance().PtInRect(r)) continue;
    m_hoveredPotion = item;
    gUIToolTip tip;
    tip.SetMode(gUIToolTip::MODE_CUSTOM);
    tip.m_customText1 = HotKeyText(std::to_string(i + 1));
    tip.m_customText2 = "남은 물약 : %i";
    tip.m_value2 = m_potionTotals[static_cast<std::size_t>(i)];
    tip.ShowItem(*item, r.left, r.top, gUIToolTip::ANCHOR_ABOVE, 100, 0);
    // Slots do not overlap, so no other slot can hold the pointer.
    break;
  }
}

void gUIWinUnder::DrawSkillSlots() {
  gGL::Enable(GL_TEXTURE_2D);
  for (int i = 0; i < kSkillSlots; ++i) {
    const gSkillRecord* skill = m_quickSlots[static_cast<std::size_t>(i)];
    if (!skill) continue;
    const gUtil::RectF r = SkillSlotRect(i);
    gUIWinSkill::DrawSkillIcon(r.left, r.top, skill);
    // Selection is decided by the record's address. Empty slots were skipped above, so a null
    // selection marks nothing.
    if (skill != m_selectedSkill) continue;
    // The frame is a plain yellow line and needs texturing off. Texturing and white must return
    // afterwards, or the next icons would come out untextured or tinted.
    gGL::Disable(GL_TEXTURE_2D);
    gGL::Disable(GL_DEPTH_TEST);
    glColor3f(1, 1, 0);
    glBegin(GL_LINE_LOOP);
    glVertex2f(r.left, r.top);
    glVertex2f(r.right + 1, r.top);
    glVertex2f(r.right + 1, r.bottom + 1);
    glVertex2f(r.left, r.bottom + 1);
    glEnd();
    gGL::Enable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
  }
  // A second pass, so that no icon or frame is painted over the tooltip.
  for (int i = 0; i < kSkillSlots; ++i) {
    const gSkillRecord* skill = m_quickSlots[static_cast<std::size_t>(i)];
    const gUtil::RectF r = SkillSlotRect(i);
    if (!skill || !gMouse::GetInstance().PtInRect(r)) continue;
    gUIToolTip tip;
    tip.SetMode(gUIToolTip::MODE_CUSTOM);
    // Slot 0 gives "F1" and slot 7 gives "F8".
    tip.m_customText1 = HotKeyText("F" + std::to_string(i + 1));
    tip.ShowSkill(*skill, r.left, r.top, gUIToolTip::ANCHOR_ABOVE, 150, 0);
    break;
  }
}
