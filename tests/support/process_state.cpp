#include "tests/support/process_state.h"

#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/log_output.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/process_reset.h"
#include "platform/system_info.h"

namespace testing_support {
namespace {

// DISPLAY stays: the updater's window tests start one X server per process.
constexpr const char* kChangedVariables[] = {"ORLUNE_SETTINGS", "ORLUNE_LOG", "ALSOFT_CONF", "ALSOFT_DRIVERS",
                                             "ALSOFT_LOGLEVEL"};

struct ProcessStart {
  std::string folder;
  std::map<std::string, std::optional<std::string>> variables;
};

ProcessStart& Start() {
  static ProcessStart start;
  return start;
}

void RestoreFolderAndVariables() {
  for (const auto& [name, value] : Start().variables) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  plat::ChangeDir(Start().folder);
}

// What a case lent the platform (a fake clock, handlers that capture its
// locals) goes first: the objects' resets may still call it.
void DropLentHooks() {
  plat::SetClockSource(nullptr);
  plat::SetMessageBoxHandler(nullptr);
  plat::SetWebAddressHandler(nullptr);
  plat::SetProgramBesideHandler(nullptr);
  plat::SetDirectXVersionProbe(nullptr);
  plat::SetLogHandler(nullptr);
  plat::SetDefWindowProcObserver(nullptr);
}

}  // namespace

void RememberProcessStart() {
  Start().folder = plat::CurrentDir();
  for (const char* name : kChangedVariables) {
    const char* value = getenv(name);
    Start().variables[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }
}

void ResetProcessState() {
  DropLentHooks();
  RestoreFolderAndVariables();
  plat::ProcessReset::RunAll();
}

}  // namespace testing_support
