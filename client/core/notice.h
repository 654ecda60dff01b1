#pragma once
// What the player is told outside the game windows: the system lines, the
// loading screen's progress text and the title of the map being loaded. Core and world send notices here; the
// interface floor registers their receiver at start-up. Without one a
// notice is dropped, as in a program without windows.

#include <string>

class gNoticeSink {
 public:
  virtual ~gNoticeSink() = default;
  // One formatted system line; `kind` (0 to 3) selects its colour and style.
  virtual void SystemLine(const std::string& line, int kind) = 0;
  // The loading screen's progress text, drawn and presented at once.
  virtual void LoadingText(const std::string& text) = 0;
  // A "title" line of the map being loaded; the last one stays shown.
  virtual void MapTitle(const std::string& title) = 0;
};

namespace gNotice {

// Null removes the receiver.
void SetSink(gNoticeSink* sink);
gNoticeSink* Sink();

void SystemLine(const std::string& line, int kind);
void LoadingText(const std::string& text);
void MapTitle(const std::string& title);

}  // namespace gNotice
