#pragma once
// What the bug report needs from the system: fatal-signal handlers on an
// alternate stack, the call stack of the fault, a report writer that uses
// only async-signal-safe calls, and the machine's facts, read ahead of time.

#include <cstddef>
#include <cstdint>

namespace plat {

struct ReportTime {
  int year, month, day, hour, minute, second;
};
// Local time now (not for signal handlers).
ReportTime LocalTimeNow();
// Local time now from the UTC offset remembered by InstallCrashSignals;
// async-signal-safe.
ReportTime LocalTimeNowSignalSafe();

// Facts of the machine, read once at start-up.
struct SystemFacts {
  char cpu[128];        // processor model name
  std::uint64_t ramKb;  // total physical memory
  char kernel[128];     // system name and release
  char kernelBuild[192];
};
const SystemFacts& GetSystemFacts();

// The text of the current GL renderer, kept for a report written in a
// signal handler. Call with a GL context current.
void RememberRenderer(const char* renderer);
const char* RememberedRenderer();

// Called for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on the alternate
// stack with the faulting address first, innermost frame first. After it
// returns the process ends with the signal's default action.
using CrashCallback = void (*)(int signal, const std::uintptr_t* frames, int count);
bool InstallCrashSignals(CrashCallback callback);
// Tests: puts back the handlers that were in place before the first install.
void RemoveCrashSignalsForTest();

// A report file written with write(2) through a fixed buffer: nothing here
// allocates, locks or uses stdio, so it also serves a signal handler.
class ReportWriter {
 public:
  ReportWriter() = default;
  ~ReportWriter() { Close(); }
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // Creates or replaces the file `folder`/`name`, creating the folder when
  // it is missing. False when the file cannot be made.
  bool Open(const char* folder, const char* name);
  bool IsOpen() const { return fd_ >= 0; }
  void Text(const char* text);
  void Bytes(const char* data, std::size_t length);
  void Decimal(long long value);
  // Zero-padded lower-case hexadecimal of at least `digits` digits.
  void Hex(std::uint64_t value, int digits);
  // The mapped file that holds `address` and its base: " (name @ 0x...)".
  void ModuleOf(std::uintptr_t address);
  void Close();

 private:
  void Flush();
  int fd_ = -1;
  std::size_t used_ = 0;
  char buf_[1024];
};

// Formats "BugReport_%d%d_%d%d.log" (month, day, hour, minute) into `out`.
void FormatReportName(const ReportTime& t, char* out, std::size_t size);

}  // namespace plat
