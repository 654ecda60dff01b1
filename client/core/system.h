#pragma once
// Two cached system tests that choose drawing and locking paths.

#include <string>

namespace gSystem {

// This system behaves like the NT family: the keyboard lock takes the hook path.
int IsWindowsNT();
// 1 when the GL renderer names a GeForce or TNT chip (case-sensitive);
// needs a current context on the first call.
int IsGeForce();
// The answer for a given renderer string, without caching.
int RendererIsGeForce(const std::string& renderer);
void ResetCachedTests();

}  // namespace gSystem
