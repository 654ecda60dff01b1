#pragma once
// The window manager of the game interface: it owns the fourteen game
// windows and the UI texture list (the windows reach it as their
// gUIWinHost), draws the interface pass, routes the
// mouse (the exit window, then the dialog, take it alone while shown), and
// opens and closes windows by skin file name so that the windows of one side
// group exclude each other. It also holds the chat and system lines.
//
// Side types: 0 modal (exit window, dialog), 1 the left group, 2 the right
// group, 3 free (bottom bar, HP window: never toggled, closed or counted).
// The chat line (its edit, its commands and the lines of what the session's
// chat heard) is in ui_chat.cpp.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/core/tex.h"
#include "client/ui/ui_edit.h"
#include "client/ui/ui_string_list.h"
#include "client/ui/ui_win_host.h"
#include "platform/win_types.h"

class gScriptBase;
class gUIWin;

class gUIWinCtrl : public gUIWinHost {
 public:
  static gUIWinCtrl& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  enum { SIDE_MODAL = 0, SIDE_LEFT = 1, SIDE_RIGHT = 2, SIDE_FREE = 3 };

  gUIStringList& GetSystemLines() { return m_systemLines; }
  gUIStringList& GetChatLines() { return m_chatLines; }

  // The game windows' lifetime and the interface pass (the game core's calls).
  // Destroys any windows first, then creates the fourteen of "ui/main" in
  // their order, all hidden but the bottom bar. Returns 1 (a missing skin or
  // texture is fatal).
  int CreateWindows();
  // Deletes the windows (the last created first) and the UI textures.
  void DestroyWindows();
  // The interface pass: lines, the bottom bar, the shown windows, the HP
  // window while no left window is shown, the chat edit and what the pointer
  // holds, in the 2-D projection; the world's matrices come back after it.
  void Draw();
  // Shows the window of that skin file name when hidden, hides it when shown,
  // and hides the other windows of its side type; a free window or an unknown
  // name changes nothing.
  void ToggleWindow(const std::string& skinFile);
  // Hides every left and right window and cancels the dialog; how many side
  // windows were shown.
  int CloseSideWindows();
  // The first window of exactly that skin file name, or null.
  gUIWin* FindWindow(const std::string& skinFile);
  // Every window forgets its per-world state (leaving the world).
  void ResetWindows();
  // Sets the mouse's holding flag: 1 while an item or a skill is on the
  // pointer (gUIHeld), else 0; returns it.
  int UpdateDragState();
  // Whether a shown window other than the bottom bar is of the left,
  // respectively the right group.
  void GetSideState(int& leftShown, int& rightShown);

  // The game windows in creation order, the order of drawing and of mouse
  // routing. CreateWindows fills it with the windows it owns; tests may fill
  // it with windows of their own.
  std::vector<gUIWin*>& Windows() { return m_windows; }

  // Mouse routing in virtual-screen coordinates: the exit window, then the
  // dialog, take the mouse alone while shown.
  int IsOverWindow(int x, int y);
  void OnMouseMove(WPARAM flags, int x, int y);
  void OnLButtonDown(WPARAM flags, int x, int y);
  void OnLButtonUp(WPARAM flags, int x, int y);
  void OnRButtonDown(WPARAM flags, int x, int y);
  void OnRButtonUp(WPARAM flags, int x, int y);

  // The UI texture list: the textures of every skin made with gUIWin::Create
  // and of every button, shared by name whatever the folder; a texture's
  // index never changes while it is listed.
  //
  // The index of the texture names[slot], loaded from the current folder
  // when no texture of that name is listed yet; -1 for a negative slot. A
  // slot past the names is the mesh loader's fatal error naming meshFile.
  int AddUITexture(const std::vector<std::string>& names, int slot, const std::string& meshFile) override;
  // Null for an index outside the list.
  gTex* GetUITexture(int index) const override;
  int UITextureCount() const { return static_cast<int>(m_uiTextures.size()); }
  // Deletes every UI texture; DestroyWindows runs it after the windows.
  void ReleaseUITextures();
  // Fills a new texture from a file of the current folder; tests count the
  // loads. An empty loader restores gTex::Load.
  using UITextureLoader = std::function<void(gTex& tex, const std::string& file)>;
  void SetUITextureLoader(UITextureLoader loader) { m_uiTextureLoader = std::move(loader); }

  // The chat key: without the focus, focuses the chat edit and types '~',
  // '!' or '@' for prefixes 1 to 3; with it, handles the typed line: "/"
  // commands, "~" whispers, "!" party lines, "@" nothing, else chat (158).
  void OnChatEnter(int prefix);
  // The player commands "/귓말", "/거래", "/hango" and "/초대"; any other
  // goes to OnGMCommand.
  void OnSlashCommand(const std::string& line);
  // The game-master commands, only for a game-master character; a command
  // that matches nothing or has another number of arguments sends nothing.
  void OnGMCommand(const std::string& line, const gScriptBase& parsed);
  // The whisper target as typed after "/귓말" (the session's chat); empty until set.
  const std::string& GetWhisperTarget() const;
  // The chat edit and its window (0 while the windows are not created).
  gUIEdit& ChatEdit() { return m_chatEdit; }
  HWND GetChatEditWindow() const { return m_chatEdit.GetWindow(); }
  // Empties the chat edit's text.
  void ClearChatLine() { m_chatEdit.SetText(""); }
  // What the session's chat heard, among the chat lines: "[name] message"
  // in the colour of the server's chat kind, "[sender](귓말): message", and a
  // line in the notice colour.
  void AddChatLine(std::uint8_t kind, const std::string& name, const std::string& message);
  void AddWhisperLine(const std::string& sender, const std::string& message);
  void AddNotice(const std::string& text);

 private:
  struct UITexture {
    std::string name;  // as the mesh names it, compared byte for byte
    std::unique_ptr<gTex> tex;
  };

  // The chat edit (plain text) over this rectangle, created with the
  // windows, drawn white and only while focused after the HP window, and
  // destroyed with the windows.
  struct ChatEditRect {
    int left, top, right, bottom;
  };
  static constexpr ChatEditRect kChatEditRect = {20, 551, 471, 573};
  void CreateChatEdit() {
    m_chatEdit.Create(kChatEditRect.left, kChatEditRect.top, kChatEditRect.right, kChatEditRect.bottom, 0);
  }
  void DrawChatEdit() { m_chatEdit.Draw(nullptr, 1, 0, 0); }
  void DestroyChatEdit() { m_chatEdit.Destroy(); }

  void DrawWindows(int leftShown);
  void DrawHeld();

  // The chat line's parts: the end of a handled line; the kinds of typed
  // lines (false: the line stays typed).
  void FinishChatLine();
  bool HandleTypedLine(const std::string& line);
  bool SendWhisper(const std::string& line);
  bool SendPartyLine(const std::string& line);
  void SendChat(const std::string& line);
  void SetWhisperTarget(const std::string& name);
  void RequestTrade(const gScriptBase& parsed);
  void InviteToParty(const std::string& name);

  gUIEdit m_chatEdit;
  gUIStringList m_chatLines;
  gUIStringList m_systemLines;
  std::vector<gUIWin*> m_windows;
  std::vector<std::unique_ptr<gUIWin>> m_ownedWindows;  // those CreateWindows made, in creation order
  std::vector<UITexture> m_uiTextures;
  UITextureLoader m_uiTextureLoader;
};
