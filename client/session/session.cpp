#include "client/session/session.h"

#include "client/core/reset_for_test.h"

gSession& gSession::GetInstance() {
  static gSession session;
  return session;
}

void gSession::ResetForTest() { RebuildInPlace(GetInstance()); }

void gSession::Reset() { m_party.Reset(); }
