#pragma once
// The FTP session of the updater: one instance at a time, reached through
// GetInstance, on top of the platform's FTP session.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/event_loop.h"
#include "platform/ftp_download.h"

// The "PASSIVE" setting; shared with the option dialog.
extern std::int32_t g_ftpPassive;

class CFtpDownloader {
 public:
  using StatusCallback = plat::FtpSession::StatusCallback;

  explicit CFtpDownloader(plat::EventLoop& loop);
  virtual ~CFtpDownloader();

  static CFtpDownloader* Create(plat::EventLoop& loop);
  static CFtpDownloader* GetInstance();
  // Close, then deletes the instance.
  static void Destroy();

  bool Open();
  bool IsOpen() const { return session_.IsOpen(); }
  // Reads "PASSIVE", then logs in in that mode and, when that fails, once
  // more in passive mode. `done` follows on the loop; false when no attempt
  // could be started (no session, or already connected).
  bool Connect(const std::string& host, unsigned port, const std::string& user, const std::string& password,
               std::function<void(bool connected)> done);
  // kFtpPending when the transfer runs on, else an error number.
  int GetFile(const std::string& remote, const std::string& local, std::uint64_t size, StatusCallback status);
  void Close();

 private:
  void Attempt(bool passive, bool retryPassive, std::function<void(bool)> done);

  plat::EventLoop& loop_;
  plat::FtpSession session_;
  plat::FtpAccount account_;
};
