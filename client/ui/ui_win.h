#pragma once
// The base window of every game window and of the login's logo pictures: a
// flat skin mesh drawn in the 800 x 600 layout, its buttons, a position, a
// shown flag with the time it was last shown, and the side type by which the
// window manager keeps the windows of one group apart. The fourteen virtual
// operations keep their slot order; derived windows override some.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/core/map_mesh.h"
#include "client/ui/ui_button.h"
#include "platform/win_types.h"

class gTex;
enum class gDealing;  // client/session/session.h

class gUIWin {
 public:
  // Where the skin's texture slots point.
  enum { TEX_PROCESS_LIST = 0, TEX_UI_LIST = 1 };

  gUIWin() = default;
  gUIWin(const gUIWin&) = delete;
  gUIWin& operator=(const gUIWin&) = delete;

  virtual int IsShow() const { return m_shown; }
  // Also stamps the show time when hiding.
  virtual void Show(int shown);
  // The skin with textures from the process-wide list (keep 0); side type
  // 3, shown, at (0, 0). Returns 1: a missing file is fatal.
  virtual int LoadSkin(const std::string& folder, const std::string& file);
  // The skin with textures from the UI texture list; side type and shown
  // as given, at (0, 0), show time now. Returns 1: a missing file is fatal.
  virtual int Create(const std::string& folder, const std::string& file, int sideType, int shown);
  // Deletes the buttons; a window whose skin came with LoadSkin then has the
  // process-wide list's textures of keep flag 0 removed (also those that
  // others loaded so).
  virtual void Release();
  // The skin, then every button; nothing while hidden.
  virtual void Draw();
  virtual void Reset() {}
  // The close button hides the window (not while an item is on the
  // pointer); then every button under the point gets the release.
  virtual void OnLButtonUp(WPARAM flags, int x, int y);
  // The visible button under the point gets the press.
  virtual void OnLButtonDown(WPARAM flags, int x, int y);
  virtual int IsJustShownAt(WPARAM, int, int) { return IsJustShown(); }
  // Every visible button gets the move; returns the hit test of the point.
  virtual int OnMouseMove(WPARAM flags, int x, int y);
  virtual void OnRButtonUp(WPARAM, int, int) {}
  virtual void OnRButtonDown(WPARAM, int, int) {}
  // Runs the base Release.
  virtual ~gUIWin();

  // False while hidden; else whether the point lies in the screen rectangle
  // (the skin's bounding box at the position, both ends inclusive).
  bool HitTest(float x, float y) const;
  // The first visible button whose rectangle holds the point, or null.
  gUIButton* GetButtonAt(int x, int y) const;
  // Null unless the window is shown and holds the point; then the first
  // button, visible or not, whose rectangle holds it.
  gUIButton* GetButtonUnder(int x, int y) const;
  // The first button whose name is exactly `name`, or null.
  gUIButton* FindButton(const std::string& name) const;
  // True for 200 ms from the last Show or Create (frame time stamps).
  bool IsJustShown() const;
  // Centres the bounding box's size on the layout; buttons stay.
  void Center();
  // Moves the window and every button to (x, y).
  void SetPos(int x, int y);
  // Puts the loaded skin into screen coordinates and its slots into the
  // texture list that draws it (the UI list when useUIList is set, else the
  // process-wide one, loading from `folder`).
  void PrepareSkin(const std::string& folder, const std::vector<std::string>& names, int useUIList);

  // Derived windows append their buttons here inside their Create.
  std::vector<std::unique_ptr<gUIButton>>& Buttons() { return m_buttons; }
  // Tests build skins in memory.
  gMapMesh& Skin() { return m_skin; }
  const std::string& GetSkinFile() const { return m_skinFile; }
  int GetSideType() const { return m_sideType; }
  float GetX() const { return m_x; }
  float GetY() const { return m_y; }
  int GetTextureSource() const { return m_textureSource; }
  std::uint32_t GetShowTime() const { return m_showTime; }

 protected:
  std::vector<std::unique_ptr<gUIButton>> m_buttons;
  gMapMesh m_skin;
  std::string m_skinFile;
  int m_sideType = 0;
  float m_x = 0, m_y = 0;
  int m_textureSource = TEX_PROCESS_LIST;
  int m_shown = 1;
  std::uint32_t m_showTime = 0;

  // The window of a dealing (the registered one of its kind) reports its
  // shown flag to the session from now on, at every change and at its end.
  void ReportsDealing(gDealing dealing);

 private:
  // Every change of the shown flag goes through here.
  void SetShown(int shown);
  void LoadSkinFile(const std::string& folder, const std::string& file, int textureSource);
  // The texture of a skin slot in the window's list, or null.
  gTex* SkinTexture(int slot) const;

  std::optional<gDealing> m_dealing;
};
