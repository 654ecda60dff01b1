#include "platform/input_key_path.h"

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/edit_control.h"
#include "platform/input_composition.h"
#include "platform/picture_fit.h"
#include "platform/process_reset.h"

namespace plat {
namespace {

// The SDL events that one raw key event of the window system becomes (its
// key event, then a press's text; SDL makes them together) and whether they
// reach the game: not when the platform's own input method used the key
// and did not hand it back. A press that types, whose key event SDL made
// without its text (no edit had the focus yet when SDL took it), types its
// own after the key event.
struct KeyGroup {
  bool open = false;
  bool press = false;
  bool keyPending = false;   // SDL's key event follows
  bool textPending = false;  // SDL's text follows
  std::string ownText;       // UTF-8 the group types itself, when SDL made none
  bool deliver = true;
  bool viaOwnMethod = false;  // the platform's own input method took it
};

struct KeyPathState {
  std::unique_ptr<InputMethod> method;  // the platform's own, or null
  KeyMessages messages{};
  KeyGroup group;
};

KeyPathState g_path;

const ProcessReset kReset(Floor::kPlatform, "input_key_path", &StopKeyPath);

// A key the input method handed back that is not the key it was given: its
// key message, and its text for a press.
void TranslateHandedBackKey(const RawKey& key) {
  if (const int vk = VirtualKeyFromKeysym(key.keysym)) g_path.messages.ofVirtualKey(vk, key.press);
  const std::string text = key.press ? PressText(key.keysym, key.state) : std::string();
  if (!text.empty()) TypeText(text, true);
}

bool SameKey(const RawKey& a, const RawKey& b) {
  return a.press == b.press && (a.keysym == b.keysym || a.keycode == b.keycode);
}

// What the input method sent, in its order; true when it handed `taken`
// back, whose own events then follow.
bool TakeMethodEvents(const std::vector<ImeEvent>& events, const RawKey* taken) {
  bool handedBack = false;
  for (const ImeEvent& event : events) {
    switch (event.kind) {
      case ImeEvent::Kind::kCommit: TypeText(event.utf8); break;
      case ImeEvent::Kind::kPreedit: ShowComposition(event.utf8); break;
      case ImeEvent::Kind::kForward:
        if (taken && !handedBack && SameKey(event.key, *taken))
          handedBack = true;
        else
          TranslateHandedBackKey(event.key);
        break;
    }
  }
  return handedBack;
}

// Whether SDL's next queued event (after `skip` others) is of this type.
bool QueuedNext(Uint32 type, int skip) {
  SDL_Event next[2];
  const int n = SDL_PeepEvents(next, skip + 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  return n > skip && next[skip].type == type;
}

// A raw key opens its group with the events SDL made of it, queued right
// behind it; while an edit has the focus the platform's own input method
// takes the key first.
void TranslateRawKey(const RawKey& key) {
  KeyGroup& group = g_path.group;
  group = KeyGroup{};
  group.open = true;
  group.press = key.press;
  group.keyPending = QueuedNext(key.press ? SDL_KEYDOWN : SDL_KEYUP, 0);
  const bool types = key.press && !key.text.empty();
  group.textPending = types && QueuedNext(SDL_TEXTINPUT, group.keyPending ? 1 : 0);
  // SDL made the key event but no text: text input was off when SDL took
  // the key (the edit took the focus behind it). No key event at all is
  // SDL's input method using the key.
  if (types && group.keyPending && !group.textPending) group.ownText = key.text;
  if (g_path.method && FocusedEdit() && g_path.method->Connected()) {
    group.viaOwnMethod = true;
    std::vector<ImeEvent> events;
    const bool used = g_path.method->ProcessKey(key, &events);
    const bool handedBack = TakeMethodEvents(events, &key);
    group.deliver = !used || handedBack;
  }
  group.open = group.keyPending || group.textPending;
}

}  // namespace

void StartKeyPath(std::unique_ptr<InputMethod> method, const KeyMessages& messages) {
  StopKeyPath();
  g_path.method = std::move(method);
  g_path.messages = messages;
}

void StopKeyPath() { g_path = KeyPathState{}; }

// The events of one raw key: the window system's event opens the group,
// SDL's key event and a press's text follow it, anything else closes it.
bool TakeIntoKeyGroup(const SDL_Event& e) {
  KeyGroup& group = g_path.group;
  if (e.type == SDL_SYSWMEVENT) {
    group = KeyGroup{};
    RawKey key;
    if (RawKeyOfEvent(e, &key)) TranslateRawKey(key);
    return true;
  }
  if (!group.open) return false;
  const bool keyEvent = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
  if (keyEvent && group.keyPending) {
    group.keyPending = false;
    group.open = group.textPending;
    if (!group.deliver) return true;
    g_path.messages.ofSdlKey(e.key, !group.viaOwnMethod);
    if (!group.ownText.empty()) TypeText(group.ownText, true);
    return true;
  }
  group.open = false;
  if (e.type == SDL_TEXTINPUT && group.textPending) {
    if (group.deliver) TypeText(e.text.text, true);
    return true;
  }
  return false;
}

void MethodFollowsFocus(HWND lost, HWND gained) {
  if (!g_path.method) return;
  const bool fromEdit = IsEditControl(lost), toEdit = IsEditControl(gained);
  std::vector<ImeEvent> dropped;
  if (fromEdit && g_path.method->Connected()) {
    g_path.method->Reset(&dropped);
    ForgetEarlyCommit();
  }
  if (toEdit && g_path.method->Connect()) {
    if (!fromEdit) g_path.method->Focus(true, &dropped);
    const EditRect r = GetEditInputRect(gained);
    int left = r.x, top = r.y;
    ClientToScreen(&left, &top);
    g_path.method->SetCursorRect(left, top, r.width, r.height);
  } else if (fromEdit && g_path.method->Connected()) {
    g_path.method->Focus(false, &dropped);
  }
}

void MethodFollowsWindowFocus(bool in) {
  if (!g_path.method || !g_path.method->Connected() || !FocusedEdit()) return;
  std::vector<ImeEvent> events;
  g_path.method->Focus(in, &events);
  TakeMethodEvents(events, nullptr);
}

void PollMethod() {
  if (!g_path.method || !g_path.method->Connected()) return;
  std::vector<ImeEvent> events;
  g_path.method->Poll(&events);
  if (FocusedEdit()) TakeMethodEvents(events, nullptr);
}

}  // namespace plat
