#include "client/ui/ui_tooltip.h"

void gUIToolTip::ShowItem(const gPlayerItem*, int, int, int, int, int) {}
void gUIToolTip::ShowSkill(const gSkillRecord*, int, int, int, int, int) {}
