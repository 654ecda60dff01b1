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

// Shows the message, writes the bug report once, and with exitFlag set ends
// the process with code 3.
void FatalError(int exitFlag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Fuzz targets run on after a fatal error: with a handler set, a fatal error
// that would end the process calls it instead (it must not return; it may
// throw). Null restores the exit.
using FatalExitHandler = void (*)(const std::string& message);
void SetFatalExitHandler(FatalExitHandler handler);

// Appends a formatted line of `kind` (0 to 3) to the system lines; without
// a notice receiver (a program without windows) the line is dropped.
void SystemMessage(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Reads the whole file into a new buffer of length + 32 zero-filled bytes
// (the caller frees it with delete[]). Names that would leave the data root
// are refused like a missing file.
int ReadFile(const std::string& path, unsigned char** buffer, std::size_t* length);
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
