#pragma once
// Small process-wide helpers: the data root and the folder stack, the fatal
// error, whole-file reads, system lines, point tests, wave functions and
// rounding.

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace gUtil {

// The folder "Data" under the start folder, '/'-separated: every data file
// is found below it.
const std::string& DataRoot();
// Tests and tools point the data root at a folder of their own.
void SetDataRoot(const std::string& root);

// Changes into `folder` below the data root ("ui/mouse"). A failed change is
// not reported: the entry stays pushed and the following file access fails.
int PushFolder(const std::string& folder);
// Returns to the folder of the matching push; an empty stack is fatal.
int PopFolder();
std::size_t FolderDepth();
// Empties the folder stack, as at load.
void ResetFoldersForTest();

// Shows the message. With exitFlag set it also writes the bug report (once:
// the crash handler is released with it) and ends the process with code 3;
// without, the run goes on and a later crash still writes its report.
void FatalError(int exitFlag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Fuzz targets and tests run on after a fatal error: with a handler set, a
// fatal error that would end the process calls it first; it may throw, and
// when it returns the box and the exit follow. Null restores the exit alone.
using FatalExitHandler = void (*)(const std::string& message);
void SetFatalExitHandler(FatalExitHandler handler);

// Appends a formatted line of `kind` (0 to 3) to the system lines; without
// a notice receiver (a program without windows) the line is dropped.
void SystemMessage(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

// What a reader takes of a file at most. The binary formats (sounds,
// textures, maps, meshes, animations, effects) hold counts the data must
// back, and none of their files comes near the largest sample a sound
// buffer holds (0x0FFFFFFF bytes): 256 MiB.
constexpr std::size_t kDataFileBound = std::size_t(256) << 20;
// Texts read whole (scripts, name tables, tips): a name table holds at most
// 65,536 names (a 16-bit index) of 256 bytes with its index: 16 MiB; no
// script comes near it.
constexpr std::size_t kTextFileBound = std::size_t(16) << 20;

// What a report of a file that could not be read names, so that the player
// can tell a file refused for its size ("name (too large)") from a missing
// one ("name"). One serves the reads of one load (a ".csc" and its
// ".txt"): either refused marks the report, and the log line names which.
struct ReadFailure {
  bool tooLarge = false;
  std::string Named(const std::string& name) const { return tooLarge ? name + " (too large)" : name; }
};

// Reads the whole file into a new buffer of length + 32 zero-filled bytes
// (the caller frees it with delete[]). Names that would leave the data root
// are refused like a missing file; so is a file longer than `limit`, with a
// log line, and `failure` (when given) notes that it was too large.
int ReadFile(const std::string& path, unsigned char** buffer, std::size_t* length, std::size_t limit = kDataFileBound,
             ReadFailure* failure = nullptr);
// The same file's bytes as a string; false as ReadFile fails.
bool ReadWholeText(const std::string& path, std::string& text, std::size_t limit, ReadFailure* failure = nullptr);
long FileLength(std::FILE* file);
int FileExists(const std::string& folder, const std::string& name);
std::string CscToTxt(const std::string& name);

struct Point2 {
  float x, y;
};
struct RectF {
  float left, top, right, bottom;
};
struct RectI {
  int left, top, right, bottom;
};

int PtInScreen(const Point2& p);
int PtInRect(float x, float y, const RectF& r);
int PtInRectXZ(const float position[3], const RectI& r);

}  // namespace gUtil

namespace gMath {

float StepWave(float x);
float SawWave(float x);
float StepSawWave(float x);
int Round(float x);
// Toward zero into an int, saturating at its range; NaN gives 0.
inline int TruncToInt(float x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (x <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(x);
}

}  // namespace gMath
