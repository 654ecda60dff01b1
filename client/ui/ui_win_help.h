#pragma once
// The help window: "help.txt" as pages of 15 lines turned with two arrow
// buttons. It also owns the timed tips of "autohelp.csc": while they run, a
// window-less timer posts one tip every 15 s into the system lines, first
// every tip in file order, then tips at random (the order belongs to the run
// of the program).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/ui_win.h"
#include "platform/win_types.h"

class gUIWinHelp : public gUIWin {
 public:
  static constexpr std::uint32_t kLinesPerPage = 15;
  static constexpr UINT kTipIntervalMs = 15000;
  static constexpr std::size_t kLineBytes = 30;  // a longer line of help.txt becomes several
  // The page counter shows four digits: help.txt gives at most 9,999 pages
  // of lines, the bytes of full lines with their CR LF.
  static constexpr std::uint32_t kMaxPages = 9999;
  static constexpr std::size_t kMaxHelpLines = std::size_t(kMaxPages) * kLinesPerPage;
  static constexpr std::size_t kHelpFileBound = kMaxHelpLines * (kLineBytes + 2);

  gUIWinHelp() = default;
  // Runs Release.
  ~gUIWinHelp() override;

  // The base Create, the close and arrow buttons, the help pages and, while
  // the "AutoHelp" setting is on, the tips. 0 when the base Create fails.
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  // The base Release, then the tips stop.
  void Release() override;
  // The lines of the current page and the page counter.
  void Draw() override;
  // "BtnLeft" and "BtnRight" turn the page within the pages there are.
  void OnLButtonUp(WPARAM flags, int x, int y) override;

  // Starts the tip timer and reads the tips; nothing while it runs. A tip
  // file that cannot be read is fatal.
  void LoadAutoHelp();
  // Kills the tip timer and forgets the tips; nothing while none runs.
  void StopAutoHelp();
  // The timer's callback: posts the next tip, only in the game state.
  static void TipTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

  // The help lines of a text: split at line feeds (a carriage return stays
  // with its line), each line cut into pieces of at most 30 bytes ending on
  // character boundaries; no line after a final line feed. At most
  // kMaxHelpLines: `cut` tells whether the text held more.
  static std::vector<std::string> SplitHelpLines(std::string_view text, bool* cut = nullptr);
  // The tips of a text: the non-empty pieces between runs of CR and LF.
  static std::vector<std::string> SplitTips(std::string_view text);
  // Starts the run's tip order again (tests).
  static void ResetTipOrder();

  std::vector<std::string> m_helpLines;
  std::vector<std::string> m_tips;
  std::uint32_t m_pageCount = 1;
  std::uint32_t m_page = 0;
  UINT_PTR m_tipTimer = 0;  // 0 while no tip timer runs

 private:
  void LoadHelpPages();
  void PostNextTip();
};
