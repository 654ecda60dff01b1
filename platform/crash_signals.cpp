/*
 * Catches fatal signals, hands the callback a stack trace, and offers the tools to write a report
 * from it. InstallCrashSignals runs first and prepares what the handler needs: the UTC offset, the
 * system facts, the unwinder and a separate stack. OnFatalSignal then collects the frames, calls
 * the callback and lets the signal end the process. ReportWriter formats into its own fixed buffer
 * and writes with plain system calls, so a report needs neither stdio nor the heap.
 */
#include "platform/crash_signals.h"

#include "platform/process_reset.h"

#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>

namespace plat {
namespace {

constexpr int kMaxFrames = 64;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Taken at install because localtime_r is not async-signal-safe; LocalTimeNowSignalSafe only adds
// it.
long g_utcOffsetSeconds = 0;
CrashCallback g_callback = nullptr;
volatile sig_atomic_t g_inHandler = 0;
char g_renderer[256] = "";
// The handler runs here, so it can still work when the fault is an overflow of the normal stack.
alignas(16) char g_altStack[64 * 1024];
// What the first install replaced, for tests that take it out again.
bool g_installed = false;
stack_t g_stackBefore{};
struct sigaction g_actionsBefore[std::size(kSignals)];

void CopyText(char* out, std::size_t size, const char* text) { std::snprintf(out, size, "%s", text); }

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(long long z, int* year, int* month, int* day) {
  // Shifts the origin to 0000-03-01, so that a leap day falls at the end of the counted year. Day
  // 0 becomes 719468: era 4, day 135080 of the era, year 369 of it, day 306 of the year, which
  // comes out as 1970-01-01.
  z += 719468;
  // Division truncates toward zero, so a negative day is lowered first to land in the era before.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, so 10 and 11 are January and February, which belong to the next
  // civil year.
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int>(yoe + era * 400 + (m <= 2));
  *month = static_cast<int>(m);
  *day = static_cast<int>(d);
}

// Takes the first "model name" line of /proc/cpuinfo. Where there is none, the machine name from
// uname stands in, and if that fails too the text stays empty.
void ReadCpuName(char* out, std::size_t size) {
  out[0] = '\0';
  if (std::FILE* f = std::fopen("/proc/cpuinfo", "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "model name", 10) != 0) continue;
      const char* value = std::strchr(line, ':');
      if (!value) continue;
      ++value;
      while (*value == ' ' || *value == '\t') ++value;
      CopyText(out, size, value);
      out[std::strcspn(out, "\n")] = '\0';
      break;
    }
    std::fclose(f);
  }
  if (!out[0]) {
    utsname u{};
    if (uname(&u) == 0) CopyText(out, size, u.machine);
  }
}

SystemFacts ReadSystemFacts() {
  SystemFacts facts{};
  ReadCpuName(facts.cpu, sizeof facts.cpu);
  struct sysinfo info {};
  // totalram counts units of mem_unit bytes. Widening before the multiplication keeps it from
  // overflowing where long is 32 bits: 4194304 units of 4096 bytes give 16777216 KB.
  if (sysinfo(&info) == 0) facts.ramKb = static_cast<std::uint64_t>(info.totalram) * info.mem_unit / 1024;
  utsname u{};
  if (uname(&u) == 0) {
    CopyText(facts.kernel, sizeof facts.kernel, u.sysname);
    const std::size_t n = std::strlen(facts.kernel);
    // The release is added only if the space and a terminator fit; after "Linux" it starts at
    // index 6.
    if (n + 1 < sizeof facts.kernel) {
      facts.kernel[n] = ' ';
      CopyText(facts.kernel + n + 1, sizeof facts.kernel - n - 1, u.release);
    }
    CopyText(facts.kernelBuild, sizeof facts.kernelBuild, u.version);
  }
  return facts;
}

// The address of the instruction that was running, not the memory address it touched. 0 means
// unknown, and OnFatalSignal then adds no frame for it.
std::uintptr_t FaultAddress(void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
  if (!uc) return 0;
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#else
  return 0;
#endif
}

// Restores the default action and raises the signal again, so the parent sees a death by that
// signal. The _exit is for a raise that returns: signal 11 would give status 139.
void EndWithDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void OnFatalSignal(int signal, siginfo_t*, void* context) {
  if (g_inHandler) EndWithDefault(signal);  // a fault inside the report itself
  g_inHandler = 1;
  if (g_callback) {
    // The unwinder passes through the signal frame; the frames from the
    // faulting address on are the program's.
    void* raw[kMaxFrames];
    const int n = backtrace(raw, kMaxFrames);
    const std::uintptr_t fault = FaultAddress(context);
    // One more than backtrace can fill, for the fault address that may be put in front.
    std::uintptr_t frames[kMaxFrames + 1];
    int count = 0;
    int start = -1;
    // Frames before the match belong to the handler and the signal delivery. With raw = {handler,
    // trampoline, fault, caller}, start is 2 and the callback gets {fault, caller}.
    for (int i = 0; i < n && start < 0; ++i)
      if (reinterpret_cast<std::uintptr_t>(raw[i]) == fault) start = i;
    // The unwinder did not report the faulting address, so it goes first and the whole raw trace
    // follows.
    if (start < 0) {
      if (fault) frames[count++] = fault;
      start = 0;
    }
    for (int i = start; i < n; ++i) frames[count++] = reinterpret_cast<std::uintptr_t>(raw[i]);
    g_callback(signal, frames, count);
  }
  EndWithDefault(signal);
}

}  // namespace

ReportTime LocalTimeNow() {
  const time_t now = time(nullptr);
  tm t{};
  localtime_r(&now, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

ReportTime LocalTimeNowSignalSafe() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const long long local = static_cast<long long>(ts.tv_sec) + g_utcOffsetSeconds;
  long long days = local / 86400;
  long long secs = local % 86400;
  // A time before 1970 leaves a negative remainder: -3600 gives day 0 and -3600 s, corrected to
  // day -1 and 82800 s, which is 23:00 on 1969-12-31.
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  ReportTime r{};
  CivilFromDays(days, &r.year, &r.month, &r.day);
  r.hour = static_cast<int>(secs / 3600);
  r.minute = static_cast<int>(secs % 3600 / 60);
  r.second = static_cast<int>(secs % 60);
  return r;
}

const SystemFacts& GetSystemFacts() {
  // Read once, on the first call. InstallCrashSignals makes that call, so a later one from the
  // callback only returns the stored facts.
  static const SystemFacts facts = ReadSystemFacts();
  return facts;
}

// Copied into a fixed buffer, cut to fit, so the caller's string need not outlive the call. Null
// stores an empty text.
void RememberRenderer(const char* renderer) { CopyText(g_renderer, sizeof g_renderer, renderer ? renderer : ""); }

const char* RememberedRenderer() { return g_renderer; }

bool InstallCrashSignals(CrashCallback callback) {
  g_callback = callback;
  const time_t now = time(nullptr);
  tm t{};
  localtime_r(&now, &t);
  g_utcOffsetSeconds = t.tm_gmtoff;
  GetSystemFacts();
  // The first backtrace loads the unwinder; later ones do not allocate.
  void* warm[2];
  backtrace(warm, 2);

  stack_t stack{};
  stack.ss_sp = g_altStack;
  stack.ss_size = sizeof g_altStack;
  // Only the first install records what was there before; a repeated one would record this code's
  // own handler as the thing to restore.
  const bool first = !g_installed;
  if (sigaltstack(&stack, first ? &g_stackBefore : nullptr) != 0) return false;
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  // SA_SIGINFO supplies the context FaultAddress reads, and SA_ONSTACK selects the separate stack.
  // SA_NODEFER leaves the signal unblocked in the handler, so a second fault there reaches the
  // g_inHandler test and the raise in EndWithDefault takes effect at once.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  bool ok = true;
  // One failure does not stop the loop: the other signals still get the handler, and the result
  // reports false.
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    ok = sigaction(kSignals[i], &action, first ? &g_actionsBefore[i] : nullptr) == 0 && ok;
  g_installed = true;
  return ok;
}

void RemoveCrashSignalsForTest() {
  if (!g_installed) return;
  // Handlers go back before the stack does, so this handler is no longer installed when its stack
  // is taken away.
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_actionsBefore[i], nullptr);
  sigaltstack(&g_stackBefore, nullptr);
  g_installed = false;
  g_callback = nullptr;
}
const plat::ProcessReset kReset(plat::Floor::kPlatform, "crash_signals", &RemoveCrashSignalsForTest);

// Numbers are not padded: 7 March at 14:05 gives "BugReport_37_145.log". A result longer than
// `out` is cut and still terminated; size 0 writes nothing.
void FormatReportName(const ReportTime& t, char* out, std::size_t size) {
  // Built by hand: snprintf is not async-signal-safe.
  char buf[64];
  std::size_t n = 0;
  const auto put = [&](const char* s) {
    while (*s && n + 1 < sizeof buf) buf[n++] = *s++;
  };
  const auto num = [&](int v) {
    char digits[12];
    int k = 0;
    unsigned u = v < 0 ? 0u : static_cast<unsigned>(v);
    do {
      digits[k++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u && k < 11);
    while (k && n + 1 < sizeof buf) buf[n++] = digits[--k];
  };
  put("BugReport_");
  num(t.month);
  num(t.day);
  put("_");
  num(t.hour);
  num(t.minute);
  put(".log");
  buf[n] = '\0';
  std::size_t i = 0;
  for (; i + 1 < size && buf[i]; ++i) out[i] = buf[i];
  if (size) out[i] = '\0';
}

bool ReportWriter::Open(const char* folder, const char* name) {
  Close();
  char path[4096];
  const std::size_t folderLength = std::strlen(folder), nameLength = std::strlen(name);
  // The 2 covers the slash and the terminator. A path that does not fit is refused rather than
  // cut.
  if (folderLength + nameLength + 2 > sizeof path) return false;
  std::memcpy(path, folder, folderLength);
  path[folderLength] = '/';
  std::memcpy(path + folderLength + 1, name, nameLength + 1);
  fd_ = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // Creates a missing folder, one level only, and tries the open once more.
  if (fd_ < 0 && errno == ENOENT && mkdir(folder, 0755) == 0)
    fd_ = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  used_ = 0;
  return fd_ >= 0;
}

// Goes on after a partial write and repeats an interrupted one. Any other failure gives up the
// rest, and the buffer is empty afterwards either way, so Bytes always finds room again.
void ReportWriter::Flush() {
  std::size_t done = 0;
  while (fd_ >= 0 && done < used_) {
    const ssize_t n = write(fd_, buf_ + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  used_ = 0;
}

// Data larger than the buffer passes through in pieces. Without an open file it is ignored, so
// callers need not check before each write.
void ReportWriter::Bytes(const char* data, std::size_t length) {
  if (fd_ < 0) return;
  while (length > 0) {
    if (used_ == sizeof buf_) Flush();
    const std::size_t room = sizeof buf_ - used_;
    const std::size_t n = length < room ? length : room;
    std::memcpy(buf_ + used_, data, n);
    used_ += n;
    data += n;
    length -= n;
  }
}

void ReportWriter::Text(const char* text) { Bytes(text, std::strlen(text)); }

void ReportWriter::Decimal(long long value) {
  char digits[24];
  int k = 0;
  const bool negative = value < 0;
  // Negated as unsigned, because the lowest long long has no positive counterpart.
  unsigned long long u =
      negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  do {
    digits[k++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (negative) digits[k++] = '-';
  char out[24];
  for (int i = 0; i < k; ++i) out[i] = digits[k - 1 - i];
  Bytes(out, static_cast<std::size_t>(k));
}

// `digits` is a least width, filled with zeros: 0x1a with 4 gives "001a". At least one digit and
// at most 16 are written, built from the right end of `out`.
void ReportWriter::Hex(std::uint64_t value, int digits) {
  char out[16];
  int k = 0;
  do {
    out[15 - k++] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while ((value || k < digits) && k < 16);
  Bytes(out + 16 - k, static_cast<std::size_t>(k));
}

// Finds the mapping that holds the address and writes its file name and load base, or nothing when
// no mapping matches. The line is gathered across reads, since a chunk may end in the middle of
// one.
void ReportWriter::ModuleOf(std::uintptr_t address) {
  const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return;
  char chunk[4096];
  char line[768];
  std::size_t lineLength = 0;
  bool found = false;
  const auto parseHex = [](const char*& p) {
    std::uint64_t v = 0;
    for (;; ++p) {
      const char c = *p;
      if (c >= '0' && c <= '9')
        v = v * 16 + static_cast<std::uint64_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v = v * 16 + static_cast<std::uint64_t>(c - 'a' + 10);
      else
        break;
    }
    return v;
  };
  // One line of /proc/self/maps: "start-end perms offset dev inode path".
  const auto consider = [&]() {
    line[lineLength] = '\0';
    const char* p = line;
    const std::uint64_t start = parseHex(p);
    if (*p++ != '-') return;
    const std::uint64_t end = parseHex(p);
    // The end address is the first one past the mapping, so it does not belong to it.
    if (address < start || address >= end) return;
    while (*p == ' ') ++p;  // perms
    while (*p && *p != ' ') ++p;
    while (*p == ' ') ++p;
    const std::uint64_t offset = parseHex(p);
    for (int field = 0; field < 2 && *p; ++field) {  // dev, inode
      while (*p == ' ') ++p;
      while (*p && *p != ' ') ++p;
    }
    while (*p == ' ') ++p;
    const char* name = p;
    for (const char* q = p; *q; ++q)
      if (*q == '/') name = q + 1;
    Text(" (");
    Text(*name ? name : "?");
    Text(" @ 0x");
    // Taking off the file offset gives where the file's start would lie: a mapping at
    // 0x7f0000021000 with offset 0x21000 gives 0x7f0000000000.
    Hex(start - offset, 2 * static_cast<int>(sizeof(std::uintptr_t)));
    Text(")");
    found = true;
  };
  for (;;) {
    const ssize_t n = read(maps, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && !found; ++i) {
      if (chunk[i] == '\n') {
        consider();
        lineLength = 0;
      } else if (lineLength + 1 < sizeof line) {
        line[lineLength++] = chunk[i];
      }
    }
    if (found) break;
  }
  close(maps);
}

// Writes out what is still buffered before the descriptor goes. A second call does nothing, so
// Open can call it unconditionally.
void ReportWriter::Close() {
  if (fd_ < 0) return;
  Flush();
  close(fd_);
  fd_ = -1;
}

}  // namespace plat
