#pragma once
// The area triggers: fog, ambient sound and map jumps of the map areas the
// player stands in. Home: only what the game core calls; nothing is found,
// faded or reported yet.

class gSfxTriggerCtrl {
 public:
  virtual ~gSfxTriggerCtrl() = default;
  static gSfxTriggerCtrl& GetInstance();

  // Once per frame in the world.
  void Update() {}
  // The fog starts from the map's defaults again (a map load).
  void ResetFog() {}
  // Stops the areas' sounds and forgets them (leaving a map).
  void Clear() {}
};
