#include "client/ui/ui_win_party.h"

#include <algorithm>
#include <cstring>

#include "client/character/char_main_player.h"
#include "client/core/draw_text.h"
#include "client/core/util.h"
#include "client/net/server_msg.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_dlg.h"

namespace {

using namespace gGameMsg;
using Member = PartyMember;

gUIWinParty* g_instance = nullptr;

constexpr const char* kFolder = "ui/main";
constexpr const char* kRowSound = "ui_button7.ssx";
constexpr int kCloseX = 176, kCloseY = 3, kButtonX = 155;
constexpr int kOutFirst = 1, kLeave = 5;  // positions in the button list
constexpr std::size_t kInfoField = Member::kInfoField;
constexpr std::uint8_t kPartyChatColor[3] = {200, 200, 255};
const char* const kClassNames[] = {"전사", "법사", "궁사", "성직"};

const std::string& OwnName() { return gCharMainPlayer::GetInstance().m_name; }

template <std::size_t N>
int Send(std::uint16_t id, const gBody<N>& body) {
  gServerMsg::GetInstance().SendGame(id, static_cast<int>(N), body.data());
  return 1;
}

void CopyMember(const gBodyReader& body, std::size_t at, gUIWinParty::MemberRecord& out) {
  body.CopyTo(at, out.data(), out.size());
}

std::string MemberName(const gBodyReader& record) { return record.Text(Member::kName, Member::kNameField); }

void Text(const std::string& text, float left, float top, float right, float bottom, int align) {
  float box[4] = {left, top, right, bottom};
  gDrawText::GetInstance().AddText(text, box, nullptr, nullptr, align, gDrawText::FONT_NORMAL, 0);
}

}  // namespace

gUIWinParty::gUIWinParty() {
  if (!g_instance) g_instance = this;
  Show(0);
}

gUIWinParty::~gUIWinParty() {
  if (g_instance == this) g_instance = nullptr;
}

gUIWinParty* gUIWinParty::GetInstance() { return g_instance; }

std::uint32_t gUIWinParty::RowHandle(int row) const {
  const MemberRecord& r = m_rows[static_cast<std::size_t>(row)];
  return gBodyReader(r.data(), r.size()).U32(Member::kHandle);
}

std::string gUIWinParty::RowName(int row) const {
  const MemberRecord& r = m_rows[static_cast<std::size_t>(row)];
  return MemberName(gBodyReader(r.data(), r.size()));
}

void gUIWinParty::ClearRow(int row) {
  MemberRecord& r = m_rows[static_cast<std::size_t>(row)];
  std::fill_n(r.begin() + Member::kHandle, 4, 0);
  std::fill_n(r.begin() + Member::kName, Member::kNameField, 0);
}

int gUIWinParty::OwnRow() const {
  for (int row = 0; row < kRows; ++row)
    if (!RowFree(row) && RowName(row) == OwnName()) return row;
  return -1;
}

void gUIWinParty::Show(int shown) {
  if (shown) SendListAsk();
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
    button->m_name = k < kLeave ? "BtnOut" + std::to_string(k) : "BtnLeave";
    button->m_visible = 0;
    m_buttons.push_back(std::move(button));
  }
  m_count = 0;
  return 1;
}

gUIButton* gUIWinParty::RowButton(int position) const {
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

void gUIWinParty::Reset() {
  m_count = 0;
  HideRowButtons();
}

void gUIWinParty::RefreshMembers() {
  const bool leader = m_count != 0 && !RowFree(0) && RowName(0) == OwnName();
  gUIButton* leave = RowButton(kLeave);
  if (m_count == 0 || !leader) {
    const int own = OwnRow();
    const float leaveX = leave ? leave->m_x : 0, leaveY = leave ? leave->m_y : 0;
    HideRowButtons();
    if (m_count == 0 || !leave) return;
    leave->m_visible = 1;
    leave->m_x = own >= 0 ? static_cast<float>(kButtonX) : leaveX;
    leave->m_y = own >= 0 ? static_cast<float>(kRowY[own]) : leaveY;
    return;
  }
  if (leave) {
    leave->m_x = kButtonX;
    leave->m_y = static_cast<float>(kRowY[0]);
    leave->m_visible = 1;
  }
  for (int k = 1; k < kRows; ++k) {
    gUIButton* out = RowButton(kOutFirst + k - 1);
    if (!out) continue;
    out->m_visible = RowFree(k) ? 0 : 1;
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
    for (int row = 0; row < kRows; ++row)
      if (static_cast<float>(kRowY[row]) == b->m_y) SendLeave(row);
    return;
  }
  for (int k = 1; k < kRows; ++k)
    if (b->m_name == "BtnOut" + std::to_string(k)) SendLeave(k);
}

void gUIWinParty::Draw() {
  if (!IsShow()) return;
  gUIWin::Draw();
  if (m_count == 0) return;
  for (int row = 0; row < kRows; ++row) {
    if (RowFree(row)) continue;
    const MemberRecord& r = m_rows[static_cast<std::size_t>(row)];
    const gBodyReader record(r.data(), r.size());
    const float y = static_cast<float>(kRowY[row]);
    Text(RowName(row), 15, y + 3, 115, y + 18, 0);
    const std::uint8_t classId = record.U8(Member::kClass);
    if (classId >= 1 && classId <= 4) Text(kClassNames[classId - 1], 118, y + 3, 153, y + 18, 1);
    Text(record.Text(Member::kInfo, kInfoField), 15, y + 27, 115, y + 42, 0);
    Text(std::to_string(record.U8(Member::kFirst)) + ", " + std::to_string(record.U8(Member::kSecond)), 118, y + 27,
         180, y + 42, 1);
  }
  gDrawText::GetInstance().Flush();
}

// ---- Requests ----

int gUIWinParty::SendJoinRequest(const std::string& name) {
  if (name.empty() || name == OwnName() || m_count >= kRows) return 0;
  return Send(VP_PARTYJOINREQ_ASK, BuildPartyJoinReqAsk(OwnName(), name));
}

int gUIWinParty::SendJoinAnswer(int answer) {
  if (m_inviter.empty()) return 0;
  return Send(VP_PARTYJOINANS_ASK, BuildPartyJoinAnsAsk(m_inviter, OwnName(), static_cast<std::uint8_t>(answer)));
}

int gUIWinParty::SendLeave(int row) {
  if (row < 0 || row >= kRows || RowFree(row)) return 0;
  return Send(VP_PARTYLEAVE_ASK, BuildPartyLeaveAsk(m_partyId, RowHandle(row)));
}

int gUIWinParty::SendListAsk() { return Send(VP_PARTYLIST_ASK, BuildPartyListAsk(m_partyId)); }

int gUIWinParty::SendChat(const std::string& line) {
  return Send(VP_PARTYCHAT_ASK, BuildPartyChatAsk(OwnName(), m_partyId, line));
}

void gUIWinParty::OnAcceptInvite() {
  if (gUIWinDlg* dialog = gUIWinDlg::GetInstance()) dialog->Show(0);
  SendJoinAnswer(1);
}

void gUIWinParty::OnRefuseInvite() {
  if (gUIWinDlg* dialog = gUIWinDlg::GetInstance()) dialog->Show(0);
  SendJoinAnswer(0);
}

// ---- Received ----

int gUIWinParty::OnJoinRequestFor(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gBodyReader r(body, length);
  if (!r.Has(0, 40)) return 0;
  const std::string inviter = r.Text(0, Member::kNameField), invited = r.Text(20, Member::kNameField);
  if (inviter.empty() || inviter == invited) return 1;
  m_inviter = inviter;
  gUIWinDlg* dialog = gUIWinDlg::GetInstance();
  if (!dialog) return 1;
  dialog->Setup(gUIWinDlg::LAYOUT_OK_CANCEL, gUIWinDlg::INPUT_NONE, "'" + inviter + "'님의 파티 제안을",
                "수락하시겠습니까?");
  dialog->SetAnswers(
      {[this](const std::string&) { OnAcceptInvite(); }, [this](const std::string&) { OnRefuseInvite(); }, nullptr});
  dialog->Show(1);
  return 1;
}

int gUIWinParty::OnJoinAnswerFor(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gBodyReader r(body, length);
  if (!r.Has(0, 41)) return 0;
  static const char* const kLines[] = {"상대방이 파티를 거절하였습니다.",   nullptr,
                                       "대상을 찾지 못했습니다.",           "이미 파티에 속해있습니다.",
                                       "상대방이 커뮤니티 거부 중 입니다.", "파티 생성에 실패했습니다."};
  const std::uint8_t result = r.U8(40);
  if (result < std::size(kLines) && kLines[result]) gUtil::SystemMessage(0, "%s", kLines[result]);
  return 1;
}

int gUIWinParty::OnLeaveRep(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gBodyReader r(body, length);
  if (!r.Has(0, 8)) return 0;
  const std::uint32_t handle = r.U32(4);
  const std::uint32_t own = gCharMainPlayer::GetInstance().m_handle;
  if (handle == own) {
    gUtil::SystemMessage(0, "'%s'님이 파티를 떠났습니다.", OwnName().c_str());
    m_count = 0;
    for (int row = 0; row < kRows; ++row) ClearRow(row);
  } else {
    for (int row = 0; row < kRows; ++row) {
      if (RowFree(row) || RowHandle(row) != handle) continue;
      gUtil::SystemMessage(0, "'%s'님이 파티를 떠났습니다.", RowName(row).c_str());
      ClearRow(row);
      if (m_count > 0) --m_count;
      break;
    }
  }
  RefreshMembers();
  return 1;
}

int gUIWinParty::OnListRep(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gBodyReader r(body, length);
  if (!r.Has(0, 8)) return 0;
  const std::uint8_t count = r.U8(4);
  if (count == 0) return 0;
  const bool wasNone = m_count == 0;
  m_count = std::min<std::uint8_t>(count, kRows);
  m_partyId = r.U32(0);
  for (int row = 0; row < kRows; ++row)
    CopyMember(r, 8 + static_cast<std::size_t>(row) * Member::kSize, m_rows[static_cast<std::size_t>(row)]);
  RefreshMembers();
  if (wasNone) gUtil::SystemMessage(0, "'%s'님이 파티에 참여했습니다.", OwnName().c_str());
  return 1;
}

int gUIWinParty::OnDestroyRep(const std::uint8_t*, std::size_t, LoginSocket&) {
  m_count = 0;
  for (MemberRecord& r : m_rows) std::fill_n(r.begin() + Member::kName, Member::kNameField, 0);
  HideRowButtons();
  gUtil::SystemMessage(0, "%s", "파티가 소멸했습니다.");
  return 1;
}

int gUIWinParty::OnCreateRep(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gBodyReader r(body, length);
  if (!r.Has(0, 108)) return 0;
  m_count = 2;
  m_partyId = r.U32(0);
  CopyMember(r, 4, m_rows[0]);
  CopyMember(r, 4 + Member::kSize, m_rows[1]);
  for (int row = 2; row < kRows; ++row)
    std::fill_n(m_rows[static_cast<std::size_t>(row)].begin() + Member::kName, Member::kNameField, 0);
  RefreshMembers();
  gUtil::SystemMessage(0, "%s", "파티 생성에 성공했습니다.");
  return 1;
}

int gUIWinParty::OnJoinRep(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gBodyReader r(body, length);
  if (!r.Has(0, 57)) return 0;
  const std::uint8_t result = r.U8(56);
  if (result == 0) return 0;
  for (int row = 0; row < kRows; ++row) {
    if (!RowFree(row)) continue;
    CopyMember(r, 4, m_rows[static_cast<std::size_t>(row)]);
    ++m_count;
    break;
  }
  RefreshMembers();
  gUtil::SystemMessage(0, "'%s'님이 파티에 참여했습니다.", MemberName(r.Slice(4, Member::kSize)).c_str());
  return 1;
}

int gUIWinParty::OnRefreshRep(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  const gBodyReader r(body, length);
  if (!r.Has(0, 56)) return 0;
  for (MemberRecord& row : m_rows) {
    if (row[Member::kName] == 0) continue;
    if (std::memcmp(row.data() + Member::kName, r.Data() + 4 + Member::kName, Member::kNameField) != 0) continue;
    CopyMember(r, 4, row);
    break;
  }
  return 1;
}

int gUIWinParty::OnChatRep(const std::uint8_t* body, std::size_t length, LoginSocket&) {
  constexpr std::size_t kText = 27, kTextEnd = 125;
  const gBodyReader r(body, length);
  if (!r.Has(0, kText)) return 0;
  const std::string text = r.Text(kText, kTextEnd - kText);
  gUIWinCtrl::GetInstance().GetChatLines().AddLine("[" + r.Text(0, Member::kNameField) + "](파티): " + text,
                                                   kPartyChatColor, 0);
  return 1;
}
