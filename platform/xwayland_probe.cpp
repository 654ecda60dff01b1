#include "platform/xwayland_probe.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <string_view>

namespace plat {
namespace {

// Xwayland names its RandR outputs XWAYLAND0, XWAYLAND1, ...; the version
// Debian 12 ships has no extension of its own to ask for.
bool HasXwaylandOutput(Display* display) {
  int eventBase = 0, errorBase = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase)) return false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (!resources) return false;
  bool found = false;
  for (int i = 0; i < resources->noutput && !found; ++i) {
    XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
    if (!output) continue;
    found = std::string_view(output->name, output->nameLen).starts_with("XWAYLAND");
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(resources);
  return found;
}

}  // namespace

bool XDisplayServedByXwayland() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const bool xwayland = HasXwaylandOutput(display);
  XCloseDisplay(display);
  return xwayland;
}

}  // namespace plat
