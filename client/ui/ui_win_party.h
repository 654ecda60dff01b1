#pragma once
// The party window. Home: only the party messages, which change nothing yet.

#include <array>
#include <cstddef>
#include <cstdint>

#include "client/ui/ui_win.h"

class LoginSocket;

class gUIWinParty : public gUIWin {
 public:
  // Registers itself as the one window of its kind and starts hidden, as after Create.
  gUIWinParty();
  ~gUIWinParty() override;
  // The registered window, or null when none exists.
  static gUIWinParty* GetInstance();

  // The party messages; each returns 1.
  int OnJoinRequestFor(const std::uint8_t* body, std::size_t length, LoginSocket& connection);  // 209
  int OnJoinAnswerFor(const std::uint8_t* body, std::size_t length, LoginSocket& connection);   // 211
  int OnLeaveRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);        // 213
  int OnListRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);         // 215
  int OnDestroyRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);      // 216
  int OnCreateRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);       // 217
  int OnJoinRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);         // 218
  int OnRefreshRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);      // 219
  int OnChatRep(const std::uint8_t* body, std::size_t length, LoginSocket& connection);         // 221

  // --- What the character renderer reads ---
  // One 52-byte member row: u32 handle at 0, the name in 20 bytes at 4.
  using MemberRecord = std::array<std::uint8_t, 52>;
  static constexpr std::size_t kMaxMembers = 5;
  std::uint8_t m_memberCount = 0;  // 0: no party
  std::array<MemberRecord, kMaxMembers> m_members{};
};
