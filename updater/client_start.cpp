/*
 * Renames a newly arrived updater into place inside the client folder, and separately builds the
 * argument list for starting the client.
 */
#include "updater/client_start.h"

#include <cstdio>
#include <filesystem>

#include "platform/tcp_stream.h"
#include "updater/updater_names.h"

namespace fs = std::filesystem;

int ApplySelfUpdate(const std::string& clientFolder) {
  const fs::path folder(clientFolder);
  const fs::path swap = folder / updater_names::kSwapName;
  const fs::path fresh = folder / updater_names::kNewUpdater;
  const fs::path current = folder / updater_names::kUpdaterProgram;
  // With an error_code these calls report failure instead of throwing, so a file that cannot be
  // examined counts as absent.
  std::error_code ec;
  if (fs::is_regular_file(swap, ec)) fs::remove(swap, ec);
  if (!fs::is_regular_file(fresh, ec)) return 0;
  // False when there was no updater to move; then there is nothing to put back below.
  const bool movedAside = std::rename(current.c_str(), swap.c_str()) == 0;
  // Never end up without an updater: put the old one back when the new one
  // cannot take its place.
  if (std::rename(fresh.c_str(), current.c_str()) != 0 && movedAside) std::rename(swap.c_str(), current.c_str());
  return 1;
}

bool IsPlainHostOrIPv4(const std::string& address) {
  return plat::IsDottedIPv4(address) || plat::IsPlainHostName(address);
}

std::vector<std::string> ClientArguments(const std::string& address, int port) {
  std::vector<std::string> args{"-start"};
  // Address and port go in together or not at all.
  if (IsPlainHostOrIPv4(address)) {
    args.push_back("-ip:" + address);
    args.push_back("-port:" + std::to_string(port));
  }
  return args;
}
