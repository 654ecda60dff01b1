#pragma once
// The option dialog's values: resolution, EAX and passive FTP mode, read
// from and written to the settings key.

#include <cstdint>

class COptionDlg {
 public:
  COptionDlg() = default;
  virtual ~COptionDlg() = default;

  // Reads "Graphic", "EAX" and "PASSIVE" from an existing key; a missing
  // value leaves its member as it is.
  void OnInitDialog();
  // Writes the three values into an existing key.
  void OnOK();

  std::int32_t resolution = -1;  // 0..3 in the order of the radio buttons; -1 none marked
  std::int32_t eax = 0;
};
