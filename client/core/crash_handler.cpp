#include "client/core/crash_handler.h"

namespace {
CCrashHandler* g_crashHandler = nullptr;
}

CCrashHandler::CCrashHandler() {
  if (!g_crashHandler) g_crashHandler = this;
}

CCrashHandler::~CCrashHandler() {
  if (g_crashHandler == this) g_crashHandler = nullptr;
}

CCrashHandler* CCrashHandler::GetInstance() { return g_crashHandler; }

void CCrashHandler::Release() {
  CCrashHandler* handler = g_crashHandler;
  g_crashHandler = nullptr;
  delete handler;
}

int CCrashHandler::Init() { return 1; }

void CCrashHandler::WriteReport(const char*) {}
