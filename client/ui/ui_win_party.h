#pragma once
// The party window: the client's side of a party of up to five players. It
// sends invitations, answers, leave and kick requests, member-list requests
// and party chat lines, keeps the five member rows that the server's party
// messages describe (row 0 is the leader; a row with an empty name is free),
// asks through the pop-up dialog whether to accept an invitation, reports
// each change as a system line and draws the members.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/net/protocol_game.h"
#include "client/ui/ui_win.h"

class LoginSocket;

class gUIWinParty : public gUIWin {
 public:
  static constexpr int kRows = 5;
  using MemberRecord = std::array<std::uint8_t, gGameMsg::PartyMember::kSize>;
  // The rows' y in the layout.
  static constexpr int kRowY[kRows] = {76, 172, 252, 328, 404};

  // Registers itself as the one window of its kind and starts hidden, as after Create.
  gUIWinParty();
  ~gUIWinParty() override;
  // The registered window, or null when none exists.
  static gUIWinParty* GetInstance();

  // Showing asks for the member list (214) first; hiding sends nothing.
  void Show(int shown) override;
  // The base Create, the close button and the five row buttons (hidden);
  // no party. 0 when the base Create fails.
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  // The base window, then each filled row's name, class, second line and numbers.
  void Draw() override;
  // Leaving the world: no party, row buttons hidden; the rows keep their bytes.
  void Reset() override;
  // "BtnLeave" leaves from the row it stands at, "BtnOut" k removes row k.
  void OnLButtonUp(WPARAM flags, int x, int y) override;

  // The requests; each returns 1 when it sent.
  // 208: not for an empty name, the own name or a full party.
  int SendJoinRequest(const std::string& name);
  // 210 with the recorded inviter: 1 accept, 0 refuse; nothing without one.
  int SendJoinAnswer(int answer);
  // 212 for the member of the row; nothing for a free row.
  int SendLeave(int row);
  int SendListAsk();
  // 220: the typed line, its '!' included; also without a party.
  int SendChat(const std::string& line);
  // Places and shows the row buttons for the leader, a member or no party.
  void RefreshMembers();
  // The invitation question's answers: hide the dialog, answer 1 or 0.
  void OnAcceptInvite();
  void OnRefuseInvite();

  // The party messages; 0 for a body that was ignored, else 1.
  int OnJoinRequestFor(const std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 209
  int OnJoinAnswerFor(const std::uint8_t* body, std::size_t length, LoginSocket& connection);   // 211
  int OnLeaveRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);        // 213
  int OnListRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);         // 215
  int OnDestroyRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);      // 216
  int OnCreateRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);       // 217
  int OnJoinRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);         // 218
  int OnRefreshRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);      // 219
  int OnChatRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);         // 221

  // A row's member handle and name (at most 20 bytes).
  std::uint32_t RowHandle(int row) const;
  std::string RowName(int row) const;
  bool RowFree(int row) const { return m_rows[static_cast<std::size_t>(row)][gGameMsg::PartyMember::kName] == 0; }

  std::uint32_t m_partyId = 0;
  std::uint8_t m_count = 0;  // 0: no party
  std::array<MemberRecord, kRows> m_rows{};
  std::string m_inviter;  // whose invitation arrived last

 private:
  // The row whose own name is the player's, or -1.
  int OwnRow() const;
  void ClearRow(int row);
  void HideRowButtons();
  gUIButton* RowButton(int position) const;
};
