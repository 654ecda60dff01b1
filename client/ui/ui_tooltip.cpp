/*
 * Builds and draws the box that describes an item or a skill. ShowItem and ShowSkill first ask
 * Blocked, then collect the lines, let PlaceBox size and place the box from their number, and draw
 * box and texts at once. ItemLines and SkillLines only gather text and colours, so they can be
 * called without any drawing. The mode and the custom texts must be set before the show call,
 * because the lines are built inside it.
 */
#include "client/ui/ui_tooltip.h"

#include <GL/gl.h>

#include <cstdio>

#include "client/character/char_main_player.h"
#include "client/character/player_item.h"
#include "client/character/skill_record.h"
#include "client/core/draw_text.h"
#include "client/core/gl_state_cache.h"
#include "client/session/bank.h"
#include "client/session/inventory.h"
#include "client/session/vendor.h"
#include "client/ui/ui_text_out.h"
#include "client/ui/ui_win_dlg.h"
#include "client/ui/ui_win_exit.h"

namespace {

using Color = gUIToolTip::Color;
using Lines = std::vector<gUIToolTip::Line>;

constexpr Color kWhite = {255, 255, 255}, kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kCyan = {0, 255, 255};
constexpr Color kFrame = {172, 143, 82};
constexpr float kScreenW = 800, kScreenH = 600;

// Takes a format with exactly one %i; the result is cut at 255 bytes.
std::string FormatInt(const char* format, int value) {
  char text[256];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A line of a format and a value: nothing for a value of 0.
void AddValue(Lines& lines, const char* format, int value, const Color& color = kWhite) {
  // Zero leaves the line out, which keeps unset options off the tooltip; negative values are
  // shown.
  if (value != 0) lines.push_back({FormatInt(format, value), color});
}
void AddText(Lines& lines, const std::string& text, const Color& color = kWhite) { lines.push_back({text, color}); }
void AddBlank(Lines& lines) { lines.push_back({" ", kWhite}); }

const char* ClassName(int needClass) {
  static const char* const kNames[] = {"전사 클래스", "법사 클래스", "궁수 클래스", "성직자 클래스"};
  // Classes count from 1, so 2 picks kNames[1]; 0 and other values give null, and AddClass then
  // adds no line.
  return needClass >= 1 && needClass <= 4 ? kNames[needClass - 1] : nullptr;
}

void AddClass(Lines& lines, int needClass) {
  if (const char* name = ClassName(needClass))
    AddText(lines, name, needClass == gCharMainPlayer::GetInstance().m_class ? kWhite : kRed);
}

// Meeting the need exactly is enough: 30 against 30 is white, 29 against 30 red.
Color Below(int have, int need) { return have < need ? kRed : kWhite; }

// The options in the order of their lines; signed fields keep their sign.
struct OptionLine {
  const char* format;
  int (*value)(const gPlayerItem&);
};
// The lambda captures nothing, so it converts to the plain function pointer in OptionLine; the
// cast lets fields of different integer types share one table.
#define ORLUNE_OPTION(text, field)                                       \
  {                                                                      \
    text, [](const gPlayerItem& i) { return static_cast<int>(i.field); } \
  }
const OptionLine kOptionLines[] = {
    ORLUNE_OPTION("공격력 : %i", nAttack),
    ORLUNE_OPTION("공격등급 : %i", nAttackRating),
    ORLUNE_OPTION("치명확률 : %i %%", nCritChance),
    ORLUNE_OPTION("치명최대 : %i 추가", nCritMax),
    ORLUNE_OPTION("공격확률 : %i %%", nHitChance),
    ORLUNE_OPTION("마법공격력 : %i", nMagicAttack),
    ORLUNE_OPTION("방어력 : %i", nDefence),
    ORLUNE_OPTION("방어등급 : %i", nDefenceRating),
    ORLUNE_OPTION("블록확률 (방패) : %i %%", nBlockChance),
    ORLUNE_OPTION("마법방어력 : %i", nMagicDefence),
    ORLUNE_OPTION("힘 : %i", nStr),
    ORLUNE_OPTION("민첩 : %i", nDex),
    ORLUNE_OPTION("지능 : %i", nInt),
    ORLUNE_OPTION("행운 : %i", nLuck),
    ORLUNE_OPTION("불저항 : %i %%", nFireResist),
    ORLUNE_OPTION("얼음저항 : %i %%", nIceResist),
    ORLUNE_OPTION("전기저항 :  %i %%", nElecResist),
    ORLUNE_OPTION("상태저항 : %i %%", nStatusResist),
    ORLUNE_OPTION("체력최대 : %i", nMaxHP),
    ORLUNE_OPTION("마법력최대 : %i", nMaxMP),
    ORLUNE_OPTION("불저항 감소 : %i %%", nFireResistDown),
    ORLUNE_OPTION("얼음저항 감소 : %i %%", nIceResistDown),
    ORLUNE_OPTION("전기저항 감소 : %i %%", nElecResistDown),
    ORLUNE_OPTION("상태저항 감소 : %i %%", nStatusResistDown),
    ORLUNE_OPTION("불공격력 : %i", nFireAttack),
    ORLUNE_OPTION("얼음공격력 : %i", nIceAttack),
    ORLUNE_OPTION("전기공격력 : %i", nElecAttack),
    ORLUNE_OPTION("모든스킬 상승 : %i", nAllSkills),
    ORLUNE_OPTION("피흡수 : %i %%", nHPDrain),
    ORLUNE_OPTION("마법력 흡수 : %i %%", nMPDrain),
    ORLUNE_OPTION("독 : %i %%", nPoison),
    ORLUNE_OPTION("버닝 : %i %%", nBurning),
    ORLUNE_OPTION("상처악화 : %i %%", nWound),
    ORLUNE_OPTION("스턴 : %i %%", nStun),
    ORLUNE_OPTION("슬로우 : %i %%", nSlow),
    ORLUNE_OPTION("물러남 : %i %%", nKnockBack),
};
#undef ORLUNE_OPTION

// The skill record's stat lines: the signed 16-bit values from 68 to 154,
// without 92 and 150, in this order.
const char* const kSkillStatLines[] = {
    "공격력 : %i",
    "불 공격력 : %i",
    "번개 공격력 : %i",
    "얼음 공격력 : %i",
    "공격등급 : %i",
    "치명구간 : %i %%",
    "치명최대공격력 : %i",
    "공격확률 : %i",
    "방어력 : %i",
    "방어등급 : %i",
    "블럭확률(방패) : %i",
    "마법공격력 : %i",
    "불저항 : %i %%",
    "얼음저항 : %i %%",
    "번개저항 : %i %%",
    "상태저항 : %i %%",
    "상대불저항 감소 : %i %%",
    "상대얼음저항 감소 : %i %%",
    "상대번개저항 감소 : %i %%",
    "상대상태저항 감소 : %i %%",
    "힘 : %i",
    "지력 : %i",
    "민첩 : %i",
    "운 : %i",
    "체력최대 : %i",
    "마법력최대 : %i",
    "상대가둠 : %i %%",
    "타오름 : %i %%",
    "피흡수 : %i %%",
    "마법력 흡수 : %i %%",
    "스턴 : %i %%",
    "얼음공격 : %i %%",
    "물러남 : %i %%",
    "상처악화 : %i %%",
    "마나실드 : %i %%",
    "마법소멸 : %i %%",
    "독 : %i %%",
    "버서커 모드 : %i %%",
    "상대유혹 : %i %%",
    "종료조건 : %i",
    "마나요구 : %i",
    "마나요구 증가량 : %i",
};
// The labels are matched to the stats by position alone: 68 to 154 in steps of 2 is 44 values, and
// less the two left out it is 42. The check catches a wrong count but not a wrong order.
static_assert(std::size(kSkillStatLines) == gSkillRecord::kStatCount);

const char* SkillTypeName(int type) {
  static const char* const kNames[] = {"패시브",   "공격", "셀프인챈트", "순간시전", "타인 인챈트",
                                       "마법공격", "저주", "소환",       "오오라",   "변신술"};
  // Null for a type outside 0 to 9, and SkillLines then leaves the line out.
  return type >= 0 && type <= 9 ? kNames[type] : nullptr;
}

// These lines stand above the item's name. A fee or price that comes to 0 gets no line.
void AddModeLines(Lines& lines, const gUIToolTip& tip, const gPlayerItem& item) {
  switch (tip.GetMode()) {
    case gUIToolTip::MODE_BANK:
      AddValue(lines, "창고보관료 : %i", static_cast<int>(gBank::StorageFee(item.dwPrice)), kGreen);
      break;
    // Whole-number division: a price of 1003 shows 250, and a price under 4 shows no line.
    case gUIToolTip::MODE_SELL: AddValue(lines, "가격 : %i", static_cast<int>(item.dwPrice / 4), kGreen); break;
    case gUIToolTip::MODE_BUY:
      AddValue(lines, "가격 : %i", static_cast<int>(item.dwPrice), gVendor::Affordable(item) ? kGreen : kRed);
      break;
    case gUIToolTip::MODE_CUSTOM:
      AddText(lines, tip.m_customText1);
      // The custom text itself is the format, so it must hold one %i for m_value2; with a value of
      // 0 the line is left out.
      AddValue(lines, tip.m_customText2.c_str(), static_cast<int>(tip.m_value2), kRed);
      break;
    default: break;
  }
}

// The box's corners as one primitive: filled (quads) or framed (a loop).
void Corners(const gUtil::RectF& box, GLenum mode) {
  glBegin(mode);
  glVertex2f(box.left, box.top);
  glVertex2f(box.right, box.top);
  glVertex2f(box.right, box.bottom);
  glVertex2f(box.left, box.bottom);
  glEnd();
}

}  // namespace

gUIToolTip::gUIToolTip() : m_out(&gUITextOut::Renderer()) {}

Lines gUIToolTip::ItemLines(const gPlayerItem& item) const {
  const gCharMainPlayer& player = gCharMainPlayer::GetInstance();
  // The grade colours the options, the capacity, the option grade and a met level need; the other
  // needs stay white or red.
  const Color stat = item.nGrade > 0 ? kCyan : kWhite;
  Lines lines;
  AddModeLines(lines, *this, item);
  // Only kinds 2 to 7 show a count, and a count of 0 still gives no line.
  if (item.nKind >= 2 && item.nKind <= 7) AddValue(lines, "수량 : %i", item.nCount, kGreen);
  AddText(lines, item.Name());
  if (item.nKind == 17) AddText(lines, "(두손무기)");
  AddClass(lines, item.nNeedClass);
  // Written without AddValue because one end may be 0: a range of 0 to 5 is still shown.
  if (item.nAttackMin || item.nAttackMax) {
    char text[64];
    std::snprintf(text, sizeof text, "공격력 %i ∼ %i", item.nAttackMin, item.nAttackMax);
    AddText(lines, text);
  }
  AddValue(lines, "힘요구 : %i", item.nNeedStr, Below(player.m_str, item.nNeedStr));
  AddValue(lines, "민첩요구 : %i", item.nNeedDex, Below(player.m_dex, item.nNeedDex));
  AddValue(lines, "지능요구 : %i", item.nNeedInt, Below(player.m_int, item.nNeedInt));
  AddValue(lines, "행운요구 : %i", item.nNeedLuck, Below(player.m_luck, item.nNeedLuck));
  for (const OptionLine& option : kOptionLines) AddValue(lines, option.format, option.value(item), stat);
  AddValue(lines, "용량 : %i", item.nCapacity, stat);
  AddValue(lines, "(옵션등급 : %i)", item.nOptionGrade, stat);
  AddValue(lines, "레벨요구 : %i", item.nNeedLevel, item.nNeedLevel > player.m_level ? kRed : stat);
  return lines;
}

Lines gUIToolTip::SkillLines(const gSkillRecord& skill) const {
  Lines lines;
  // Custom mode alone changes a skill's tooltip; the price and fee modes touch items only, and
  // m_customText2 is not used here.
  if (m_mode == MODE_CUSTOM) {
    AddText(lines, m_customText1);
    AddBlank(lines);
  }
  AddText(lines, skill.Name());
  AddClass(lines, skill.Class());
  if (const char* type = SkillTypeName(skill.Type())) AddText(lines, type);
  AddValue(lines, "스킬레벨 : %i", skill.Level());
  AddValue(lines, "(아이템으로 증가 : %i)", gInventory::ItemSkillBonus());
  AddValue(lines, "(레벨요구 : %i)", skill.NeedLevel());
  for (std::size_t i = 0; i < gSkillRecord::kStatCount; ++i) AddValue(lines, kSkillStatLines[i], skill.Stat(i));
  return lines;
}

gUtil::RectF gUIToolTip::PlaceBox(std::size_t lineCount, float h, float w, float x, float y, int anchor) {
  // Two extra line heights make the empty rows above and below: 8 lines of 16 give a box 160 high,
  // which starts 80 above y unless ANCHOR_ABOVE puts it wholly above.
  const float height = static_cast<float>(lineCount + 2) * h;
  float left = x, top = y - height / 2;
  switch (anchor) {
    case ANCHOR_LEFT: left = x - w; break;
    case ANCHOR_CENTRE: left = x - w / 2; break;
    case ANCHOR_ABOVE:
      left = x - w / 2;
      top = y - height;
      break;
    default: break;
  }
  // Left and top are corrected first, right and bottom last: at x 700 with width 200 the right
  // edge would be 900, so left becomes 600. A box larger than the screen therefore keeps its right
  // and bottom edges inside.
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (left + w > kScreenW) left = kScreenW - w;
  if (top + height > kScreenH) top = kScreenH - height;
  return {left, top, left + w, top + height};
}

bool gUIToolTip::Blocked() const {
  const gUIWinExit* exit = gUIWinExit::GetInstance();
  const gUIWinDlg* dlg = gUIWinDlg::GetInstance();
  return (exit && exit->IsShow()) || (dlg && dlg->IsShow());
}

float gUIToolTip::LineHeight(float given) const {
  // The measured height is cut to a whole number; a given one is used as it is.
  return given != 0 ? given : static_cast<float>(static_cast<int>(gDrawText::GetInstance().MeasureText()));
}

int gUIToolTip::ShowItem(const gPlayerItem& item, float x, float y, int anchor, float width, float lineHeight) {
  if (Blocked()) return 0;
  ShowLines(ItemLines(item), x, y, anchor, width, lineHeight);
  return 1;
}

int gUIToolTip::ShowSkill(const gSkillRecord& skill, float x, float y, int anchor, float width, float lineHeight) {
  if (Blocked()) return 0;
  ShowLines(SkillLines(skill), x, y, anchor, width, lineHeight);
  return 1;
}

void gUIToolTip::ShowLines(const Lines& lines, float x, float y, int anchor, float width, float lineHeight) {
  const float h = LineHeight(lineHeight);
  Draw(lines, PlaceBox(lines.size(), h, width, x, y, anchor), h);
}

void gUIToolTip::Draw(const Lines& lines, const gUtil::RectF& box, float h) {
  gGL::Enable(GL_BLEND);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Texturing is off for the plain fill and frame, and depth testing is off so that the box covers
  // what was drawn before it.
  gGL::Disable(GL_TEXTURE_2D);
  gGL::Disable(GL_DEPTH_TEST);
  glColor4f(0, 0, 0, 0.5f);
  Corners(box, GL_QUADS);
  glColor4ub(kFrame[0], kFrame[1], kFrame[2], 255);
  Corners(box, GL_LINE_LOOP);
  glColor4f(1, 1, 1, 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float top = box.top + static_cast<float>(i + 1) * h;
    float rect[4] = {box.left, top, box.right, top + h};
    m_out->AddText(lines[i].text, rect, lines[i].color.data(), nullptr, 1, 0, 0);
  }
  // The texts were only queued until now; they appear over the box because it was drawn first.
  m_out->Flush();
}
