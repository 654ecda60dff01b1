#pragma once
// The crash handler and the bug report: a fatal signal or a fatal error
// leaves a report of the machine and the failure in the folder "EventLog"
// under the start folder.

#include <cstddef>
#include <cstdint>

namespace plat {
struct ReportTime;
}

class CCrashHandler {
 public:
  CCrashHandler();
  virtual ~CCrashHandler();

  // The handler that the constructor registered, or null after release.
  static CCrashHandler* GetInstance();
  // Deletes the registered handler and clears the reference.
  static void Release();
  // Releases a handler left registered.
  static void ResetForTest();

  // The report folder from the current folder, and the signal handlers.
  int Init();
  // Writes the bug report (with the message when not null) and shows the closing box.
  void WriteReport(const char* message);

  // Closes the server sockets on a crash. It runs inside a signal handler, so
  // it may only make async-signal-safe calls (close(2)). Set by the net code.
  static void SetSocketCloser(void (*closer)());
  // Keeps the renderer text of the current GL context for crash reports.
  static void CaptureDisplay();

  const char* ReportFolder() const { return m_reportFolder; }

 private:
  static void ExceptionFilter(int signal, const std::uintptr_t* frames, int count);
  // Keeps the first kMaxFrames of the call stack that the platform's walk
  // found, the faulting address first, for the report.
  void StackWalk(const std::uintptr_t* frames, int count);
  // Only async-signal-safe work: it also runs inside the signal handler.
  void WriteLines(const plat::ReportTime& time, const char* renderer, const char* message);

  static constexpr int kMaxFrames = 65;
  std::uintptr_t m_returnAddresses[kMaxFrames] = {};
  int m_frameCount = 0;
  char m_reportFolder[4096] = {};
};
