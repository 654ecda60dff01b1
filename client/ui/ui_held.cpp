/*
 * Gives access to the one record of what the pointer holds, and lets go of an item or skill about
 * to be freed.
 */
#include "client/ui/ui_held.h"

#include "client/core/reset_for_test.h"
#include "platform/process_reset.h"

gUIHeld& gUIHeld::GetInstance() { return gProcessWide<gUIHeld>(); }

void gUIHeld::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kUi, "gUIHeld", &gUIHeld::ResetForTest);

void gUIHeld::Forget(const gPlayerItem& item) {
  // Compared by address: freeing another record leaves the pointer's load alone.
  if (m_item == &item) DropItem();
}

void gUIHeld::Forget(const gSkillRecord& skill) {
  if (m_skill == &skill) m_skill = nullptr;
}
