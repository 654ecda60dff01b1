#pragma once
// The area triggers: once a frame the map areas that hold the player start
// and fade their ambient sounds, move the GL fog towards the first one's
// fog, and report to the game server, once per change, the map-jump number
// of the first one that has one (game message 186).
//
// The fog steps of each frame are set on GL in the next one. The last
// reported map jump and the first-frame flag are process-wide: the number
// is kept across maps and reset only when no current area has a jump.

#include <vector>

#include "client/world/map_area.h"

class gSfxTriggerCtrl {
 public:
  virtual ~gSfxTriggerCtrl() = default;
  static gSfxTriggerCtrl& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // FindAreas, UpdateAmbient, UpdateFog, ReportMapJump.
  void Update();
  // The map's areas that hold the main player's position (truncated to
  // whole units, borders included), in the map's order.
  void FindAreas();
  // Each current area's sound started or taken over (UpdateSound), then
  // every sounding area's sound faded out (mode 0) or held near its target
  // volume (mode 1).
  void UpdateAmbient();
  void UpdateSound(gMapArea& area);
  // GL fog and clear colour from the fog in force, then one step of it
  // towards the first current fog area's (the last one's while none holds
  // the player). The first call of the process resets the fog first.
  void UpdateFog();
  // Sends 186 when the first current map jump differs from the last
  // reported one, then turns the fog off and clears the frame to black.
  void ReportMapJump();
  // The fog in force from 3500 .. 3700 towards 3600 .. 3800 at rate 0.5;
  // the colours stay.
  void ResetFog();
  // Stops every sounding area's sound and forgets them.
  void StopSounds();
  // Forgets the current and sounding areas (their sounds keep playing) and
  // resets both fog records to the area defaults (leaving a map).
  void Clear();

  // c moved towards t by the fraction frame length x rate of the gap, that
  // fraction held within 0..1 so that the step never passes the target.
  static float StepToward(float c, float t, float rate);

  const std::vector<gMapArea*>& CurrentAreas() const { return m_current; }
  const std::vector<gMapArea*>& SoundingAreas() const { return m_sounding; }
  const gMapArea& CurrentFog() const { return m_fog; }
  const gMapArea& TargetFog() const { return m_target; }
  static int LastMapJump();

 private:
  void HoldSound(gMapArea& area);
  // Applies a mode-0 fade; false once the sound is faded out and stopped.
  bool FadeSound(gMapArea& area);

  std::vector<gMapArea*> m_current;   // borrowed from the map's areas
  gMapArea m_fog;                     // the fog in force
  gMapArea m_target;                  // the fog approached
  std::vector<gMapArea*> m_sounding;  // at most one per sound object
};
