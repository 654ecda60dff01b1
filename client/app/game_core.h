#pragma once
// The game core: the in-world state of the client. It starts the game's
// managers, loads a map when the player enters the world, runs the draw and
// update passes of the game state, handles the game's keys and the chat
// line's Enter and Esc, releases everything of the current map when the
// player leaves it, moves the player to another game server and tears the
// game down at the end of the run. The map control and the character
// manager stay the process-wide objects they are.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win_types.h"

class LoginSocket;
struct gFrameView;

class gGameCore {
 public:
  static constexpr float kCameraMin = 700.0f;
  static constexpr float kCameraMax = 2800.0f;
  static constexpr float kFogStart = 3000.0f;
  static constexpr float kFogEnd = 3200.0f;

  virtual ~gGameCore() = default;
  static gGameCore& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // Start-up before the login core: the characters, the windows (unless
  // they are made already: the start makes them while the logo holds), the
  // effects, the character scripts and the kept item box texture. 0 when
  // the characters or the windows cannot be set up.
  int Init();
  // The end of the run: leaves the world, then releases the windows, the
  // characters, the effects, the sound and the textures.
  void Shutdown();
  // The frame in the game state; nothing but a cleared screen until the
  // player's own character exists. Ends with UpdateWorld.
  void Draw();
  // The world's draw passes in their order, each handed the frame's camera:
  // the map's step, map, the near lists, the characters' step, characters,
  // effects, weather, the map's second pass, the overlays, the characters'
  // end of frame.
  void DrawWorldPasses();
  // The frame's camera, computed once behind the own character and stored
  // as the view's (gView::GetCamera); without an own character the last one.
  const gFrameView& ComputeView();
  // The update pass: decals (facing the last frame's camera), area
  // triggers, effects, characters, then the delayed events.
  void UpdateWorld();
  // A key press in the game state (the table is not read).
  void OnKeyDown(const std::uint32_t* keyStates, int key);
  // Enter and Esc pressed in the chat line's edit; 1 when consumed.
  int PreTransMsg(const MSG& msg);
  // Reads the map file (a name of the current folder) with its local
  // character script, fog and weather, and sets the world's GL state. A map
  // that cannot be read is fatal.
  void LoadMap(const std::string& name);
  // Leaves the current map: releases everything of it, sends the game
  // logout (121) while the game connection is open and closes it.
  void DestoryLocal();
  // Game message 187: leaves the world for the map-change wait and asks the
  // login server (39) for the server of the body's code. Returns 1.
  int MoveServer(const std::uint8_t* body, std::size_t length, LoginSocket& connection);

  // The camera distance that Tab gives from `distance` (700 -> 1,684 ->
  // 2,800 -> 700), the default distance being `standard`.
  static float NextCameraDistance(float distance, float standard);

 private:
  void OnEscape();
  void OnGameKey(int key);
  void UseQuickSlot(int slot);
  void ToggleRun();
  void StepCamera();
};
