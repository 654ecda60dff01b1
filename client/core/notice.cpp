/*
 * Forwards notices to the one registered receiver, which is not owned here: it must be
 * unregistered before it is destroyed.
 */
#include "client/core/notice.h"

namespace gNotice {
namespace {
gNoticeSink* g_sink = nullptr;
}

void SetSink(gNoticeSink* sink) { g_sink = sink; }

gNoticeSink* Sink() { return g_sink; }

void SystemLine(const std::string& line, int kind) {
  if (g_sink) g_sink->SystemLine(line, kind);
}

void LoadingText(const std::string& text) {
  if (g_sink) g_sink->LoadingText(text);
}

void MapTitle(const std::string& title) {
  if (g_sink) g_sink->MapTitle(title);
}

}  // namespace gNotice
