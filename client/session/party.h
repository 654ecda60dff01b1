#pragma once
// The player's party of up to five: the member rows that the server's party
// messages describe (row 0 is the leader; a row with an empty name is
// free), the inviter of the last invitation and the player's requests. Each
// change is reported as a system line; the character pass's overlay labels
// the members' characters with their names.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/protocol_game.h"

class gParty {
 public:
  static constexpr int kRows = 5;
  using MemberRecord = std::array<std::uint8_t, gGameMsg::PartyMember::kSize>;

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

  // The party messages; 0 for a body that was ignored, else 1.
  int OnJoinRequestFor(const std::uint8_t* body, std::size_t length);  // 209
  int OnJoinAnswerFor(const std::uint8_t* body, std::size_t length);   // 211
  int OnLeaveRep(const std::uint8_t* body, std::size_t length);        // 213
  int OnListRep(const std::uint8_t* body, std::size_t length);         // 215
  int OnDestroyRep(const std::uint8_t* body, std::size_t length);      // 216
  int OnCreateRep(const std::uint8_t* body, std::size_t length);       // 217
  int OnJoinRep(const std::uint8_t* body, std::size_t length);         // 218
  int OnRefreshRep(const std::uint8_t* body, std::size_t length);      // 219
  int OnChatRep(const std::uint8_t* body, std::size_t length);         // 221

  // Leaving the world: no party; the rows keep their bytes.
  void Reset();

  // A row's member handle and name (at most 20 bytes).
  std::uint32_t RowHandle(int row) const;
  std::string RowName(int row) const;
  // What the party window shows of a row: the second line under the name,
  // the class (1 warrior, 2 mage, 3 archer, 4 cleric) and two numbers.
  struct RowLines {
    std::string info;
    int classId, first, second;
  };
  RowLines RowShown(int row) const;
  bool RowFree(int row) const { return m_rows[static_cast<std::size_t>(row)][gGameMsg::PartyMember::kName] == 0; }
  // The row whose name is the player's own, or -1.
  int OwnRow() const;
  // Whether there is a party and the player leads it.
  bool OwnLeads() const;
  // A member's name over its character.
  struct Label {
    std::uint32_t handle;
    std::string name;
  };
  // The labels row by row; none without a party.
  std::vector<Label> Labels() const;
  // The name of the first label of the handle; empty when none.
  std::string LabelOf(std::uint32_t handle) const;

  // The party's id, its member count (0: no party), a row's member
  // record as received and whose invitation arrived last.
  std::uint32_t PartyId() const { return m_partyId; }
  int Count() const { return m_count; }
  const MemberRecord& Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
  const std::string& Inviter() const { return m_inviter; }

 private:
  void ClearRow(int row);
  // The windows hear that the members changed.
  void MembersChanged() const;

  std::uint32_t m_partyId = 0;
  std::uint8_t m_count = 0;  // 0: no party
  std::array<MemberRecord, kRows> m_rows{};
  std::string m_inviter;  // whose invitation arrived last
};
