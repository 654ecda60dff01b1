// The program entry: the stop signals held from the process's load, before
// anything can make a thread; then the arguments joined with blanks into
// the one command line that the application cuts itself.

#include <string>

#include "client/app/app_shell.h"
#include "platform/stop_signals.h"

PLAT_HOLD_STOP_SIGNALS_AT_LOAD();

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return gAppShell::GetInstance().Run(nullptr, nullptr, commandLine.c_str(), 1);
}
