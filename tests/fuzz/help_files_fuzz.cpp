// The help window's files on any bytes: the input as "help.txt" split into
// help lines, and as the tip text, plain and deciphered from a ".csc".

#include <string_view>

#include "client/core/crypt.h"
#include "client/ui/ui_win_help.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/script_cipher/script_cipher.h"

void fuzz::WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "help.txt", "[ 기본 조작 ]\n왼쪽 클릭: 땅을 눌러 이동\n\nEsc 키: 창 닫기, 게임 종료\n");
  WriteSeed(dir, "long.txt", std::string(70, 'a') + "\r\n\n" + std::string(31, '\xB0'));
  const auto tips = script_cipher::Encipher("첫째 팁\r\n\r\n둘째 팁\r\n셋째 팁\r\n");
  WriteSeed(dir, "autohelp.csc", Bytes(tips.begin(), tips.end()));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : gUIWinHelp::SplitHelpLines(text))
    if (line.size() > gUIWinHelp::kLineBytes) __builtin_trap();
  (void)gUIWinHelp::SplitTips(text);
  unsigned char* plain = nullptr;
  std::size_t plainLength = 0;
  gCrypt().Decrypt(gCrypt::ScriptPassPhrase(), data, size, &plain, &plainLength);
  for (const std::string& tip :
       gUIWinHelp::SplitTips(std::string_view(reinterpret_cast<const char*>(plain), plainLength)))
    if (tip.empty()) __builtin_trap();
  delete[] plain;
  return 0;
}
