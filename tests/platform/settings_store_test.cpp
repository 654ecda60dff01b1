/*
 * Exercises the settings store against real files in a temporary folder: typed reads and writes,
 * lines it cannot parse, caching, the size bound, links and permissions. A case usually writes the
 * file by hand, goes through a store, then compares both the values read back and the raw bytes
 * left on disk. Stores on the same path share what was read, so a short-lived SettingsStore(path)
 * sees earlier lookups and writes.
 */
#include "platform/settings_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

using plat::SettingsStore;
using plat::SettingValue;
using plat::ValueType;
using testing_support::TempDir;

// A write does not create the key by itself: CreateKey has to come first, and a refused write
// leaves no file behind.
TEST(SettingsStore, AbsentKeyReadsNothingAndRefusesWrites) {
  TempDir dir;
  SettingsStore store(dir / "none/settings.reg");
  EXPECT_FALSE(store.KeyExists());
  EXPECT_FALSE(store.QueryDword("Graphic"));
  EXPECT_FALSE(store.SetDword("Graphic", 2));
  EXPECT_FALSE(dir.Exists("none/settings.reg"));
}

TEST(SettingsStore, RoundTripsTypedValuesWithoutRegardToCase) {
  TempDir dir;
  SettingsStore store(dir / "s/settings.reg");
  ASSERT_TRUE(store.CreateKey());
  EXPECT_TRUE(store.SetDword("Graphic", 0xDEADBEEF));
  // Quotes, a backslash and a line break would each break a line-based file if they were stored
  // unescaped.
  EXPECT_TRUE(store.SetString("IP", "a \"quoted\" \\ text\nwith 한글"));
  EXPECT_TRUE(store.Set("Blob", SettingValue{ValueType::Binary, {1, 2, 3}}));
  EXPECT_TRUE(store.SetDword("graphic", 7));  // replaces, does not add

  SettingsStore again(dir / "s/settings.reg");
  EXPECT_EQ(again.QueryDword("GRAPHIC"), 7u);
  EXPECT_EQ(again.QueryString("ip"), "a \"quoted\" \\ text\nwith 한글");
  EXPECT_EQ(again.Query("Blob")->bytes, (std::vector<std::uint8_t>{1, 2, 3}));
  const std::string text = dir.Read("s/settings.reg");
  // First and last match coincide only when there is a single one. Leaving out the first letter
  // catches both "Graphic" and "graphic".
  EXPECT_EQ(text.find("raphic\""), text.rfind("raphic\""));  // one Graphic line
}

// The type written in the file does not decide, the byte count does: four hex bytes 02,00,00,00
// read little-endian as 2, while an eight-byte qword is refused although its value would fit. A
// string is not converted either.
TEST(SettingsStore, OnlyFourByteValuesReadAsDwords) {
  TempDir dir;
  dir.Write("k.reg",
            "\"Wide\"=qword:0000000000000002\n"
            "\"Four\"=hex:02,00,00,00\n"
            "\"Text\"=\"2\"\n");
  SettingsStore store(dir / "k.reg");
  EXPECT_FALSE(store.QueryDword("Wide"));
  EXPECT_EQ(store.QueryDword("Four"), 2u);
  EXPECT_FALSE(store.QueryDword("Text"));
}

TEST(SettingsStore, MalformedLinesAreIgnoredAndKept) {
  TempDir dir;
  dir.Write("k.reg", "garbage line\n\"Bad\"=dword:12\n\"Good\"=dword:00000003\n");
  SettingsStore store(dir / "k.reg");
  EXPECT_FALSE(store.QueryDword("Bad"));
  EXPECT_EQ(store.QueryDword("Good"), 3u);
  // Adding a value rewrites the file, which is when unparsed lines could get lost.
  ASSERT_TRUE(store.SetDword("New", 4));
  const std::string text = dir.Read("k.reg");
  EXPECT_NE(text.find("garbage line"), std::string::npos);
  EXPECT_NE(text.find("\"Bad\"=dword:12"), std::string::npos);
  EXPECT_EQ(store.QueryDword("Good"), 3u);
  EXPECT_FALSE(dir.Exists("k.reg.tmp"));
}

// A rewrite for one value keeps every other line byte for byte, so no
// other value reads differently afterwards.
TEST(SettingsStore, ARewriteKeepsOtherLinesAndWhatTheyReadAs) {
  const std::string header = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n";
  const struct {
    const char* what;
    std::string kept;  // the lines besides the header, as in the file
  } cases[] = {
      {"cr cr lf", "\"Graphic\"=dword:00000002\r\r\n"},
      {"crlf", "\"Graphic\"=dword:00000002\r\n\"IP\"=\"a\"\r\n"},
      {"unknown line without its end", "\"Graphic\"=dword:00000002\njunk"},
      {"cr without lf at the end", "\"Graphic\"=DWORD:2\njunk\r"},
      {"lone cr inside", "\"Graphic\"=dword:0000\r0002\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("k.reg", header + c.kept);
    SettingsStore store(dir / "k.reg");
    // Recorded, not spelled out: the case asks only that an odd line reads the same after the
    // write, whatever that reading is. Most cases have no IP, so there two empty results are
    // compared.
    const auto graphic = store.QueryDword("Graphic");
    const auto ip = store.QueryString("IP");
    ASSERT_TRUE(store.SetDword("EAX", 1)) << c.what;
    EXPECT_EQ(store.QueryDword("Graphic"), graphic) << c.what;
    EXPECT_EQ(store.QueryString("IP"), ip) << c.what;
    EXPECT_EQ(store.QueryDword("EAX"), 1u) << c.what;
    const std::string text = dir.Read("k.reg");
    // rfind from position 0 is a starts-with test: the old bytes must stand unchanged in front of
    // the new value. As EAX also reads back as 1, it was not glued to an unfinished "junk" line.
    EXPECT_EQ(text.rfind(header + c.kept, 0), 0u) << c.what << ": " << text;
    // This time the EAX line exists already, so the write replaces a line instead of adding one.
    ASSERT_TRUE(store.SetDword("EAX", 0)) << c.what;
    EXPECT_EQ(store.QueryDword("Graphic"), graphic) << c.what;
  }
}

TEST(SettingsStore, BuiltInKeysFallBackToTheirDefaults) {
  TempDir dir;
  testing_support::UseSettingsIn(dir, true);
  EXPECT_EQ(plat::SettingString("HomePage", "http://default/"), "http://default/");
  // The default given to SettingString counts only while the value is absent; once stored, the
  // value wins.
  SettingsStore().SetString("HomePage", "http://set/");
  EXPECT_EQ(plat::SettingString("HomePage", "http://default/"), "http://set/");
}

// A lookup reads the file only when it is not the file read before: new
// bytes in place under the old size and time of change go unseen.
TEST(SettingsStore, LookupsKeepWhatTheyReadUntilTheFileChanges) {
  TempDir dir;
  const std::string path = dir.Write("k.reg", "\"Graphic\"=dword:00000002\n");
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  EXPECT_EQ(SettingsStore(path).QueryDword("Graphic"), 2u);

  // Opened for reading and writing, the file is not truncated, and the new text is as long as the
  // old, so the size stays. The temporary stream closes at the end of this statement; a later
  // flush would undo the times set below.
  std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << "\"Graphic\"=dword:00000003\n";
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(SettingsStore(path).QueryDword("Graphic"), 2u);

  dir.Write("k.reg", "\"Graphic\"=dword:00000004\n\"EAX\"=dword:00000001\n");  // another size
  EXPECT_EQ(SettingsStore(path).QueryDword("Graphic"), 4u);
  // The store's own write has to show at once, without waiting for an outside change to be
  // noticed.
  ASSERT_TRUE(SettingsStore(path).SetDword("Graphic", 5));
  EXPECT_EQ(SettingsStore(path).QueryDword("Graphic"), 5u);
  std::filesystem::remove(path);
  EXPECT_FALSE(SettingsStore(path).QueryDword("Graphic"));
}

TEST(SettingsStore, AFileAboveOneMebibyteIsRefusedWithALogLine) {
  const std::string value = "\"Graphic\"=dword:00000002\n";
  const std::size_t bound = std::size_t(1) << 20;
  for (const std::size_t size : {bound, bound + 1}) {
    TempDir dir;
    // Pads to exactly the wanted size: the value line is 25 bytes and the last line break 1, so
    // the bound of 1048576 takes 1048550 filler characters.
    const std::string text = value + std::string(size - value.size() - 1, 'x') + "\n";
    const std::string path = dir.Write("k.reg", text);
    testing_support::LogLines log;
    SettingsStore store(path);
    // The bound itself is still allowed; one byte more is not.
    if (size == bound) {
      EXPECT_EQ(store.QueryDword("Graphic"), 2u);
      EXPECT_TRUE(log.Lines().empty());
      continue;
    }
    EXPECT_FALSE(store.QueryDword("Graphic"));
    // A file that was refused must not be rewritten either, as its contents would be lost.
    EXPECT_FALSE(store.SetDword("EAX", 1));
    EXPECT_EQ(dir.Read("k.reg"), text);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines()[0].find(path + " is larger than 1048576 bytes"), std::string::npos) << log.Lines()[0];
  }
}

TEST(SettingsStore, AWriteGoesThroughALinkAndKeepsThePermissions) {
  TempDir dir;
  const std::string target = dir.Write("real/k.reg", "\"Graphic\"=dword:00000002\n");
  const std::string link = dir / "k.reg";
  std::filesystem::create_symlink(target, link);
  // Read-only, so an ordinary user could not open the file for writing in place, yet the write has
  // to succeed and leave this mode behind.
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);

  ASSERT_TRUE(SettingsStore(link).SetDword("EAX", 1));
  // Replacing the name that was given, instead of what it points to, would turn the link into a
  // plain file.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(SettingsStore(target).QueryDword("EAX"), 1u);
  EXPECT_EQ(SettingsStore(target).QueryDword("Graphic"), 2u);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_FALSE(dir.Exists("k.reg.tmp") || dir.Exists("real/k.reg.tmp"));
}

namespace {

// Searches every line, so a case does not depend on how many others were logged before.
bool AnyLineHolds(const testing_support::LogLines& log, const std::string& text) {
  for (const std::string& line : log.Lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

// A link planted beside the file is never followed: the temporary file's
// is removed and the write goes on; through the lock's the write does not
// go at all. Either way the link's target stays as it was (or absent) and
// the settings file stays a file of its own.
TEST(SettingsStore, ALinkPlantedAtTheTemporaryFileOrTheLockIsNotFollowed) {
  const std::string old = "\"Graphic\"=dword:00000002\n";
  const struct {
    const char* planted;
    // False makes a dangling link, through which opening with O_CREAT would bring the target into
    // being.
    bool outsideExists;
    bool written;
    const char* logged;
  } cases[] = {
      {"k.reg.tmp", true, true, "k.reg.tmp is a symbolic link: removed, not followed"},
      {"k.reg.tmp", false, true, "k.reg.tmp is a symbolic link: removed, not followed"},
      {"k.reg.lock", false, false, "cannot open the lock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.planted) + (c.outsideExists ? ", to a file" : ", to nothing"));
    TempDir dir;
    const std::string path = dir.Write("k.reg", old);
    const std::string outside = dir / "elsewhere/victim";
    std::filesystem::create_directories(dir / "elsewhere");
    if (c.outsideExists) dir.Write("elsewhere/victim", "victim's own");
    std::filesystem::create_symlink(outside, dir / c.planted);
    testing_support::LogLines log;

    EXPECT_EQ(SettingsStore(path).SetDword("EAX", 1), c.written);
    EXPECT_EQ(dir.Exists("elsewhere/victim"), c.outsideExists);
    if (c.outsideExists) {
      EXPECT_EQ(dir.Read("elsewhere/victim"), "victim's own");
    }
    // Renaming a planted link over the settings file would make the settings file itself a link.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(SettingsStore(path).QueryDword("Graphic"), 2u);
    // When the write was refused, EAX must be absent, not 0.
    EXPECT_EQ(SettingsStore(path).QueryDword("EAX"), c.written ? std::optional(1u) : std::nullopt);
    if (!c.written) {
      EXPECT_EQ(dir.Read("k.reg"), old);
    }
    EXPECT_TRUE(AnyLineHolds(log, c.logged));
    EXPECT_FALSE(dir.Exists("k.reg.tmp"));
  }
}

// A file of exactly the bound takes a change that keeps its size, but not
// one that would grow it past the bound, which would leave it unreadable.
TEST(SettingsStore, AWriteThatWouldPassTheBoundWritesNothing) {
  const std::size_t bound = std::size_t(1) << 20;
  const std::string head =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelo Interactive, Inc.\\Orlune Online]\n\"Graphic\"=dword:00000002\n";
  // Fills the file to exactly the bound, so that a single added byte is too many.
  const std::string text = head + std::string(bound - head.size() - 1, 'x') + "\n";
  TempDir dir;
  const std::string path = dir.Write("k.reg", text);
  testing_support::LogLines log;

  // A dword is written with eight digits, so going from 2 to 3 leaves the length alone.
  ASSERT_TRUE(SettingsStore(path).SetDword("Graphic", 3));
  EXPECT_EQ(std::filesystem::file_size(path), bound);
  EXPECT_TRUE(log.Lines().empty());
  const std::string kept = dir.Read("k.reg");

  EXPECT_FALSE(SettingsStore(path).SetDword("EAX", 1));
  // All or nothing: the new Graphic would fit by itself, but it is dropped together with the EAX
  // that does not.
  EXPECT_FALSE(
      SettingsStore(path).SetMany({{"EAX", SettingValue::FromDword(1)}, {"Graphic", SettingValue::FromDword(4)}}));
  EXPECT_EQ(dir.Read("k.reg"), kept);
  // Still 3, not 4: a refused write must not linger in what lookups remember.
  EXPECT_EQ(SettingsStore(path).QueryDword("Graphic"), 3u);
  EXPECT_FALSE(SettingsStore(path).QueryDword("EAX"));
  // One line for each refused call, none for the write that fitted.
  ASSERT_EQ(log.Lines().size(), 2u);
  // These 21 bytes bring the reported size to 1048597.
  const std::string added = "\"EAX\"=dword:00000001\n";
  EXPECT_NE(log.Lines()[0].find(path + " would grow to " + std::to_string(bound + added.size()) +
                                " bytes, more than 1048576: not written"),
            std::string::npos)
      << log.Lines()[0];
  EXPECT_FALSE(dir.Exists("k.reg.tmp"));
}
