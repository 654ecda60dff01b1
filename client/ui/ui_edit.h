#pragma once
// A text entry field of the game's interface. Typing, the editing keys and
// the input method belong to a hidden edit control of the platform (the
// stand-in for the EDIT child window): it takes keys only while it holds
// the keyboard focus, so focusing a field starts typing into it and
// focusing the application window ends it. The game reads the text every
// frame and draws it itself at a rectangle of the 800 x 600 layout, with a
// yellow frame and a blinking caret while the field has the focus.
//
// Every field gets an id from one counter that starts at 5000; Create takes
// the next, Destroy of a live field gives one back.

#include <cstdint>
#include <string>

#include "platform/win_types.h"

class gUIEdit {
 public:
  static constexpr int kFirstId = 5000;

  gUIEdit() = default;
  gUIEdit(const gUIEdit&) = delete;
  gUIEdit& operator=(const gUIEdit&) = delete;
  // Runs Destroy.
  virtual ~gUIEdit();

  // Creates the control (digits only when numeric is nonzero) as a child of
  // the application window, keeps the rectangle and gives the keyboard focus
  // back to the application window, so that a new field never starts
  // focused. A field that has a control gets a new one. Returns 1.
  int Create(int left, int top, int right, int bottom, int numeric);
  // Destroys the control when there is one; else nothing.
  void Destroy();
  // The committed text (what is being composed is not part of it); empty
  // without a control.
  void GetText(std::string& text) const;
  std::string GetText() const;
  // Replaces the text; an empty string clears it. Nothing without a control.
  void SetText(const std::string& text);
  // Queues the text, then the composition, then while focused the caret
  // ("_" while the frame time / 500 is odd, else " "), with the text
  // renderer in the rectangle: a yellow frame while focused, none otherwise;
  // masked, one "*" per byte of text and composition. The composition is
  // underlined in the frame's yellow (a second queued item: a frame of no
  // height under it). colour: (r, g, b), or null for white. Nothing when
  // unfocused and onlyWhenFocused is set.
  void Draw(const std::uint8_t* colour, int onlyWhenFocused, int masked, int alignment);
  // Whether the keyboard focus is this field's control.
  bool HasFocus() const;
  // The control's window (compared with a message's window); null without one.
  HWND GetWindow() const { return m_hWnd; }

  HWND m_hWnd = nullptr;  // the control; null before Create and after Destroy
  float m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
  int m_id = 0;
};
