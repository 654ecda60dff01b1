#pragma once
// The input method's composition in the focused edit control
// (edit_control.h): what is shown beside the line, its commit, and the
// committed text typed into the line as WM_CHAR bytes of code page 949.
// When a key ends the line or the focus moves, the client commits what is
// shown itself; the input method's own commit of the same text that may
// follow is then not typed again.

#include <string_view>

#include "platform/win_types.h"

namespace plat {

// The focused edit control, or null: text is made only while there is one.
HWND FocusedEdit();

// Moves what `edit` shows into its line before a key or a focus change
// acts on it.
void CommitShownComposition(HWND edit);
// Forgets the early commit: the input method's next commit is its own.
void ForgetEarlyCommit();

// A commit (UTF-8), as much of it as the focused edit can still take: its
// bytes go to that edit as WM_CHAR and the composition is cleared. keysOwn: a key's own text, never an input
// method's late commit of what the client committed first.
void TypeText(std::string_view utf8, bool keysOwn = false);
// The composition to show (UTF-8; empty: none), as much of it as the
// focused edit can still take.
void ShowComposition(std::string_view utf8);

}  // namespace plat
