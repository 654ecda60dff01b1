#pragma once
// The interface's receiver of core's notices: system lines go to the window
// manager's system line list, loading texts to the loading screen and map
// titles to the HP window, when they exist. The top floor registers it once at start-up.

#include <string>

#include "client/core/notice.h"

class gUINotice : public gNoticeSink {
 public:
  // One for the process and without members: core keeps its address as the
  // notice sink from app::WireSubsystems on, before any window exists, so
  // no window nor the window manager could own it.
  static gUINotice& GetInstance();

  void SystemLine(const std::string& line, int kind) override;
  void LoadingText(const std::string& text) override;
  void MapTitle(const std::string& title) override;
};
