#pragma once
// The light generator: bakes the map's light into the vertex colours of the
// terrain and the structures when a map is loaded. Home: only Generate, and
// it lights nothing yet: every colour it gives is black, as on a map without
// lights.

class gLightGen {
 public:
  gLightGen() = default;
  virtual ~gLightGen() = default;
  static gLightGen& GetInstance();

  // Gives the terrain and every structure of the loaded map their lit colours.
  void Generate();
};
