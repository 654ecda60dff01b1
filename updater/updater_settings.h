#pragma once
// The updater's values in the settings key it shares with the client, and
// the built-in addresses, which are settings with built-in defaults.

#include <cstdint>
#include <string>

namespace plat {
class SettingsStore;
}

struct UpdaterSettings {
  bool keyOpened = false;
  std::string clientPath;  // ends in '/'
  std::string ip;
  std::uint32_t port = 0;
  std::int32_t clientVersion = 0;
  std::string downFolder;
  std::string downFile;
};

// Creates the key when it is missing, writes every missing value (or one
// too long for its field) with its default and returns what is in effect.
// `ownFolder` is the folder of the updater's program file.
UpdaterSettings LoadUpdaterSettings(plat::SettingsStore& store, const std::string& ownFolder);

// Writes into an existing key only; false when there is none.
bool SaveResumePoint(const std::string& folder, const std::string& name);
bool SaveClientVersion(std::int32_t version);

// The client folder of the settings (with a '/' at its end), or `ownFolder`
// when none is stored; nothing is written.
std::string StoredClientFolder(const std::string& ownFolder);

// Built-in addresses and ports.
std::string DefaultUpdateHost();
std::string FallbackUpdateAddress();  // dotted; used when the host cannot be resolved
unsigned FtpPort();
std::string HomePageAddress();
std::string NoticePageAddress();
std::string FallbackGameAddress();
int FallbackGamePort();
