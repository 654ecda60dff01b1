#pragma once
// The pop-up dialog: the one modal question of the game interface, a yes/no
// question or a request for a text or a number. Windows prepare a question
// with Setup, hand it their answers and show the dialog; a new question
// replaces the pending one.

#include <functional>
#include <string>

#include "client/ui/ui_edit.h"
#include "client/ui/ui_win.h"
#include "client/ui/ui_win_of_kind.h"

class gUITextOut;

class gUIWinDlg : public gUIWin, public gUIWinOfKind<gUIWinDlg> {
 public:
  // Button layouts: OK alone, OK and Cancel; any other value shows neither.
  enum : unsigned { LAYOUT_OK = 0, LAYOUT_OK_CANCEL = 1 };
  enum : unsigned { INPUT_NONE = 0, INPUT_TEXT = 1, INPUT_NUMBER = 2 };

  // The answers of one question. OK and Cancel get the text entered, empty
  // when nothing was entered or the question takes no input; the asker's own
  // values live in the closures. A question dropped unanswered (replaced or
  // destroyed with the dialog) runs its release instead, never OK or Cancel.
  struct Answers {
    std::function<void(const std::string& entered)> ok;
    std::function<void(const std::string& entered)> cancel;
    std::function<void()> release;
  };

  // Registers itself as the one dialog and starts hidden, as after Create.
  gUIWinDlg();
  // Drops the pending question (its release runs) and ends both fields.
  ~gUIWinDlg() override;

  // The base Create, then centred 50 above the middle with its text and
  // number fields, hidden OK and Cancel buttons and the close button.
  // 0 when the base Create fails.
  int Create(const std::string& folder, const std::string& file, int sideType, int shown) override;
  // Prepares a question and drops the pending one: the focus goes to the
  // main window, both fields are emptied, the buttons of the layout are
  // placed, and the field of the input kind takes the focus. A question
  // with a second line takes no input.
  void Setup(unsigned layout, unsigned input, const std::string& line1, const std::string& line2);
  // The answers of the question prepared; drops any pending ones first.
  void SetAnswers(Answers answers);
  // End the shown question as OK or as Cancel: its answer runs with the
  // text entered, the focus goes back to the main window and the dialog
  // hides. Nothing while hidden.
  void Confirm();
  void Cancel();

  // The skin and buttons, the focused field, then the question's lines.
  void Draw() override;
  // The close button cancels at any time; OK and Cancel answer from 200 ms
  // after the dialog was shown.
  void OnLButtonUp(WPARAM flags, int x, int y) override;

  unsigned GetLayout() const { return m_layout; }
  unsigned GetInput() const { return m_input; }
  gUIEdit& TextEdit() { return m_textEdit; }
  gUIEdit& NumberEdit() { return m_numberEdit; }
  gUIButton* OkButton() const { return m_okButton; }
  gUIButton* CancelButton() const { return m_cancelButton; }
  gUIButton* CloseButton() const { return m_closeButton; }
  // Tests record the lines; the text renderer by default.
  void SetTextOut(gUITextOut& out) { m_out = &out; }

 private:
  using Answer = std::function<void(const std::string&)> Answers::*;
  // Ends the shown question with one of its answers.
  void End(Answer answer);
  // Runs the pending question's release and forgets its answers.
  void DropPending();
  // The field of the input kind, or null.
  gUIEdit* InputField();
  gUIButton* AddButton(const std::string& file, int visible, int x, int y);
  // The button is visible and both it and the shown dialog hold the point.
  bool Over(const gUIButton* button, int x, int y) const;

  Answers m_answers;
  unsigned m_layout = LAYOUT_OK;
  unsigned m_input = INPUT_NONE;
  gUIEdit m_textEdit;
  gUIEdit m_numberEdit;
  gUIButton* m_okButton = nullptr;  // the three are owned by the button list
  gUIButton* m_cancelButton = nullptr;
  gUIButton* m_closeButton = nullptr;
  std::string m_line1;
  std::string m_line2;
  gUITextOut* m_out;
};

template <>
gUIWinOfKind<gUIWinDlg>* gUIWinOfKind<gUIWinDlg>::s_first;
