/*
 * Puts one question at a time to the player and hands the answer back through closures. Setup lays
 * out the buttons and the input field, then SetAnswers stores the closures. Both drop whatever is
 * pending, so Setup has to come first or it would release the new answers. A click ends in Confirm
 * or Cancel, which meet in End: it takes the closures out of m_answers, runs one and hides the
 * window.
 */
#include "client/ui/ui_win_dlg.h"

#include <utility>

#include "client/core/draw_text.h"
#include "client/core/sound_ctrl.h"
#include "client/core/win_gl.h"
#include "client/ui/ui_held.h"
#include "client/ui/ui_text_out.h"
#include "platform/message_queue.h"

namespace {

constexpr const char* kClickSound = "ui_button2.ssx";
const std::uint8_t kWhite[3] = {255, 255, 255};

void FocusMainWindow() { plat::SetFocus(gWinGL::GetInstance().GetWindow()); }

void PlaySound(const char* name) { gSoundCtrl::GetInstance().Play(name, 0); }

}  // namespace

template <>
gUIWinOfKind<gUIWinDlg>* gUIWinOfKind<gUIWinDlg>::s_first = nullptr;

gUIWinDlg::gUIWinDlg() : m_out(&gUITextOut::Renderer()) { Show(0); }

gUIWinDlg::~gUIWinDlg() {
  // Runs before the fields are destroyed, so a release closure still finds both of them.
  DropPending();
  m_textEdit.Destroy();
  m_numberEdit.Destroy();
}

int gUIWinDlg::Create(const std::string& folder, const std::string& file, int sideType, int shown) {
  if (!gUIWin::Create(folder, file, sideType, shown)) return 0;
  Center();
  // The shift has to come before the fields and buttons are placed, because their positions are
  // computed from m_x and m_y.
  m_y -= 50;
  // Both fields share one place: only the one of the question's kind shows.
  const int left = static_cast<int>(m_x + 72), top = static_cast<int>(m_y + 74);
  const int right = static_cast<int>(m_x + 199), bottom = static_cast<int>(m_y + 95);
  m_textEdit.Create(left, top, right, bottom, 0);
  m_numberEdit.Create(left, top, right, bottom, 1);
  // OK and Cancel get no real place here: they stay hidden until Setup positions them.
  m_okButton = AddButton("btn_ok.blk", 0, 0, 0);
  m_cancelButton = AddButton("btn_cancel.blk", 0, 0, 0);
  m_closeButton = AddButton("btn_close.blk", 1, 249, 3);
  return 1;
}

gUIButton* gUIWinDlg::AddButton(const std::string& file, int visible, int x, int y) {
  auto button = std::make_unique<gUIButton>();
  button->Create("ui/main", file, kClickSound);
  button->m_visible = visible;
  button->m_x = m_x + static_cast<float>(x);
  button->m_y = m_y + static_cast<float>(y);
  // The list holds pointers, so the address returned stays good when the vector grows.
  m_buttons.push_back(std::move(button));
  return m_buttons.back().get();
}

void gUIWinDlg::Setup(unsigned layout, unsigned input, const std::string& line1, const std::string& line2) {
  DropPending();
  FocusMainWindow();
  m_textEdit.SetText("");
  m_numberEdit.SetText("");
  m_layout = layout;
  m_input = line2.empty() ? input : INPUT_NONE;  // a two-line question never takes input
  m_line1 = line1;
  m_line2 = line2;

  struct Place {
    gUIButton* button;
    int visible;
    float x;
  };
  // OK alone sits at 120, the midpoint of the pair's 83 and 157.
  const Place places[] = {
      {m_okButton, layout == LAYOUT_OK || layout == LAYOUT_OK_CANCEL, layout == LAYOUT_OK ? 120.0f : 83.0f},
      {m_cancelButton, layout == LAYOUT_OK_CANCEL, 157.0f}};
  for (const Place& place : places) {
    if (!place.button) continue;  // never created
    place.button->m_visible = place.visible;
    place.button->m_state = gUIButton::STATE_NORMAL;
    if (!place.visible) continue;
    place.button->m_x = m_x + place.x;
    place.button->m_y = m_y + 106;
  }
  // Needs m_input set above. With no input field the focus stays on the main window.
  if (gUIEdit* field = InputField()) plat::SetFocus(field->GetWindow());
}

void gUIWinDlg::SetAnswers(Answers answers) {
  DropPending();
  m_answers = std::move(answers);
}

void gUIWinDlg::DropPending() {
  // Taken out first: a release may ask the next question.
  Answers dropped = std::exchange(m_answers, {});
  if (dropped.release) dropped.release();
}

void gUIWinDlg::Confirm() { End(&Answers::ok); }

void gUIWinDlg::Cancel() { End(&Answers::cancel); }

void gUIWinDlg::End(Answer answer) {
  if (!IsShow()) return;
  std::string entered;
  // Copied before the answer runs, since an answer that calls Setup empties both fields.
  if (gUIEdit* field = InputField()) field->GetText(entered);
  // Taken out before it runs: an answer that asks again must not free the
  // closure that is running.
  Answers answered = std::exchange(m_answers, {});
  // The member pointer picks ok or cancel. An empty closure is skipped and the dialog still
  // closes.
  if (answered.*answer) (answered.*answer)(entered);
  FocusMainWindow();
  Show(0);
}

gUIEdit* gUIWinDlg::InputField() {
  if (m_input == INPUT_TEXT) return &m_textEdit;
  if (m_input == INPUT_NUMBER) return &m_numberEdit;
  return nullptr;
}

void gUIWinDlg::Draw() {
  if (!IsShow()) return;
  gUIWin::Draw();
  if (gUIEdit* field = InputField()) field->Draw(kWhite, 1, 0, 1);
  const struct {
    const std::string& text;
    float top, bottom;
  } lines[] = {{m_line1, 52, 68}, {m_line2, 70, 88}};
  // The second line's box, 70 to 88 below m_y, overlaps the field's 74 to 95. They never show
  // together, because Setup turns input off for a two-line question.
  for (const auto& line : lines) {
    if (line.text.empty()) continue;
    float box[4] = {m_x + 30, m_y + line.top, m_x + 240, m_y + line.bottom};
    m_out->AddText(line.text, box, kWhite, nullptr, 1, gDrawText::FONT_NORMAL, 0);
  }
  m_out->Flush();
}

void gUIWinDlg::OnLButtonUp(WPARAM flags, int x, int y) {
  if (Over(m_closeButton, x, y)) {
    const bool justShown = IsJustShown();  // before Cancel hides and stamps the time
    Cancel();
    // HoldsItem is asked after the cancel answer has run, so the sound reflects what is still on
    // the pointer then.
    if (!justShown) PlaySound(gUIHeld::GetInstance().HoldsItem() ? "ui_error.ssx" : kClickSound);
    return;
  }
  gUIWin::OnLButtonUp(flags, x, y);
  // Keeps a mouse release that comes right after the dialog appeared from answering it.
  if (IsJustShown()) return;
  if (Over(m_okButton, x, y)) {
    Confirm();
    PlaySound(kClickSound);
  } else if (Over(m_cancelButton, x, y)) {
    Cancel();
    PlaySound(kClickSound);
  }
}

bool gUIWinDlg::Over(const gUIButton* button, int x, int y) const {
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  // The null test comes first, so the buttons may be asked about before Create has made them.
  return button && button->m_visible && HitTest(px, py) && button->HitTest(px, py);
}
