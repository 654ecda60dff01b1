#include "platform/input_composition.h"

#include <cstdint>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/edit_control.h"
#include "platform/message_queue.h"
#include "platform/process_reset.h"

namespace plat {
namespace {

// How long after the client's own commit the input method's commit of the
// same text counts as the late copy of it.
constexpr std::uint32_t kLateCommitMs = 500;

struct EarlyCommit {
  std::string cp949;
  std::uint32_t atMs = 0;
};

EarlyCommit g_early;

const ProcessReset kReset(Floor::kPlatform, "input_composition", &ForgetEarlyCommit);

bool IsLateCommit(const std::string& cp949) {
  const EarlyCommit early = std::exchange(g_early, EarlyCommit{});
  return !early.cp949.empty() && early.cp949 == cp949 && TimeGetTime() - early.atMs < kLateCommitMs;
}

}  // namespace

HWND FocusedEdit() {
  HWND focus = GetFocus();
  return IsEditControl(focus) ? focus : nullptr;
}

void CommitShownComposition(HWND edit) {
  const std::string shown = CommitEditComposition(edit);
  if (!shown.empty()) g_early = EarlyCommit{shown, TimeGetTime()};
}

void ForgetEarlyCommit() { g_early = EarlyCommit{}; }

void TypeText(std::string_view utf8, bool keysOwn) {
  HWND edit = FocusedEdit();
  if (!edit) return;
  const std::string cp949 = Utf8ToCp949(utf8, GetEditRoom(edit));
  SetEditComposition(edit, "");
  if (!keysOwn && IsLateCommit(cp949)) return;
  for (unsigned char byte : cp949) PostMessage(edit, WM_CHAR, byte, 1);
}

void ShowComposition(std::string_view utf8) {
  HWND edit = FocusedEdit();
  if (!edit) return;
  const std::string cp949 = Utf8ToCp949(utf8, GetEditRoom(edit));
  // The early commit's own clearing is no new composition.
  if (!cp949.empty()) ForgetEarlyCommit();
  SetEditComposition(edit, cp949);
}

}  // namespace plat
