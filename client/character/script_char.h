#pragma once
// The character scripts: "global.csc" and "skill.csc" at start-up, the map's
// "local.csc" on each map load. Home: only the two loads, which read
// nothing yet.

#include <string>

class gScriptChar {
 public:
  // The global character scripts and the skill script; returns 1.
  static int LoadAll();
  // The map's local character script (the folder "NPC/<name>"); returns 1.
  static int LoadLocal(const std::string& folder);
};
