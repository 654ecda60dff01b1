/*
 * Checks how the updater hands over to other programs: the arguments it builds for the client from
 * a server address, and the swap of a new updater for the old one across two starts.
 */
#include "updater/client_start.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

using testing_support::TempDir;
using Args = std::vector<std::string>;

TEST(ClientStart, ArgumentsCarryOnlyAPlainAddress) {
  EXPECT_EQ(ClientArguments("10.1.2.3", 4000), (Args{"-start", "-ip:10.1.2.3", "-port:4000"}));
  EXPECT_EQ(ClientArguments("game.example", 3333), (Args{"-start", "-ip:game.example", "-port:3333"}));
  // A refused address takes the port with it, so the client gets -start alone.
  for (const char* bad : {"", "a b", "a:1", "-rf", ".x", "x;y", "x/y", "1.2.3.4:80", "a\tb", "\xB0\xA1"})
    EXPECT_EQ(ClientArguments(bad, 4000), (Args{"-start"})) << bad;
}

TEST(ClientStart, NewUpdaterIsSwappedIn) {
  TempDir dir;
  const std::string folder = dir.Path() + "/";
  dir.Write("updater", "old");
  dir.Write("_updater", "new");
  // The result 1 reports a swap and 0 that there was nothing to swap; the old program stays as
  // _tmp for now.
  EXPECT_EQ(ApplySelfUpdate(folder), 1);
  EXPECT_EQ(dir.Read("updater"), "new");
  EXPECT_EQ(dir.Read("_tmp"), "old");
  EXPECT_FALSE(dir.Exists("_updater"));

  // The next start removes the old copy and swaps nothing.
  EXPECT_EQ(ApplySelfUpdate(folder), 0);
  EXPECT_FALSE(dir.Exists("_tmp"));
  EXPECT_EQ(dir.Read("updater"), "new");
}

TEST(ClientStart, NothingToSwapLeavesTheFolderAlone) {
  TempDir dir;
  dir.Write("updater", "old");
  EXPECT_EQ(ApplySelfUpdate(dir.Path() + "/"), 0);
  EXPECT_EQ(dir.Read("updater"), "old");
}
