// The chat line's commands on any typed text: the input, with a "/" put
// before it unless it has one, goes to the slash commands of a game-master character. The game
// connection is closed, so every request is built and then quietly dropped.

#include <string>

#include "client/character/char_ctrl.h"
#include "client/character/char_main_player.h"
#include "client/core/registry.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_party.h"
#include "client/ui/ui_win_trade.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  static gUIWinParty party;
  static gUIWinTrade trade;
  gCharInst::PlayerRecord own{};
  own[0] = 1;
  own[4] = 'H';
  gCharCtrl::GetInstance().AddPlayer(own);
  gCharMainPlayer::GetInstance().SetCharInst(gCharCtrl::GetInstance().FindChar(1));
  gCharMainPlayer::GetInstance().m_name = "H";
  g_regSetting.Whisper = g_regSetting.Community = 1;
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  const char* const lines[] = {
      "/move -300 7",     "/mm 3 -1 513", "/notice 3 \"hi\"", "/na hello world",
      "/귓말 a b",        "/거래 H",      "/초대 someone",    "/silenton ABCDEFGHIJKLMNOPQRSTUVWXYZ",
      "/notice\t7\tx\ry", "/hango",       "// comment",       "/f\n/g"};
  int i = 0;
  for (const char* line : lines) WriteSeed(dir, "line_" + std::to_string(i++), std::string(line));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpOnce();
  std::string line(reinterpret_cast<const char*>(data), size);
  if (line.empty() || line[0] != '/') line.insert(0, "/");
  gCharMainPlayer::GetInstance().m_gameMaster = 1;
  fuzz::RefusedFatally([&] { gUIWinCtrl::GetInstance().OnSlashCommand(line); });
  return 0;
}
