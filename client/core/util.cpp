#include "client/core/util.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "client/core/crash_handler.h"
#include "client/core/log.h"
#include "client/core/notice.h"
#include "client/core/win_gl.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/process_reset.h"

namespace gUtil {
namespace {

std::vector<std::string>& FolderStack() {
  static std::vector<std::string> stack;
  return stack;
}

std::string FormatV(std::size_t limit, const char* format, va_list args) {
  std::vector<char> buf(limit);
  std::vsnprintf(buf.data(), buf.size(), format, args);  // longer texts are cut
  return buf.data();
}

// The whole text, however long (a script error quotes its whole line).
std::string FormatWhole(const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  return length < 0 ? std::string() : FormatV(static_cast<std::size_t>(length) + 1, format, args);
}

// Unset until the first use, which takes "Data" under the current folder.
std::optional<std::string>& DataRootValue() {
  static std::optional<std::string> root;
  return root;
}

}  // namespace

const std::string& DataRoot() {
  std::optional<std::string>& root = DataRootValue();
  if (!root) root = plat::CurrentDir() + "/Data";
  return *root;
}

void SetDataRoot(const std::string& root) { DataRootValue() = root; }

int PushFolder(const std::string& folder) {
  const std::string target = DataRoot() + "/" + folder;
  FolderStack().push_back(plat::CurrentDir());
  return plat::ChangeDir(target) ? 1 : 0;
}

int PopFolder() {
  auto& stack = FolderStack();
  if (stack.empty()) FatalError(1, "[E1002] 폴더 스택이 비어있습니다.");
  const std::string top = stack.back();
  stack.pop_back();
  return plat::ChangeDir(top) ? 1 : 0;
}

std::size_t FolderDepth() { return FolderStack().size(); }

void ResetFoldersForTest() {
  FolderStack().clear();
  DataRootValue().reset();
}
const plat::ProcessReset kReset(plat::Floor::kCore, "gUtil", &ResetFoldersForTest);

namespace {
FatalExitHandler g_fatalExitHandler = nullptr;
}

void SetFatalExitHandler(FatalExitHandler handler) { g_fatalExitHandler = handler; }

void FatalError(int exitFlag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = FormatWhole(format, args);
  va_end(args);

  if (exitFlag && g_fatalExitHandler) g_fatalExitHandler(message);
  plat::MessageBox(gWinGL::GetInstance().GetWindow(), message, "에러", MB_OK);
  // A box the run goes on after (a server's text among them) is no failure
  // of the client: the crash handler stays for a later crash.
  if (!exitFlag) return;
  if (CCrashHandler* handler = CCrashHandler::GetInstance()) {
    handler->WriteReport(message.c_str());
    CCrashHandler::Release();
  }
  _exit(3);
}

void SystemMessage(int kind, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = FormatV(1024, format, args);
  va_end(args);
  gNotice::SystemLine(line, kind);
}

int ReadFile(const std::string& path, unsigned char** buffer, std::size_t* length, std::size_t limit,
             ReadFailure* failure) {
  *buffer = nullptr;
  *length = 0;
  const std::string& root = DataRoot();
  // Judged by the name as given, not by where the files really live: the
  // data root and its folders may be symbolic links.
  if (!root.empty() && (plat::HasParentOrDrive(path) || !plat::IsInside(root, path))) return 0;
  // A folder opens as a file here, and its end lies far beyond any buffer.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(plat::ResolvePath(path), ec)) return 0;
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return 0;
  const long size = FileLength(f);
  if (size < 0 || static_cast<unsigned long>(size) > limit) {
    if (size > 0) {
      gLog::Failure("gUtil::ReadFile", "%s is %ld bytes, more than the %zu its format holds: not read", path.c_str(),
                    size, limit);
      if (failure) failure->tooLarge = true;
    }
    std::fclose(f);
    return 0;
  }
  const std::size_t wanted = static_cast<std::size_t>(size);
  auto* data = new unsigned char[wanted + 32];
  const std::size_t got = std::fread(data, 1, wanted, f);
  // Only what the read did not fill is zeroed: a short read's tail and the guard bytes.
  std::memset(data + got, 0, wanted - got + 32);
  std::fclose(f);
  *buffer = data;
  *length = static_cast<std::size_t>(size);
  return 1;
}

bool ReadWholeText(const std::string& path, std::string& text, std::size_t limit, ReadFailure* failure) {
  unsigned char* data = nullptr;
  std::size_t length = 0;
  if (!ReadFile(path, &data, &length, limit, failure)) return false;
  text.assign(reinterpret_cast<const char*>(data), length);
  delete[] data;
  return true;
}

long FileLength(std::FILE* file) {
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  return size;
}

int FileExists(const std::string& folder, const std::string& name) {
  if (!folder.empty()) PushFolder(folder);
  std::FILE* f = plat::OpenFile(name, "rb");
  if (!folder.empty()) PopFolder();
  if (f) std::fclose(f);
  return f ? 1 : 0;
}

std::string CscToTxt(const std::string& name) {
  const std::size_t pos = name.find(".csc");
  if (pos == std::string::npos || pos == 0) return name;
  std::string out = name;
  out.replace(pos, 4, ".txt");
  return out;
}

int PtInScreen(const Point2& p) { return p.x >= 0 && p.x <= 800 && p.y >= 0 && p.y <= 600; }

int PtInRect(float x, float y, const RectF& r) { return r.left < x && x < r.right && r.top < y && y < r.bottom; }

int PtInRectXZ(const float position[3], const RectI& r) {
  const int ix = static_cast<int>(position[0]);
  const int iz = static_cast<int>(position[2]);
  return r.left <= ix && ix <= r.right && r.top <= iz && iz <= r.bottom;
}

}  // namespace gUtil

namespace gMath {

// trunc(x) mod 3 minus 1; fmod keeps the remainder's sign as % would and
// is exact for every finite float, so no value reaches an integer cast.
float StepWave(float x) {
  if (!std::isfinite(x)) return 0.0f;
  return static_cast<float>(std::fmod(std::trunc(double(x)), 3.0) - 1.0);
}

float SawWave(float x) { return static_cast<float>(std::fmod(x, 2.0) - 1.0); }

float StepSawWave(float x) { return StepWave(x) * SawWave(2 * x); }

// Halves away from zero; not a number gives 0, values past the int range its ends.
int Round(float x) {
  if (std::isnan(x)) return 0;
  const double r = x > 0 ? std::floor(double(x) + 0.5) : std::ceil(double(x) - 0.5);
  if (r >= 2147483647.0) return INT_MAX;
  if (r <= -2147483648.0) return INT_MIN;
  return static_cast<int>(r);
}

}  // namespace gMath
