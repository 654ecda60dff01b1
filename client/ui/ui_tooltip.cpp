#include "client/ui/ui_tooltip.h"

int gUIToolTip::ShowItem(const gPlayerItem&, float, float, int, float, float) { return 0; }
