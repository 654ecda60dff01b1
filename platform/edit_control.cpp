/*
 * Keeps the text of one-line edit fields as window data and changes it through window messages or
 * a committed composition. Typed bytes, pastes, WM_SETTEXT and commits all end in Append, which
 * applies the character, digit and length rules, so the line never grows past its limit. Callers
 * hold only an HWND: the functions look the state up by it and return an empty or zero value where
 * the window has none. The composition stays apart from the line until CommitEditComposition
 * inserts it.
 */
#include "platform/edit_control.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string_view>

#include "platform/codepage.h"
#include "platform/keyboard_input.h"
#include "platform/message_queue.h"

namespace plat {
namespace {

constexpr int kPixelsPerByte = 8;

class EditState : public WindowData {
 public:
  EditState(bool digits, std::size_t maxBytes) : digitsOnly(digits), limit(maxBytes) {}

  bool digitsOnly;
  std::size_t limit;
  std::string text;
  int pendingLead = -1;  // a lead byte waiting for its trail
  std::string composition;
  EditRect rect;
};

// The cast gives null both for a window without data and for one whose data is of another type, so
// every caller has to test the result.
EditState* Edit(HWND hwnd) { return dynamic_cast<EditState*>(GetWindowData(hwnd)); }

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// One character of code page 949 that the line may hold: printable ASCII or
// a pair that converts to one code point.
bool IsStorable(std::string_view ch) {
  if (ch.size() == 1) return static_cast<unsigned char>(ch[0]) >= 0x20 && static_cast<unsigned char>(ch[0]) < 0x80;
  const std::u32string points = Cp949ToCodePoints(ch);
  // A lone '?' out of the conversion counts as a failed one. A typed '?' is a single byte and was
  // already accepted above.
  return ch.size() == 2 && points.size() == 1 && points[0] != U'?';
}

bool IsDigit(std::string_view ch) { return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9'; }

enum class Taken { Yes, Refused, Full };

Taken Append(EditState& e, std::string_view ch) {
  if (!IsStorable(ch) || (e.digitsOnly && !IsDigit(ch))) return Taken::Refused;
  if (e.text.size() + ch.size() > e.limit) return Taken::Full;
  e.text.append(ch);
  return Taken::Yes;
}

// Character by character, as if typed; ends at the first one that does not fit.
void InsertText(EditState& e, std::string_view text) {
  e.pendingLead = -1;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Cp949CharLength(text, i);
    // Only Full ends the loop; a refused character is skipped, so "12a3" put into an empty
    // digits-only line gives "123".
    if (Append(e, text.substr(i, n)) == Taken::Full) return;
    i += n;
  }
}

void RemoveLastCharacter(EditState& e) {
  std::size_t last = 0;
  // The walk starts at the front because a trail byte can have the value of an ASCII letter or of
  // a lead byte, so the end alone does not show where the last character begins.
  for (std::size_t i = 0; i < e.text.size(); i += Cp949CharLength(e.text, i)) last = i;
  e.text.erase(last);
}

void TypeByte(EditState& e, unsigned char c) {
  if (e.pendingLead >= 0) {
    // Bytes 0xB0 and 0xA1, sent as two WM_CHAR messages, meet here and are stored as one two-byte
    // character.
    const char pair[2] = {static_cast<char>(e.pendingLead), static_cast<char>(c)};
    e.pendingLead = -1;
    if (IsStorable(std::string_view(pair, 2))) {
      Append(e, std::string_view(pair, 2));
      return;
    }
    // The lead is dropped; this byte counts on its own.
  }
  if (c == VK_BACK) return RemoveLastCharacter(e);
  if (IsLeadByte(c)) {
    e.pendingLead = c;
    return;
  }
  const char one = static_cast<char>(c);
  Append(e, std::string_view(&one, 1));
}

std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

std::size_t Room(const EditState& e) { return e.text.size() < e.limit ? e.limit - e.text.size() : 0; }

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

void OnKeyDown(EditState& e, int vk) {
  const bool paste = (vk == 'V' && Held(VK_CONTROL)) || (vk == VK_INSERT && Held(VK_SHIFT));
  // The clipboard string is a temporary that lives to the end of this statement, which keeps
  // FirstLine's view valid; a view saved in a variable would dangle.
  if (paste) InsertText(e, Utf8ToCp949(FirstLine(GetClipboardText()), Room(e)));
}

LRESULT CopyLine(const EditState& e, LPARAM lParam) {
  auto* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer) return 0;
  WORD size = 0;
  // The size has to be read first, as the text is then copied over the same bytes.
  std::memcpy(&size, buffer, sizeof size);
  const std::size_t n = e.text.size() < size ? e.text.size() : size;
  std::memcpy(buffer, e.text.data(), n);
  return static_cast<LRESULT>(n);
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  EditState* e = Edit(hwnd);
  if (!e) return 0;
  switch (message) {
    case WM_CHAR: TypeByte(*e, static_cast<unsigned char>(wParam)); return 0;
    case WM_KEYDOWN: OnKeyDown(*e, static_cast<int>(wParam)); return 0;
    case WM_SETTEXT:
      e->text.clear();
      if (lParam) InsertText(*e, reinterpret_cast<const char*>(lParam));
      return 1;
    case EM_GETLINE: return wParam == 0 ? CopyLine(*e, lParam) : 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

HWND CreateEditControl(HWND parent, bool digitsOnly, int widthPixels) {
  // A width of 640 gives 80 bytes. Zero and negative widths give 0, since a negative value cast to
  // size_t would become a huge limit.
  const std::size_t limit = widthPixels > 0 ? static_cast<std::size_t>(widthPixels / kPixelsPerByte) : 0;
  return CreateWindowHandle(EditProc, parent, std::make_unique<EditState>(digitsOnly, limit));
}

bool IsEditControl(HWND hwnd) { return Edit(hwnd) != nullptr; }

std::string GetEditText(HWND hwnd) {
  const EditState* e = Edit(hwnd);
  return e ? e->text : std::string();
}

std::size_t GetEditRoom(HWND hwnd) {
  const EditState* e = Edit(hwnd);
  return e ? Room(*e) : 0;
}

std::string GetEditComposition(HWND hwnd) {
  const EditState* e = Edit(hwnd);
  return e ? e->composition : std::string();
}

void SetEditComposition(HWND hwnd, const std::string& cp949) {
  if (EditState* e = Edit(hwnd); e && !e->digitsOnly) e->composition = cp949;
}

std::string CommitEditComposition(HWND hwnd) {
  EditState* e = Edit(hwnd);
  if (!e) return {};
  const std::string shown = std::move(e->composition);
  // A moved-from string has an unspecified value, so it is emptied explicitly.
  e->composition.clear();
  InsertText(*e, shown);
  return shown;
}

void SetEditInputRect(HWND hwnd, const EditRect& rect) {
  if (EditState* e = Edit(hwnd)) e->rect = rect;
}

EditRect GetEditInputRect(HWND hwnd) {
  const EditState* e = Edit(hwnd);
  return e ? e->rect : EditRect{};
}

std::string GetClipboardText() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return {};
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

void SetClipboardText(const std::string& utf8) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(utf8.c_str());
}

}  // namespace plat
