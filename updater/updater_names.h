#pragma once
// Program and file names shared by the client and the updater.

namespace updater_names {

constexpr const char* kClientProgram = "client";
constexpr const char* kUpdaterProgram = "updater";
constexpr const char* kNewUpdater = "_updater";
constexpr const char* kSwapName = "_tmp";

}  // namespace updater_names
