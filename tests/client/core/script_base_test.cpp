/*
 * Checks how script text becomes numbered lines of a keyword and arguments, and how script files
 * are found, deciphered and refused. The first tests pass text straight to Parse. The ScriptFiles
 * tests write plain or enciphered files under a temporary data root and go through LoadFile, which
 * prefers a .csc file and falls back to the .txt of the same name. A failed load is fatal, so
 * those cases run as exit tests or under a trap that returns the message.
 */
#include "client/core/script_base.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "client/core/util.h"
#include "tests/support/fatal_trap.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"
#include "tools/script_cipher/script_cipher.h"

namespace {

using testing_support::TempDir;

// ASSERT_LT leaves only this helper, not the calling test; it keeps the reads of lines[k] below
// within the parsed lines.
void ExpectLine(const gScriptBase& s, int k, const std::string& keyword, const std::vector<std::string>& args) {
  ASSERT_LT(k, s.lineCount);
  EXPECT_EQ(s.lines[k].keyword, keyword) << "line " << k;
  EXPECT_EQ(s.lines[k].args, args) << "line " << k;
  EXPECT_EQ(s.lines[k].ordinal, k);
}

TEST(ScriptBase, SplitsLinesWordsAndComments) {
  gScriptBase s;
  s.Parse("a 1 2\n\n// note here\nb \"two words\"");
  ASSERT_EQ(s.lineCount, 3);
  ExpectLine(s, 0, "a", {"1", "2"});
  ExpectLine(s, 1, "", {});
  ExpectLine(s, 2, "b", {"\"two", "words\""});
  EXPECT_EQ(s.GetString(2, 0), "two");
  EXPECT_EQ(s.GetString(2, 1), "words");
}

TEST(ScriptBase, LineGrammarCases) {
  struct Case {
    const char* text;
    std::string keyword;
    std::vector<std::string> args;
  } cases[] = {
      {"a // b", "a", {"//", "b"}},  // only a first word makes a comment
      {"/x y", "/x", {"y"}},
      {"//", "", {}},
      {"/", "/", {}},
      {" \t ", "", {}},
      {"\t key\t\targ ", "key", {"arg"}},
  };
  for (const Case& c : cases) {
    gScriptBase s;
    s.Parse(c.text);
    ASSERT_EQ(s.lineCount, 1) << c.text;
    ExpectLine(s, 0, c.keyword, c.args);
  }
}

TEST(ScriptBase, LineBreakRunsAndTheFirstZeroByte) {
  gScriptBase s;
  const char text[] = "one\r\n\r\ntwo x\rthree\n\n\0four\n";
  // The explicit length carries the embedded zero byte into Parse, where a plain char pointer
  // would end the text before it. The - 1 drops only the literal's own terminator.
  s.Parse(std::string_view(text, sizeof text - 1));
  ASSERT_EQ(s.lineCount, 3);
  ExpectLine(s, 1, "two", {"x"});
  ExpectLine(s, 2, "three", {});

  s.Parse("");  // an empty text changes nothing
  EXPECT_EQ(s.lineCount, 3);
  s.Parse("only");
  ASSERT_EQ(s.lineCount, 1);
  ExpectLine(s, 0, "only", {});
}

TEST(ScriptBase, NumbersAndIndicesOutOfRange) {
  gScriptBase s;
  // Argument 0 is the word after the keyword. A number is read as far as it goes: 12abc gives 12,
  // 7e gives 7, and 0x10 gives 0 because reading stops at the x. Integers out of range stick at
  // INT_MAX or INT_MIN, and 1.5 read as an integer is 1.
  s.Parse("n 12abc \"7\" -3 +4 x 99999999999 -99999999999 1.5 -2e3 .5 \"3.25\" 0x10 inf +-1 7e");
  struct IntCase {
    int i, value;
  } ints[] = {{0, 12}, {1, 7}, {2, -3}, {3, 4}, {4, 0}, {5, INT_MAX}, {6, INT_MIN}, {7, 1}};
  for (const IntCase& c : ints) EXPECT_EQ(s.GetInt(0, c.i), c.value) << c.i;
  struct FloatCase {
    int i;
    float value;
  } floats[] = {{7, 1.5f}, {8, -2000}, {9, 0.5f}, {10, 3.25f}, {11, 0}, {12, 0}, {13, 0}, {14, 7}, {0, 12}};
  for (const FloatCase& c : floats) EXPECT_FLOAT_EQ(s.GetFloat(0, c.i), c.value) << c.i;

  EXPECT_EQ(s.GetString(0, 15), "");
  EXPECT_EQ(s.GetString(0, -1), "");
  EXPECT_EQ(s.GetString(1, 0), "");
  EXPECT_EQ(s.GetInt(-1, 0), 0);
  EXPECT_EQ(s.GetFloat(5, 0), 0.0f);
}

class ScriptFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseSettingsIn(dir_, false);
    testing_support::UseDataRootIn(dir_);
  }
  void WriteCsc(const std::string& name, const std::string& plain) {
    dir_.Write("Data/" + name, script_cipher::Encipher(plain));
  }
  TempDir dir_;
};

TEST_F(ScriptFiles, EncipheredFileWinsOverItsPlainTwin) {
  WriteCsc("char/global.csc", "from csc 1");
  dir_.Write("Data/char/global.txt", "from txt 2");
  gScriptBase s;
  EXPECT_EQ(s.LoadFile("char", "global.csc"), 1);
  ExpectLine(s, 0, "from", {"csc", "1"});
}

TEST_F(ScriptFiles, PlainTwinWhenTheEncipheredFileIsMissing) {
  dir_.Write("Data/skill.txt", "from txt 2");
  gScriptBase s;
  EXPECT_EQ(s.LoadFile("skill.csc"), 1);
  ExpectLine(s, 0, "from", {"txt", "2"});
  gScriptBase direct;
  direct.LoadFile("", "skill.txt");
  ExpectLine(direct, 0, "from", {"txt", "2"});
}

TEST_F(ScriptFiles, EncipheredScriptParsesLikeItsPlainTwin) {
  std::string plain;
  // Comments, blank lines and both kinds of line ending are mixed in. For k = 5, argument 1 reads
  // as the string 5 and argument 2 as the integer 15, so the comparison below covers quoted words
  // and numbers alike.
  for (int k = 0; k < 300; ++k) {  // several chunks long
    plain += (k % 7 == 0) ? "// comment " + std::to_string(k) + "\r\n" : "";
    plain += "item_" + std::to_string(k) + " \"name " + std::to_string(k) + "\" " + std::to_string(k * 3) + " 0.5\n";
    if (k % 11 == 0) plain += "   \n\n";
  }
  ASSERT_GT(plain.size(), 3 * 1600u);
  dir_.Write("Data/plain.txt", plain);
  WriteCsc("ciphered.csc", plain);

  gScriptBase fromTxt, fromCsc;
  fromTxt.LoadFile("plain.txt");
  fromCsc.LoadFile("ciphered.csc");
  ASSERT_EQ(fromCsc.lineCount, fromTxt.lineCount);
  for (int k = 0; k < fromTxt.lineCount; ++k) {
    ExpectLine(fromCsc, k, fromTxt.lines[k].keyword, fromTxt.lines[k].args);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(fromCsc.GetString(k, i), fromTxt.GetString(k, i));
      EXPECT_EQ(fromCsc.GetInt(k, i), fromTxt.GetInt(k, i));
    }
  }
}

// A damaged enciphered file is read as it deciphers, and the read is
// logged; a whole one is read without a word.
TEST_F(ScriptFiles, DamagedEncipheredFileIsLogged) {
  WriteCsc("whole.csc", "a 1");
  std::vector<unsigned char> damaged = script_cipher::Encipher("b 2");
  // One lost byte is enough for the file to count as damaged.
  damaged.pop_back();
  const std::string path = dir_.Write("Data/damaged.csc", damaged);
  testing_support::LogLines log;
  gScriptBase().LoadFile("whole.csc");
  gScriptBase().LoadFile("damaged.csc");
  // The whole list is compared, so a line logged for whole.csc would fail the test too.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"[gScriptBase::LoadFile] " + path +
                                                  " is not a whole enciphered script: read as it deciphers"});
}

TEST_F(ScriptFiles, MissingFileIsFatal) {
  dir_.Write("Data/other.txt", "x");
  EXPECT_EXIT(gScriptBase().LoadFile("char", "absent.csc"), ::testing::ExitedWithCode(3), "E1044.*absent\\.csc");
}

// A file refused for its size is reported so, not as a missing one.
TEST_F(ScriptFiles, AFileTooLargeIsNotReportedAsMissing) {
  const struct {
    const char* what;
    const char* tooLarge;  // null: neither file exists
    const char* message;
  } cases[] = {
      {"missing", nullptr, "[E1044] 파일을 찾을수 없습니다. = char/big.csc"},
      {"enciphered, too large", "Data/char/big.csc", "[E1044] 파일을 찾을수 없습니다. = char/big.csc (too large)"},
      {"plain twin, too large", "Data/char/big.txt", "[E1044] 파일을 찾을수 없습니다. = char/big.csc (too large)"},
  };
  for (const auto& c : cases) {
    // Clears what the previous case left; otherwise the oversized .csc would still be there when
    // the third case means to reach the .txt twin. remove does not throw when the file is absent.
    for (const char* name : {"Data/char/big.csc", "Data/char/big.txt"}) std::filesystem::remove(dir_ / name);
    // Grows an empty file to one byte past the bound, the smallest size that must be refused.
    if (c.tooLarge) std::filesystem::resize_file(dir_.Write(c.tooLarge, ""), gUtil::kTextFileBound + 1);
    testing_support::LogLines quiet;
    EXPECT_EQ(testing_support::FatalMessageOf([] { gScriptBase().LoadFile("char/big.csc"); }), c.message) << c.what;
  }
}

TEST_F(ScriptFiles, NameOfAnotherKindIsFatalEvenWhenPresent) {
  // The file is there, so it is the extension that makes the load fail and not a missing file.
  dir_.Write("Data/map.dat", "a 1");
  EXPECT_EXIT(gScriptBase().LoadFile("map.dat"), ::testing::ExitedWithCode(3), "E1044.*map\\.dat");
}

TEST_F(ScriptFiles, NameLeavingTheDataRootIsNotRead) {
  // The file lies beside Data and has an accepted extension, so the path leading out of the root
  // is what makes the load fail.
  dir_.Write("outside.txt", "secret 1");
  EXPECT_EXIT(gScriptBase().LoadFile("../outside.txt"), ::testing::ExitedWithCode(3), "E1044");
}

}  // namespace
