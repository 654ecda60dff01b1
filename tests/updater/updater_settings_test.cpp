/*
 * Checks how updater settings are loaded from a settings store, filled with defaults and written
 * back, using a store kept in a temporary directory. UseSettingsIn comes first in a test, because
 * SaveResumePoint, SaveClientVersion and the option dialog take no store argument and must find
 * the redirected one. The tests then read that store back to compare what was returned with what
 * was kept. The dialog also shares the global g_ftpPassive with its caller.
 */
#include "updater/updater_settings.h"

#include <gtest/gtest.h>

#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"
#include "updater/ftp_downloader.h"
#include "updater/option_dlg.h"

using testing_support::TempDir;

// The eleven are ClientPath, IP, the seven numbers in the table below, DownFolder and DownFile.
TEST(UpdaterSettings, FirstRunCreatesTheKeyAndElevenValues) {
  TempDir dir;
  const std::string path = testing_support::UseSettingsIn(dir, false);
  plat::SettingsStore store(path);
  ASSERT_FALSE(store.KeyExists());

  const UpdaterSettings s = LoadUpdaterSettings(store, "/opt/game");
  EXPECT_TRUE(s.keyOpened);
  EXPECT_EQ(s.clientPath, "/opt/game/");
  EXPECT_EQ(s.ip, DefaultUpdateHost());
  EXPECT_EQ(s.port, 7776u);
  EXPECT_EQ(s.clientVersion, 0);
  EXPECT_EQ(s.downFolder, "");

  EXPECT_EQ(store.QueryString("ClientPath"), "/opt/game/");
  EXPECT_EQ(store.QueryString("IP"), DefaultUpdateHost());
  const std::pair<const char*, std::uint32_t> dwords[] = {{"PORT", 7776}, {"ClientVersion", 0}, {"Graphic", 1},
                                                          {"EAX", 1},     {"Whisper", 1},       {"Community", 1},
                                                          {"AutoHelp", 1}};
  for (const auto& [name, value] : dwords) EXPECT_EQ(store.QueryDword(name), value) << name;
  EXPECT_EQ(store.QueryString("DownFolder"), "");
  EXPECT_EQ(store.QueryString("DownFile"), "");
  EXPECT_FALSE(store.Query("PASSIVE")) << "PASSIVE has no default";
}

TEST(UpdaterSettings, StoredValuesStayAndUnfitOnesAreWrittenAnew) {
  TempDir dir;
  plat::SettingsStore store(testing_support::UseSettingsIn(dir, true));
  store.SetString("IP", "patch.example");
  store.SetDword("ClientVersion", 12);
  store.SetDword("Graphic", 3);
  store.SetString("DownFolder", std::string(100, 'd'));  // no room for the NUL in 100 bytes
  // Eight bytes of binary data cannot be a 32-bit number, so the load must return 7776 and replace
  // the stored value with it.
  store.Set("PORT", plat::SettingValue{plat::ValueType::Binary, {1, 2, 3, 4, 5, 6, 7, 8}});

  const UpdaterSettings s = LoadUpdaterSettings(store, "/opt/game");
  EXPECT_EQ(s.ip, "patch.example");
  EXPECT_EQ(s.clientVersion, 12);
  // 3 differs from the default 1, so finding it afterwards shows that the load did not overwrite
  // it.
  EXPECT_EQ(store.QueryDword("Graphic"), 3u);
  EXPECT_EQ(s.downFolder, "");
  EXPECT_EQ(store.QueryString("DownFolder"), "");
  EXPECT_EQ(s.port, 7776u);
  EXPECT_EQ(store.QueryDword("PORT"), 7776u);
}

// Downloads go to the client folder followed by the file's path, so a
// stored folder without its '/' would put them beside the folder.
TEST(UpdaterSettings, StoredClientPathGetsItsSlash) {
  // An empty path must stay empty, since adding a slash would turn it into the root folder.
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/game", "/opt/game/"}, {"/opt/game/", "/opt/game/"}, {"", ""}};
  for (const auto& [stored, used] : cases) {
    TempDir dir;
    plat::SettingsStore store(testing_support::UseSettingsIn(dir, true));
    store.SetString("ClientPath", stored);
    // "/own" differs from the stored paths, so the result shows that a stored value wins, even an
    // empty one.
    EXPECT_EQ(LoadUpdaterSettings(store, "/own").clientPath, used) << stored;
    EXPECT_EQ(store.QueryString("ClientPath"), stored) << "the stored value is left as it is";
  }
}

TEST(UpdaterSettings, WritesNeedAnExistingKey) {
  TempDir dir;
  plat::SettingsStore store(testing_support::UseSettingsIn(dir, false));
  EXPECT_FALSE(SaveResumePoint("data", "a"));
  EXPECT_FALSE(SaveClientVersion(5));
  EXPECT_FALSE(store.KeyExists());
  // With the key made, the same save succeeds, so the refusal above came from the missing key.
  store.CreateKey();
  EXPECT_TRUE(SaveResumePoint("data", "a"));
  EXPECT_EQ(store.QueryString("DownFile"), "a");
}

TEST(OptionDlg, ReadsAndWritesTheThreeValues) {
  TempDir dir;
  plat::SettingsStore store(testing_support::UseSettingsIn(dir, true));
  store.SetDword("Graphic", 2);
  store.SetDword("PASSIVE", 1);
  g_ftpPassive = 0;

  COptionDlg dlg;
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.resolution, 2);
  EXPECT_EQ(dlg.eax, 0) << "a missing EAX leaves the member as it was";
  EXPECT_EQ(g_ftpPassive, 1);

  // The member is signed but stored as an unsigned 32-bit number, so -1 comes back as 0xFFFFFFFF.
  dlg.resolution = -1;  // no radio button marked
  dlg.eax = 1;
  // The store still holds 1 here, so reading 0 later proves that OnOK wrote the global.
  g_ftpPassive = 0;
  dlg.OnOK();
  EXPECT_EQ(store.QueryDword("Graphic"), 0xFFFFFFFFu);
  EXPECT_EQ(store.QueryDword("EAX"), 1u);
  EXPECT_EQ(store.QueryDword("PASSIVE"), 0u);
}
