// Server and character selection: what may be chosen, the requests to the
// login server and the pointer on the server, character and creation screens.

#include <array>

#include "client/app/login_core.h"
#include "client/net/protocol_login.h"
#include "client/net/server_msg.h"
#include "platform/message_queue.h"

namespace {

// Cards are numbered 0 to 3, while the server's records carry slots 1 to 4, so card and slot
// differ by one wherever they meet below.
constexpr int kCards = 4;
constexpr int kClassCards = 3;  // the cleric's card is drawn but cannot be chosen
// Compared with the class id in a character record. Creation sends card + 1, so the three class
// cards give ids 1 to 3, the range accepted here.
constexpr std::uint32_t kLastSelectableClass = 3;

// A negative index is turned away before the cast to an unsigned type, and an empty list accepts
// no index at all.
bool InList(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

// The length sent is the array's own size, taken from its type, so it cannot disagree with the
// body. False means the send returned 0.
template <std::size_t N>
bool SendLogin(std::uint16_t id, const gBody<N>& body) {
  return gServerMsg::GetInstance().SendLogin(id, static_cast<int>(N), body.data()) != 0;
}

}  // namespace

// A row beyond the end of the state list counts as not selectable, so the input loop may run over
// the name list without comparing lengths.
bool gLoginCore::IsGroupSelectable(std::size_t i) const { return i < m_groupStates.size() && m_groupStates[i] != 0; }

// The three lists are parallel, and an index missing from one of them is refused. An account grade
// equal to the minimum is enough: grade 2 enters a server that asks 2, grade 1 does not.
bool gLoginCore::IsServerSelectable(std::size_t i) const {
  if (i >= m_serverOpen.size() || i >= m_serverLoads.size() || i >= m_serverMinGrades.size()) return false;
  return m_serverOpen[i] != 0 && m_serverMinGrades[i] <= m_accountGrade &&
         m_serverLoads[i] != gLoginMsg::MapServerListRep::kFullLoad;
}

// Counted from the stored block at each call, so there is no separate counter to keep in step.
// Before a list has been set the count is 0.
std::size_t gLoginCore::CharacterCount() const {
  if (!m_characterList) return 0;
  return gLoginMsg::CharacterListRep(m_characterList->data(), m_characterList->size()).Count();
}

// An index at or past the count, or a missing list, gives an empty Character instead of a read
// outside the block.
gLoginCore::Character gLoginCore::CharacterAt(std::size_t k) const {
  if (!m_characterList || k >= CharacterCount()) return {};
  const auto record = gLoginMsg::CharacterListRep(m_characterList->data(), m_characterList->size()).At(k);
  return {record.slot, record.name, record.classId};
}

// Records are matched by slot, not by position: card 2 looks for slot 3, and if the second record
// holds it the result is 1. An empty or unknown card gives -1, which callers must test before
// using it as an index.
int gLoginCore::RecordOfCard(int card) const {
  if (card < 0 || card >= kCards) return -1;
  for (std::size_t k = 0; k < CharacterCount(); ++k)
    if (CharacterAt(k).slot == card + 1) return static_cast<int>(k);
  return -1;
}

// Turns the selected row into the server's own group id. Without a valid selection nothing is
// sent; a failed send goes back to the login panel. Cancel on the character screen also comes
// through here.
void gLoginCore::SendSelectDBServer() {
  if (!InList(m_selectedGroup, m_groupIds.size())) return;
  const auto id = static_cast<std::uint16_t>(m_groupIds[static_cast<std::size_t>(m_selectedGroup)]);
  if (!SendLogin(gLoginMsg::VP_SELECTDBSERVER_ASK, gLoginMsg::BuildSelectDbServerAsk(id))) SetState(kLoginPanel);
}

// The server is chosen before its character list is asked for, and both requests carry the same
// id. The result of the second send decides whether the login panel returns.
void gLoginCore::SendSelectMapServer() {
  if (!InList(m_selectedServer, m_serverIds.size())) return;
  const auto id = static_cast<std::uint16_t>(m_serverIds[static_cast<std::size_t>(m_selectedServer)]);
  SendLogin(gLoginMsg::VP_SELECTMAPSERVER_ASK, gLoginMsg::BuildSelectMapServerAsk(id));
  if (!SendLogin(gLoginMsg::VP_CHARACTERLIST_ASK, gLoginMsg::BuildCharacterListAsk(id))) SetState(kLoginPanel);
}

// Keeps its own copy and replaces the earlier block. The selection returns to card 0, which may be
// empty; RecordOfCard then reports -1.
void gLoginCore::SetCharacterList(const CharacterList& block) {
  m_characterList = std::make_unique<CharacterList>(block);
  m_selectedCard = 0;
}

// True means the request went out, and the callers then set m_waitingForGameServer. An empty card,
// a refused class or a failed send gives false and leaves that flag alone.
bool gLoginCore::SelectCharacter() {
  const int record = RecordOfCard(m_selectedCard);
  if (record < 0) return false;
  const Character character = CharacterAt(static_cast<std::size_t>(record));
  // A class the client has no figures for is refused, and the screen stays.
  if (character.classId > kLastSelectableClass) {
    ShowMessage("궁수, 성직자 사용불가");
    return false;
  }
  // Unsent, nothing waits for a game server.
  if (!SendLogin(gLoginMsg::VP_SELECTCHARACTER_ASK, gLoginMsg::BuildSelectCharacterAsk(character.name))) {
    SetState(kLoginPanel);
    return false;
  }
  // Stored after the send has succeeded, so a refused or unsent choice leaves the previous name
  // standing.
  m_characterName = character.name;
  return true;
}

// Puts the new character in the lowest free slot. With slots 1, 2 and 4 taken it gets 3; with all
// four taken the search ends at 5 and nothing is sent, as when no class has been chosen.
void gLoginCore::SendAddCharacter() {
  const std::string name = m_nameField.GetText();
  // One element more than there are cards, so that a slot number indexes it directly; element 0
  // stays unused. Slots outside 1 to 4 are ignored, which keeps the write inside the array.
  std::array<bool, kCards + 1> taken{};
  for (std::size_t k = 0; k < CharacterCount(); ++k)
    if (const int slot = CharacterAt(k).slot; slot >= 1 && slot <= kCards) taken[static_cast<std::size_t>(slot)] = true;
  int slot = 1;
  while (slot <= kCards && taken[static_cast<std::size_t>(slot)]) ++slot;
  if (slot > kCards || m_chosenClass < 0) return;
  // The limit counts bytes, not letters, which is why the message allows half as many Hangul
  // letters as Latin ones.
  if (name.size() > kMaxNewNameBytes) {
    ShowMessage("아이디는 영문 16이하, 한글 8이하입니다.");
    return;
  }
  const auto body = gLoginMsg::BuildAddCharacterAsk(static_cast<std::uint16_t>(slot), name,
                                                    static_cast<std::uint16_t>(m_chosenClass + 1));
  if (!SendLogin(gLoginMsg::VP_ADDCHARACTER_ASK, body)) SetState(kLoginPanel);
}

// The request names the character rather than its slot, so the name is looked up through the
// selected card first.
void gLoginCore::SendDeletCharacter() {
  const int record = RecordOfCard(m_selectedCard);
  if (record < 0) return;
  const std::string name = CharacterAt(static_cast<std::size_t>(record)).name;
  if (!SendLogin(gLoginMsg::VP_DELETECHARACTER_ASK, gLoginMsg::BuildDeleteCharacterAsk(name))) SetState(kLoginPanel);
}

// With four records no slot is left, and the screen stays as it is.
void gLoginCore::OpenCreate() {
  if (CharacterCount() != kCards) SetState(kCharacterCreate);
}

int gLoginCore::OnServerGroupInput(const MSG& msg) {
  if (msg.message == WM_MOUSEMOVE) {
    // While a button is held the hover state is frozen, so moving the pointer does not disturb the
    // pressed look.
    if (m_buttonHeld) return 0;
    m_buttonState = 0;
    m_hoveredGroup = -1;
    for (int i = 0; i < static_cast<int>(m_groupNames.size()); ++i)
      if (IsOver(GroupRow(i))) m_hoveredGroup = i;
    HighlightButtons(kServerButtons);
    return 0;
  }
  const bool press = msg.message == WM_LBUTTONDOWN, release = msg.message == WM_LBUTTONUP;
  if (!press && !release) return 0;
  for (int i = 0; i < static_cast<int>(m_groupNames.size()); ++i) {
    if (!IsGroupSelectable(static_cast<std::size_t>(i))) continue;
    if (press && IsPressed(GroupRow(i))) m_selectedGroup = i;
    if (release && IsReleased(GroupRow(i))) {
      // The group of the last press, wherever the release is.
      SendSelectDBServer();
      PlayClickSound();
    }
  }
  if (press) PressButtons(kServerButtons);
  if (release && ReleasedButton(kServerButtons)) {
    SendLogout();
    PlayClickSound();
  }
  return 0;
}

// A press on a selectable row stores it; a release on a selectable row sends the stored one. A
// closed, full or too highly graded server is passed over for both.
int gLoginCore::OnServerInput(const MSG& msg) {
  if (msg.message == WM_MOUSEMOVE) {
    if (m_buttonHeld) return 0;
    m_hoveredServer = -1;
    for (int i = 0; i < static_cast<int>(m_serverNames.size()); ++i)
      if (IsOver(ServerRow(i))) m_hoveredServer = i;
    return 0;
  }
  const bool press = msg.message == WM_LBUTTONDOWN, release = msg.message == WM_LBUTTONUP;
  for (int i = 0; i < static_cast<int>(m_serverNames.size()) && (press || release); ++i) {
    if (!IsServerSelectable(static_cast<std::size_t>(i))) continue;
    if (press && IsPressed(ServerRow(i))) m_selectedServer = i;
    if (release && IsReleased(ServerRow(i))) {
      SendSelectMapServer();
      PlayClickSound();
    }
  }
  return 0;
}

// The two prompts come first and take every message while open, so the cards and buttons beneath
// cannot act.
int gLoginCore::OnCharacterSelectInput(const MSG& msg) {
  if (m_deletePrompt) {
    // An answer of 1 deletes, another answer from 0 up just closes the prompt, and a negative one
    // keeps it open.
    const int answer = OnPromptInput(msg, true);
    if (answer == 1) SendDeletCharacter();
    if (answer >= 0) m_deletePrompt = 0;
    return 0;
  }
  if (m_waitingForGameServer) {
    // A later game server address (27) is then ignored.
    if (OnPromptInput(msg, false) == 1) m_waitingForGameServer = 0;
    return 0;
  }
  if (msg.message == WM_MOUSEMOVE) {
    if (m_buttonHeld) return 0;
    m_buttonState = 0;
    m_hoveredCard = -1;
    HighlightButtons(kSelectButtons);
    for (int card = 0; card < kCards; ++card)
      if (IsOver(CardRect(card))) m_hoveredCard = card;
    return 0;
  }
  // In the Windows message order the double click stands in for the second press, so the card is
  // selected here too. The loop ends at the first match, so one click cannot send two requests.
  if (msg.message == WM_LBUTTONDBLCLK) {
    for (int card = 0; card < kCards; ++card) {
      if (RecordOfCard(card) < 0 || !IsPressed(CardRect(card))) continue;
      m_selectedCard = card;
      PlayClickSound();
      if (SelectCharacter()) m_waitingForGameServer = 1;
      break;
    }
    return 0;
  }
  if (msg.message == WM_LBUTTONDOWN) {
    for (int card = 0; card < kCards; ++card) {
      if (RecordOfCard(card) < 0 || !IsPressed(CardRect(card))) continue;
      m_selectedCard = card;
      PlayClickSound();
    }
    PressButtons(kSelectButtons);
    return 0;
  }
  if (msg.message != WM_LBUTTONUP) return 0;
  const ScreenButton* released = ReleasedButton(kSelectButtons);
  if (!released) return 0;
  PlayClickSound();
  switch (released->kind) {
    case kOkKind:
      if (SelectCharacter()) m_waitingForGameServer = 1;
      break;
    case kCancelKind: SendSelectDBServer(); break;
    case kNewKind: OpenCreate(); break;
    // Nothing is deleted yet; the request goes out when the prompt is answered with 1.
    case kDeleteKind: m_deletePrompt = 1; break;
    default: break;
  }
  return 0;
}

int gLoginCore::OnCharacterCreateInput(const MSG& msg) {
  if (m_messageShown) {
    if (OnPromptInput(msg, false) == 1) m_messageShown = 0;
    return 0;
  }
  // The handle is tested for null first, since otherwise a message without a window would match a
  // field that does not exist.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && m_nameField.m_hWnd && msg.hwnd == m_nameField.m_hWnd) {
    SendAddCharacter();
    PlayClickSound();
    return 0;
  }
  if (msg.message == WM_MOUSEMOVE) {
    // The highlight follows the pointer here also while the button is held.
    m_buttonState = 0;
    m_hoveredCard = -1;
    HighlightButtons(kCreateButtons);
    for (int card = 0; card < kClassCards; ++card)
      if (IsOver(CardRect(card))) m_hoveredCard = card;
    return 0;
  }
  if (msg.message == WM_LBUTTONDOWN) {
    for (int card = 0; card < kClassCards; ++card) {
      if (!IsPressed(CardRect(card))) continue;
      m_chosenClass = card;
      PlayClickSound();
    }
    PressButtons(kCreateButtons);
    if (IsOver(367, 548, 130, 22)) plat::SetFocus(m_nameField.m_hWnd);
    return 0;
  }
  if (msg.message != WM_LBUTTONUP) return 0;
  const ScreenButton* released = ReleasedButton(kCreateButtons);
  if (!released) return 0;
  PlayClickSound();
  // A button other than OK asks for the server and its character list again.
  if (released->kind == kOkKind)
    SendAddCharacter();
  else
    SendSelectMapServer();
  return 0;
}
