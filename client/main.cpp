// The program entry: the stop signals held from the process's load, before
// anything can make a thread, and watched while the game runs; the locale
// an X input method needs, also before the first thread; then the
// arguments joined with blanks into the one command line that the
// application cuts itself.

#include <string>

#include "client/app/app_shell.h"
#include "platform/input_method_choice.h"
#include "platform/stop_signals.h"

PLAT_HOLD_STOP_SIGNALS_AT_LOAD();

namespace {

// A stop signal the loop has not taken by then finds it stuck in a library
// call (a frame or a loading step takes well under a second).
constexpr int kStuckLoopMs = 5000;

}  // namespace

int main(int argc, char** argv) {
  plat::TakeInputMethodLocale();
  const plat::StopWatcher watcher(kStuckLoopMs);
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return gAppShell::GetInstance().Run(nullptr, nullptr, commandLine.c_str(), 1);
}
