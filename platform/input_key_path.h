#pragma once
// The key path beside the platform's own input method (input_method.h):
// each raw key event of the window system opens a group with the key and
// text events SDL makes of it, queued right behind it; where the window
// system sends no raw keys (SDL's Wayland driver), each of SDL's key
// events opens one with the text behind it. While an edit control has the
// focus the method takes the key first; what it sends back (commits, the
// composition, keys it hands back) acts in its order, and the group's own
// events reach the game only when the method did not use the key or handed
// it back. While the method's answer is still to come no further event is
// read, so everything keeps its order and the frames go on; a key it
// cannot answer acts as without it. What the method showed is committed
// when it stops answering or goes away. The method follows the edit's
// focus and the window's.

#include "platform/input_method.h"
#include "platform/input_method_choice.h"
#include "platform/win_types.h"

namespace plat {

// What the key path asks of the input translation (input_translation.cpp).
struct KeyMessages {
  // SDL's key event as a key message; handedBack: SDL's own input method
  // let the key through, so what it composed is committed first.
  void (*ofSdlKey)(const SDL_KeyboardEvent& e, bool handedBack);
  // The key message of a key the method handed back that is not the key
  // it took.
  void (*ofVirtualKey)(int vk, bool down);
};

// The method may be null (none serves).
void StartKeyPath(OwnInputMethod own, const KeyMessages& messages);
void StopKeyPath();

// One of SDL's events, when it belongs to a key's group (the raw key
// itself, SDL's key event of it, a press's text): true when taken here.
bool TakeIntoKeyGroup(const SDL_Event& e);
// A key waits for the method's answer: SDL's events wait behind it.
bool KeyAwaitsMethod();

// The edit's focus is the method's; what it composed went into the line
// that lost the focus, so its own commit of that is dropped.
void MethodFollowsFocus(HWND lost, HWND gained);
// The window's focus: the method forgets what it composed when the window
// loses it (the translation committed what was shown).
void MethodFollowsWindowFocus(bool in);
// What the method sent between keys, and the awaited key's answer.
void PollMethod();

}  // namespace plat
