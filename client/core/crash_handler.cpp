/*
 * Writes a bug report into the EventLog folder by two routes that meet in WriteLines. After a
 * fatal signal, ExceptionFilter stores the call stack, closes the sockets and reports with the
 * signal-safe clock and the renderer text remembered earlier. For a fatal error, WriteReport asks
 * the GL for the renderer, writes the message and then shows a box. Init has to run first, since
 * it sets the folder path and installs the signal callback.
 */
#include "client/core/crash_handler.h"

#include <GL/gl.h>

#include <cstring>

#include "client/core/registry.h"
#include "platform/crash_signals.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/process_reset.h"

namespace {
CCrashHandler* g_crashHandler = nullptr;
void (*g_socketCloser)() = nullptr;
}  // namespace

CCrashHandler::CCrashHandler() {
  // While one handler is registered, a second one does not replace it, and its destructor leaves
  // the pointer alone.
  if (!g_crashHandler) g_crashHandler = this;
}

CCrashHandler::~CCrashHandler() {
  if (g_crashHandler == this) g_crashHandler = nullptr;
}

CCrashHandler* CCrashHandler::GetInstance() { return g_crashHandler; }

void CCrashHandler::Release() {
  CCrashHandler* handler = g_crashHandler;
  // Cleared before the delete, so that a crash during destruction finds null in ExceptionFilter
  // and returns early. With no handler registered the delete does nothing.
  g_crashHandler = nullptr;
  delete handler;
}

void CCrashHandler::ResetForTest() { Release(); }
const plat::ProcessReset kReset(plat::Floor::kCore, "CCrashHandler", &CCrashHandler::ResetForTest);

void CCrashHandler::SetSocketCloser(void (*closer)()) { g_socketCloser = closer; }

// Call it with a GL context current: ExceptionFilter does not ask the GL and can report only the
// text kept by then.
void CCrashHandler::CaptureDisplay() {
  plat::RememberRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

int CCrashHandler::Init() {
  const std::string folder = plat::CurrentDir() + "/EventLog";
  // A start folder too long for the path leaves no folder: no report is written.
  if (folder.size() < sizeof m_reportFolder) std::memcpy(m_reportFolder, folder.c_str(), folder.size() + 1);
  plat::InstallCrashSignals(&CCrashHandler::ExceptionFilter);
  return 1;
}

void CCrashHandler::ExceptionFilter(int, const std::uintptr_t* frames, int count) {
  // A crash after the handler was released writes nothing.
  CCrashHandler* handler = g_crashHandler;
  if (!handler) return;
  handler->StackWalk(frames, count);
  // The GL teardown and the home page need the main thread's normal flow;
  // here only the sockets are closed and the report written.
  if (g_socketCloser) g_socketCloser();
  handler->WriteLines(plat::LocalTimeNowSignalSafe(), plat::RememberedRenderer(), nullptr);
}

void CCrashHandler::StackWalk(const std::uintptr_t* frames, int count) {
  // Frames past the array are dropped: of 80 frames the first 65 stay.
  m_frameCount = count < kMaxFrames ? count : kMaxFrames;
  for (int i = 0; i < m_frameCount; ++i) m_returnAddresses[i] = frames[i];
}

void CCrashHandler::WriteReport(const char* message) {
  // Without a renderer from the GL, the text remembered earlier is used.
  if (const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) plat::RememberRenderer(renderer);
  // Written before the box opens, so the report does not depend on the user closing it.
  WriteLines(plat::LocalTimeNow(), plat::RememberedRenderer(), message);
  plat::MessageBox(nullptr,
                   "오류로 인해 클라이언트를 종료합니다.\n자세한 정보는 EventLog폴더의 BugReport.log를 참조하십시요.",
                   "오류", MB_OK);
}

void CCrashHandler::WriteLines(const plat::ReportTime& t, const char* renderer, const char* message) {
  if (!m_reportFolder[0]) return;
  char name[64];
  plat::FormatReportName(t, name, sizeof name);
  plat::ReportWriter out;
  if (!out.Open(m_reportFolder, name)) return;
  const plat::SystemFacts& facts = plat::GetSystemFacts();

  out.Text("[ 클라이언트 오류 리포트 ] \n");
  out.Text("날짜 :\t\t\t");
  out.Decimal(t.year);
  out.Text("-");
  out.Decimal(t.month);
  out.Text("-");
  out.Decimal(t.day);
  out.Text(" \n시간 :\t\t\t");
  out.Decimal(t.hour);
  out.Text(":");
  out.Decimal(t.minute);
  out.Text(":");
  out.Decimal(t.second);
  out.Text(" \n클라이언트 버젼 :\t");
  out.Decimal(g_regSetting.ClientVersion);
  out.Text(" \nCPU :\t\t\t");
  out.Text(facts.cpu);
  out.Text("\nRam :\t\t\t");
  out.Decimal(static_cast<long long>(facts.ramKb));
  out.Text(" \n");
  if (facts.kernel[0]) {
    out.Text("OS 버전 :\t\t");
    out.Text(facts.kernel);
    out.Text(" \n서비스팩 :\t\t");
    out.Text(facts.kernelBuild);
    out.Text(" \n");
  }
  out.Text("Display :\t\t");
  out.Text(renderer);
  out.Text(" \n");
  if (message) {
    out.Text("\n[ Error Message ] \n");
    out.Text(message);
    out.Text("\n");
  }
  out.Text("\n");
  if (m_frameCount > 0) {
    out.Text("[ Call Stack Information ] \n");
    for (int i = 0; i < m_frameCount; ++i) {
      out.Text("0000 : 0x");
      // Two hex digits per address byte: 16 digits in a 64-bit build.
      out.Hex(m_returnAddresses[i], 2 * static_cast<int>(sizeof(std::uintptr_t)));
      out.ModuleOf(m_returnAddresses[i]);
      out.Text(" \n");
    }
    // A later report from the same handler must not repeat this stack.
    m_frameCount = 0;
  }
  out.Text("\n");
  out.Text("※ 보내주신 버그 정보는 저희 운영진에게 큰 힘이 된답니다. \n");
  out.Text("   조금 더 노력하는 오르룬가 되겠습니다. \n");
  out.Close();
}
