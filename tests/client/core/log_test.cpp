/*
 * Checks the text of a failure line through a handler that collects lines, then its way to
 * standard error and the environment switch that silences it.
 */
#include "client/core/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/log_output.h"

namespace {

TEST(LogTest, ALineNamesWhereAndWhat) {
  std::vector<std::string> lines;
  plat::SetLogHandler([&](const std::string& line) { lines.push_back(line); });
  gLog::Failure("gSoundCtrl::Load", "no sample for %s (%d)", "ui_button2.ssx", 3);
  gLog::Failure("gTex::Load", "%s", std::string(2000, 'x').c_str());
  // The handler refers to the local vector, so it is removed before the vector goes out of scope.
  plat::SetLogHandler({});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "[gSoundCtrl::Load] no sample for ui_button2.ssx (3)");
  // Only the message is cut, from 2000 characters to 511; the prefix comes on top.
  EXPECT_EQ(lines[1].size(), std::string("[gTex::Load] ").size() + 511);  // a long text is cut
}

TEST(LogTest, GoesToStandardErrorAsUtf8UnlessSwitchedOff) {
  unsetenv("ORLUNE_LOG");
  testing::internal::CaptureStderr();
  gLog::Failure("gMapCtrl::Load", "%s", "맵");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[gMapCtrl::Load] \xEB\xA7\xB5\n");

  // The switch takes effect between two calls in one process.
  setenv("ORLUNE_LOG", "off", 1);
  testing::internal::CaptureStderr();
  gLog::Failure("gMapCtrl::Load", "quiet");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  unsetenv("ORLUNE_LOG");
}

}  // namespace
