#pragma once
// The EDIT stand-in: a hidden child window of our message queue whose
// procedure keeps one line of code page 949 text, plain or digits only.
//   WM_CHAR      a byte; a lead byte waits for its trail, Backspace (8)
//                removes the whole last character, other bytes below 0x20
//                are not stored
//   WM_KEYDOWN   Ctrl+V and Shift+Insert paste the clipboard's first line
//                (as much of it as the line can take);
//                every other key (arrows, Home, End, Delete) changes
//                nothing: the caret stays at the end
//   WM_SETTEXT   lParam: a NUL-terminated text that replaces the line
//   EM_GETLINE   line 0 into the buffer of lParam, whose first 16-bit word
//                holds its size; returns the bytes copied (no NUL)
// The line holds at most width / 8 bytes of the width given at creation
// (the screen's); a character that would pass it is refused whole. A
// character code page 949 cannot hold and a lead byte without its trail
// are dropped. Nothing can be copied or cut out of it.
//
// Beside the line the control shows the input method's composition, which
// the input translation sets while the control has the focus; it is not
// part of the text until it is committed.

#include <cstddef>
#include <string>

#include "platform/win_types.h"

namespace plat {

HWND CreateEditControl(HWND parent, bool digitsOnly, int widthPixels);
bool IsEditControl(HWND hwnd);

// The committed line, without a lead byte still waiting; empty for a
// window that is no edit control.
std::string GetEditText(HWND hwnd);
// How many bytes the line may still take (0 for a window that is no edit
// control): text from outside is cut to it before it is converted.
std::size_t GetEditRoom(HWND hwnd);
// The composition shown after the line (code page 949); digits-only
// controls show none.
std::string GetEditComposition(HWND hwnd);
void SetEditComposition(HWND hwnd, const std::string& cp949);
// Moves the composition into the line as typed text; returns what it was.
std::string CommitEditComposition(HWND hwnd);

// Where the game draws the control, in window pixels: the input method
// places its candidates there.
struct EditRect {
  int x = 0, y = 0, width = 0, height = 0;
};
void SetEditInputRect(HWND hwnd, const EditRect& rect);
EditRect GetEditInputRect(HWND hwnd);

// The system clipboard as UTF-8 (empty without a display). Setting it is
// for tests and tools: the game never copies out of an edit.
std::string GetClipboardText();
void SetClipboardText(const std::string& utf8);

}  // namespace plat
