#pragma once
// The updater's main dialog without its toolkit: the update-server session,
// the download, the settings, the self-replacement and the client start.
// The window that shows it is an UpdaterView; everything runs on the main
// loop's thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/ftp_download.h"
#include "updater/update_protocol.h"
#include "updater/update_socket.h"
#include "updater/updater_view.h"

class CUpdaterDlg : public CUpdateSocketListener {
 public:
  // Ends running clients before anything is shown. `commandLineHost`, when
  // not empty, replaces the update-server host of the settings for this run.
  CUpdaterDlg(UpdaterView& view, plat::EventLoop& loop, std::string commandLineHost = "");
  ~CUpdaterDlg() override;
  CUpdaterDlg(const CUpdaterDlg&) = delete;
  CUpdaterDlg& operator=(const CUpdaterDlg&) = delete;

  // Window.
  void OnInitDialog();
  void OnTimer();
  void OnOption();
  void OnHomePage();
  void OnGameStart();
  void OnCancel();
  void DestroyWindow();
  void SetStatusText(const std::string& text);
  void KillRunningClients();

  // Update server.
  void ConnectUpdateServer();
  void SendVersion();
  void SendComplete();
  void SendReady();
  void OnSocketConnect(int error) override;
  void OnServerMessage(const update_protocol::Message& message) override;
  void OnSocketClosed() override;
  void DeleteSocket();

  // Settings and client start.
  void LoadSettings();
  void SaveResumePoint(const std::string& folder, const std::string& name);
  int ApplySelfUpdate();

  // Download.
  void ConnectFtp();
  void OnFtpStatus(const plat::FtpStatus& status);
  void StartDownload();
  void PrepareDownload();
  int DownloadFile(std::size_t index);
  int FetchFile(std::size_t index);
  int MakeFolder(const std::string& part);

  // State, for the view and for tests.
  bool StartAllowed() const { return startAllowed_; }
  bool UpToDate() const { return upToDate_; }
  bool Ended() const { return destroyed_; }
  bool GameServerKnown() const { return haveAddress_; }
  std::int32_t InstalledVersion() const { return installedVersion_; }
  std::int32_t LatestVersion() const { return latestVersion_; }
  const std::string& ClientFolder() const { return clientFolder_; }
  const std::vector<update_protocol::UPDATE_FILE_ENTRY>& FileList() const { return fileList_; }
  std::size_t CurrentIndex() const { return currentIndex_; }
  std::uint64_t AllBytes() const { return allBytes_; }
  std::uint64_t TotalSize() const { return totalSize_; }

 private:
  void EndDialog(int result);
  void ReportConnectFailed();
  void OnFtpConnected(bool ok);
  void OnTransferBegins();
  void OnBytesReceived(std::uint64_t n);
  void OnTransferEnded(const plat::FtpStatus& status);
  int TryFetch(std::size_t index);
  void GiveUpDownload();
  bool VersionsDiffer() const { return haveLatest_ && latestVersion_ != installedVersion_; }
  void SaveVersionIfNothingToFetch();
  int Box(const std::string& text, const std::string& caption, UINT type);

  UpdaterView& view_;
  plat::EventLoop& loop_;
  std::string commandLineHost_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  plat::EventLoop::Id timer_ = 0;
  bool destroyed_ = false;

  bool upToDate_ = false;
  bool startAllowed_ = false;
  std::unique_ptr<CUpdateSocket> socket_;
  update_protocol::FtpInfo ftpAccount_;
  std::vector<update_protocol::UPDATE_FILE_ENTRY> fileList_;
  std::int32_t installedVersion_ = 0;
  std::int32_t latestVersion_ = 0;
  bool haveLatest_ = false;
  bool haveAccount_ = false;
  bool haveAddress_ = false;
  std::string clientFolder_;
  std::string updateHost_;
  std::uint32_t updatePort_ = 0;
  std::string resumeFolder_;
  std::string resumeFile_;
  std::string gameAddress_;
  std::int32_t gamePort_ = 0;

  // The download.
  std::size_t currentIndex_ = 0;
  std::uint64_t fileBytes_ = 0;
  std::uint64_t allBytes_ = 0;
  std::uint64_t lastReport_ = 0;
  std::uint64_t totalSize_ = 0;
};
