#pragma once
// The progress texts of a map load, drawn on the loading screen when one
// exists (tools and tests load maps without). Each draw presents a frame.

#include <string>

namespace gLoadingText {

void Show(const std::string& text);

// Tests watch the texts; null stops watching.
using Observer = void (*)(const std::string& text);
void SetObserver(Observer observer);

}  // namespace gLoadingText
