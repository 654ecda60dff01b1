// The map reader's footstep sounds with sound on, on the loopback device.

#include <gtest/gtest.h>

#include "client/core/sound_ctrl.h"
#include "platform/audio.h"
#include "tests/client/world/map_fixture.h"
#include "tools/ssx_writer/ssx_writer.h"

namespace {

namespace dw = data_writers;

// Sound has to be running before a map is loaded here, because the reader opens the footstep
// sounds while it parses the texture scripts.
class ArchiveMapSoundTest : public map_testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // The loopback device and the sound feature are chosen before Init, which opens the device.
    plat::UseLoopbackAudio(true);
    gFeatureFlags |= FEATURE_SOUND;
    WriteData("Sound/step.ssx", ssx::Build(ssx::Tone(22050, 1, 16, 0.1, 440, 0.5)));
    ASSERT_EQ(gSoundCtrl::GetInstance().Init(0), 1);
  }
  void TearDown() override {
    // The map goes first, as its textures hold sounds that belong to the sound controller shut
    // down next.
    MapTest::TearDown();
    gSoundCtrl::GetInstance().Shutdown();
  }
};

TEST_F(ArchiveMapSoundTest, OneSoundLineOnTwoTexturesSharesARecord) {
  const std::string steps = "sound step.ssx 1.5 0.5 0\nsound step.ssx 1.5 0.5 1\nsound step.ssx 1\n";
  WriteTerrainTexture("default.bmx", steps);
  // The name is quoted here and bare in the other script, yet both must lead to the same record.
  WriteTerrainTexture("grass.bmx", "sound \"step.ssx\" 1.5 0.5 0\n");
  dw::RpgMap map = EmptyMap();
  map.textures = {"default.bmx", "grass.bmx"};
  ASSERT_EQ(Load(WriteMap(map)), 1);

  const gTex& first = Terrain().textures[0];
  const gTex& second = Terrain().textures[1];
  ASSERT_EQ(first.soundRecords.size(), 2u);  // the line of three arguments counts for nothing
  ASSERT_EQ(second.soundRecords.size(), 1u);
  // This compares pointers: an equal line in another texture reuses the record instead of loading
  // the sound again.
  EXPECT_EQ(second.soundRecords[0], first.soundRecords[0]);
  const gSoundRecord& walk = *first.soundRecords[0];
  EXPECT_EQ(walk.name, "step.ssx");
  EXPECT_EQ(walk.firstFactor, 1.5f);
  EXPECT_EQ(walk.secondFactor, 0.5f);
  EXPECT_EQ(first.soundRecords[1]->kind, 1);
  ASSERT_NE(walk.sound, nullptr);
  EXPECT_EQ(walk.sound->Is3D(), 1);
  EXPECT_EQ(walk.sound->GetSample()->BufferCount(), 5);
  EXPECT_EQ(walk.sound->GetKeep(), 0);  // released with the map
}

TEST_F(ArchiveMapSoundTest, AFootstepWithoutANameIsFatal) {
  WriteTerrainTexture("default.bmx", "sound \"\" 1 1 0\n");
  // EXPECT_EXIT runs the load in a child process, so the exit with code 3 does not end the test
  // program.
  EXPECT_EXIT(Load(WriteMap(EmptyMap())), testing::ExitedWithCode(3), "\\[E1038 ParseTexScript\\]");
}

TEST_F(ArchiveMapSoundTest, AFootstepTheDeviceCannotPlayIsFatal) {
  WriteData("Sound/noise.ssx", dw::Bytes(60, 0x11));  // no wave the device takes
  WriteTerrainTexture("default.bmx", "sound noise.ssx 1 1 0\n");
  // The pattern also requires the file name after the error tag, so the message shows which sound
  // failed.
  EXPECT_EXIT(Load(WriteMap(EmptyMap())), testing::ExitedWithCode(3), "\\[E1038 ParseTexScript\\].*noise\\.ssx");
}

}  // namespace
