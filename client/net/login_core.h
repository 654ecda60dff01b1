#pragma once
// The login front end: logo, login panel, server and character selection.
// Home: the login state, the lists and flags that the server message hub
// reads and writes, Init's login connection, Start's resets and the server
// selection request; no screens, input or music yet.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

class gUIWin;

class gLoginCore {
 public:
  // Login states.
  enum : int {
    kLoginPanel = 0,
    kServerGroups = 1,
    kServers = 2,
    kCharacterSelect = 3,
    kCharacterCreate = 4,
    kNeverEntered = 5,
    kMapChangeWait = 6,
    kEnterGame = 7,
    kLoginFailed = 8,
  };
  static constexpr std::size_t kMessageTextSize = 64;
  using CharacterList = std::array<std::uint8_t, 244>;  // login message 31, kept whole

  virtual ~gLoginCore() = default;
  static gLoginCore& GetInstance();

  bool Init();
  int Shutdown();
  void ShowLogo();
  void Process();
  int PreTransMsg(const MSG& msg);

  // (Re)opens the login screens in state 0; returns 1.
  int Start();
  void SetState(int state) { m_loginState = state; }
  int GetState() const { return m_loginState; }
  // Copies the text, cut to 63 bytes, into the message text and shows it;
  // the number of bytes copied, NUL included.
  int ShowMessage(const std::string& text);
  // Keeps a copy of the character list block; selected card 0.
  void SetCharacterList(const CharacterList& block);
  // Requests 24 and then 30 for the selected server; state 0 when 30 cannot
  // be sent. Nothing for an index outside the server list.
  void SendSelectMapServer();
  // True while the login screens are not built (before Start, after entering the world).
  bool ScreensReleased() const { return m_skins == nullptr; }

  std::uint32_t m_reentry = 0;  // 0 until a game login was sent, and after leaving the world
  gUIWin* m_skins = nullptr;    // the login screens' skins, null while released
  int m_selectedCard = 0;
  std::uint32_t m_serverCount = 0;
  int m_selectedGroup = -1;
  int m_selectedServer = -1;
  char m_messageText[kMessageTextSize] = {};
  std::uint8_t m_messageShown = 0;
  std::uint8_t m_waitingForGameServer = 0;  // login message 27 is taken only while set
  std::uint8_t m_disconnectPrompt = 0;
  std::string m_characterName;  // the character last selected; sent in game message 119
  std::string m_disconnectPromptText;
  std::vector<std::string> m_groupNames;
  std::vector<std::uint32_t> m_groupIds;
  std::vector<std::uint8_t> m_groupStates;
  std::vector<std::string> m_serverNames;
  std::vector<std::uint32_t> m_serverIds;
  std::vector<std::uint32_t> m_serverLoads;
  std::vector<std::uint8_t> m_serverOpen;
  std::vector<std::uint8_t> m_serverMinGrades;
  std::unique_ptr<CharacterList> m_characterList;
  int m_loginState = kLoginPanel;
  std::uint32_t m_accountStatus = 0;  // byte 108 of login message 11
  std::uint32_t m_accountGrade = 0;   // byte 109 of login message 11
};
