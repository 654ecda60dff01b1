// The program entry: the stop signals held before anything can make a
// thread, then the arguments joined with blanks into the one command line
// that the application cuts itself.

#include <string>

#include "client/app/app_shell.h"
#include "platform/stop_signals.h"

int main(int argc, char** argv) {
  plat::HoldStopSignals();
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return gAppShell::GetInstance().Run(nullptr, nullptr, commandLine.c_str(), 1);
}
