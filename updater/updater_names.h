#pragma once
// Program and file names shared by the client and the updater.

namespace updater_names {

constexpr const char* kClientProgram = "client";
constexpr const char* kUpdaterProgram = "updater";
// A new updater arrives under this name and is swapped in at the next start.
constexpr const char* kNewUpdater = "_updater";
// The old updater's name during the swap; deleted at the following start.
constexpr const char* kSwapName = "_tmp";
// The single-instance lock of the updater.
constexpr const char* kUpdaterInstance = "Orlune Updater";

}  // namespace updater_names
