/*
 * Keeps the party as raw member records copied from the server's messages, and reads names and
 * handles out of them on demand. The requests change nothing here: the rows and the party id
 * change only when a message arrives. A row is free when the first byte of its name is 0, so
 * wiping the name frees it. The member count is kept beside the rows and must be changed with
 * them; MembersChanged then tells the windows.
 */
#include "client/session/party.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/character/char_main_player.h"
#include "client/core/util.h"
#include "client/net/server_msg.h"
#include "client/session/session_events.h"

namespace {

using namespace gGameMsg;
using Member = PartyMember;

const std::string& OwnName() { return gCharMainPlayer::GetInstance().m_name; }

template <std::size_t N>
int Send(std::uint16_t id, const gBody<N>& body) {
  // The body's type fixes its size, so N is the length sent.
  gServerMsg::GetInstance().SendGame(id, static_cast<int>(N), body.data());
  return 1;
}

void CopyMember(const gBodyReader& body, std::size_t at, gParty::MemberRecord& out) {
  body.CopyTo(at, out.data(), out.size());
}

std::string MemberName(const gBodyReader& record) { return record.Text(Member::kName, Member::kNameField); }

}  // namespace

std::uint32_t gParty::RowHandle(int row) const {
  const MemberRecord& r = m_rows[static_cast<std::size_t>(row)];
  return gBodyReader(r.data(), r.size()).U32(Member::kHandle);
}

std::string gParty::RowName(int row) const {
  const MemberRecord& r = m_rows[static_cast<std::size_t>(row)];
  return MemberName(gBodyReader(r.data(), r.size()));
}

void gParty::ClearRow(int row) {
  MemberRecord& r = m_rows[static_cast<std::size_t>(row)];
  // Only the handle and the name are wiped. The info line, class and numbers keep their bytes, so
  // RowShown still returns them for a free row.
  std::fill_n(r.begin() + Member::kHandle, 4, 0);
  std::fill_n(r.begin() + Member::kName, Member::kNameField, 0);
}

gParty::RowLines gParty::RowShown(int row) const {
  const MemberRecord& r = m_rows[static_cast<std::size_t>(row)];
  const gBodyReader record(r.data(), r.size());
  return {record.Text(Member::kInfo, Member::kInfoField), record.U8(Member::kClass), record.U8(Member::kFirst),
          record.U8(Member::kSecond)};
}

int gParty::OwnRow() const {
  // Free rows are skipped first; otherwise an empty own name would match one.
  for (int row = 0; row < kRows; ++row)
    if (!RowFree(row) && RowName(row) == OwnName()) return row;
  return -1;
}

bool gParty::OwnLeads() const { return m_count != 0 && !RowFree(0) && RowName(0) == OwnName(); }

void gParty::Reset() {
  // The rows keep their names, but Labels and OwnLeads test the count first and so give nothing
  // from them.
  m_count = 0;
  MembersChanged();
}

void gParty::MembersChanged() const { gSessionEvents::Get().PartyMembersChanged(); }

std::vector<gParty::Label> gParty::Labels() const {
  std::vector<Label> labels;
  if (m_count != 0)
    for (int row = 0; row < kRows; ++row)
      if (!RowFree(row)) labels.push_back({RowHandle(row), RowName(row)});
  return labels;
}

std::string gParty::LabelOf(std::uint32_t handle) const {
  for (const Label& label : Labels())
    if (label.handle == handle) return label.name;
  return {};
}

// ---- Requests ----

int gParty::SendJoinRequest(const std::string& name) {
  // A count of 0 passes, so a player without a party can invite too.
  if (name.empty() || name == OwnName() || m_count >= kRows) return 0;
  return Send(VP_PARTYJOINREQ_ASK, BuildPartyJoinReqAsk(OwnName(), name));
}

int gParty::SendJoinAnswer(int answer) {
  if (m_inviter.empty()) return 0;
  return Send(VP_PARTYJOINANS_ASK, BuildPartyJoinAnsAsk(m_inviter, OwnName(), static_cast<std::uint8_t>(answer)));
}

int gParty::SendLeave(int row) {
  // The range is tested first because RowFree indexes the rows without a check.
  if (row < 0 || row >= kRows || RowFree(row)) return 0;
  return Send(VP_PARTYLEAVE_ASK, BuildPartyLeaveAsk(m_partyId, RowHandle(row)));
}

int gParty::SendListAsk() { return Send(VP_PARTYLIST_ASK, BuildPartyListAsk(m_partyId)); }

int gParty::SendChat(const std::string& line) {
  return Send(VP_PARTYCHAT_ASK, BuildPartyChatAsk(OwnName(), m_partyId, line));
}

// ---- Received ----

int gParty::OnJoinRequestFor(const std::uint8_t* body, std::size_t length) {
  const gBodyReader r(body, length);
  // The 40 bytes are two names, the inviter's from 0 and the invited player's from 20.
  if (!r.Has(0, 40)) return 0;
  const std::string inviter = r.Text(0, Member::kNameField), invited = r.Text(20, Member::kNameField);
  // An empty inviter, or one equal to the invited name, leaves the recorded inviter as it was.
  if (inviter.empty() || inviter == invited) return 1;
  // Recorded before the event, so a listener that answers at once through SendJoinAnswer finds the
  // name.
  m_inviter = inviter;
  gSessionEvents::Get().PartyInvitation(inviter);
  return 1;
}

int gParty::OnJoinAnswerFor(const std::uint8_t* body, std::size_t length) {
  const gBodyReader r(body, length);
  if (!r.Has(0, 41)) return 0;
  static const char* const kLines[] = {"상대방이 파티를 거절하였습니다.",   nullptr,
                                       "대상을 찾지 못했습니다.",           "이미 파티에 속해있습니다.",
                                       "상대방이 커뮤니티 거부 중 입니다.", "파티 생성에 실패했습니다."};
  const std::uint8_t result = r.U8(40);
  // The result indexes the table: 2 gives the third line. Result 1 has a null entry and shows
  // nothing here, as do values of 6 and above.
  if (result < std::size(kLines) && kLines[result]) gUtil::SystemMessage(0, "%s", kLines[result]);
  return 1;
}

int gParty::OnLeaveRep(const std::uint8_t* body, std::size_t length) {
  const gBodyReader r(body, length);
  if (!r.Has(0, 8)) return 0;
  const std::uint32_t handle = r.U32(4);
  const std::uint32_t own = gCharMainPlayer::GetInstance().m_handle;
  // When the player leaves, the whole party ends on this side, so all rows are cleared and not
  // just the own one.
  if (handle == own) {
    gUtil::SystemMessage(0, "'%s'님이 파티를 떠났습니다.", OwnName().c_str());
    m_count = 0;
    for (int row = 0; row < kRows; ++row) ClearRow(row);
  } else {
    for (int row = 0; row < kRows; ++row) {
      if (RowFree(row) || RowHandle(row) != handle) continue;
      // The name must be read before ClearRow wipes it. The rows after it do not move up; the gap
      // stays until a later message fills it.
      gUtil::SystemMessage(0, "'%s'님이 파티를 떠났습니다.", RowName(row).c_str());
      ClearRow(row);
      // The count is unsigned: lowering it from 0 would wrap to 255.
      if (m_count > 0) --m_count;
      break;
    }
  }
  MembersChanged();
  return 1;
}

int gParty::OnListRep(const std::uint8_t* body, std::size_t length) {
  const gBodyReader r(body, length);
  if (!r.Has(0, 8)) return 0;
  const std::uint8_t count = r.U8(4);
  // An empty list is ignored and does not end the party.
  if (count == 0) return 0;
  // Taken before the count is overwritten, so the join line appears only when the list brings the
  // player from no party into one, not at each later list.
  const bool wasNone = m_count == 0;
  // A count above the number of rows is capped: 7 becomes 5.
  m_count = std::min<std::uint8_t>(count, kRows);
  m_partyId = r.U32(0);
  for (int row = 0; row < kRows; ++row)
    CopyMember(r, 8 + static_cast<std::size_t>(row) * Member::kSize, m_rows[static_cast<std::size_t>(row)]);
  MembersChanged();
  if (wasNone) gUtil::SystemMessage(0, "'%s'님이 파티에 참여했습니다.", OwnName().c_str());
  return 1;
}

int gParty::OnDestroyRep(const std::uint8_t*, std::size_t) {
  m_count = 0;
  // Wiping the names is enough to free the rows; the old handles stay in them unused, as Labels
  // skips free rows.
  for (MemberRecord& r : m_rows) std::fill_n(r.begin() + Member::kName, Member::kNameField, 0);
  MembersChanged();
  gUtil::SystemMessage(0, "%s", "파티가 소멸했습니다.");
  return 1;
}

int gParty::OnCreateRep(const std::uint8_t* body, std::size_t length) {
  const gBodyReader r(body, length);
  // The party id takes 4 bytes and the two member records 52 each: 4 + 2 * 52 = 108.
  if (!r.Has(0, 108)) return 0;
  m_count = 2;
  m_partyId = r.U32(0);
  CopyMember(r, 4, m_rows[0]);
  CopyMember(r, 4 + Member::kSize, m_rows[1]);
  // Rows 2 to 4 are freed so that names from an earlier party do not stay.
  for (int row = 2; row < kRows; ++row)
    std::fill_n(m_rows[static_cast<std::size_t>(row)].begin() + Member::kName, Member::kNameField, 0);
  MembersChanged();
  gUtil::SystemMessage(0, "%s", "파티 생성에 성공했습니다.");
  return 1;
}

int gParty::OnJoinRep(const std::uint8_t* body, std::size_t length) {
  const gBodyReader r(body, length);
  if (!r.Has(0, 57)) return 0;
  const std::uint8_t result = r.U8(56);
  // Result 0 adds no member, and the body counts as ignored.
  if (result == 0) return 0;
  for (int row = 0; row < kRows; ++row) {
    // The first free row takes the member, which may be a gap left by OnLeaveRep. With no free row
    // the record is not kept and the count stays.
    if (!RowFree(row)) continue;
    CopyMember(r, 4, m_rows[static_cast<std::size_t>(row)]);
    ++m_count;
    break;
  }
  MembersChanged();
  // The name comes from the body, not from a row, so it is there even when no row took the member.
  gUtil::SystemMessage(0, "'%s'님이 파티에 참여했습니다.", MemberName(r.Slice(4, Member::kSize)).c_str());
  return 1;
}

int gParty::OnRefreshRep(const std::uint8_t* body, std::size_t length) {
  const gBodyReader r(body, length);
  if (!r.Has(0, 56)) return 0;
  for (MemberRecord& row : m_rows) {
    // A free row is passed over first, as an all-zero name in the body would match it.
    if (row[Member::kName] == 0) continue;
    // The row is found by its name and not its handle, so the copy may bring a new handle. The
    // whole name field is compared, bytes after the name's end included.
    if (std::memcmp(row.data() + Member::kName, r.Data() + 4 + Member::kName, Member::kNameField) != 0) continue;
    CopyMember(r, 4, row);  // the same names: the rows stand as they were
    break;
  }
  return 1;
}

int gParty::OnChatRep(const std::uint8_t* body, std::size_t length) {
  constexpr std::size_t kText = 27, kTextEnd = 125;
  const gBodyReader r(body, length);
  // Only the 27 bytes before the text are required, so a body may end before the text field's full
  // 125 - 27 = 98 bytes.
  if (!r.Has(0, kText)) return 0;
  gSessionEvents::Get().PartyChat(r.Text(0, Member::kNameField), r.Text(kText, kTextEnd - kText));
  return 1;
}
