#pragma once
// The system pointer of the client window.

namespace plat {

// Moves the system pointer to a point of the client area of the window that
// holds the current GL context (on the screen where the picture is shown
// scaled); nothing when there is none.
void WarpPointer(int clientX, int clientY);

}  // namespace plat
