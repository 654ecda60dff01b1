#pragma once
// A recording stand-in for the updater's window and a fixture that points
// the settings, the client folder and the servers at a temporary folder.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"
#include "updater/option_dlg.h"
#include "updater/updater_controls.h"
#include "updater/updater_dlg.h"
#include "updater/updater_view.h"

struct RecordedBox {
  std::string text;  // code page 949, like the literals of the tests
  std::string caption;
  UINT type;
};

class FakeView : public UpdaterView {
 public:
  void SetText(int id, const std::string& text) override { texts[id] = text; }
  void SetBarRange(int id, std::uint64_t size) override { ranges[id] = size; }
  void SetBarPos(int id, std::uint64_t pos) override { positions[id] = pos; }
  int MessageBox(const std::string& text, const std::string& caption, UINT type) override {
    boxes.push_back({text, caption, type});
    if (!answers.empty()) {
      const int a = answers.front();
      answers.pop_front();
      return a;
    }
    // Unplanned questions are declined so a test never loops.
    if ((type & 0xF) == MB_YESNO) return IDNO;
    if ((type & 0xF) == MB_OKCANCEL) return IDCANCEL;
    return IDOK;
  }
  void Navigate(const std::string& address) override { navigated.push_back(address); }
  void OpenWebAddress(const std::string& address) override { opened.push_back(address); }
  bool RunOptionDialog(COptionDlg& dialog) override {
    shownResolution = dialog.resolution;
    if (optionEdit) optionEdit(dialog);
    return optionConfirm;
  }
  void EndDialog(int result) override { endResult = result; }

  std::string Status() const {
    auto it = texts.find(updater_controls::IDC_STATUS);
    return it == texts.end() ? "" : it->second;
  }
  bool HasBox(const std::string& text) const {
    for (const auto& b : boxes)
      if (b.text == text) return true;
    return false;
  }

  std::map<int, std::string> texts;
  std::map<int, std::uint64_t> ranges;
  std::map<int, std::uint64_t> positions;
  std::vector<RecordedBox> boxes;
  std::deque<int> answers;
  std::vector<std::string> navigated;
  std::vector<std::string> opened;
  std::function<void(COptionDlg&)> optionEdit;
  bool optionConfirm = false;
  int shownResolution = -99;
  int endResult = 0;
};

class UpdaterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    settingsPath = testing_support::UseSettingsIn(dir, true);
    clientFolder = dir / "client/";
    std::filesystem::create_directories(clientFolder);
    Store().SetString("ClientPath", clientFolder);
    Store().SetString("IP", "127.0.0.1");
  }

  plat::SettingsStore Store() const { return plat::SettingsStore(settingsPath); }

  // The dialog as the program makes it, with the one-second timer skipped.
  CUpdaterDlg& StartDialog(std::uint16_t updatePort, const std::string& commandLineHost = "") {
    Store().SetDword("PORT", updatePort);
    dlg = std::make_unique<CUpdaterDlg>(view, loop, commandLineHost);
    dlg->OnInitDialog();
    dlg->OnTimer();
    return *dlg;
  }

  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000) { return loop.RunUntil(done, timeoutMs); }
  // Lets queued work and local traffic settle, for the checks that nothing
  // more comes (no state says so); a check of something that comes waits
  // for it with RunUntil.
  void Settle(int ms = 200) {
    const auto end = plat::MonotonicMs() + static_cast<std::uint64_t>(ms);
    while (plat::MonotonicMs() < end) loop.RunOnce(10);
  }

  testing_support::TempDir dir;
  std::string settingsPath;
  std::string clientFolder;
  plat::PollLoop loop;
  FakeView view;
  std::unique_ptr<CUpdaterDlg> dlg;
};
