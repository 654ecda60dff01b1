// The update server's byte stream over the framer, in pieces of any size,
// into the updater's message handling; then the download plan over the
// file list that came: names, folders, paths, sizes and the resume point.

#include <cstdlib>
#include <memory>

#include "platform/event_loop.h"
#include "platform/settings_store.h"
#include "tests/fuzz/fuzz_support.h"
#include "updater/download_plan.h"
#include "updater/option_dlg.h"
#include "updater/update_protocol.h"
#include "updater/updater_dlg.h"
#include "updater/updater_view.h"

namespace up = update_protocol;

namespace {

// A window that shows nothing and declines every question.
class QuietView : public UpdaterView {
 public:
  void SetText(int, const std::string&) override {}
  void SetBarRange(int, std::uint64_t) override {}
  void SetBarPos(int, std::uint64_t) override {}
  int MessageBox(const std::string&, const std::string&, UINT type) override {
    return (type & 0xF) == MB_OKCANCEL ? IDCANCEL : ((type & 0xF) == MB_YESNO ? IDNO : IDOK);
  }
  void Navigate(const std::string&) override {}
  void OpenWebAddress(const std::string&) override {}
  bool RunOptionDialog(COptionDlg&) override { return false; }
  void EndDialog(int) override {}
};

void CheckPlan(const std::vector<up::UPDATE_FILE_ENTRY>& list) {
  const std::uint64_t total = download_plan::TotalSize(list);
  for (const auto& entry : list) {
    if (download_plan::IsSafeEntry(entry)) {
      for (const std::string& part : download_plan::FolderParts(entry.folder))
        if (download_plan::HasParentComponent(part)) __builtin_trap();
      const std::string remote = download_plan::RemotePath(entry.folder, entry.name);
      if (download_plan::HasParentComponent(remote) || remote.empty()) __builtin_trap();
    }
    (void)download_plan::IsProgramFile(entry);
    if (auto resume = download_plan::FindResumePoint(list, entry.folder, entry.name)) {
      if (resume->index >= list.size() || resume->bytesBefore > total) __builtin_trap();
    }
  }
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  Bytes stream = {3, 1, 7, 0};  // three piece sizes
  auto add = [&](std::int32_t type, const std::vector<std::uint8_t>& body) {
    const auto m = *up::BuildMessage(type, body);
    stream.insert(stream.end(), m.begin(), m.end());
  };
  add(up::upd_version_rep, up::I32Body(2));
  add(up::upd_fileinfo_rep, up::FileEntryBody("data/ui/", "a.bmx", 300));
  add(up::upd_fileinfo_rep, up::FileEntryBody("", "client", 1000));
  add(up::upd_ftpinfo_rep, up::FtpInfoBody("127.0.0.1", "patch", "secret"));
  add(up::upd_serverinfo_rep, up::ServerInfoBody("10.0.0.5", 4500));
  add(77, std::vector<std::uint8_t>(20, 0xAB));
  WriteSeed(dir, "session", stream);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputSplitter in(data, size);
  std::vector<std::size_t> pieces;
  for (std::uint8_t n = in.Byte() % 8; n > 0; --n) pieces.push_back(1 + in.Byte());
  const fuzz::Bytes stream = in.Rest();

  // The updater ends running clients of its client folder when it starts:
  // that folder is a scratch one, in a settings key of the target's own.
  static const bool keyed = [] {
    const std::string key = fuzz::ScratchFolder() + "/updater/settings.reg";
    setenv("ORLUNE_SETTINGS", key.c_str(), 1);
    plat::SettingsStore store(key);
    return store.CreateKey() && store.SetString("ClientPath", fuzz::ScratchFolder() + "/updater/client/");
  }();
  (void)keyed;
  plat::PollLoop loop;
  QuietView view;
  CUpdaterDlg dlg(view, loop);
  up::UpdateFramer framer;
  std::size_t at = 0;
  for (std::size_t i = 0; at < stream.size() && !framer.Broken(); ++i) {
    const std::size_t n = std::min(stream.size() - at, pieces.empty() ? stream.size() : pieces[i % pieces.size()]);
    framer.Feed(stream.data() + at, n);
    at += n;
    while (auto message = framer.Next()) dlg.OnServerMessage(*message);
  }
  CheckPlan(dlg.FileList());
  return 0;
}
