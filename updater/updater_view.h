#pragma once
// What the dialog logic asks of the window that shows it. Texts are code
// page 949.

#include <cstdint>
#include <string>

#include "platform/win_types.h"

class COptionDlg;

class UpdaterView {
 public:
  virtual ~UpdaterView() = default;
  virtual void SetText(int controlId, const std::string& text) = 0;
  // A bar is full at `size`.
  virtual void SetBarRange(int controlId, std::uint64_t size) = 0;
  virtual void SetBarPos(int controlId, std::uint64_t pos) = 0;
  // A modal box; answers IDOK, IDCANCEL, IDYES or IDNO.
  virtual int MessageBox(const std::string& text, const std::string& caption, UINT type) = 0;
  virtual void Navigate(const std::string& address) = 0;
  virtual void OpenWebAddress(const std::string& address) = 0;
  // Shows the option dialog modally; true when it was confirmed.
  virtual bool RunOptionDialog(COptionDlg& dialog) = 0;
  // The dialog ends; the program ends with it.
  virtual void EndDialog(int result) = 0;
};
