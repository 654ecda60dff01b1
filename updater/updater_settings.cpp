/*
 * Loads the updater's values from the settings store, fills gaps with defaults and writes small
 * updates back. Loading collects each missing value while reading and stores them together at the
 * end. The save functions and StoredClientFolder open a store of their own, so they work without a
 * loaded UpdaterSettings. The address and port functions look up their setting at each call.
 */
#include "updater/updater_settings.h"

#include <utility>
#include <vector>

#include "platform/settings_store.h"
#include "updater/updater_names.h"

namespace {

constexpr std::uint32_t kDefaultPort = 7776;

// A string value that fits a field of `buffer` bytes with its NUL.
std::optional<std::string> FittingString(const plat::SettingsStore& store, const char* name, std::size_t buffer) {
  auto v = store.QueryString(name);
  // The extra byte is the NUL: with a buffer of 100, 99 characters fit and 100 count as missing.
  if (!v || v->size() + 1 > buffer) return std::nullopt;
  return v;
}

// An empty folder would become "/", the root, so a stored path is tested for empty before it comes
// here.
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

UpdaterSettings LoadUpdaterSettings(plat::SettingsStore& store, const std::string& ownFolder) {
  UpdaterSettings s;
  // Without a key the plain struct goes back: keyOpened false, port 0 and empty strings, not the
  // defaults used below.
  if (!store.CreateKey()) return s;
  s.keyOpened = true;
  std::vector<std::pair<std::string, plat::SettingValue>> missing;
  auto text = [&](const char* name, std::size_t buffer, const std::string& fallback) {
    if (auto v = FittingString(store, name, buffer)) return *v;
    missing.emplace_back(name, plat::SettingValue::FromString(fallback));
    return fallback;
  };
  auto dword = [&](const char* name, std::uint32_t fallback) {
    if (auto v = store.QueryDword(name)) return *v;
    missing.emplace_back(name, plat::SettingValue::FromDword(fallback));
    return fallback;
  };
  // A stored folder gets its '/' as the default has it; empty stays empty.
  if (std::string path = text("ClientPath", 256, WithSlash(ownFolder)); !path.empty()) s.clientPath = WithSlash(path);
  s.ip = text("IP", 100, DefaultUpdateHost());
  s.port = dword("PORT", kDefaultPort);
  s.clientVersion = static_cast<std::int32_t>(dword("ClientVersion", 0));
  // The result is dropped on purpose: the call only makes sure that a missing value gets written
  // with its default, as for the other bare calls below.
  dword("Graphic", 1);
  dword("EAX", 1);
  s.downFolder = text("DownFolder", 100, "");
  s.downFile = text("DownFile", 100, "");
  dword("Whisper", 1);
  dword("Community", 1);
  dword("AutoHelp", 1);
  if (!missing.empty()) store.SetMany(missing);
  return s;
}

bool SaveResumePoint(const std::string& folder, const std::string& name) {
  plat::SettingsStore store;
  // The test keeps a save from creating the key; that is left to LoadUpdaterSettings.
  if (!store.KeyExists()) return false;
  return store.SetMany(
      {{"DownFolder", plat::SettingValue::FromString(folder)}, {"DownFile", plat::SettingValue::FromString(name)}});
}

bool SaveClientVersion(std::int32_t version) {
  plat::SettingsStore store;
  if (!store.KeyExists()) return false;
  // The store holds unsigned values; loading casts back, so a version of -1 is kept as 4294967295
  // and read as -1.
  return store.SetDword("ClientVersion", static_cast<std::uint32_t>(version));
}

std::string StoredClientFolder(const std::string& ownFolder) {
  // Unlike loading, an empty stored path falls back to `ownFolder` here.
  if (auto v = FittingString(plat::SettingsStore(), "ClientPath", 256); v && !v->empty()) return WithSlash(*v);
  return WithSlash(ownFolder);
}

std::string DefaultUpdateHost() { return plat::SettingString("DefaultUpdateHost", "update.orlune.example"); }
std::string FallbackUpdateAddress() { return plat::SettingString("FallbackUpdateAddress", "127.0.0.1"); }
unsigned FtpPort() { return plat::SettingDword("FtpPort", 21); }
std::string HomePageAddress() {
  return plat::SettingString(updater_names::kHomePageSetting, updater_names::kDefaultHomePage);
}
std::string NoticePageAddress() { return plat::SettingString("NoticePage", "http://www.orlune.example/notice/"); }
std::string FallbackGameAddress() { return plat::SettingString("FallbackGameAddress", "127.0.0.1"); }
int FallbackGamePort() { return static_cast<int>(plat::SettingDword("FallbackGamePort", 3333)); }
