#pragma once
// The routing of the pointer's messages: in the game state to the game
// windows first, else into the world (moves, attacks, trades, skills), the
// camera zoom by the wheel and the arrow keys, the held-click repeat and the
// frame's hover pick; on the login screens only the pointer's position.

#include <cstdint>

#include "platform/win_types.h"

class gCharInst;
namespace gGameMsg {
struct MoveAsk;
}

class gInputRouter {
 public:
  // The shell's (gAppShell::Input): its window procedure offers it every message first.
  static gInputRouter& GetInstance();

  // Nonzero when the message was used for the world or the application no longer runs.
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Once per frame: in the world the keyboard camera, the click repeat and
  // the hover pick; in both states the cursor.
  void Update();
  // Arrow keys of the key-state table (256 entries by virtual-key code).
  void KeyCamera(const std::uint32_t* keyStates);
  // A left press in the world: the move-or-act request (101), a trade
  // question, or the return request while the own character is dead.
  void OnWorldClick();
  // The hover pick of every frame: the ground state 0 over a window, else the
  // world pick, the own character turning toward the ground it finds.
  void UpdateHover();
  // World presses handled since construction, the repeats included.
  int WorldPressCount() const { return m_worldPresses; }

 private:
  LRESULT OnLoginMsg(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnGameMsg(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam);
  void Zoom(float step);
  void RepeatClick();
  // A click on a character to attack: the bow attack of an armed archer on
  // a player or monster, else the move request toward it.
  void AttackTarget(const gCharInst& target, gGameMsg::MoveAsk& move);
  // A click on a player with Alt: the trade question when the community
  // setting allows it and the player stands near.
  void AskTrade(gCharInst& partner);

  static constexpr float kRepeatSeconds = 0.2f;
  // The last left press in the world, replayed by the repeat.
  struct HeldClick {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  } m_heldClick;
  float m_repeatCountdown = kRepeatSeconds;
  int m_worldPresses = 0;
};
