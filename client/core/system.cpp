/*
 * Answers two questions about the system, one with a constant and one from the GL renderer name,
 * looked up once and kept.
 */
#include "client/core/system.h"

#include "platform/process_reset.h"

#include <GL/gl.h>

namespace gSystem {
namespace {
// -1 until the first question, then the kept 0 or 1.
int g_isGeForce = -1;
}

int IsWindowsNT() { return 1; }

int RendererIsGeForce(const std::string& renderer) {
  return renderer.find("GeForce") != std::string::npos || renderer.find("TNT") != std::string::npos;
}

int IsGeForce() {
  if (g_isGeForce < 0) {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // A null name counts as no match, and that 0 is kept too.
    g_isGeForce = RendererIsGeForce(text ? text : "");
  }
  return g_isGeForce;
}

void ResetCachedTests() { g_isGeForce = -1; }
const plat::ProcessReset kReset(plat::Floor::kCore, "gSystem", &ResetCachedTests);

}  // namespace gSystem
