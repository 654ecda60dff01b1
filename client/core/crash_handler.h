#pragma once
// The crash handler and the bug report.

#include <string>

class CCrashHandler {
 public:
  CCrashHandler();
  virtual ~CCrashHandler();

  // The handler that the constructor registered, or null after release.
  static CCrashHandler* GetInstance();
  // Deletes the registered handler and clears the reference.
  static void Release();

  int Init();
  // Writes the bug report (with the message when not null) and shows the closing box.
  void WriteReport(const char* message);
};
