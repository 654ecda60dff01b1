#pragma once
// A placed map object: a structure mesh (kind 0) or a special object without
// a mesh (kind 1: lights, flares, effect emitters), with the records that
// hang on it, and the effect-controller calls an emitter makes.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/core/vector3.h"

class gMapMesh;
class gScriptBase;
class gSoundInst;
struct gFrameView;

constexpr std::uint8_t MAP_OBJECT_MESH = 0;
constexpr std::uint8_t MAP_OBJECT_SPECIAL = 1;
// Subkinds of special objects.
constexpr std::uint8_t MAP_LIGHT_STATIC = 1;
constexpr std::uint8_t MAP_LIGHT_STATIC_DIST = 2;
constexpr std::uint8_t MAP_LIGHT_DARK = 3;
constexpr std::uint8_t MAP_LIGHT_DYNAMIC = 4;
constexpr std::uint8_t MAP_LIGHT_FLARE = 5;
constexpr std::uint8_t MAP_EFFECT_EMITTER = 6;

// The kind data of a structure: the mesh it shows and how it is drawn.
struct gMapMeshInst {
  gMapMesh* mesh = nullptr;              // borrowed from the map's structure meshes
  std::vector<std::uint8_t> litColours;  // red, green, blue per face corner of part 0; empty until lit
  float phase = 0;                       // key-frame position, 0 <= phase < frame count - 1
  float rate = 0;                        // key frames per second
  float alpha = 255;                     // 64 .. 255 while the structure fades
};

// The kind data of a light flare, made when it is first near.
struct gMapFlare {
  float notFound = 1.0f;  // 0 once a valid "light_flare_prop" line was read
  float textureIndex = 0;
  float halfWidth = 0;
  float halfHeight = 0;
  float angle = 0;
  float blendMode = 0;
};

// The kind data of an effect emitter, made when it first comes in range.
// Without a valid "emx_prop" line it has no template and is never spawned.
struct gMapEffectBinding {
  bool hasTemplate = false;
  int templateIndex = -1;
  int effectId = 0;
};

// What an emitter asks of the effect controller; tests stand in a recorder.
class gMapEmitterEffects {
 public:
  virtual ~gMapEmitterEffects() = default;
  virtual int FindTemplateByName(const std::string& name);
  virtual void SpawnAt(int templateIndex, int id, const gVector3& position, const gVector3& target);
  virtual int SetEnabled(int id, int enabled);

  // The effect controller's, unless Use gave another (null gives it back).
  static gMapEmitterEffects& Current();
  static void Use(gMapEmitterEffects* effects);
};

class gMapObject {
 public:
  gMapObject();
  virtual ~gMapObject();
  gMapObject(gMapObject&&) noexcept;
  gMapObject& operator=(gMapObject&&) noexcept;

  // The blend of key frames t and t + 1 of the mesh (t = -1: the phase)
  // into out, 3 floats a vertex of part 0; part 0 itself when the frames
  // are not both there with part 0's vertex count. Returns the vertices
  // written, 0 (nothing written) when out cannot hold them or there is no mesh.
  int InterpolateFrames(std::span<float> out, float t) const;
  // Moves the key-frame phase on by seconds x rate, wrapping either way
  // within 0 <= phase < frame count - 1; a single frame stays at 0.
  void AdvancePhase(float seconds);
  // Keeps the looping sound of a structure playing while the player is
  // nearer than 1000 units, and lets it go beyond.
  void UpdateSound();
  // The object came into range: an emitter spawns its effect the first
  // time and enables it afterwards.
  void StartEmxProp();
  // The object went out of range: an emitter's effect is disabled (frozen).
  void StopEmxProp();
  // Part 0's vertices turned by the yaw and placed at the position, 3 floats
  // a vertex; returns the vertices written, 0 when out cannot hold them.
  int TransformVertices(std::span<float> out) const;
  // A point of the mesh turned by the yaw as the drawing turns it, and placed.
  gVector3 ToWorld(const gVector3& meshPoint) const;
  // A structure's mesh when it has a part to draw, else null.
  const gMapMesh* DrawnMesh() const;

  // --- The frame step of a near object (map_object_frame.cpp) ---
  // A blended or fading structure: the map renderer draws it in its second
  // pass, after the characters, the effects and the weather.
  bool DrawnLate() const;
  // Whether a key-framed structure's frames move this frame: a fading
  // one's whatever the frame, another's unless the frame took over 0.2 s.
  bool KeyFramesMove() const;
  // The phase moves on by the frame when the key frames move.
  void StepKeyFrames();
  // 1 when the structure stands between the view's camera and the player.
  int IsHidingPlayer(const gFrameView& view) const;
  // A fading structure's alpha falls by 500 a second while it hides the
  // player from the view, else rises, within 64 and 255.
  void StepFade(const gFrameView& view);
  // A flare's kind data, read from its script the first time it is near:
  // the last "light_flare_prop" line of four arguments.
  void ReadFlare();

  std::uint8_t kind = MAP_OBJECT_MESH;
  std::uint8_t subkind = 0;
  std::int32_t yaw = 0;  // degrees about the vertical axis
  gVector3 position;
  std::unique_ptr<gMapMeshInst> meshInst;     // kind 0
  std::unique_ptr<gMapFlare> flare;           // kind 1, subkind 5
  std::unique_ptr<gMapEffectBinding> effect;  // kind 1, subkind 6
  std::unique_ptr<gScriptBase> script;        // none for an empty object script
  gSoundInst* sound = nullptr;                // the looping voice, borrowed
  std::uint32_t recheckMs = 0;                // the culler leaves a far object alone this long
  std::uint32_t lastCheckMs = 0;              // frame clock of the last distance check

 private:
  bool IsEmitter() const { return kind == MAP_OBJECT_SPECIAL && subkind == MAP_EFFECT_EMITTER && script; }
  void BindEffect();
  // Whether another emitter of the map holds the effect id.
  bool EffectIdTaken(int id) const;
};
