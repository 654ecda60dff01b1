#pragma once
// The settings key shared by the client and the updater: one file of typed
// values in the text form of a registry export. A missing file means "key
// absent" (defaults in use, nothing written). Value names match without
// regard to letter case. Writes go to a temporary file that is synced and
// renamed over the old one, under an advisory lock, so a crash mid-write
// never leaves a torn file; a symbolic link stays and its target is
// written, with the permissions it had. A link at the temporary file's or
// the lock's name is never followed (logged; the one at the temporary
// file's is removed). Lines the reader does not understand are kept as
// they are when the file is rewritten.
//
// Lookups read a file once and keep its values until it changes. A file
// above 1 MiB is refused with a log line: it reads as no values and
// takes no writes. A write that would take the file above 1 MiB writes
// nothing and is logged: the last good file stays.
//
// The path is $ORLUNE_SETTINGS when set, else
// $XDG_CONFIG_HOME/orlune/settings.reg (XDG_CONFIG_HOME defaults to ~/.config).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

enum class ValueType { Dword, Qword, String, Binary };

struct SettingValue {
  ValueType type = ValueType::Dword;
  std::vector<std::uint8_t> bytes;  // a string holds its bytes without a terminator

  static SettingValue FromDword(std::uint32_t v);
  static SettingValue FromString(const std::string& s);
};

std::string DefaultSettingsPath();
// The folder of the settings file; the single-instance locks live there too.
std::string SettingsFolder();

class SettingsStore {
 public:
  explicit SettingsStore(std::string path = DefaultSettingsPath());

  const std::string& Path() const { return path_; }
  bool KeyExists() const;
  // Creates an empty key (the file and its folder) when it does not exist.
  bool CreateKey();

  std::optional<SettingValue> Query(const std::string& name) const;
  // Only a value of exactly four bytes reads as a DWORD, whatever its type.
  std::optional<std::uint32_t> QueryDword(const std::string& name) const;
  std::optional<std::string> QueryString(const std::string& name) const;

  // Writes fail when the key does not exist.
  bool Set(const std::string& name, const SettingValue& value);
  bool SetDword(const std::string& name, std::uint32_t value);
  bool SetString(const std::string& name, const std::string& value);
  bool SetMany(const std::vector<std::pair<std::string, SettingValue>>& values);
  bool Delete(const std::string& name);

 private:
  std::string path_;
};

// The next lookup of any file reads it again.
void ForgetReadSettings();

// A built-in key or address: the value stored under `name`, else the default.
std::string SettingString(const std::string& name, const std::string& fallback);
std::uint32_t SettingDword(const std::string& name, std::uint32_t fallback);

}  // namespace plat
