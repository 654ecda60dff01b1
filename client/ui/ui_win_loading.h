#pragma once
// The loading screen of the world entry: a full-screen picture from a
// ".blk" mesh with textures of its own and one line of progress text. Each
// Draw clears the screen, draws both and presents the frame at once, since
// the main loop draws nothing while the world loads. It is not a window of
// the window manager.

#include <memory>
#include <string>
#include <vector>

#include "client/core/map_mesh.h"

class gTex;

class gUIWinLoading {
 public:
  // Registers itself as the current loading screen.
  gUIWinLoading();
  virtual ~gUIWinLoading();
  gUIWinLoading(const gUIWinLoading&) = delete;
  gUIWinLoading& operator=(const gUIWinLoading&) = delete;
  // The current loading screen, or null when none exists.
  static gUIWinLoading* GetInstance();

  // Loads the picture mesh (file in folder) and one texture per texture
  // name, without drawing. Returns 1: a missing file is fatal.
  int Load(const std::string& file, const std::string& folder);
  // Draws the picture full screen and the text in the status box, then
  // presents the frame.
  void Draw(const std::string& text);

 private:
  float m_x = 0, m_y = 0;
  std::vector<std::unique_ptr<gTex>> m_textures;  // index = texture slot
  gMapMesh m_picture;
};
