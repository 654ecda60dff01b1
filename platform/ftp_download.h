#pragma once
// FTP downloads through libcurl's multi interface, driven by an EventLoop
// on the calling thread. Every report reaches the caller from the loop,
// never from inside the library. The account goes to the library through
// its user and password options only; it is never logged or put in a URL.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/event_loop.h"

namespace plat {

struct FtpAccount {
  std::string host;  // plain host name or dotted IPv4 address
  unsigned port = 21;
  std::string user;
  std::string password;
  bool passive = false;
  long connectTimeoutSeconds = 30;
  long lowSpeedSeconds = 60;  // a transfer below 1 byte/s for this long ends
};

// How a transfer ended.
enum class FtpOutcome {
  Stored,          // exactly the expected bytes arrived and are in place
  WrongSize,       // the transfer ended with fewer or more bytes than expected
  Refused,         // the server refused the file, or it could not be written
  ConnectionLost,  // the connection failed or broke off
};

// Status codes of the reports, as the download logic knows them.
constexpr int kFtpResponseReceived = 41;
constexpr int kFtpConnectionClosed = 51;
constexpr int kFtpHandleCreated = 60;
constexpr int kFtpRequestComplete = 100;
// GetFile's answer when the transfer was started.
constexpr int kFtpPending = 997;

struct FtpStatus {
  int code = 0;
  std::uint64_t bytes = 0;                  // 41: bytes since the last report; 100: bytes of the transfer
  FtpOutcome outcome = FtpOutcome::Stored;  // 100 only
  int error = 0;                            // 100: the server's reply code, else the library's error code
};

class FtpSession {
 public:
  using StatusCallback = std::function<void(const FtpStatus&)>;
  using ConnectCallback = std::function<void(bool ok, int error)>;

  explicit FtpSession(EventLoop& loop);
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  bool Open();
  bool IsOpen() const { return multi_ != nullptr; }

  // Logs in and lists the login folder by name in the account's mode, which
  // proves the account and the data connection. `done` follows on the loop.
  // False when no attempt could be started.
  bool Connect(const FtpAccount& account, ConnectCallback done);
  bool IsConnected() const { return connected_; }

  // Fetches `remotePath` (relative to the login folder; a leading '/' makes
  // it absolute) into "<localPath>.part", which becomes `localPath` only when
  // exactly `expectedSize` bytes arrived. The part file is made anew: what
  // stood at its name is removed, and a link there is never written
  // through. Reports 60, then 41 any number of times, 51 when the
  // connection was lost, then 100. kFtpPending when it started, else an
  // error number (nothing is reported then).
  int GetFile(const std::string& remotePath, const std::string& localPath, std::uint64_t expectedSize,
              StatusCallback status);

  // Ends every transfer (their part files are removed) and the session.
  void Close();

 private:
  struct Transfer;

  void* NewHandle(const std::string& path, Transfer& transfer);
  void Drive();
  void UpdateWatches();
  void FlushProgress();
  void CheckFinished();
  void Finish(Transfer& transfer, int result);
  void Deliver(std::function<void()> report);
  void ArmTimer(long timeoutMs);

  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* transfer);

  EventLoop& loop_;
  void* multi_ = nullptr;
  FtpAccount account_;
  bool connected_ = false;
  bool inAction_ = false;
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
  struct Watch {
    EventLoop::Id id;
    unsigned interest;
  };
  std::map<int, Watch> watches_;
  EventLoop::Id timer_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plat
