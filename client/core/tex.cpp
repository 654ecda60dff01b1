#include "client/core/tex.h"

namespace {
int g_brightness = 0;
}

void gTex::SetBrightness(int value) { g_brightness = value; }
int gTex::GetBrightness() { return g_brightness; }
