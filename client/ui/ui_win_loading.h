#pragma once
// The loading screen. Home: only what the map load calls; it draws nothing.

#include <string>

class gUIWinLoading {
 public:
  // Registers itself as the current loading screen.
  gUIWinLoading();
  virtual ~gUIWinLoading();
  // The current loading screen, or null when none exists.
  static gUIWinLoading* GetInstance();

  // Loads the picture mesh (file in folder) and its textures, without drawing.
  int Load(const std::string& file, const std::string& folder);
  // Draws the picture full screen and the text in the status box, then
  // presents the frame.
  void Draw(const std::string& text);
};
