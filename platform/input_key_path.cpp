#include "platform/input_key_path.h"

#include <SDL.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/edit_control.h"
#include "platform/input_composition.h"
#include "platform/picture_fit.h"
#include "platform/process_reset.h"

namespace plat {
namespace {

// The SDL events that one key becomes (its key event, then a press's text;
// SDL makes them together) and whether they reach the game: not when the
// platform's own input method used the key and did not hand it back. A
// press that types, whose key event SDL made without its text (no edit had
// the focus yet when SDL took it), types its own after the key event.
struct KeyGroup {
  bool open = false;
  bool keyPending = false;                   // SDL's key event follows in its queue
  bool textPending = false;                  // SDL's text follows
  std::optional<SDL_KeyboardEvent> heldKey;  // SDL's key event, taken already (no raw keys)
  std::string ownText;                       // UTF-8 the group types itself, when SDL made none
  bool deliver = true;
  bool viaOwnMethod = false;  // the platform's own input method took it
  bool awaiting = false;      // the method's answer is still to come
  bool handedBack = false;
  RawKey key;  // what the method took
};

struct KeyPathState {
  std::unique_ptr<InputMethod> method;  // the platform's own, or null
  bool keysFromSdl = false;
  bool answering = false;  // the method was connected at the last look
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
// back (or had before), whose own events then follow.
bool TakeMethodEvents(const std::vector<ImeEvent>& events, const RawKey* taken, bool handedBack = false) {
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

void CommitWhatIsShown() {
  if (HWND edit = FocusedEdit()) CommitShownComposition(edit);
}

// What the method shows stays in the line once it no longer answers.
void NoteWhetherTheMethodAnswers() {
  const bool answering = g_path.method->Connected();
  if (g_path.answering && !answering) CommitWhatIsShown();
  g_path.answering = answering;
}

// Whether SDL's next queued event (after `skip` others) is of this type.
bool QueuedNext(Uint32 type, int skip) {
  SDL_Event next[2];
  const int n = SDL_PeepEvents(next, skip + 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  return n > skip && next[skip].type == type;
}

// The text SDL queued right behind a key event (empty: none).
std::string QueuedText() {
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return {};
  return next.type == SDL_TEXTINPUT ? next.text.text : "";
}

// The method's answer came (or never will): the group's events act on it.
void Settle(KeyAnswer answer, const std::vector<ImeEvent>& events) {
  KeyGroup& group = g_path.group;
  group.handedBack = TakeMethodEvents(events, &group.key, group.handedBack);
  group.awaiting = answer == KeyAnswer::kAwaited;
  if (group.awaiting) return;
  if (answer == KeyAnswer::kUnanswered) CommitWhatIsShown();
  group.deliver = answer != KeyAnswer::kUsed || group.handedBack;
  if (group.heldKey && group.deliver) g_path.messages.ofSdlKey(*group.heldKey, !group.viaOwnMethod);
  group.heldKey.reset();
  group.open = group.keyPending || group.textPending;
}

// A key opens its group with the events SDL made of it; while an edit has
// the focus the platform's own input method takes the key first.
void OpenGroup(const RawKey& key, KeyGroup group) {
  group.open = true;
  group.key = key;
  g_path.group = std::move(group);
  if (g_path.method && FocusedEdit() && g_path.method->Connected()) {
    g_path.group.viaOwnMethod = true;
    std::vector<ImeEvent> events;
    const KeyAnswer answer = g_path.method->ProcessKey(key, &events);
    Settle(answer, events);
    return;
  }
  Settle(KeyAnswer::kPassed, {});
}

// A raw key of the window system: SDL's events of it are queued right behind it.
void OpenGroupOfRawKey(const RawKey& key) {
  KeyGroup group;
  group.keyPending = QueuedNext(key.press ? SDL_KEYDOWN : SDL_KEYUP, 0);
  const bool types = key.press && !key.text.empty();
  group.textPending = types && QueuedNext(SDL_TEXTINPUT, group.keyPending ? 1 : 0);
  // SDL made the key event but no text: text input was off when SDL took
  // the key (the edit took the focus behind it). No key event at all is
  // SDL's input method using the key.
  if (types && group.keyPending && !group.textPending) group.ownText = key.text;
  OpenGroup(key, std::move(group));
}

// One of SDL's key events where no raw key came before it: the key itself,
// with the text SDL queued behind it.
void OpenGroupOfSdlKey(const SDL_KeyboardEvent& e) {
  const std::string text = e.type == SDL_KEYDOWN ? QueuedText() : std::string();
  KeyGroup group;
  group.textPending = !text.empty();
  group.heldKey = e;
  OpenGroup(RawKeyOfSdlKey(e, text), std::move(group));
}

}  // namespace

void StartKeyPath(OwnInputMethod own, const KeyMessages& messages) {
  StopKeyPath();
  g_path.method = std::move(own.method);
  g_path.keysFromSdl = own.keysFromSdl;
  g_path.messages = messages;
}

void StopKeyPath() { g_path = KeyPathState{}; }

// The events of one key: the window system's event (or SDL's key event,
// where there is none) opens the group, SDL's key event and a press's text
// follow it, anything else closes it.
bool TakeIntoKeyGroup(const SDL_Event& e) {
  KeyGroup& group = g_path.group;
  if (e.type == SDL_SYSWMEVENT) {
    group = KeyGroup{};
    RawKey key;
    if (RawKeyOfEvent(e, &key)) OpenGroupOfRawKey(key);
    return true;
  }
  const bool keyEvent = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
  if (group.open && keyEvent && group.keyPending) {
    group.keyPending = false;
    group.open = group.textPending;
    if (!group.deliver) return true;
    g_path.messages.ofSdlKey(e.key, !group.viaOwnMethod);
    if (!group.ownText.empty()) TypeText(group.ownText, true);
    return true;
  }
  if (group.open && e.type == SDL_TEXTINPUT && group.textPending) {
    group.open = false;
    if (group.deliver) TypeText(e.text.text, true);
    return true;
  }
  group.open = false;
  if (keyEvent && g_path.keysFromSdl && g_path.method && FocusedEdit()) {
    OpenGroupOfSdlKey(e.key);
    return true;
  }
  return false;
}

bool KeyAwaitsMethod() { return g_path.group.awaiting; }

void MethodFollowsFocus(HWND lost, HWND gained) {
  if (!g_path.method) return;
  const bool fromEdit = IsEditControl(lost), toEdit = IsEditControl(gained);
  // The client committed what was shown; the method's own commit of it on
  // the reset comes after and is not typed again.
  if (fromEdit) g_path.method->Reset();
  if (toEdit) {
    g_path.method->Connect();
    if (!fromEdit) g_path.method->Focus(true);
    const EditRect r = GetEditInputRect(gained);
    int left = r.x, top = r.y;
    ClientToScreen(&left, &top);
    g_path.method->SetCursorRect(left, top, r.width, r.height);
  } else if (fromEdit) {
    g_path.method->Focus(false);
  }
}

void MethodFollowsWindowFocus(bool in) {
  if (!g_path.method || !FocusedEdit()) return;
  if (!in) g_path.method->Reset();
  g_path.method->Focus(in);
}

void PollMethod() {
  if (!g_path.method) return;
  std::vector<ImeEvent> events;
  if (g_path.group.awaiting) {
    const KeyAnswer answer = g_path.method->AwaitedKey(&events);
    Settle(answer, events);
  } else {
    g_path.method->Poll(&events);
    if (FocusedEdit()) TakeMethodEvents(events, nullptr);
  }
  NoteWhetherTheMethodAnswers();
}

}  // namespace plat
