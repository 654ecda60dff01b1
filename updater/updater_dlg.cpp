/*
 * Drives an update run from the opening of the dialog to the start of the client. A delayed timer
 * loads the settings, connects to the update server and creates the FTP downloader. The server's
 * replies then fill in the version, file list, FTP account and game address, and set startAllowed_
 * and upToDate_, which decide what OnGameStart does. DestroyWindow takes the timer, socket and
 * downloader down once, whether the dialog ends or the object is destroyed first.
 */
#include "updater/updater_dlg.h"

#include <cstdio>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/process_scan.h"
#include "platform/settings_store.h"
#include "updater/client_start.h"
#include "updater/ftp_downloader.h"
#include "updater/option_dlg.h"
#include "updater/updater_controls.h"
#include "updater/updater_names.h"
#include "updater/updater_settings.h"

using namespace updater_controls;
namespace up = update_protocol;

namespace {

constexpr unsigned kStartDelayMs = 1000;
constexpr unsigned kClientEndWaitMs = 3000;
constexpr std::size_t kMaxCommandLineHost = 99;

// Text beyond 511 bytes is cut off. The arguments go straight to snprintf, so they must match the
// format and be plain values, not std::string.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

}  // namespace

CUpdaterDlg::CUpdaterDlg(UpdaterView& view, plat::EventLoop& loop, std::string commandLineHost)
    : view_(view), loop_(loop), commandLineHost_(std::move(commandLineHost)) {
  KillRunningClients();
}

// The flag is cleared first, so a timer callback that still runs finds it false and leaves the
// object alone. The cleanup is skipped if EndDialog has already done it.
CUpdaterDlg::~CUpdaterDlg() {
  *alive_ = false;
  if (!destroyed_) DestroyWindow();
}

void CUpdaterDlg::KillRunningClients() {
  // This runs from the constructor, before LoadSettings has set clientFolder_, so the folder is
  // looked up separately.
  const std::string program = StoredClientFolder(plat::ExecutableDir()) + updater_names::kClientProgram;
  const std::vector<int> running = plat::FindProcessesOf(program);
  if (!running.empty()) plat::EndProcesses(running, kClientEndWaitMs);
}

void CUpdaterDlg::OnInitDialog() {
  view_.Navigate(NoticePageAddress());
  SetStatusText("업데이트 서버에 접속중");
  upToDate_ = false;
  startAllowed_ = false;
  // The callback keeps only a weak pointer to the flag, so it neither prolongs the flag's life nor
  // touches this dialog after its destruction.
  std::weak_ptr<bool> alive = alive_;
  timer_ = loop_.AddTimer(kStartDelayMs, [this, alive] {
    if (auto a = alive.lock(); a && *a) OnTimer();
  });
}

void CUpdaterDlg::OnTimer() {
  // Cancelling on the first call makes the timer fire once.
  if (timer_) loop_.CancelTimer(timer_);
  timer_ = 0;
  if (destroyed_) return;
  // Must come before ConnectUpdateServer, which uses the host and port set here.
  LoadSettings();
  ConnectUpdateServer();
  CFtpDownloader* ftp = CFtpDownloader::Create(loop_);
  if (!ftp->Open()) Box("인터넷을 연결하세요", "-_-;;", MB_OK);
}

void CUpdaterDlg::SetStatusText(const std::string& text) { view_.SetText(IDC_STATUS, text); }

int CUpdaterDlg::Box(const std::string& text, const std::string& caption, UINT type) {
  return view_.MessageBox(text, caption, type);
}

void CUpdaterDlg::OnCancel() { EndDialog(IDCANCEL); }

void CUpdaterDlg::EndDialog(int result) {
  DestroyWindow();
  view_.EndDialog(result);
}

void CUpdaterDlg::DestroyWindow() {
  // EndDialog and the destructor can both get here; the flag lets the teardown run once.
  if (destroyed_) return;
  destroyed_ = true;
  if (timer_) loop_.CancelTimer(timer_);
  timer_ = 0;
  // Destroying the socket closes it without calling OnSocketClosed, so no failure is reported
  // during the teardown.
  DeleteSocket();
  if (CFtpDownloader* ftp = CFtpDownloader::GetInstance()) {
    ftp->Close();
    SetStatusText("파일을 모두 받았습니다.");
    CFtpDownloader::Destroy();
  }
}

// ---- update server ----

void CUpdaterDlg::ConnectUpdateServer() {
  socket_ = std::make_unique<CUpdateSocket>(loop_, *this);
  // An attempt that cannot start is reported here, and one that fails later in OnSocketConnect;
  // both end in ReportConnectFailed.
  if (!socket_->Connect(updateHost_, static_cast<int>(updatePort_), FallbackUpdateAddress())) ReportConnectFailed();
}

void CUpdaterDlg::ReportConnectFailed() {
  SetStatusText("업데이트 서버에 접속 실패");
  // A start is allowed although upToDate_ stays false, so OnGameStart asks the player before going
  // on.
  startAllowed_ = true;
}

void CUpdaterDlg::DeleteSocket() { socket_.reset(); }

void CUpdaterDlg::SendVersion() {
  if (!socket_) return;
  const auto body = up::I32Body(installedVersion_);
  socket_->Send(up::UPD_VERSION_ASK, static_cast<int>(body.size()), body.data());
}

void CUpdaterDlg::SendComplete() {
  if (!socket_) return;
  const auto body = up::I32Body(0);
  socket_->Send(up::UPD_COMPLETE_ASK, static_cast<int>(body.size()), body.data());
}

void CUpdaterDlg::SendReady() {
  if (!socket_) return;
  const auto body = up::I32Body(0);
  socket_->Send(up::UPD_READY_ASK, static_cast<int>(body.size()), body.data());
}

void CUpdaterDlg::OnSocketConnect(int error) {
  if (error) {
    ReportConnectFailed();
    return;
  }
  SetStatusText("업데이트 서버에 접속 성공");
  SendVersion();
}

void CUpdaterDlg::OnSocketClosed() {
  // A server that went away before it told the version leaves nothing to wait for.
  if (!haveLatest_) ReportConnectFailed();
}

void CUpdaterDlg::OnServerMessage(const up::Message& message) {
  switch (message.type) {
    case up::upd_version_rep:
      latestVersion_ = up::ParseVersion(message.body);
      haveLatest_ = true;
      // Versions are compared for equality, not order: with 12 installed, a server version of 11
      // is announced as an update as well.
      if (latestVersion_ == installedVersion_) {
        SendReady();
        SetStatusText(Format("변경될 파일이 없습니다.(설치버전:%d)", installedVersion_));
        upToDate_ = true;
        startAllowed_ = true;
      } else {
        SetStatusText(Format("Ver.%d에서 Ver.%d으로 업데이트", installedVersion_, latestVersion_));
      }
      break;
    case up::upd_fileinfo_rep:
      if (fileList_.size() >= up::kMaxFileEntries) {
        // ReadAll notices the closed stream after this call and hands on no further messages.
        socket_->Close();  // no server sends that many; take it for a broken one
        break;
      }
      fileList_.push_back(up::ParseFileEntry(message.body));
      break;
    case up::upd_ftpinfo_rep:
      ftpAccount_ = up::ParseFtpInfo(message.body);
      haveAccount_ = true;
      // The account and the game address may come in either order, so both cases make this check,
      // and the later one finds both flags set.
      SaveVersionIfNothingToFetch();
      if (VersionsDiffer()) ConnectFtp();
      break;
    case up::upd_serverinfo_rep: {
      const up::ServerInfo info = up::ParseServerInfo(message.body);
      gameAddress_ = info.address;
      gamePort_ = info.port;
      upToDate_ = true;
      startAllowed_ = true;
      haveAddress_ = true;
      SaveVersionIfNothingToFetch();
      break;
    }
    default: break;
  }
}

// The file list is complete once the FTP account has come (the download
// works on the entries before it). With the address there too and no file
// listed, the new version is in place; otherwise the completed download
// saves it.
void CUpdaterDlg::SaveVersionIfNothingToFetch() {
  if (VersionsDiffer() && haveAccount_ && haveAddress_ && fileList_.empty()) SaveClientVersion(latestVersion_);
}

// ---- settings, options and the start of the client ----

void CUpdaterDlg::LoadSettings() {
  plat::SettingsStore store;
  const UpdaterSettings s = LoadUpdaterSettings(store, plat::ExecutableDir());
  if (!s.keyOpened) SetStatusText("레지스트리를 읽을수 없습니다.");
  // The fallback ends in a slash because the client program's name is appended directly to the
  // folder.
  clientFolder_ = s.clientPath.empty() ? plat::ExecutableDir() + "/" : s.clientPath;
  updateHost_ = s.ip;
  // A command line host of 1 to 99 bytes replaces the stored one; an empty or longer one is
  // ignored and the stored host stays.
  if (!commandLineHost_.empty() && commandLineHost_.size() <= kMaxCommandLineHost) updateHost_ = commandLineHost_;
  updatePort_ = s.port;
  installedVersion_ = s.clientVersion;
  resumeFolder_ = s.downFolder;
  resumeFile_ = s.downFile;
}

void CUpdaterDlg::SaveResumePoint(const std::string& folder, const std::string& name) {
  ::SaveResumePoint(folder, name);
}

void CUpdaterDlg::OnOption() {
  COptionDlg dialog;
  dialog.OnInitDialog();
  // Values go back to the settings only when the dialog was confirmed.
  if (view_.RunOptionDialog(dialog)) dialog.OnOK();
}

void CUpdaterDlg::OnHomePage() { view_.OpenWebAddress(HomePageAddress()); }

// The leading :: reaches the free function, which this member of the same name would otherwise
// hide.
int CUpdaterDlg::ApplySelfUpdate() { return ::ApplySelfUpdate(clientFolder_); }

void CUpdaterDlg::OnGameStart() {
  if (!startAllowed_ || destroyed_) return;
  if (clientFolder_.empty()) clientFolder_ = StoredClientFolder(plat::ExecutableDir());
  // Comes before the choice of address: a nonzero result asks the player to run the updater again
  // and ends the dialog without starting the client.
  if (ApplySelfUpdate()) {
    Box("오르룬 업데이터를 다시 실행 하세요", "오르룬", MB_OK);
    EndDialog(IDOK);
    return;
  }
  std::vector<std::string> args;
  // When up to date, the client gets the address kept from the server's messages. Otherwise, for
  // example after a failed connection, the player must agree first and the fallback address is
  // used.
  if (upToDate_) {
    args = ClientArguments(gameAddress_, gamePort_);
  } else {
    const int answer =
        Box("최신 버전 업데이트에 실패하여 게임 진행에 문제가 발생될수 있습니다.\n 게임을에 접속 시도 하시겠습니까 ? "
            "\n\n(게임 접속에 문제 발생시 홈페이지에서 파일을 받아 다시 설치 하세요)",
            "오르룬", MB_YESNO);
    // Any answer but yes leaves the dialog open, so the player can click start again.
    if (answer != IDYES) return;
    args = ClientArguments(FallbackGameAddress(), FallbackGamePort());
  }
  plat::StartProgram(clientFolder_ + updater_names::kClientProgram, args, clientFolder_);
  EndDialog(IDOK);
}
