#include "client/core/screenshot.h"

int gScreenShot::Capture() { return 1; }
