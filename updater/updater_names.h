#pragma once
// Program names, file names and shared settings of the client and the updater.

namespace updater_names {

constexpr const char* kClientProgram = "client";
constexpr const char* kUpdaterProgram = "updater";
// A new updater arrives under this name and is swapped in at the next start.
constexpr const char* kNewUpdater = "_updater";
// The old updater's name during the swap; deleted at the following start.
constexpr const char* kSwapName = "_tmp";
// The single-instance lock of the updater.
constexpr const char* kUpdaterInstance = "Orlune Updater";

// The home page both programs open, a setting with this default.
constexpr const char* kHomePageSetting = "HomePage";
constexpr const char* kDefaultHomePage = "https://www.orlune.example/";

}  // namespace updater_names
