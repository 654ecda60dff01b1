#pragma once
// The login front end, from the window's first frame until the player stands
// in the world and again whenever the player leaves it for the server or
// character lists: the logo, the login panel with its account and password
// fields, the server group and server lists, character selection and
// creation, and the title music. While the application is in its login
// state the main loop offers every window message to PreTransMsg first and
// runs Process once a frame; the login messages' handlers (gLoginMessages)
// change the state and the lists when login messages arrive.
//
// The code lives in files named for what they hold: login_core.cpp (the
// states, start-up and shutdown), login_screens.cpp (skins, drawing, the
// pointer and the prompt), login_select.cpp (server and character
// selection) and login_account.cpp (logo and account login). The world's
// entry (EnterGame, WaitMapServer) and the records that wait for it come
// with the game core.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/character/player_item.h"
#include "client/core/sound.h"
#include "client/core/sound_ogg.h"
#include "client/ui/ui_edit.h"
#include "client/ui/ui_win.h"
#include "platform/win_types.h"

// The login panel's fade level, 0 at program start and never reset: the
// panel fades in from black only the first time it is shown in a run.
extern float gLoginFadeLevel;
// Set once the title music was started; it is never started again in a run.
extern std::uint8_t gTitleMusicStarted;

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
    kLoginFailed = 8,  // no longer entered: a failed entry goes back to character selection
  };
  // Skin slots of the login screens (the table of BuildUI).
  enum : int {
    kSkinCount = 50,
    kBackIn = 0,
    kBackOut = 1,
    kLoginPanelSkin = 2,
    kServerPanel = 3,
    kGroupRow = 4,
    kGroupRowSelected = 5,
    kNamePlate = 6,
    kCreatePanel = 7,
    kSelectBackIn = 8,
    kSelectBackOut = 9,
    kServerRowSelected = 38,
    kServerRow = 39,
    kNameEntry = 40,
    kPromptBox = 42,
    kPromptOk = 43,      // normal, highlighted, pressed
    kPromptCancel = 46,  // normal, highlighted, pressed
  };
  // The six kinds of screen buttons, each with a normal, a pressed and a
  // highlighted skin (slots 19, 25 and 31 on).
  enum : int { kOkKind = 0, kNewKind, kCancelKind, kExitKind, kDeleteKind, kCrediteKind };
  static constexpr float kButtonWidth = 100, kButtonHeight = 28;
  struct ScreenButton {
    int kind;
    float x, y;
    int pressCode, litCode;
  };
  using Buttons = std::span<const ScreenButton>;
  // Buttons of the screens: press and highlight codes of the button state.
  enum : int {
    kOkPressed = 1,
    kCancelPressed = 2,
    kExitPressed = 3,
    kNewPressed = 4,
    kDeletePressed = 5,
    kCreditePressed = 6,
    kOkLit = 7,
    kCancelLit = 8,
    kExitLit = 9,
    kNewLit = 10,
    kDeleteLit = 11,
    kCrediteLit = 12,
  };
  // Each screen's buttons: kind, origin, press and highlight codes.
  static constexpr ScreenButton kLoginPanelButtons[] = {{kOkKind, 660, 525, kOkPressed, kOkLit},
                                                        {kExitKind, 660, 560, kExitPressed, kExitLit},
                                                        {kNewKind, 40, 525, kNewPressed, kNewLit},
                                                        {kCrediteKind, 40, 560, kCreditePressed, kCrediteLit}};
  static constexpr ScreenButton kServerButtons[] = {{kCancelKind, 660, 560, kCancelPressed, kCancelLit}};
  static constexpr ScreenButton kSelectButtons[] = {{kOkKind, 660, 525, kOkPressed, kOkLit},
                                                    {kCancelKind, 660, 560, kCancelPressed, kCancelLit},
                                                    {kNewKind, 40, 525, kNewPressed, kNewLit},
                                                    {kDeleteKind, 40, 560, kDeletePressed, kDeleteLit}};
  static constexpr ScreenButton kCreateButtons[] = {{kOkKind, 660, 525, kOkPressed, kOkLit},
                                                    {kCancelKind, 660, 560, kCancelPressed, kCancelLit}};
  static constexpr std::size_t kMessageTextSize = 64;
  static constexpr std::size_t kMaxNewNameBytes = 16;
  using CharacterList = std::array<std::uint8_t, 244>;  // login message 31, kept whole

  virtual ~gLoginCore() = default;
  static gLoginCore& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // ---- States, start-up and shutdown (login_core.cpp) ----

  // Once at start-up, after the window and its context exist: opens the
  // login connection (false when that cannot be set up), creates the music
  // player and builds the screens.
  bool Init();
  // (Re)opens the login screens in state 0: resets the hover, press and
  // prompt fields, sets the 2-D drawing state, creates the edit fields that
  // have no control, builds the skins and loads the click sound when they
  // do not exist. Returns 1.
  int Start();
  // Releases what Start built (fields, skins, click sound) and stops the
  // music at once; state 0. Returns 1.
  int ReleaseUI();
  // The process-wide music player (the first made), started for the title music.
  void CreateMusicPlayer();
  // Once at the end: ReleaseUI, the music player, the name lists, the
  // logout, the login connection and the character list. Returns 1.
  int Shutdown();
  // One frame of the login state: begin, the state's work, end.
  void Process();
  void BeginFrame();
  // The cursor, then the buffer swap.
  void EndFrame();
  // Nonzero when the message was consumed (only the login panel consumes).
  int PreTransMsg(const MSG& msg);
  void SetState(int state) { m_loginState = state; }
  int GetState() const { return m_loginState; }
  // Copies the text, cut to 63 bytes but never inside a two-byte
  // character, into the message text and shows it; the number of bytes
  // copied, NUL included.
  int ShowMessage(const std::string& text);
  // True while the login screens are not built (before Start, after entering the world).
  bool ScreensReleased() const { return m_skins == nullptr; }

  // The world's entry (login_enter.cpp). Login state 7, within one frame:
  // the loading screen, the characters, the player's base record and items,
  // the map, the NPCs, the ready message (117). False, back at character
  // selection (AbandonEntry), when no base record arrived, no pending player
  // is the base record's own or the installation lacks the map. False too
  // at a stop signal, looked at between the steps: the rest is left undone
  // for the shutdown that the loop then runs.
  bool EnterGame();
  // Gives up the entry: leaves the game server (121) and closes the game
  // connection, forgets the pending records and shows `text` on the
  // character selection, with the screens reopened where they were released.
  void AbandonEntry(const std::string& text);
  // The frame of login state 6: the waiting text on black.
  void WaitMapServer();

  // ---- Screens (login_screens.cpp) ----

  // The 47 skins of "ui/Login" in slot order when none are built.
  void BuildUI();
  // "ui_button2.ssx" from "Sound" when it is not loaded; a file that cannot
  // be read is fatal.
  void LoadClickSound();
  void PlayClickSound();
  // The mouse pointer strictly inside: x < px < x + width, y < py < y + height.
  bool IsOver(float x, float y, float width, float height) const;
  // As IsOver, after setting (IsPressed) or clearing (IsReleased) the
  // button-held flag.
  bool IsPressed(float x, float y, float width, float height);
  bool IsReleased(float x, float y, float width, float height);
  // The hit rectangles of the lists' rows and of the cards (0-3).
  struct Rect {
    float x, y, width, height;
  };
  static Rect GroupRow(int i);
  static Rect ServerRow(int i);
  static Rect CardRect(int card);
  bool IsOver(const Rect& r) const { return IsOver(r.x, r.y, r.width, r.height); }
  bool IsPressed(const Rect& r) { return IsPressed(r.x, r.y, r.width, r.height); }
  bool IsReleased(const Rect& r) { return IsReleased(r.x, r.y, r.width, r.height); }
  void DrawLoginPanel();
  void DrawServerGroups(bool withServers);
  void DrawServers();
  void DrawCharacterSelect();
  void DrawCharacterCreate();
  // The card of character record `record` of the list.
  void DrawCharacterCard(std::size_t record, bool nameShown);
  // The yellow frame around card 0-3.
  void DrawCardFrame(int card);
  void DrawPrompt(const std::string& text, bool twoButtons, bool okKind);
  // 1: the left (or single) button was released on; 0: the right one; -1: nothing decided.
  int OnPromptInput(const MSG& msg, bool twoButtons);
  void DrawMessage();

  // ---- Server and character selection (login_select.cpp) ----

  // Request 20 for the selected group; state 0 when it cannot be sent.
  // Nothing for an index outside the group list.
  void SendSelectDBServer();
  // Requests 24 and then 30 for the selected server; state 0 when 30 cannot
  // be sent. Nothing for an index outside the server list.
  void SendSelectMapServer();
  // Keeps a copy of the character list block; selected card 0.
  void SetCharacterList(const CharacterList& block);
  // Request 36 for the character of the selected card; true when it was
  // sent. A class above 3 is refused with a message instead.
  bool SelectCharacter();
  // Request 32 for a new character of the chosen class in the lowest free slot.
  void SendAddCharacter();
  // Request 34 for the character of the selected card.
  void SendDeletCharacter();
  // State 4 unless the list holds four characters.
  void OpenCreate();
  int OnServerGroupInput(const MSG& msg);
  int OnServerInput(const MSG& msg);
  int OnCharacterSelectInput(const MSG& msg);
  int OnCharacterCreateInput(const MSG& msg);
  // Whether group or server i of the lists may be chosen.
  bool IsGroupSelectable(std::size_t i) const;
  bool IsServerSelectable(std::size_t i) const;
  // The records of the character list (at most 4); 0 without a list.
  std::size_t CharacterCount() const;
  // Record k of the character list: its slot number (1-4 for a card), name and class.
  struct Character {
    int slot;
    std::string name;
    std::uint32_t classId;
  };
  Character CharacterAt(std::size_t k) const;

  // ---- Logo and account login (login_account.cpp) ----

  // The start-up logo, before any other drawing: about 2.7 s. whileHolding
  // runs at the start of the logo's 2 s hold, which it shortens by its own
  // time; it must draw nothing and add nothing to the process-wide texture
  // list, which the release of the logo's windows compacts. A stop signal
  // cuts the fade and the hold short and skips whileHolding.
  void ShowLogo(const std::function<void()>& whileHolding = nullptr);
  int OnLoginPanelInput(const MSG& msg);
  // Sends the account and password, reconnecting once when that fails.
  void TryLogin();
  // Asks the login server to end the account's other connection (14).
  void SendDisconnectLogin();
  // Leaves the login server (12), closes the connection and returns to the
  // empty login panel; the keep-alive keeps running.
  void SendLogout();

  std::uint32_t m_reentry = 0;  // 0 until a game login was sent, and after leaving the world
  gUIEdit m_accountField;
  gUIEdit m_passwordField;            // drawn masked
  gUIEdit m_nameField;                // a new character's name
  std::unique_ptr<gUIWin[]> m_skins;  // kSkinCount skins of the screens, null while released
  int m_buttonState = 0;              // the press or highlight code drawn, 0 none
  int m_selectedCard = 0;
  int m_chosenClass = -1;  // class card 0-2 of the creation screen
  int m_hoveredCard = -1;
  std::uint32_t m_serverCount = 0;
  int m_selectedGroup = -1;
  int m_selectedServer = -1;
  int m_promptPressed = -1;  // 0 left or single, 1 right
  int m_hoveredGroup = -1;
  int m_hoveredServer = -1;
  int m_promptHovered = -1;
  char m_messageText[kMessageTextSize] = {};
  std::uint8_t m_messageShown = 0;
  std::uint8_t m_deletePrompt = 0;
  std::uint8_t m_waitingForGameServer = 0;  // login message 27 is taken only while set
  std::uint8_t m_disconnectPrompt = 0;
  std::string m_characterName;  // the character last selected; sent in game message 119
  std::string m_disconnectPromptText;
  std::uint8_t m_buttonHeld = 0;  // between a press and the next release: no highlight follows the pointer
  std::vector<std::string> m_groupNames;
  std::vector<std::uint32_t> m_groupIds;
  std::vector<std::uint8_t> m_groupStates;
  std::vector<std::string> m_serverNames;
  std::vector<std::uint32_t> m_serverIds;
  std::vector<std::uint32_t> m_serverLoads;
  std::vector<std::uint8_t> m_serverOpen;
  std::vector<std::uint8_t> m_serverMinGrades;
  std::unique_ptr<gSound> m_clickSound;
  std::unique_ptr<CharacterList> m_characterList;
  int m_loginState = kLoginPanel;
  std::uint32_t m_accountStatus = 0;  // byte 108 of login message 11
  std::uint32_t m_accountGrade = 0;   // byte 109 of login message 11

  // ---- Entering the world (login_enter.cpp) ----
  // Forgets every pending record, the character manager's cell records
  // too (a new game connection).
  void ClearPending();
  // "<name>.blk" for a map "<name>.map" when "ui/loading" holds that file,
  // else "loading.blk".
  static std::string LoadingPicture(const std::string& mapName);

  // The player's records that arrive before the world is entered, copied
  // whole; the cell records wait in the character manager.
  std::unique_ptr<std::array<std::uint8_t, 128>> m_pendingBase;  // 125
  std::vector<std::unique_ptr<gPlayerItem>> m_pendingItems;      // 126, 127

  std::unique_ptr<CSoundOgg> m_musicPlayer;  // the process-wide music player, from Init
  std::unique_ptr<gSound> m_logoSound;       // "logo.ssx", played once by ShowLogo

 private:
  // A skin at the position its mesh carries, or with the origin moved to (x, y).
  void DrawSkin(int slot);
  void DrawSkinAt(int slot, float x, float y);
  // Each button: highlighted when the button state is its highlight code,
  // else pressed at its press code, else normal.
  void DrawButtons(Buttons buttons);
  // A move: every button under the pointer sets its highlight code, the last wins.
  void HighlightButtons(Buttons buttons);
  // A press: the button under the pointer sets its press code.
  void PressButtons(Buttons buttons);
  // A release: the button under the pointer sets its highlight code and is
  // returned (null when none).
  const ScreenButton* ReleasedButton(Buttons buttons);
  // A list row's text, coloured by whether it may be chosen, is chosen or is hovered.
  void DrawRowText(const std::string& text, const Rect& row, bool selectable, bool selected, bool hovered);
  // The first record k < CharacterCount() whose slot number is card + 1, or -1.
  int RecordOfCard(int card) const;
  void StartTitleMusicOnce();
  // Enter and Tab on the login panel; true when consumed.
  bool OnLoginPanelKey(const MSG& msg);
  void OnLoginPanelMouse(const MSG& msg);
};
