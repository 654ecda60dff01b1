/*
 * Keeps one registered downloader and logs in over a single platform FTP session. Connect fills
 * account_ and hands over to Attempt, which may call itself once more in passive mode before it
 * reports through the callback.
 */
#include "updater/ftp_downloader.h"

#include "platform/settings_store.h"

std::int32_t g_ftpPassive = 0;

namespace {
CFtpDownloader* g_instance = nullptr;
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kLowSpeedSeconds = 60;
}  // namespace

CFtpDownloader::CFtpDownloader(plat::EventLoop& loop) : loop_(loop), session_(loop) {
  // Only the first object registers; one constructed directly while another is registered does not
  // replace it.
  if (!g_instance) g_instance = this;
}

CFtpDownloader::~CFtpDownloader() {
  if (g_instance == this) g_instance = nullptr;
}

CFtpDownloader* CFtpDownloader::Create(plat::EventLoop& loop) {
  if (g_instance) return g_instance;
  return new CFtpDownloader(loop);
}

CFtpDownloader* CFtpDownloader::GetInstance() { return g_instance; }

void CFtpDownloader::Destroy() {
  if (!g_instance) return;
  g_instance->Close();
  // The destructor clears g_instance, so a later Create makes a new object.
  delete g_instance;
}

bool CFtpDownloader::Open() { return session_.Open(); }

bool CFtpDownloader::Connect(const std::string& host, unsigned port, const std::string& user,
                             const std::string& password, std::function<void(bool)> done) {
  if (!session_.IsOpen() || session_.IsConnected()) return false;
  // Without a stored value, g_ftpPassive keeps what it held, for instance the option dialog's
  // choice.
  if (auto passive = plat::SettingsStore().QueryDword("PASSIVE")) g_ftpPassive = static_cast<std::int32_t>(*passive);
  account_ = plat::FtpAccount{};
  account_.host = host;
  account_.port = port;
  account_.user = user;
  account_.password = password;
  account_.connectTimeoutSeconds = kConnectTimeoutSeconds;
  account_.lowSpeedSeconds = kLowSpeedSeconds;
  Attempt(g_ftpPassive != 0, true, std::move(done));
  return true;
}

void CFtpDownloader::Attempt(bool passive, bool retryPassive, std::function<void(bool)> done) {
  account_.passive = passive;
  const bool started = session_.Connect(account_, [this, retryPassive, done](bool ok, int) {
    if (ok || !retryPassive) {
      if (!ok) session_.Close();
      done(ok);
      return;
    }
    // Passing false ends the chain after two logins. The second runs even when the first was
    // already passive.
    Attempt(true, false, done);
  });
  if (!started) {
    if (retryPassive) {
      // The callback above captured a copy of done, so this one can still be moved.
      Attempt(true, false, std::move(done));
    } else {
      session_.Close();
      // Posted rather than called, so that done does not run inside Connect.
      loop_.Post([done] { done(false); });
    }
  }
}

int CFtpDownloader::GetFile(const std::string& remote, const std::string& local, std::uint64_t size,
                            StatusCallback status) {
  return session_.GetFile(remote, local, size, std::move(status));
}

void CFtpDownloader::Close() { session_.Close(); }
