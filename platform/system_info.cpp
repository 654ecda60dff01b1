/*
 * Answers the version query from an injected probe when one is set, else with a fixed 0x900.
 */
#include "platform/system_info.h"

namespace plat {
namespace {
std::function<DWORD()>& Probe() {
  static std::function<DWORD()> probe;
  return probe;
}
}  // namespace

DWORD DirectXVersion() { return Probe() ? Probe()() : 0x900; }

void SetDirectXVersionProbe(std::function<DWORD()> probe) { Probe() = std::move(probe); }

}  // namespace plat
