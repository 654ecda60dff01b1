/*
 * Checks the decisions made about the update server's file list. Entries are tested for names that
 * would leave the client folder, their folders are split into the parts to prepare, and their
 * remote paths are joined. The rest covers where a broken-off download goes on, the total size and
 * which files count as programs.
 */
#include "updater/download_plan.h"

#include <gtest/gtest.h>

namespace dp = download_plan;
using Entry = update_protocol::UPDATE_FILE_ENTRY;

TEST(DownloadPlan, ServerNamesThatLeaveTheClientFolderAreRefused) {
  // A .. is refused as a whole path part, with either kind of slash, while ..x is an ordinary
  // name; control characters, including 0x7F, are refused in folder and name alike.
  const struct {
    const char* folder;
    const char* name;
    bool safe;
  } cases[] = {
      {"data/ui/", "a.bmx", true}, {"", "client", true},     {"/data", "x", true},       {"data", "..", false},
      {"data", ".", false},        {"data", "", false},      {"", "../x.exe", false},    {"", "a/b", false},
      {"", "a\\b", false},         {"..", "x", false},       {"data/../..", "x", false}, {"data\\..", "x", false},
      {"data/..x", "x", true},     {"data/", "a\nb", false}, {"da\x01ta", "x", false},   {"data", "name\x7F", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dp::IsSafeEntry(Entry{c.folder, c.name, 1}), c.safe) << c.folder << " " << c.name;
}

TEST(DownloadPlan, FoldersArePreparedOuterFirstAndPathsJoinOnce) {
  using V = std::vector<std::string>;
  // The trailing slash adds a last part of its own, as the folder just as it was given stays at
  // the end of the list.
  EXPECT_EQ(dp::FolderParts("data/ui/"), (V{"data", "data/ui", "data/ui/"}));
  EXPECT_EQ(dp::FolderParts("data/ui"), (V{"data", "data/ui"}));
  EXPECT_EQ(dp::FolderParts(""), (V{""}));
  EXPECT_EQ(dp::FolderParts("/data"), (V{"/data"}));

  EXPECT_EQ(dp::RemotePath("data/ui/", "a.bmx"), "data/ui/a.bmx");
  EXPECT_EQ(dp::RemotePath("data/ui", "a.bmx"), "data/ui/a.bmx");
  EXPECT_EQ(dp::RemotePath("", "a.bmx"), "/a.bmx");
}

TEST(DownloadPlan, ResumeStartsAtTheNamedEntryWithTheBytesBeforeIt) {
  const std::vector<Entry> files{{"a", "1", 10}, {"a", "2", 20}, {"b", "3", 30}, {"b", "4", 40}, {"b", "3", 50}};
  // Only the first four entries are searched, so b/3 is found once, after 10 + 20 = 30 bytes; in
  // the full list it comes again after 10 + 20 + 30 + 40 = 100.
  auto third = dp::FindResumePoint({files.begin(), files.begin() + 4}, "b", "3");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->index, 2u);
  EXPECT_EQ(third->bytesBefore, 30u);
  auto later = dp::FindResumePoint(files, "b", "3");
  EXPECT_EQ(later->index, 4u) << "a later equal entry wins";
  EXPECT_EQ(later->bytesBefore, 100u);
  EXPECT_FALSE(dp::FindResumePoint(files, "a", "3"));
  EXPECT_FALSE(dp::FindResumePoint(files, "", ""));
}

TEST(DownloadPlan, TotalsDoNotOverflowThirtyTwoBits) {
  // Together 8589934590 bytes, twice the largest 32-bit value.
  const std::vector<Entry> files{{"", "a", 0xFFFFFFFFu}, {"", "b", 0xFFFFFFFFu}};
  EXPECT_EQ(dp::TotalSize(files), 2ull * 0xFFFFFFFFull);
}

TEST(DownloadPlan, OnlyTheTwoProgramFilesAreExecutable) {
  EXPECT_TRUE(dp::IsProgramFile({"", "client", 1}));
  EXPECT_TRUE(dp::IsProgramFile({"/", "_updater", 1}));
  EXPECT_FALSE(dp::IsProgramFile({"data", "client", 1}));
  EXPECT_FALSE(dp::IsProgramFile({"", "client.sh", 1}));
  EXPECT_FALSE(dp::IsProgramFile({"", "updater", 1}));
}
