// The download part of the main dialog: the FTP connection, the file list
// walked one file after the other, progress and the resume point.

#include <cassert>
#include <filesystem>

#include "platform/tcp_stream.h"
#include "updater/download_plan.h"
#include "updater/ftp_downloader.h"
#include "updater/updater_controls.h"
#include "updater/updater_dlg.h"
#include "updater/updater_settings.h"

using namespace updater_controls;
namespace fs = std::filesystem;

namespace {

std::string Pair(std::uint64_t a, std::uint64_t b) { return std::to_string(a) + " / " + std::to_string(b); }

}  // namespace

// The callback may run after the dialog is gone. It therefore holds only a weak pointer to alive_
// and touches `this` only while that flag can still be locked and is true. An attempt that cannot
// start sets startAllowed_, so a failing FTP connection does not keep the client from being
// started.
void CUpdaterDlg::ConnectFtp() {
  CFtpDownloader* ftp = CFtpDownloader::GetInstance();
  std::weak_ptr<bool> alive = alive_;
  auto done = [this, alive](bool ok) {
    if (auto a = alive.lock(); a && *a) OnFtpConnected(ok);
  };
  if (!ftp || !ftp->IsOpen()) {
    SetStatusText("자동 패치 FTP서버 접속에 실패했습니다.");
    startAllowed_ = true;
    return;
  }
  // A host that is neither a plain name nor a dotted address never reaches Connect. It ends like a
  // failed connection, message box included.
  if (!plat::IsPlainHostName(ftpAccount_.host) && !plat::IsDottedIPv4(ftpAccount_.host)) {
    OnFtpConnected(false);
    return;
  }
  if (!ftp->Connect(ftpAccount_.host, FtpPort(), ftpAccount_.user, ftpAccount_.password, done)) {
    SetStatusText("자동 패치 FTP서버 접속에 실패했습니다.");
    startAllowed_ = true;
  }
}

// The dialog can have ended while its object still exists, hence the check of destroyed_ besides
// the callback's own alive test.
void CUpdaterDlg::OnFtpConnected(bool ok) {
  if (destroyed_) return;
  if (ok) {
    StartDownload();
    return;
  }
  Box("FTP접속 실패입니다.", "-_-;;", MB_OK);
  SetStatusText("자동 패치 FTP서버 접속에 실패했습니다.");
  startAllowed_ = true;
}

// An empty list returns before anything changes; otherwise DownloadFile(0) would fail its range
// check and report an update error.
void CUpdaterDlg::StartDownload() {
  if (fileList_.empty()) return;
  SetStatusText("파일을 업데이트 중입니다");
  PrepareDownload();
  if (!DownloadFile(currentIndex_)) GiveUpDownload();
}

// Common end for the callers that got 0 from DownloadFile or TryFetch: nothing more is fetched,
// but the client may be started.
void CUpdaterDlg::GiveUpDownload() {
  SetStatusText("파일 업데이트 오류 발생 되었습니다.");
  startAllowed_ = true;
}

// With a resume point, bytes of earlier files count as received. If bytesBefore is 100 of a total
// of 600, the total bar goes on from 100 and 500 more bytes complete it.
void CUpdaterDlg::PrepareDownload() {
  totalSize_ = download_plan::TotalSize(fileList_);
  if (auto resume = download_plan::FindResumePoint(fileList_, resumeFolder_, resumeFile_)) {
    currentIndex_ = resume->index;
    allBytes_ = resume->bytesBefore;
  }
  view_.SetBarRange(IDC_PROGRESS_TOTAL, totalSize_);
}

int CUpdaterDlg::DownloadFile(std::size_t index) {
  if (index >= fileList_.size()) return 0;
  // Stored before the transfer starts, so an interrupted run leaves the name of the file it was
  // working on. Inside the class this name finds the member, not the free function of the
  // settings.
  SaveResumePoint(fileList_[index].folder, fileList_[index].name);
  return TryFetch(index);
}

// Returns 1 once a transfer is under way or done; its outcome arrives through OnFtpStatus. Any
// other result asks the user: OK runs the whole FetchFile again, folders included, and anything
// else returns 0.
int CUpdaterDlg::TryFetch(std::size_t index) {
  for (;;) {
    const int result = FetchFile(index);
    if (result == 0 || result == plat::kFtpPending) return 1;
    const std::string text =
        result == -1 ? std::string("해당 파일일이 위치한 폴더 구성에 실해 하였습니다.\n다시 시도하시겠습니다")
                     : fileList_[index].name + " - " + std::to_string(result) + "오류\n다시 시도하시겠습니다";
    if (Box(text, "오류 발생", MB_OKCANCEL) != IDOK) return 0;
  }
}

int CUpdaterDlg::FetchFile(std::size_t index) {
  assert(index < fileList_.size());  // DownloadFile checked it
  const auto& entry = fileList_[index];
  // Checked before the entry's folder and name are used to build local paths, so a rejected entry
  // creates no folder and no file.
  if (!download_plan::IsSafeEntry(entry)) return -1;
  for (const std::string& part : download_plan::FolderParts(entry.folder))
    if (!MakeFolder(part)) return -1;
  CFtpDownloader* ftp = CFtpDownloader::GetInstance();
  if (!ftp) return 6;
  const std::string remote = download_plan::RemotePath(entry.folder, entry.name);
  std::weak_ptr<bool> alive = alive_;
  // The same relative path serves both sides: it names the file on the server and, behind
  // clientFolder_, on the disk.
  return ftp->GetFile(remote, clientFolder_ + remote, entry.size, [this, alive](const plat::FtpStatus& status) {
    if (auto a = alive.lock(); a && *a) OnFtpStatus(status);
  });
}

int CUpdaterDlg::MakeFolder(const std::string& part) {
  std::string path = clientFolder_ + part;
  if (!path.empty() && path.back() == '/') path.pop_back();
  std::error_code ec;
  if (fs::is_directory(path, ec)) return 1;
  // create_directory makes one level only, so the parent must already exist when a part's turn
  // comes.
  if (!fs::create_directory(path, ec) || !fs::is_directory(path, ec)) {
    Box("디렉토리를 만들 수 없습니다.", "", MB_OK);
    return 0;
  }
  return 1;
}

void CUpdaterDlg::OnFtpStatus(const plat::FtpStatus& status) {
  // The handlers below index fileList_ with currentIndex_ unchecked and rely on this test.
  if (destroyed_ || currentIndex_ >= fileList_.size()) return;
  switch (status.code) {
    case plat::kFtpResponseReceived: OnBytesReceived(status.bytes); break;
    case plat::kFtpConnectionClosed: SetStatusText("FTP서버 연결 종료/재실행 하세요"); break;
    case plat::kFtpHandleCreated: OnTransferBegins(); break;
    case plat::kFtpRequestComplete: OnTransferEnded(status); break;
    default: break;
  }
}

void CUpdaterDlg::OnTransferBegins() {
  const auto& entry = fileList_[currentIndex_];
  view_.SetBarRange(IDC_PROGRESS_FILE, entry.size);
  view_.SetText(IDC_FILE_NAME, entry.name);
  view_.SetText(IDC_FILE_COUNT, Pair(currentIndex_ + 1, fileList_.size()));
}

void CUpdaterDlg::OnBytesReceived(std::uint64_t n) {
  const auto& entry = fileList_[currentIndex_];
  fileBytes_ += n;
  allBytes_ += n;
  view_.SetBarPos(IDC_PROGRESS_FILE, fileBytes_);
  view_.SetBarPos(IDC_PROGRESS_TOTAL, allBytes_);
  // The counts are capped at the announced sizes: 60 and then 50 bytes of a 100-byte file end as
  // 100. The capped value goes into lastReport_, which OnTransferEnded compares with the entry's
  // size.
  if (fileBytes_ > entry.size) fileBytes_ = entry.size;
  if (allBytes_ > totalSize_) allBytes_ = totalSize_;
  view_.SetText(IDC_FILE_BYTES, Pair(fileBytes_, entry.size));
  view_.SetText(IDC_TOTAL_BYTES, Pair(allBytes_, totalSize_));
  lastReport_ = fileBytes_;
}

void CUpdaterDlg::OnTransferEnded(const plat::FtpStatus& status) {
  const auto& entry = fileList_[currentIndex_];
  if (status.outcome == plat::FtpOutcome::Refused) {
    // The file could not be fetched at all: ask, as for a transfer that
    // could not be started.
    fileBytes_ = lastReport_ = 0;
    const std::string text = entry.name + " - " + std::to_string(status.error) + "오류\n다시 시도하시겠습니다";
    if (Box(text, "오류 발생", MB_OKCANCEL) != IDOK || !TryFetch(currentIndex_)) GiveUpDownload();
    return;
  }
  if (status.outcome == plat::FtpOutcome::ConnectionLost) {
    // The connection-closed report has said what happened; its text stays.
    fileBytes_ = 0;
    return;
  }
  const bool stored = status.outcome == plat::FtpOutcome::Stored;
  if (stored && download_plan::IsProgramFile(entry)) {
    std::error_code ec;
    // Adds the execute bits and keeps the others. A failure only lands in `ec`, and the download
    // goes on.
    fs::permissions(clientFolder_ + download_plan::RemotePath(entry.folder, entry.name),
                    fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add, ec);
  }
  // While files remain, each finished one starts the next, so only one transfer runs at a time.
  // The index moves on only if the file was stored and its count reached its size; otherwise the
  // resume point still names this file.
  if (currentIndex_ + 1 < fileList_.size()) {
    if (stored && entry.size == lastReport_) {
      ++currentIndex_;
      lastReport_ = fileBytes_ = 0;
      if (!DownloadFile(currentIndex_)) GiveUpDownload();
    } else {
      SetStatusText("파일 갱신 오류 발생/다시 접속 시도하세요");
      fileBytes_ = 0;
    }
    return;
  }
  // The last file is judged by the sum over the whole list, not by its own size. Only here does
  // this function store latestVersion_, so a download that stops earlier leaves the old version
  // number in the settings.
  if (stored && allBytes_ == totalSize_) {
    SaveResumePoint("", "");
    view_.SetBarPos(IDC_PROGRESS_FILE, entry.size);
    view_.SetBarPos(IDC_PROGRESS_TOTAL, totalSize_);
    SetStatusText("업데이트를 완료했습니다.");
    SendComplete();
    SendReady();
    startAllowed_ = true;
    fileBytes_ = 0;
    SaveClientVersion(latestVersion_);
  } else {
    SetStatusText("파일 갱신 문제 발생/재시도 하세요");
    fileBytes_ = 0;
  }
}
