#pragma once
// Map control: the map the player is in, with its names and script, the
// terrain, the placed objects and what they are seen from (gView), the
// objects near the own character (map_ctrl_cull.cpp), which its height
// queries and the map renderer read, and the frame step before the map's
// draw passes (map_ctrl_step.cpp).

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "client/world/frame_view.h"
#include "client/world/map_object_prop.h"
#include "client/world/map_tile_prop.h"
#include "client/world/view.h"

class gMapCtrl {
 public:
  gMapCtrl();
  virtual ~gMapCtrl() = default;
  static gMapCtrl& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // The data root is core's (gUtil::DataRoot); these forward to it.
  const std::string& GetDataRoot() const;
  // Tests point the data root at a folder of their own.
  void SetDataRoot(const std::string& root);

  // --- The objects near the own character (map_ctrl_cull.cpp) ---
  // Rebuilds the near lists about once a second (at once when forced); far
  // objects are looked at again only after their recheck interval. An
  // object coming into range starts its effect, one leaving it stops it.
  // The frame step culls before the map renderer's passes.
  void CullObjects(int force);
  void UpdateVisibleObjects(int force) { CullObjects(force); }
  // Empties the near lists and the late list, as leaving the world does.
  void ClearVisibleObjects();
  // Every object inside the culling range, in the object array's order.
  std::vector<gMapObject*>& GetVisibleObjects() { return m_visibleObjects; }
  std::span<const gMapObject* const> GetVisibleObjects() const {
    return {m_visibleObjects.data(), m_visibleObjects.size()};
  }
  // The kind-0 objects inside the culling range, in the object array's order.
  std::vector<gMapObject*>& GetVisibleMeshes() { return m_visibleMeshes; }
  // --- The frame step before the map's draw passes (map_ctrl_step.cpp) ---
  // Late objects past this many are neither stepped nor drawn.
  static constexpr std::size_t kMaxLateObjects = 1023;
  // The dynamic lights, the cull, then each near object in array order:
  // its sound, an opaque structure's key frames, a flare's script; the
  // blended and fading structures make the late list, which StepLateObjects steps.
  void StepFrame(const gFrameView& view);
  // The key frames and the fades of the first kMaxLateObjects of the late list.
  void StepLateObjects(const gFrameView& view);
  // The blended and fading structures near the own character, in the object
  // array's order: the map renderer's second pass.
  std::vector<gMapObject*>& GetLateObjects() { return m_lateObjects; }
  std::span<const gMapObject* const> GetLateObjects() const { return {m_lateObjects.data(), m_lateObjects.size()}; }

  // Seconds until the next periodic cull.
  float GetCullCountdown() const { return m_cullCountdown; }
  void SetCullCountdown(float seconds) { m_cullCountdown = seconds; }

  // Height of the terrain's two triangles under (x, z): 1 with the height,
  // 0 off the grid or without one (out untouched).
  int GetTerrainHeight(float x, float z, float* out) const;
  // The top of a visible walkable structure under (x, z): 1 with the
  // height, else 0 (out untouched).
  int GetObjectHeight(float x, float z, float* out) const;
  // Empties the objects, then the terrain, then the three names; the map
  // script stays until the next map replaces it.
  void Unload();

  const std::string& GetMapFolder() const { return m_mapFolder; }
  const std::string& GetSecondMapName() const { return m_secondMapName; }
  const std::string& GetNpcScriptName() const { return m_npcScriptName; }
  const std::string& GetMapScript() const { return m_mapScript; }
  // The map's title, shown over the status bars: the last "title" line of
  // the last map that had one, "NONAME" before.
  const std::string& GetTitle() const { return m_title; }
  void SetTitle(const std::string& title) { m_title = title; }
  gMapTileProp& GetTileProp() { return m_tileProp; }
  const gMapTileProp& GetTileProp() const { return m_tileProp; }
  gMapObjectProp& GetObjectProp() { return m_objectProp; }
  const gMapObjectProp& GetObjectProp() const { return m_objectProp; }
  gView& GetView() { return m_view; }

 private:
  friend class gArchiveMap;

  // One visible structure's part of GetObjectHeight.
  int HitObjectTop(const gMapObject& object, float x, float z, float* out) const;

  std::string m_mapFolder;      // under "Terrain" and "Struct"
  std::string m_secondMapName;  // kept, nothing reads it
  std::string m_npcScriptName;  // the map's local character script
  std::string m_mapScript;      // "title" and "weather" lines
  std::string m_title = "NONAME";
  gMapTileProp m_tileProp;
  gMapObjectProp m_objectProp;
  gView m_view;
  std::vector<gMapObject*> m_visibleObjects;
  std::vector<gMapObject*> m_visibleMeshes;
  std::vector<gMapObject*> m_lateObjects;
  float m_cullCountdown = 0;
};
