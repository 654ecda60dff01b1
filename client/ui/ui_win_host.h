#pragma once
// What a window asks of the window manager that owns it: the UI texture
// list that skins and buttons are drawn with. The manager (gUIWinCtrl)
// answers; app registers it once, at start-up. The windows below the
// manager ask here, since the manager includes every window; without a
// registration no UI texture is found.

#include <string>
#include <vector>

class gTex;

class gUIWinHost {
 public:
  virtual ~gUIWinHost() = default;
  // The registered manager, else one that has nothing.
  static gUIWinHost& Get();
  // Null goes back to none.
  static void Set(gUIWinHost* host);

  // The index of the UI texture names[slot] (gUIWinCtrl::AddUITexture); -1
  // without a manager.
  virtual int AddUITexture(const std::vector<std::string>& /*names*/, int /*slot*/, const std::string& /*meshFile*/) {
    return -1;
  }
  // Null for an index outside the list.
  virtual gTex* GetUITexture(int /*index*/) const { return nullptr; }
};
