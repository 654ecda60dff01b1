/*
 * Makes a uniquely named folder under the system's temporary directory, resolves file names
 * against it and deletes the tree with the object. The two free functions point process-wide state
 * into such a folder and don't undo it, so the settings variable, data root and current folder
 * outlast the TempDir until something else resets them.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "client/world/map_ctrl.h"
#include "platform/paths.h"
#include "platform/settings_store.h"

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orlune-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real name only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal is ignored instead of throwing from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path full = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(full.parent_path());
  // The temporary stream closes at the end of the statement, so the bytes are flushed before the
  // path is returned.
  std::ofstream(full, std::ios::binary) << bytes;
  return full.string();
}

std::string TempDir::Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
  return Write(name, std::string(bytes.begin(), bytes.end()));
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
  std::stringstream ss;
  // A missing file reads as an empty string; Exists tells the two apart.
  ss << in.rdbuf();
  return ss.str();
}

bool TempDir::Exists(const std::string& name) const {
  return std::filesystem::exists(std::filesystem::path(path_) / name);
}

std::string UseSettingsIn(const TempDir& dir, bool createKey) {
  const std::string path = dir / "settings/settings.reg";
  setenv("ORLUNE_SETTINGS", path.c_str(), 1);
  if (createKey) plat::SettingsStore(path).CreateKey();
  return path;
}

void UseDataRootIn(const TempDir& dir) {
  std::filesystem::create_directories(dir / "Data");
  gMapCtrl::GetInstance().SetDataRoot(dir / "Data");
  plat::ChangeDir(dir.Path());
}

}  // namespace testing_support
