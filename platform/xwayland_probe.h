#pragma once
// Whether the X display SDL's X11 driver talks to ($DISPLAY) is served by
// Xwayland, whose compositor emulates every mode but the output's own.

namespace plat {

// Asked on a connection of its own, since SDL lends its own only with a
// window; false where the display does not open or has no RandR.
bool XDisplayServedByXwayland();

}  // namespace plat
