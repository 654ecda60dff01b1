#pragma once
// The skill window: the player's skills on four tabs with icon, name and
// level, the unspent skill points, raise and lower buttons for the first ten
// rows; a skill picked up with the mouse goes onto the pointer (gUIHeld)
// for the bottom bar.

#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/ui_win.h"
#include "client/ui/ui_win_of_kind.h"

struct gSkillRecord;
class gUITextOut;

class gUIWinSkill : public gUIWin, public gUIWinOfKind<gUIWinSkill> {
 public:
  static constexpr int kTabs = 4;
  static constexpr int kButtonRows = 10;

  // Registers itself as the one skill window and starts hidden, as after Create.
  gUIWinSkill();

  // The base creation, the close button, the four class panes, the tab pane
  // and the twenty hidden row buttons; 0 when the base creation fails.
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  // While shown: the skin and buttons, the class pane, the other tabs, the
  // rows, the points and the tooltip of the row under the mouse.
  void Draw() override;
  // The raise and lower buttons.
  void OnLButtonUp(WPARAM flags, int x, int y) override;
  // A tab, or picks up the skill whose icon is pressed.
  void OnLButtonDown(WPARAM flags, int x, int y) override;
  // Sends the skill under the point to the bottom bar.
  void OnRButtonDown(WPARAM flags, int x, int y) override;

  // The skill on the pointer, after every window: 1 while the window is
  // shown and a skill is held; else the held skill is let go and 0.
  int DrawHeldSkill();
  // The icon of the record's skill table entry with its top-left corner at
  // (x, y); nothing for no record or no entry.
  static void DrawSkillIcon(float x, float y, const gSkillRecord* skill);

  // The current tab's skills sorted by skill id (rebuilt before every use).
  void RebuildTabList();
  const std::vector<const gSkillRecord*>& TabList() const { return m_tabList; }
  // The row whose icon rectangle holds the point, or -1.
  int RowAt(int x, int y) const;
  // The text of the lowering question.
  static std::string LowerQuestion(std::uint32_t level);
  // Tests record the texts; the text renderer by default.
  void SetTextOut(gUITextOut& out) { m_out = &out; }

  std::uint32_t m_currentTab = 0;

 private:
  bool SelectTab(int x, int y);
  void UpdateRowButtons();
  void DrawRows();
  void DrawTooltip();
  void AskLowering(const gSkillRecord& skill);

  gUIWin m_classPanes[4];  // warrior, mage, archer, cleric
  gUIWin m_tabPane;
  std::vector<const gSkillRecord*> m_tabList;
  gUITextOut* m_out;
};

template <>
gUIWinOfKind<gUIWinSkill>* gUIWinOfKind<gUIWinSkill>::s_first;
