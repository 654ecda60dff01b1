/*
 * Shows a help text page by page and feeds timed tips into the system lines. LoadHelpPages cuts
 * the file into m_helpLines once; after that the arrow buttons only move m_page and Draw picks the
 * lines that belong to it. The tips run on a timer whose callback carries no object, so it looks
 * the window up in the manager by skin name. The tip position lives outside the window, so a
 * window created again goes on from there although it reads m_tips anew.
 */
#include "client/ui/ui_win_help.h"

#include <algorithm>
#include <memory>

#include "client/core/crypt.h"
#include "client/core/draw_text.h"
#include "client/core/log.h"
#include "client/core/registry.h"
#include "client/core/text_split.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/ui/ui_win_ctrl.h"
#include "platform/codepage.h"
#include "platform/message_queue.h"
#include "platform/process_reset.h"
#include "platform/random.h"

namespace {

constexpr const char* kFolder = "ui/main";
constexpr const char* kSkin = "ui_help.blk";
constexpr const char* kHelpFile = "help.txt";
constexpr const char* kTipFile = "autohelp.csc";
constexpr const char* kArrowSound = "ui_button7.ssx";
constexpr int kTipKind = 3;

// The order of the tips over the whole run.
struct TipOrder {
  bool inOrder = true;
  // Index of the tip posted last; -1 makes the first step land on tip 0.
  int last = -1;
};
TipOrder& Order() {
  static TipOrder order;
  return order;
}

// The tip file: deciphered, else its plain twin; a file that cannot be
// deciphered, or neither file, ends the program.
std::string ReadTipText() {
  std::string cipher;
  gUtil::ReadFailure failure;
  if (gUtil::ReadWholeText(kTipFile, cipher, gUtil::kTextFileBound, &failure)) {
    unsigned char* plain = nullptr;
    std::size_t plainLength = 0;
    if (!gCrypt().Decrypt(gCrypt::ScriptPassPhrase(), reinterpret_cast<const unsigned char*>(cipher.data()),
                          cipher.size(), &plain, &plainLength))
      gUtil::FatalError(1, "[E1044] 파일을 찾을수 없습니다. = %s", kTipFile);
    // Built with an explicit length, so the plain bytes need no closing zero; the buffer can be
    // freed once copied.
    std::string text(reinterpret_cast<const char*>(plain), plainLength);
    delete[] plain;
    return text;
  }
  const std::string plainName = gUtil::CscToTxt(kTipFile);
  std::string text;
  if (!gUtil::ReadWholeText(plainName, text, gUtil::kTextFileBound, &failure))
    gUtil::FatalError(1, "[E1044] 파일을 찾을수 없습니다. = %s", failure.Named(plainName).c_str());
  return text;
}

std::unique_ptr<gUIButton> Button(const char* file, const char* sound, const char* name, int x, int y) {
  auto b = std::make_unique<gUIButton>();
  b->Create(kFolder, file, sound);
  if (name) b->m_name = name;
  b->m_x = static_cast<float>(x);
  b->m_y = static_cast<float>(y);
  return b;
}

}  // namespace

// In a destructor this class's Release runs even for a derived object, and the qualified name says
// so.
gUIWinHelp::~gUIWinHelp() { gUIWinHelp::Release(); }

int gUIWinHelp::Create(const std::string& folder, const std::string& file, int sideType, int shown) {
  if (!gUIWin::Create(folder, file, sideType, shown)) return 0;
  auto close = std::make_unique<gUIButton>();
  close->CreateClose();
  close->m_x = 176;
  close->m_y = 3;
  m_buttons.push_back(std::move(close));
  // OnLButtonUp recognises the arrows by these names, so both places have to change together.
  m_buttons.push_back(Button("l_side_nor.blk", kArrowSound, "BtnLeft", 49, 453));
  m_buttons.push_back(Button("r_side_nor.blk", kArrowSound, "BtnRight", 132, 453));
  LoadHelpPages();
  if (g_regSetting.AutoHelp) LoadAutoHelp();
  return 1;
}

void gUIWinHelp::Release() {
  gUIWin::Release();
  if (m_tipTimer) StopAutoHelp();
}

// The page count is lines / 15 + 1: 14 lines give 1 page, 15 give 2 with the second empty. The
// full 149,985 lines would give 10,000, which is held at 9,999.
void gUIWinHelp::LoadHelpPages() {
  gUtil::PushFolder("");
  std::string text;
  gUtil::ReadWholeText(kHelpFile, text, kHelpFileBound);  // a missing or refused file gives one empty page
  gUtil::PopFolder();
  bool cut = false;
  m_helpLines = SplitHelpLines(text, &cut);
  if (cut)
    gLog::Failure("gUIWinHelp", "%s holds more than %u pages: the lines after them are left out", kHelpFile, kMaxPages);
  // Full pages give one more, empty: but not past the counter's last.
  m_pageCount = std::min(static_cast<std::uint32_t>(m_helpLines.size()) / kLinesPerPage + 1, kMaxPages);
  m_page = 0;
}

std::vector<std::string> gUIWinHelp::SplitHelpLines(std::string_view text, bool* cut) {
  std::vector<std::string> lines;
  if (cut) *cut = false;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
    // A carriage return at the very end of the text, with no line feed after it, is kept.
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);  // a Windows line end
    // Runs at least once, so a blank line in the file stays as one empty line. A line of 65
    // single-byte characters gives pieces of 30, 30 and 5 bytes.
    do {
      // Tested before a piece is added, so a text of exactly kMaxHelpLines lines does not count as
      // cut.
      if (lines.size() == kMaxHelpLines) {
        if (cut) *cut = true;
        return lines;
      }
      // A piece may be shorter than the limit: after 29 single-byte characters, a two-byte one
      // moves whole to the next piece.
      const std::size_t n = plat::Cp949Prefix(line, kLineBytes);
      lines.emplace_back(line.substr(0, n));
      line.remove_prefix(n);
    } while (!line.empty());
  }
  return lines;
}

std::vector<std::string> gUIWinHelp::SplitTips(std::string_view text) {
  std::vector<std::string> tips;
  for (std::string_view piece : gUtil::SplitRuns(text, [](char c) { return c == '\n' || c == '\r'; }))
    if (!piece.empty()) tips.emplace_back(piece);
  return tips;
}

void gUIWinHelp::ResetTipOrder() { Order() = TipOrder(); }
// The tip order outlives the windows, so it is reset with the process state and not by Release.
const plat::ProcessReset kReset(plat::Floor::kUi, "gUIWinHelp", &gUIWinHelp::ResetTipOrder);

void gUIWinHelp::LoadAutoHelp() {
  // The timer id doubles as the running flag. Without this test a second call would lose the first
  // id and append every tip again.
  if (m_tipTimer) return;
  // With no window the system chooses the id, so the returned value is the one KillTimer needs.
  m_tipTimer = plat::SetTimer(nullptr, 0, kTipIntervalMs, &gUIWinHelp::TipTimerProc);
  gUtil::PushFolder("");
  const std::string text = ReadTipText();
  gUtil::PopFolder();
  for (std::string& tip : SplitTips(text)) m_tips.push_back(std::move(tip));
}

void gUIWinHelp::StopAutoHelp() {
  if (!m_tipTimer) return;
  plat::KillTimer(nullptr, m_tipTimer);
  m_tipTimer = 0;
  m_tips.clear();
}

void gUIWinHelp::TipTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  // The timer keeps ticking outside the game state; those ticks post nothing and do not advance
  // the order.
  if (gWinGL::GetInstance().GetState() != APP_GAME) return;
  // No window of that name, or one of another type, gives null and the tick passes.
  if (auto* help = dynamic_cast<gUIWinHelp*>(gUIWinCtrl::GetInstance().FindWindow(kSkin))) help->PostNextTip();
}

void gUIWinHelp::PostNextTip() {
  if (m_tips.empty()) return;
  TipOrder& order = Order();
  const int count = static_cast<int>(m_tips.size());
  // With three tips, the first three ticks post 0, 1 and 2. The fourth raises last to 3, switches
  // to random and posts nothing; from the fifth on a random tip is posted.
  if (order.inOrder) {
    ++order.last;
    if (order.last >= count) {
      order.inOrder = false;
      return;
    }
  } else {
    // count is above 0 here, because an empty list returned at the top.
    order.last = plat::Rand() % count;
  }
  gUIWinCtrl::GetInstance().GetSystemLines().AddText("[Tip] : " + m_tips[static_cast<std::size_t>(order.last)],
                                                     kTipKind);
}

void gUIWinHelp::Draw() {
  if (!IsShow()) return;
  gUIWin::Draw();
  gDrawText& text = gDrawText::GetInstance();
  const std::size_t first = static_cast<std::size_t>(m_page) * kLinesPerPage;
  // The second test ends a last page that has fewer than 15 lines, or none.
  for (std::size_t k = 0; k < kLinesPerPage && first + k < m_helpLines.size(); ++k) {
    // The fifteenth line starts at 83 + 22.5 * 14 = 398 and ends at 418, above the counter at 445.
    const float top = 83.0f + 22.5f * static_cast<float>(k);
    float box[4] = {20, top, 180, top + 20};
    text.AddText(m_helpLines[first + k], box, nullptr, nullptr, 0, gDrawText::FONT_NORMAL, 0);
  }
  float counter[4] = {50, 445, 150, 475};
  text.AddText(std::to_string(m_page + 1) + "/" + std::to_string(m_pageCount), counter, nullptr, nullptr, 1,
               gDrawText::FONT_NORMAL, 0);
  text.Flush();
}

void gUIWinHelp::OnLButtonUp(WPARAM flags, int x, int y) {
  gUIWin::OnLButtonUp(flags, x, y);
  if (IsJustShown()) return;
  const gUIButton* b = GetButtonUnder(x, y);
  if (!b || !b->m_visible) return;
  // m_page is unsigned: without the test, going back from page 0 would wrap to a huge number.
  if (b->m_name == "BtnLeft" && m_page > 0) --m_page;
  if (b->m_name == "BtnRight" && m_page + 1 < m_pageCount) ++m_page;
}
