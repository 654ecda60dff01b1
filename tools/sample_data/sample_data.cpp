/*
 * Runs the area writers in turn on one data root and holds the save helpers they share. The first
 * writer to return false ends the run.
 */
#include "tools/sample_data/sample_data.h"

#include <filesystem>

namespace sample_data {

bool Save(const std::string& path, const data_writers::Bytes& bytes) {
  // Folders that already exist are accepted, so files can share one in any order.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  return data_writers::SaveFile(path, bytes);
}

bool SaveUi(const std::string& folder, const std::string& blk, const data_writers::UiFiles& files) {
  // The names are joined as they stand, so the separator must already be in them. The texture is
  // tried only after the mesh is saved.
  return Save(folder + blk, files.blk) && Save(folder + files.texture, files.bmx);
}

bool WriteSampleData(const std::string& dataRoot) {
  using Writer = bool (*)(const std::string&);
  const Writer writers[] = {
      WriteCursors, WriteUi,      WriteGameWindows,        WriteLoginScreens, WriteSounds,     WriteLoadingScreens,
      WriteMap,     WriteWeather, WriteCharRenderTextures, WriteEffects,      WriteCharacters, WriteCharacterScripts,
  };
  for (Writer write : writers) {
    if (!write(dataRoot)) return false;
  }
  return true;
}

}  // namespace sample_data
