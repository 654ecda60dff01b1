#pragma once
// The vendor window. Home: only the base window, its skin from Create; no close
// button or contents yet.

#include "client/ui/ui_win.h"

class gUIWinVendor : public gUIWin {};
