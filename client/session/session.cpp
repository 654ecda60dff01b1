/*
 * Gives out the one process-wide session, rebuilds it for tests, and resets the party and vendor
 * on leaving the world.
 */
#include "client/session/session.h"

#include "client/core/reset_for_test.h"
#include "platform/process_reset.h"

gSession& gSession::GetInstance() { return gProcessWide<gSession>(); }

void gSession::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kSession, "gSession", &gSession::ResetForTest);

void gSession::Reset() {
  m_party.Reset();
  m_vendor.Reset();
}
