/*
 * Runs the settings record through load, read, save and close against a store in a temporary
 * folder. Load comes first and returns 1 when the key exists; without a key the calls return 0,
 * though Read still fills the record with defaults. The tests open a store of their own on the
 * same path to plant values or to check what was written.
 */
#include "client/core/registry.h"

#include <gtest/gtest.h>

#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"

using testing_support::TempDir;

namespace {

SRegSetValue Defaults() {
  SRegSetValue r;
  r.SetDefaults();
  return r;
}

void ExpectSame(const SRegSetValue& a, const SRegSetValue& b) {
  // kNames[i] and At(i) share one index, so a failure names the setting that differs.
  for (std::size_t i = 0; i < SRegSetValue::kCount; ++i) EXPECT_EQ(a.At(i), b.At(i)) << SRegSetValue::kNames[i];
}

}  // namespace

TEST(Registry, MissingKeyGivesDefaultsAndWritesNothing) {
  TempDir dir;
  const std::string path = testing_support::UseSettingsIn(dir, false);
  CRegistry reg;
  EXPECT_EQ(reg.Load(), 0);
  SRegSetValue inUse;
  EXPECT_EQ(reg.Read(inUse), 0);
  ExpectSame(inUse, Defaults());
  EXPECT_EQ(inUse.ClientVersion, 0u);
  EXPECT_EQ(inUse.Graphic, 1u);
  EXPECT_EQ(inUse.Quality, 2u);
  EXPECT_EQ(inUse.Luminosity, 5u);
  EXPECT_EQ(reg.Save(inUse), 0);
  EXPECT_FALSE(plat::SettingsStore(path).KeyExists());
  EXPECT_EQ(reg.Close(), 0);
}

TEST(Registry, ReadsPresentValuesAndKeepsDefaultsForTheRest) {
  TempDir dir;
  const std::string path = testing_support::UseSettingsIn(dir, true);
  plat::SettingsStore store(path);
  // The default is 1, so a 2 in the record can only have come from the store.
  store.SetDword("Graphic", 2);
  store.Set("EAX", plat::SettingValue{plat::ValueType::Qword, {0, 0, 0, 0, 0, 0, 0, 0}});  // 8 bytes: ignored
  CRegistry reg;
  ASSERT_EQ(reg.Load(), 1);
  SRegSetValue inUse;
  ASSERT_EQ(reg.Read(inUse), 1);
  SRegSetValue expected = Defaults();
  expected.Graphic = 2;
  ExpectSame(inUse, expected);
}

TEST(Registry, SaveWritesAllElevenValuesAndStoresThem) {
  TempDir dir;
  const std::string path = testing_support::UseSettingsIn(dir, true);
  CRegistry reg;
  ASSERT_EQ(reg.Load(), 1);
  SRegSetValue record = Defaults();
  record.ClientVersion = 1234;
  record.AutoHelp = 0;
  ASSERT_EQ(reg.Save(record), 1);
  ExpectSame(reg.Stored(), record);
  plat::SettingsStore store(path);
  for (std::size_t i = 0; i < SRegSetValue::kCount; ++i)
    EXPECT_EQ(store.QueryDword(SRegSetValue::kNames[i]), record.At(i)) << SRegSetValue::kNames[i];
  // The object built in this test is itself the shared instance; GetInstance does not return a
  // separate one.
  EXPECT_EQ(CRegistry::GetInstance(), &reg);
  EXPECT_EQ(reg.Close(), 1);
}

// The stored word counts as signed before it is clamped: 0x80000000 is negative and gives 0, while
// 0x7FFFFFFF gives 10. An unsigned clamp would give 10 for both.
TEST(Registry, LuminosityIsReadWithinZeroToTen) {
  TempDir dir;
  const std::string path = testing_support::UseSettingsIn(dir, true);
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0x7FFFFFFFu, 10}, {0x80000000u, 0}, {0xFFFFFFFFu, 0}, {11, 10}, {10, 10}, {0, 0}, {3, 3}};
  for (const auto& [stored, read] : cases) {
    plat::SettingsStore(path).SetDword("Luminosity", stored);
    CRegistry reg;
    ASSERT_EQ(reg.Load(), 1);
    SRegSetValue inUse;
    reg.Read(inUse);
    EXPECT_EQ(inUse.Luminosity, read) << stored;
  }
}
