/*
 * Feeds script text to gMapArea::Parse and compares the fields it leaves behind: fog, map jump and
 * mark, preset name and sound. A table of fog lines drives one parameterised test, and a second
 * one runs on the sound fixture with a sample on disk. The remaining tests cover Reset and the
 * borders of Holds. The bits of gFeatureFlags are global and outlive a test, so each test whose
 * script has a sound_env line sets or clears FEATURE_SOUND before it parses.
 */
#include "client/world/map_area.h"

#include <gtest/gtest.h>

#include <climits>

#include "client/core/win_gl.h"
#include "tests/client/core/sound_fixture.h"

namespace {

// One script and the field values expected after parsing it. Colours are given as 0 to 1, while
// the script writes them as 0 to 255.
struct FogCase {
  const char* what;
  const char* script;
  int on;
  float start, end, rate, red, green, blue;
};

// The start is held to at least 2150, and an end below the start becomes start + 200: 3000 2000
// gives 3000 to 3200, and 1000 2000 gives 2150 to 2350. Lines that are not accepted leave the
// defaults 3200, 3200 and 1.
const FogCase kFogCases[] = {
    {"RaisedStart", "fog 1000 5000 0.5 255 128 0", 1, 2150, 5000, 0.5f, 1.0f, 128 * 0.003921569f, 0},
    {"EndBeforeStart", "fog 3000 2000 1 0 0 0", 1, 3000, 3200, 1, 0, 0, 0},
    {"EqualEnds", "fog 3000 3000 1 0 0 0", 1, 3000, 3000, 1, 0, 0, 0},
    // The minimum comes before the order test.
    {"RaisedStartPassesTheEnd", "fog 1000 2000 1 0 0 0", 1, 2150, 2350, 1, 0, 0, 0},
    // Only six arguments make a fog line.
    {"FiveArguments", "fog 3000 4000 1 0 0", 0, 3200, 3200, 1, 0, 0, 0},
    {"SevenArguments", "fog 3000 4000 1 0 0 0 0", 0, 3200, 3200, 1, 0, 0, 0},
    {"OtherCase", "Fog 3000 4000 1 0 0 0", 0, 3200, 3200, 1, 0, 0, 0},
    // A later line overwrites an earlier one.
    {"LaterLineWins", "fog 2500 2600 2 10 20 30\nfog 4000 5000 0.25 0 255 0", 1, 4000, 5000, 0.25f, 0, 1, 0},
};

class AreaFogTest : public testing::TestWithParam<FogCase> {};

TEST_P(AreaFogTest, FogLineSetsTheFog) {
  const FogCase& c = GetParam();
  gMapArea area;
  // Parse returns 1 even when the script's only line is ignored, as in FiveArguments.
  EXPECT_EQ(area.Parse(c.script), 1);
  EXPECT_EQ(area.scriptText, c.script);
  EXPECT_EQ(area.fogOn, c.on);
  EXPECT_FLOAT_EQ(area.fogStart, c.start);
  EXPECT_FLOAT_EQ(area.fogEnd, c.end);
  EXPECT_FLOAT_EQ(area.fogRate, c.rate);
  EXPECT_FLOAT_EQ(area.fogRed, c.red);
  EXPECT_FLOAT_EQ(area.fogGreen, c.green);
  EXPECT_FLOAT_EQ(area.fogBlue, c.blue);
  EXPECT_EQ(area.fogAlpha, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Lines, AreaFogTest, testing::ValuesIn(kFogCases),
                         [](const testing::TestParamInfo<FogCase>& i) { return std::string(i.param.what); });

TEST(MapAreaTest, FogColourOfTheHalfwayGreenIsAbout0502) {
  gMapArea area;
  area.Parse("fog 1000 5000 0.5 255 128 0");
  EXPECT_NEAR(area.fogGreen, 0.502f, 0.0005f);
}

TEST(MapAreaTest, MarksJumpsAndPresetsTakeTheirLastLine) {
  gMapArea area;
  // The line with two arguments and the commented one are skipped, so 12 stays the last accepted
  // jump.
  area.Parse("mapjump 4\nsound_eax cave\nmapmark 9\nmapjump 12\nmapjump 1 2\n// mapjump 5\n");
  EXPECT_EQ(area.mapJump, 12);
  EXPECT_EQ(area.mapMark, 9);
  EXPECT_EQ(area.eaxName, "cave");
  EXPECT_EQ(area.fogOn, 0);
  EXPECT_EQ(area.soundOn, 0);
}

TEST(MapAreaTest, ResetRestoresTheDefaultsButKeepsRectangleScriptAndStep) {
  gMapArea area;
  EXPECT_EQ(area.fadeStep, 0);  // a defined start, though only sound_env sets it
  area.x0 = 1, area.z0 = 2, area.x1 = 3, area.z1 = 4;
  gFeatureFlags &= ~FEATURE_SOUND;
  area.Parse("fog 4000 5000 0.25 255 0 0\nsound_env wind.ssx 1 300 0.5 1\nmapjump 7\nmapmark 3\nsound_eax x\n");
  area.Reset();
  EXPECT_EQ(area.fogOn, 0);
  EXPECT_EQ(area.fogStart, 3200);
  EXPECT_EQ(area.fogEnd, 3200);
  EXPECT_EQ(area.fogRate, 1.0f);
  EXPECT_EQ(area.fogRed, 0);
  EXPECT_EQ(area.fogAlpha, 1.0f);
  EXPECT_EQ(area.soundOn, 0);
  EXPECT_EQ(area.targetVolume, 1.0f);
  EXPECT_EQ(area.frequency, 1.0f);
  EXPECT_EQ(area.soundMode, 0);
  EXPECT_TRUE(area.soundName.empty());
  EXPECT_TRUE(area.eaxName.empty());
  EXPECT_EQ(area.mapJump, 0);
  EXPECT_EQ(area.mapMark, 0);
  EXPECT_EQ(area.x1, 3);
  // Parse took 300 from the sound_env line; Reset does not return it to 0.
  EXPECT_EQ(area.fadeStep, 300);
  EXPECT_FALSE(area.scriptText.empty());
}

TEST(MapAreaTest, BordersAreInsideOnBothSidesWithoutOverflow) {
  gMapArea area;
  // Tiles are 100 units wide and the last one counts in full: x runs from 2 x 100 to (3 + 1) x
  // 100, both ends included.
  area.x0 = 2, area.z0 = 0, area.x1 = 3, area.z1 = 0;
  EXPECT_TRUE(area.Holds(200, 0));
  EXPECT_TRUE(area.Holds(400, 100));
  EXPECT_FALSE(area.Holds(199, 50));
  EXPECT_FALSE(area.Holds(401, 50));
  EXPECT_FALSE(area.Holds(300, 101));
  // (x1 + 1) x 100 of the largest x1 does not wrap to a negative border.
  area.x0 = INT_MIN, area.x1 = INT_MAX, area.z0 = -5, area.z1 = INT_MAX;
  EXPECT_TRUE(area.Holds(INT_MAX, INT_MAX));
  EXPECT_TRUE(area.Holds(INT_MIN, -500));
  EXPECT_FALSE(area.Holds(0, -501));
}

// The expected targets fit (volume - 1) x 2000: 0.5 gives -1000.
struct VolumeCase {
  float volume;
  float target;
};

class AreaSoundTest : public sound_testing::SoundTest, public testing::WithParamInterface<VolumeCase> {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    gFeatureFlags |= FEATURE_SOUND;
  }
};

TEST_P(AreaSoundTest, SoundEnvLoadsAPlainSampleReleasedWithTheMap) {
  WriteSound("wind.ssx", ssx::Tone(22050, 1, 16, 0.1, 440, 0.5));
  ASSERT_EQ(Ctrl().Init(0), 1);
  gMapArea area;
  area.Parse("sound_env \"wind.ssx\" 1 250 " + std::to_string(GetParam().volume) + " 0.5\n");
  EXPECT_EQ(area.soundOn, 1);
  EXPECT_EQ(area.soundName, "wind.ssx");
  EXPECT_EQ(area.soundMode, 1);
  EXPECT_EQ(area.fadeStep, 250);
  EXPECT_FLOAT_EQ(area.targetVolume, GetParam().target);
  ASSERT_NE(area.sound, nullptr);
  EXPECT_EQ(area.sound, Ctrl().FindSound("wind.ssx"));
  EXPECT_EQ(area.sound->Is3D(), 0);
  EXPECT_EQ(area.sound->GetSample()->BufferCount(), 1);
  EXPECT_EQ(area.sound->GetKeep(), 0);
  // With a sample loaded the frequency is pitch times sample rate, here 0.5 x 22050 = 11025.
  EXPECT_FLOAT_EQ(area.frequency, 0.5f * 22050);
}

INSTANTIATE_TEST_SUITE_P(Volumes, AreaSoundTest,
                         testing::Values(VolumeCase{1.0f, 0}, VolumeCase{0.5f, -1000}, VolumeCase{0, -2000}),
                         [](const testing::TestParamInfo<VolumeCase>& i) {
                           // Test names may hold only letters, digits and underscores, so 0.5
                           // becomes 50.
                           return "Volume" + std::to_string(int(i.param.volume * 100));
                         });

TEST(MapAreaTest, WithoutSoundTheAreaKeepsThePitchAsItsFrequency) {
  gFeatureFlags &= ~FEATURE_SOUND;
  gMapArea area;
  // sound_env needs five arguments; the second line has four and leaves the values of the first in
  // place.
  area.Parse("sound_env wind.ssx 0 100 0.5 0.75\nsound_env a b c d\n");
  EXPECT_EQ(area.soundOn, 1);
  EXPECT_EQ(area.sound, nullptr);
  EXPECT_EQ(area.frequency, 0.75f);
  EXPECT_EQ(area.targetVolume, -1000);
}

}  // namespace
