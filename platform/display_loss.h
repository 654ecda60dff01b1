#pragma once
// The X server going away under the program (a session that ends, a
// compositor that crashes): Xlib's own handler would call exit(), and the
// destructors at exit would run while the program's objects stand halfway
// through a frame. The program's own way out instead: one log line, the
// program's step for a lost display (the logouts, while the sockets are
// still there), the last writes (early_exit.h), and the end with
// kDisplayLostStatus. Every X connection of the process takes it but the
// platform's own side connections, whose failure is theirs to take.

struct _XDisplay;

namespace plat {

// Not 0, since the player did not close the game; below 128, since nothing
// crashed; Xlib's own default status.
constexpr int kDisplayLostStatus = 1;

// The step runs on the thread that installed the handler only (the main
// thread: the sockets are its own); null: none.
void SetDisplayLostStep(void (*step)());
// Takes Xlib's I/O error handler for the process in place of Xlib's own;
// the calling thread is the one the step runs on.
void TakeDisplayLoss();

// A connection beside the game's display (an input method's,
// bounded_x_display.h) whose failure its own exit handler takes
// (XSetIOErrorExitHandler): the handler returns for it, from any thread,
// until it is passed back.
void PassOverDisplay(_XDisplay* display);
void StopPassingOver(_XDisplay* display);

}  // namespace plat
