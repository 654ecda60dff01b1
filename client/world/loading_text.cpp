#include "client/world/loading_text.h"

#include "client/ui/ui_win_loading.h"

namespace gLoadingText {
namespace {
Observer g_observer = nullptr;
}

void Show(const std::string& text) {
  if (g_observer) g_observer(text);
  if (gUIWinLoading* screen = gUIWinLoading::GetInstance()) screen->Draw(text);
}

void SetObserver(Observer observer) { g_observer = observer; }

}  // namespace gLoadingText
