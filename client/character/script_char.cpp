#include "client/character/script_char.h"

int gScriptChar::LoadAll() { return 1; }
int gScriptChar::LoadLocal(const std::string&) { return 1; }
