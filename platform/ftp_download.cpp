/*
 * Downloads files over FTP without blocking, with curl's multi interface run from an EventLoop.
 * Open comes first, then Connect, whose login check must succeed before GetFile accepts a
 * transfer. Descriptor events and a timer lead to Drive, which advances curl, posts progress,
 * settles finished transfers and renews the watches. Data goes to a ".part" file that takes its
 * final name only when the size is exact. Reports reach the caller through the loop, after the
 * session's own code has returned.
 */
#include "platform/ftp_download.h"

#include <curl/curl.h>

#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/fresh_file.h"
#include "platform/tcp_stream.h"

namespace plat {
namespace {

// How soon curl is driven again while transfers are under way and it asks
// for no descriptor in time: between the steps of a session it sometimes
// has nothing to watch and a timer of hundreds of milliseconds, yet could
// go on at once.
constexpr long kIdleCheckMs = 10;

void GlobalInit() {
  // The static initializer runs once however many sessions are made, and concurrent first calls
  // wait for it.
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Every byte but the unreserved ones and '/' is percent-encoded, so no name
// can change what the address means.
std::string EscapePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (IsUnreserved(c) || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // A space becomes "%20" and a '%' becomes "%25". The byte is unsigned, so values from 0x80
      // up still index 0 to 15.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// These results are the server's answer about the login or the file, as opposed to a broken
// connection; Finish uses this to choose the outcome.
bool RefusedByServer(CURLcode rc) {
  switch (rc) {
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_LOGIN_DENIED:
    case CURLE_FTP_COULDNT_SET_TYPE: return true;
    default: return false;
  }
}

// A part file of a download is always made anew: nothing is resumed.
std::FILE* OpenPart(const std::string& path) {
  const int fd = CreateFreshFile(path, 0666, "ftp_download");
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  // After a successful fdopen the FILE owns the descriptor; only on failure is it still ours to
  // close.
  if (!file) close(fd);
  return file;
}

}  // namespace

// curl keeps a raw pointer to this object, so it lives on the heap and must not move; passing the
// unique_ptr into transfers_ leaves its address unchanged.
struct FtpSession::Transfer {
  CURL* easy = nullptr;
  std::FILE* file = nullptr;  // null for the login check
  std::string partPath;
  std::string localPath;
  std::uint64_t expected = 0;
  std::uint64_t received = 0;
  std::uint64_t unreported = 0;
  // Tells an oversized file from a failed disk write, as both end with the same curl error.
  bool overflow = false;
  StatusCallback status;
  ConnectCallback connectDone;
};

FtpSession::FtpSession(EventLoop& loop) : loop_(loop) { GlobalInit(); }

FtpSession::~FtpSession() {
  Close();
  *alive_ = false;
}

bool FtpSession::Open() {
  if (multi_) return true;
  CURLM* multi = curl_multi_init();
  if (!multi) return false;
  multi_ = multi;
  return true;
}

// Returns an easy handle that is not yet in the multi handle, so until it is added the caller has
// to clean it up itself. Null means an unacceptable host name or no handle from curl.
void* FtpSession::NewHandle(const std::string& path, Transfer& transfer) {
  if (!IsPlainHostName(account_.host)) return nullptr;
  CURL* easy = curl_easy_init();
  if (!easy) return nullptr;
  const std::string url = "ftp://" + account_.host + ":" + std::to_string(account_.port) + "/" + EscapePath(path);
  // curl copies string options, so the local url may go out of scope.
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(easy, CURLOPT_USERNAME, account_.user.c_str());
  curl_easy_setopt(easy, CURLOPT_PASSWORD, account_.password.c_str());
  // Null selects passive mode; "-" selects active mode on the machine's default address.
  curl_easy_setopt(easy, CURLOPT_FTPPORT, account_.passive ? nullptr : "-");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, account_.connectTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, account_.connectTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS, account_.connectTimeoutSeconds * 1000L);
  // Together these end a transfer that stays below 1 byte per second for lowSpeedSeconds.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, account_.lowSpeedSeconds);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 128L * 1024L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FtpSession::OnWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  transfer.easy = easy;
  return easy;
}

// True only means that the check has started; its result comes later through `done`. The check
// lists the root directory, which requires a login.
bool FtpSession::Connect(const FtpAccount& account, ConnectCallback done) {
  if (!multi_ || connected_) return false;
  account_ = account;
  auto transfer = std::make_unique<Transfer>();
  transfer->connectDone = std::move(done);
  CURL* easy = static_cast<CURL*>(NewHandle("", *transfer));
  if (!easy) return false;
  curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 1L);
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    return false;
  }
  transfers_[easy] = std::move(transfer);
  // A zero timer lets the loop make the first Drive call, so no transfer work happens inside this
  // function.
  ArmTimer(0);
  return true;
}

int FtpSession::GetFile(const std::string& remotePath, const std::string& localPath, std::uint64_t expectedSize,
                        StatusCallback status) {
  if (!multi_ || !connected_) return 6;  // no usable connection
  auto transfer = std::make_unique<Transfer>();
  transfer->partPath = localPath + ".part";
  transfer->localPath = localPath;
  transfer->expected = expectedSize;
  transfer->status = std::move(status);
  CURL* easy = static_cast<CURL*>(NewHandle(remotePath, *transfer));
  if (!easy) return 87;  // a host that cannot form an address
  transfer->file = OpenPart(transfer->partPath);
  if (!transfer->file) {
    // Saved at once, because the cleanup may change errno.
    const int error = errno;
    curl_easy_cleanup(easy);
    return error ? error : 5;
  }
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    std::fclose(transfer->file);
    std::remove(transfer->partPath.c_str());
    curl_easy_cleanup(easy);
    return 8;
  }
  // Copied before the transfer is moved into the map, where `transfer` becomes null.
  StatusCallback report = transfer->status;
  transfers_[easy] = std::move(transfer);
  ArmTimer(0);
  Deliver([report] { report(FtpStatus{kFtpHandleCreated}); });
  return kFtpPending;
}

// Drops running transfers and their part files without a final report to their callers. The easy
// handles leave the multi handle before it is freed, and Open is needed before the session can be
// used again.
void FtpSession::Close() {
  if (timer_) loop_.CancelTimer(timer_);
  timer_ = 0;
  for (auto& [easy, t] : transfers_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
    curl_easy_cleanup(static_cast<CURL*>(easy));
    if (t->file) {
      std::fclose(t->file);
      std::remove(t->partPath.c_str());
    }
  }
  transfers_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
  multi_ = nullptr;
  for (auto& [fd, watch] : watches_) loop_.UnwatchFd(watch.id);
  watches_.clear();
  connected_ = false;
}

void FtpSession::Deliver(std::function<void()> report) {
  // The posted work may run after the session is gone; the weak pointer and the flag turn it into
  // a no-op then.
  std::weak_ptr<bool> alive = alive_;
  loop_.Post([alive, report = std::move(report)] {
    if (auto a = alive.lock(); a && *a) report();
  });
}

// The multi handle is driven by curl_multi_perform, which advances every
// transfer on each call, with the descriptors and the timeout it asks for
// watched on the loop.
void FtpSession::UpdateWatches() {
  fd_set readable, writable, failed;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  int maxFd = -1;
  // On failure nothing is wanted, so all watches are dropped and the timer alone drives curl.
  if (curl_multi_fdset(static_cast<CURLM*>(multi_), &readable, &writable, &failed, &maxFd) != CURLM_OK) maxFd = -1;
  std::map<int, unsigned> wanted;
  for (int fd = 0; fd <= maxFd; ++fd) {
    unsigned interest = 0;
    if (FD_ISSET(fd, &readable)) interest |= EventLoop::kRead;
    if (FD_ISSET(fd, &writable)) interest |= EventLoop::kWrite;
    if (interest || FD_ISSET(fd, &failed)) wanted[fd] = interest;
  }
  // Brings the loop's watches in line with curl's wishes. With 5 and 7 watched for reading, and 5
  // wanted for writing and 9 for reading, 7 is removed, 5 is changed and 9 is added.
  for (auto it = watches_.begin(); it != watches_.end();) {
    auto w = wanted.find(it->first);
    if (w == wanted.end()) {
      loop_.UnwatchFd(it->second.id);
      it = watches_.erase(it);
      continue;
    }
    if (it->second.interest != w->second) {
      loop_.ChangeFd(it->second.id, w->second);
      it->second.interest = w->second;
    }
    ++it;
  }
  for (const auto& [fd, interest] : wanted) {
    if (watches_.count(fd)) continue;
    const EventLoop::Id id = loop_.WatchFd(fd, interest, [this](unsigned) { Drive(); });
    watches_[fd] = Watch{id, interest};
  }

  long timeoutMs = -1;
  curl_multi_timeout(static_cast<CURLM*>(multi_), &timeoutMs);
  // With transfers under way and nothing to wait for, look again soon.
  if (!transfers_.empty() && (timeoutMs < 0 || timeoutMs > kIdleCheckMs)) timeoutMs = kIdleCheckMs;
  ArmTimer(timeoutMs);
}

void FtpSession::ArmTimer(long timeoutMs) {
  if (timer_) loop_.CancelTimer(timer_);
  timer_ = 0;
  if (timeoutMs < 0) return;
  timer_ = loop_.AddTimer(static_cast<unsigned>(timeoutMs), [this] {
    // The one-shot timer is spent, so its id is forgotten before Drive arms the next one.
    timer_ = 0;
    Drive();
  });
}

std::size_t FtpSession::OnWrite(char* data, std::size_t size, std::size_t count, void* transferPtr) {
  auto* t = static_cast<Transfer*>(transferPtr);
  const std::size_t n = size * count;
  if (!t->file) return n;  // the listing of the login check is not kept
  // With 1000 bytes expected and 900 received, a block of 200 is refused whole. Returning fewer
  // bytes than were offered makes curl abort the transfer.
  if (t->received + n > t->expected) {
    t->overflow = true;
    return 0;
  }
  if (std::fwrite(data, 1, n, t->file) != n) return 0;
  t->received += n;
  t->unreported += n;
  return n;
}

void FtpSession::Drive() {
  if (!multi_ || inAction_) return;
  inAction_ = true;
  int running = 0;
  curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  inAction_ = false;
  // Progress is posted before the finished transfers are settled, so a caller sees the last bytes
  // before the final status.
  FlushProgress();
  CheckFinished();
  if (multi_) UpdateWatches();
}

void FtpSession::FlushProgress() {
  for (auto& [easy, t] : transfers_) {
    if (!t->unreported) continue;
    // Carries the bytes since the last report, not the total: blocks of 4096 and 1000 from one
    // perform call are reported as 5096.
    const std::uint64_t n = t->unreported;
    t->unreported = 0;
    StatusCallback report = t->status;
    Deliver([report, n] { report(FtpStatus{kFtpResponseReceived, n}); });
  }
}

void FtpSession::CheckFinished() {
  int left = 0;
  std::vector<std::pair<CURL*, CURLcode>> finished;
  while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left))
    if (msg->msg == CURLMSG_DONE) finished.emplace_back(msg->easy_handle, msg->data.result);
  // The results were copied out first, because curl's messages do not outlive the removal of their
  // handle.
  for (auto& [easy, result] : finished) {
    auto it = transfers_.find(easy);
    if (it == transfers_.end()) continue;
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
    Finish(*t, result);
    // Freed only after Finish, which still asks the handle for the server's reply code.
    curl_easy_cleanup(easy);
  }
}

void FtpSession::Finish(Transfer& t, int resultCode) {
  const auto result = static_cast<CURLcode>(resultCode);
  long reply = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &reply);
  // A server reply such as 550 says more than curl's own code, so it wins when there is one.
  const int error = reply >= 400 ? static_cast<int>(reply) : static_cast<int>(result);

  if (!t.file) {  // the login check
    connected_ = result == CURLE_OK;
    ConnectCallback done = t.connectDone;
    const bool ok = connected_;
    Deliver([done, ok, error] { done(ok, ok ? 0 : error); });
    return;
  }

  FtpStatus end{kFtpRequestComplete, t.received};
  end.error = error;
  // Closing writes out the buffered bytes and can fail, so its result counts before the file is
  // renamed.
  const bool closed = std::fclose(t.file) == 0;
  t.file = nullptr;
  if (result == CURLE_OK && t.received == t.expected && closed) {
    if (std::rename(t.partPath.c_str(), t.localPath.c_str()) == 0) {
      end.outcome = FtpOutcome::Stored;
      end.error = 0;
    } else {
      end.outcome = FtpOutcome::Refused;
      end.error = errno;
    }
  } else if (result == CURLE_OK || t.overflow) {
    end.outcome = FtpOutcome::WrongSize;
  } else if ((RefusedByServer(result) && t.received == 0) || result == CURLE_WRITE_ERROR || !closed) {
    end.outcome = FtpOutcome::Refused;
  } else {
    end.outcome = FtpOutcome::ConnectionLost;
  }
  if (end.outcome != FtpOutcome::Stored) std::remove(t.partPath.c_str());

  StatusCallback report = t.status;
  if (end.outcome == FtpOutcome::ConnectionLost) {
    // From here GetFile returns 6 until a new Connect succeeds. The caller gets two reports, first
    // the closed connection and then the end of the request.
    connected_ = false;
    Deliver([report] { report(FtpStatus{kFtpConnectionClosed}); });
  }
  Deliver([report, end] { report(end); });
}

}  // namespace plat
