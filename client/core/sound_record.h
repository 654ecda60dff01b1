#pragma once
// A named sound with the two factors and the kind of the script line that
// made it (terrain footsteps, character sounds).

#include <string>

class gSound;

struct gSoundRecord {
  std::string name;
  gSound* sound = nullptr;  // borrowed from the sound controller
  float secondFactor = 1.0f;
  float firstFactor = 1.0f;
  int kind = 0;  // footsteps: 0 walking, 1 running
  int keep = 0;  // 1 keeps the record when the player leaves the world

  int SetSound(gSound* s) {
    sound = s;
    return 1;
  }
};
