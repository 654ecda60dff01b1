#pragma once
// The progress texts of a map load, handed on as notices: the loading
// screen draws each and presents a frame when one exists (tools and tests
// load maps without).

#include <string>

namespace gLoadingText {

void Show(const std::string& text);

// Tests watch the texts; null stops watching.
using Observer = void (*)(const std::string& text);
void SetObserver(Observer observer);

}  // namespace gLoadingText
