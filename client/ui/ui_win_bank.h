#pragma once
// The bank window. Home: only the base window, its skin from Create; no close
// button or contents yet.

#include "client/ui/ui_win.h"

class gUIWinBank : public gUIWin {};
