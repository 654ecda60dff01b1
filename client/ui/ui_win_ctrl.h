#pragma once
// The window manager. Home: the mouse routing, the system lines and the UI
// texture list; the window operations below create, draw and find nothing yet.

#include <functional>
#include <memory>
#include <string>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/core/tex.h"
#include "client/ui/ui_string_list.h"
#include "platform/win_types.h"

class gUIWin;
class LoginSocket;

class gUIWinCtrl {
 public:
  virtual ~gUIWinCtrl() = default;
  static gUIWinCtrl& GetInstance();

  gUIStringList& GetSystemLines() { return m_systemLines; }

  // The game windows' lifetime and the interface pass (the game core's calls).
  int CreateWindows();
  void DestroyWindows();
  void Draw();
  // Opens or closes a window by skin file name within its side group.
  void ToggleWindow(const std::string& skinFile);
  // Closes every side window and the dialog; how many side windows were shown.
  int CloseSideWindows();
  // The first window of that skin file name, or null.
  gUIWin* FindWindow(const std::string& skinFile);
  void ResetWindows();
  // 1 while the inventory or the skill window holds something on the pointer.
  int UpdateDragState();
  void GetSideState(int& leftShown, int& rightShown);

  // The game windows in creation order, the order of mouse routing
  // (filled by CreateWindows; borrowed here).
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
  int AddUITexture(const std::vector<std::string>& names, int slot, const std::string& meshFile);
  // Null for an index outside the list.
  gTex* GetUITexture(int index) const;
  int UITextureCount() const { return static_cast<int>(m_uiTextures.size()); }
  // Deletes every UI texture; DestroyWindows runs it after the windows.
  void ReleaseUITextures();
  // Fills a new texture from a file of the current folder; tests count the
  // loads. An empty loader restores gTex::Load.
  using UITextureLoader = std::function<void(gTex& tex, const std::string& file)>;
  void SetUITextureLoader(UITextureLoader loader) { m_uiTextureLoader = std::move(loader); }
  // Game message 100 (and the closing countdown through the delayed queue):
  // the text at 9 as a system line of the kind at 8 ('e' kind 1 with the
  // error sound, 'f' kind 2, else 0). Returns 1.
  int OnLogMsgRep(std::uint8_t* body, std::size_t length, LoginSocket& connection);

 private:
  struct UITexture {
    std::string name;  // as the mesh names it, compared byte for byte
    std::unique_ptr<gTex> tex;
  };

  gUIStringList m_systemLines;
  std::vector<gUIWin*> m_windows;
  std::vector<UITexture> m_uiTextures;
  UITextureLoader m_uiTextureLoader;
};
