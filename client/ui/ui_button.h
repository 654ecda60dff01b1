#pragma once
// A window's clickable element: a quad from a ".blk" file whose texture
// holds one frame per state, and the check box made from it. A button only
// follows the mouse and draws itself; its window decides what a click does
// (by the button's file name or name) and plays its sound.

#include <cstdint>
#include <string>
#include <vector>

#include "client/core/map_mesh.h"
#include "platform/win_types.h"

class gUIButton {
 public:
  enum { STATE_NORMAL = 0, STATE_OVER = 1, STATE_PRESSED = 2 };

  gUIButton() = default;
  virtual ~gUIButton() = default;

  // State from the pointer: pressed while inside with the left button held,
  // over while inside, else normal; an invisible button keeps its state.
  virtual void OnMouseMove(WPARAM flags, int x, int y);
  // Over when released inside, else normal; always normal when invisible.
  virtual void OnLButtonUp(WPARAM flags, int x, int y);
  // Pressed when visible and inside.
  virtual void OnLButtonDown(WPARAM flags, int x, int y);

  // Loads the quad from `file` in `folder` with its textures in the UI
  // texture list; name and file name := file, position (0, 0); the state
  // stays. Returns 1 (a missing file is fatal).
  int Create(const std::string& folder, const std::string& file, const std::string& sound);
  // The standard close button: "btn_close.blk" of "ui/main" with "ui_button2.ssx".
  int CreateClose();
  // The stat-raise button: "btn_plus.blk" of "ui/main" with "ui_statup.ssx".
  int CreatePlus();

  // Whether the point lies in the quad's rectangle at the position; the
  // visible flag is not looked at.
  bool HitTest(float x, float y) const;
  // Draws the frame of the state; an invisible button, or one whose state
  // names no frame of its texture, goes back to normal first.
  void Draw();
  // What buttons and skill icons share: the interface look of a freshly
  // loaded quad (flat, its texture slots in the UI texture list under
  // `file`), and the drawing at (x, y) with the frame of the state, which
  // goes back to normal when the texture has no such frame.
  static void ApplyLook(gMapMesh& quad, const std::vector<std::string>& textures, const std::string& file);
  static void DrawQuad(const gMapMesh& quad, float x, float y, int& state);
  // Queues `text` centred in (x, y)-(x + 122, y + 24); without a colour the
  // state picks grey, white or dark grey.
  void DrawCaption(const std::string& text, const std::uint8_t* color) const;

  int m_visible = 1;
  std::string m_file;   // the ".blk" given to Create
  std::string m_sound;  // played by the window that acts on a click
  std::string m_name;   // the file name, or a window's label
  gMapMesh m_quad;
  int m_state = STATE_NORMAL;
  float m_x = 0, m_y = 0;
};

// A check box: state 0 off, 2 on. A release inside a visible box flips 0
// and 2 (1 stays); moves and presses change nothing.
class gUIButtonCheck : public gUIButton {
 public:
  void OnMouseMove(WPARAM, int, int) override {}
  void OnLButtonUp(WPARAM flags, int x, int y) override;
  void OnLButtonDown(WPARAM, int, int) override {}
};
