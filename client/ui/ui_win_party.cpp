/*
 * Shows the player's party and turns clicks into requests, while the members themselves live in
 * the session's gParty. Showing the window asks for the list, RefreshMembers places the row
 * buttons from the party's current state, and Draw reads the same party anew on each call. A click
 * sends a request and changes nothing here, so the buttons move only when RefreshMembers or a
 * reset runs. Invitations go through the shared dialog, whose answers call back into this window.
 */
#include "client/ui/ui_win_party.h"

#include "client/core/draw_text.h"
#include "client/session/session.h"
#include "client/ui/ui_win_dlg.h"

namespace {

constexpr const char* kFolder = "ui/main";
constexpr const char* kRowSound = "ui_button7.ssx";
constexpr int kCloseX = 176, kCloseY = 3, kButtonX = 155;
// Position 0 is the close button, 1 to 4 hold the kick buttons for rows 1 to 4, and 5 the leave
// button. Create must add them in this order.
constexpr int kOutFirst = 1, kLeave = 5;  // positions in the button list
const char* const kClassNames[] = {"전사", "법사", "궁사", "성직"};

void Text(const std::string& text, float left, float top, float right, float bottom, int align) {
  float box[4] = {left, top, right, bottom};
  gDrawText::GetInstance().AddText(text, box, nullptr, nullptr, align, gDrawText::FONT_NORMAL, 0);
}

}  // namespace

template <>
gUIWinOfKind<gUIWinParty>* gUIWinOfKind<gUIWinParty>::s_first = nullptr;

// Passing 0 skips the list request in Show, so constructing the window sends nothing.
gUIWinParty::gUIWinParty() { Show(0); }

gParty& gUIWinParty::Party() { return gSession::GetInstance().Party(); }

void gUIWinParty::Show(int shown) {
  if (shown) Party().SendListAsk();
  gUIWin::Show(shown);
}

int gUIWinParty::Create(const std::string& folder, const std::string& file, int sideType, int shown) {
  if (!gUIWin::Create(folder, file, sideType, shown)) return 0;
  auto close = std::make_unique<gUIButton>();
  close->CreateClose();
  close->m_x = kCloseX;
  close->m_y = kCloseY;
  m_buttons.push_back(std::move(close));
  for (int k = 1; k <= kRows; ++k) {
    auto button = std::make_unique<gUIButton>();
    button->Create(kFolder, k < kLeave ? "btn_choo.blk" : "btn_out.blk", kRowSound);
    // The number in the name is the row to remove, which OnLButtonUp matches again; k = 3 gives
    // "BtnOut3".
    button->m_name = k < kLeave ? "BtnOut" + std::to_string(k) : "BtnLeave";
    button->m_visible = 0;
    m_buttons.push_back(std::move(button));
  }
  return 1;
}

gUIButton* gUIWinParty::RowButton(int position) const {
  // Gives null before Create has added the buttons, which is why callers test the result. Only the
  // upper end is checked, so position must not be negative.
  return position < static_cast<int>(m_buttons.size()) ? m_buttons[static_cast<std::size_t>(position)].get() : nullptr;
}

void gUIWinParty::HideRowButtons() {
  for (int p = kOutFirst; p <= kLeave; ++p) {
    if (gUIButton* b = RowButton(p)) {
      b->m_x = b->m_y = 0;
      b->m_visible = 0;
    }
  }
}

void gUIWinParty::Reset() { HideRowButtons(); }

void gUIWinParty::RefreshMembers() {
  const gParty& party = Party();
  gUIButton* leave = RowButton(kLeave);
  // Without the lead, or without a party, no kick button may stay visible; at most the leave
  // button returns, at the player's own row.
  if (party.Count() == 0 || !party.OwnLeads()) {
    const int own = party.OwnRow();
    // Saved first because HideRowButtons sets the position to 0. If the own row is not known
    // (negative), the button goes back to where it stood.
    const float leaveX = leave ? leave->m_x : 0, leaveY = leave ? leave->m_y : 0;
    HideRowButtons();
    if (party.Count() == 0 || !leave) return;
    leave->m_visible = 1;
    leave->m_x = own >= 0 ? static_cast<float>(kButtonX) : leaveX;
    leave->m_y = own >= 0 ? static_cast<float>(kRowY[own]) : leaveY;
    return;
  }
  if (leave) {
    // The leader's leave button always takes row 0, so the kick buttons below start at row 1.
    leave->m_x = kButtonX;
    leave->m_y = static_cast<float>(kRowY[0]);
    leave->m_visible = 1;
  }
  for (int k = 1; k < kRows; ++k) {
    // Row k's button sits at position k: row 1 at 1, row 4 at 4, just before the leave button.
    gUIButton* out = RowButton(kOutFirst + k - 1);
    if (!out) continue;
    out->m_visible = party.RowFree(k) ? 0 : 1;
    out->m_x = out->m_visible ? static_cast<float>(kButtonX) : 0;
    out->m_y = out->m_visible ? static_cast<float>(kRowY[k]) : 0;
  }
}

void gUIWinParty::OnLButtonUp(WPARAM flags, int x, int y) {
  gUIWin::OnLButtonUp(flags, x, y);
  if (IsJustShown()) return;
  const gUIButton* b = GetButtonUnder(x, y);
  if (!b || !b->m_visible) return;
  if (b->m_name == "BtnLeave") {
    // The button's height tells which row the player leaves from: 252 matches row 2. The exact
    // float comparison works because RefreshMembers copies the height from the same table.
    for (int row = 0; row < kRows; ++row)
      if (static_cast<float>(kRowY[row]) == b->m_y) Party().SendLeave(row);
    return;
  }
  for (int k = 1; k < kRows; ++k)
    if (b->m_name == "BtnOut" + std::to_string(k)) Party().SendLeave(k);
}

void gUIWinParty::Draw() {
  if (!IsShow()) return;
  gUIWin::Draw();
  const gParty& party = Party();
  if (party.Count() == 0) return;
  for (int row = 0; row < kRows; ++row) {
    if (party.RowFree(row)) continue;
    const gParty::RowLines shown = party.RowShown(row);
    const float y = static_cast<float>(kRowY[row]);
    Text(party.RowName(row), 15, y + 3, 115, y + 18, 0);
    // Class ids start at 1 and the table at 0, so id 2 reads entry 1. An id outside 1 to 4 draws
    // no class name instead of reading past the table.
    if (shown.classId >= 1 && shown.classId <= 4) Text(kClassNames[shown.classId - 1], 118, y + 3, 153, y + 18, 1);
    Text(shown.info, 15, y + 27, 115, y + 42, 0);
    Text(std::to_string(shown.first) + ", " + std::to_string(shown.second), 118, y + 27, 180, y + 42, 1);
  }
  gDrawText::GetInstance().Flush();
}

// ---- The invitation ----

void gUIWinParty::AskInvitation(const std::string& inviter) {
  gUIWinDlg* dialog = gUIWinDlg::GetInstance();
  if (!dialog) return;
  dialog->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, "'" + inviter + "'님의 파티 제안을",
                "수락하시겠습니까?");
  // The answers capture this window, so it must outlive any chance of the dialog calling them.
  dialog->SetAnswers(
      {[this](const std::string&) { OnAcceptInvite(); }, [this](const std::string&) { OnRefuseInvite(); }, nullptr});
  dialog->Show(1);
}

void gUIWinParty::OnAcceptInvite() {
  // The answer is sent even if the dialog is already gone.
  if (gUIWinDlg* dialog = gUIWinDlg::GetInstance()) dialog->Show(0);
  Party().SendJoinAnswer(1);
}

void gUIWinParty::OnRefuseInvite() {
  if (gUIWinDlg* dialog = gUIWinDlg::GetInstance()) dialog->Show(0);
  Party().SendJoinAnswer(0);
}
