#pragma once
// Facts about the machine that the program asks for.

#include <functional>

#include "platform/win_types.h"

namespace plat {

// The installed graphics runtime's version in the form 0xMmm (0x900 here:
// everything the program needs is present). Tests inject a probe.
DWORD DirectXVersion();
void SetDirectXVersionProbe(std::function<DWORD()> probe);

}  // namespace plat
