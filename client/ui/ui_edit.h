#pragma once
// An edit field: a hidden child window of the main window takes the typing
// while it holds the keyboard focus; the game draws the text itself in a
// rectangle of the 800 x 600 layout.
// Home: only what the pop-up dialog calls (Create, Destroy, GetText,
// SetText, Draw and the window handle that takes the focus); the text is
// held here, nothing is typed into it yet, and ids are not counted.

#include <cstdint>
#include <string>

#include "platform/win_types.h"

class gUIEdit {
 public:
  gUIEdit() = default;
  gUIEdit(const gUIEdit&) = delete;
  gUIEdit& operator=(const gUIEdit&) = delete;
  // Runs Destroy.
  virtual ~gUIEdit();

  // Makes the hidden window (digits only when numeric is nonzero) and keeps
  // the rectangle; the main window keeps the focus. Returns 1.
  int Create(int left, int top, int right, int bottom, int numeric);
  // Ends the window when there is one.
  void Destroy();
  void GetText(std::string& text) const { text = m_text; }
  // An edit without a window keeps no text.
  void SetText(const std::string& text);
  // Queues the text in the rectangle (one "*" a byte when masked), outlined
  // in yellow and followed by the caret while focused; nothing when
  // unfocused and onlyWhenFocused.
  // A null colour is white.
  void Draw(const std::uint8_t* color, int onlyWhenFocused, int masked, int alignment);

  // Null before Create and after Destroy.
  HWND GetWindow() const { return m_hWnd; }

 private:
  HWND m_hWnd = nullptr;
  float m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
  std::string m_text;
};
