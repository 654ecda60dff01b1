#pragma once
// The light generator. When a map is loaded it bakes the static light
// objects into the lit colours of the terrain vertices and of every
// structure's face corners; while the world is drawn it keeps the dynamic
// lights (the map's flickering lights and those that effects add), picks
// those near the player each frame and adds their light on top of the baked
// colours. No OpenGL light takes part: all of it is vertex colour.

#include <cstdint>
#include <memory>
#include <vector>

#include "client/core/vector3.h"

class gMapObject;
class gMapTileProp;

// Light types, as the "type" line names them.
constexpr float LIGHT_NONE = 0.0f;
constexpr float LIGHT_STATIC = 1.0f;       // "light_static": faces away from it stay unlit
constexpr float LIGHT_STATIC_DIST = 2.0f;  // "light_static_dist"
constexpr float LIGHT_STATIC_DARK = 3.0f;  // "light_static_dark"
constexpr float LIGHT_DYNAMIC = 4.0f;      // "light_dynamic"

// Flicker modes of a dynamic light.
constexpr float LIGHT_BLINK = 0.0f;
constexpr float LIGHT_PULSE = 1.0f;
constexpr float LIGHT_STEADY = 2.0f;

// One light; every field is zero when it is made.
class gLight {
 public:
  gVector3 position;
  float type = LIGHT_NONE;
  float colour[3] = {0, 0, 0};  // red, green, blue on a 0-255 scale, not clamped
  float range = 0;              // radius of influence in world units
  float hotspot = 0;            // part of the range lit at full strength, 0 to 0.9999
  float flickerMode = 0;
  float flickerSpeed = 0;  // multiplies the game clock in seconds
  float falloff = 0;       // above 0 a dynamic light fades outside its hotspot
  float intensity = 0;     // written each frame while the light is active
  bool handedOut = false;  // made by AddDynamicLight: its caller holds it as a handle
};

// Inclusive-exclusive vertex rectangle a light covers: x0 <= x < x1, z0 <= z < z1.
struct gLightRect {
  int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
};

class gLightGen {
 public:
  enum class Mode { kAdd, kSubtract };

  gLightGen() = default;
  virtual ~gLightGen() = default;
  gLightGen(const gLightGen&) = delete;
  gLightGen& operator=(const gLightGen&) = delete;
  static gLightGen& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // Reads a light object's position and script into a zeroed light; without
  // a script the light stays zero and lights nothing.
  static void ParseLight(const gMapObject& object, gLight& light);
  // Bakes the loaded map's static lights into the terrain and the
  // structures (showing its progress on the loading screen) and appends the
  // map's dynamic lights to the dynamic lights.
  void Generate();

  // A static light at p with normal n, on a 0-255 scale: out is left as it
  // is (give it zeros) when the light does not reach.
  static void PointLight(const gVector3& p, const gVector3& n, const gLight& light, float out[3]);
  // The terrain with every light of the list but dynamic ones; add mode
  // first gives the terrain a new black grid.
  static void LightTerrain(const std::vector<gLight>& lights, Mode mode);
  // The light's vertex rectangle, clamped to 0 and to width + 1 / height + 1.
  static gLightRect GetLightRect(const gLight& light, const gMapTileProp& terrain);
  // Every structure's face corners with the list; add mode first gives
  // every structure new black colours.
  static void LightMeshes(const std::vector<gLight>& lights, Mode mode);
  // Whether the light comes within range + radius + 100 of a structure on x and z.
  static bool LightReachesObject(const gLight& light, const gMapObject& object);

  // The start of every world draw pass: animates the dynamic lights within
  // range + 1200 of the player's character and makes them the active lights.
  void UpdateDynamic();
  // A dynamic light at p, on a 0-255 scale; zeros when it does not reach.
  static void DynamicPointLight(const gVector3& p, const gLight& light, float out[3]);
  // The baked colour of terrain vertex (x, z) with the active lights added,
  // alpha 255; black off the grid.
  void GetVertexColor(int x, int z, std::uint8_t out[4]) const;
  // Adds the active lights to the colour of a structure's corner
  // (face x 3 + corner); nothing without active lights or such a corner.
  void LightMeshCorner(const gMapObject& object, int corner, std::uint8_t rgb[3]) const;
  // 1 when an active light is within twice (range + mesh radius) of the structure.
  int IsNearDynamicLight(const gMapObject& object) const;

  // A steady dynamic light, lit from the next draw pass on; the pointer is
  // the caller's handle, which only RemoveLight ends.
  gLight* AddDynamicLight(const std::uint8_t colour[3], float range, const float position[3]);
  // Removes and deletes the light and sets the handle to null. A handle
  // that Clear took away is released the same way without touching the
  // lights; one that is not known (null, already removed) is left alone.
  void RemoveLight(gLight*& light);
  static void SetLightPosition(gLight* light, const float position[3]);
  static void SetLightRange(gLight* light, float range);
  static void SetLightColor(gLight* light, const std::uint8_t colour[3]);
  // Leaving the map: no active lights, no dynamic lights. The lights that
  // callers still hold are kept aside, unlit, until they remove them, so
  // that a stale handle never meets a light made later at its address.
  void Clear();

  const std::vector<std::unique_ptr<gLight>>& GetDynamicLights() const { return m_dynamicLights; }
  const std::vector<gLight*>& GetActiveLights() const { return m_activeLights; }

 private:
  // The active lights' dynamic light at p added to base (3 floats).
  void AddActiveLight(const gVector3& p, float sum[3]) const;

  std::vector<std::unique_ptr<gLight>> m_dynamicLights;
  std::vector<gLight*> m_activeLights;                   // borrowed from the dynamic lights
  std::vector<std::unique_ptr<gLight>> m_clearedLights;  // handed out, cleared, not yet removed
};
