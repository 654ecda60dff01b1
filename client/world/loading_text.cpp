/*
 * Passes each progress text to the observer, when one is set, and then to gNotice.
 */
#include "client/world/loading_text.h"

#include "client/core/notice.h"

namespace gLoadingText {
namespace {
Observer g_observer = nullptr;
}

void Show(const std::string& text) {
  if (g_observer) g_observer(text);
  gNotice::LoadingText(text);
}

void SetObserver(Observer observer) { g_observer = observer; }

}  // namespace gLoadingText
