// The weather on a seeded generator and a set frame clock: the "weather"
// line, the spawn ticks, each spawner's random draws in their order, the
// particles' motion and life, and how often the decal queue is drawn (a
// grey flare added with ONE, ONE blending shows it in its brightness).

#include "client/world/sfx_particle_ctrl.h"

#include <cmath>
#include <string>

#include "client/character/char_inst.h"
#include "client/character/char_main_player.h"
#include "platform/random.h"
#include "tests/client/world/decal_fixture.h"

namespace {

using decal_testing::DecalTest;
using decal_testing::Rgb;

// A hair under half of pi, kept to these digits because ExpectSame compares pitch and heading
// exactly; 1.5707963 would not match.
constexpr float kQuarterTurn = 1.5707879f;

// The process-wide generator replayed.
struct Lcg {
  std::uint32_t state;
  int Next() {
    state = state * 214013u + 2531011u;
    // Bits 16 to 30, so 0 to 32767. From state 0 the first step leaves 2531011, whose upper bits
    // give 38.
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
  float Spread() { return static_cast<float>(Next() % 2800 - 1400); }
};

class WeatherTest : public DecalTest {
 protected:
  void SetUp() override {
    DecalTest::SetUp();
    me_.m_pos.Set(120, 0, -340);
    gCharMainPlayer::GetInstance().SetCharInst(&me_);
    view_.eye.Set(0, 1300, 0);
    frameClockMs = 100000;
    leaf_ = AddTexture("wind_leaf.bmx", {200, 120, 30});
    rain_ = AddTexture("rain.bmx", {200, 200, 255});
    grey_ = AddTexture("grey.bmx", {100, 100, 100});
  }
  // The weather and the main player are process-wide: particles would reach the next test, and the
  // player would keep a pointer to me_ after the fixture is gone.
  void TearDown() override {
    Weather().Clear();
    gCharMainPlayer::GetInstance().SetCharInst(nullptr);
    DecalTest::TearDown();
  }
  static gSfxParticleCtrl& Weather() { return gSfxParticleCtrl::GetInstance(); }
  // One frame of the draw pass: the flare the map would queue, then the weather.
  void Frame(bool flare = false) {
    // The flare has to be queued between BeginFrame and Update, because Update also draws the
    // queue.
    Queue().BeginFrame(view_);
    if (flare) Add(0, 0, grey_, 150, 1);
    Weather().Update(view_);
  }

  gCharInst me_;
  int leaf_ = -1, rain_ = -1, grey_ = -1;
};

TEST_F(WeatherTest, OnlyFiveArgumentLinesSetTheWeatherWithLimitAndPerTickCapped) {
  const std::string base = "weather SFXC_WIND_UP 50 5 20 rain.bmx";
  const struct {
    const char* script;
    int kind, limit, perTick;
    float speed;
    // The indexes are known only at run time, hence the markers. An unknown file name falls back
    // to the leaf.
    int texture;  // -2: the leaf, -3: the rain
  } cases[] = {
      {"weather SFXC_RAIN 10 2 3.5 rain.bmx", 8, 10, 2, 3.5f, -3},
      {"weather SFXC_RAIN 10 2 3.5", 0, 50, 5, 20, -3},
      {"weather SFXC_RAIN 10 2 3.5 rain.bmx x", 0, 50, 5, 20, -3},
      {"title t", 0, 50, 5, 20, -3},
      {"weather SFXC_WIND_DOWN 5000 500 20 missing.bmx", 1, 4096, 128, 20, -2},
      {"weather SFXC_STORM 7 1 2 rain.bmx", 0, 7, 1, 2, -3},
      {"weather SFXC_WIND_DOWN 1 1 1 rain.bmx\nweather SFXC_WIND_SIDE3 2 -3 2 wind_leaf.bmx", 4, 2, -3, 2, -2},
      {"weather SFXC_WIND_CENTER 9 9 9 RAIN.BMX", 6, 9, 9, 9, -3},
  };
  // The base line runs before each row, so a row shows what its script leaves alone. Without
  // exactly five arguments the kind becomes 0 and 50, 5, 20 and the rain stay; an unknown kind
  // also gives 0, but its numbers are taken. The caps work upwards only, so -3 stays, and of two
  // lines the last wins.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Weather().ParseWeather(base);
    Weather().ParseWeather(c.script);
    EXPECT_EQ(Weather().Kind(), c.kind);
    EXPECT_EQ(Weather().Limit(), c.limit);
    EXPECT_EQ(Weather().PerTick(), c.perTick);
    EXPECT_EQ(Weather().Speed(), c.speed);
    EXPECT_EQ(Weather().Texture(), c.texture == -2 ? leaf_ : rain_);
  }
}

TEST_F(WeatherTest, ATickSpawnsAWholeRoundBelowTheLimitEveryMoreThan200Ms) {
  Weather().ParseWeather("weather SFXC_WIND_DOWN 100 30 10 wind_leaf.bmx");
  // The limit is checked before the round, not within it: one below 100, the tick still adds its
  // full 30, and 99 + 30 = 129.
  for (int i = 0; i < 99; ++i) Weather().SpawnDown(view_);
  Frame();
  EXPECT_EQ(Weather().Count(), 129);
  frameClockMs += 1000;
  Frame();
  EXPECT_EQ(Weather().Count(), 129);  // at the limit: no tick

  Weather().Clear();
  frameClockMs += 200;  // 1,200 ms after the last tick: this one spawns
  Frame();
  EXPECT_EQ(Weather().Count(), 30);
  frameClockMs += 200;
  Frame();
  EXPECT_EQ(Weather().Count(), 30);
  frameClockMs += 1;
  Frame();
  EXPECT_EQ(Weather().Count(), 60);

  // With limit 0 even an empty list is not below it; with -2 per tick the round has nothing to
  // add.
  for (const char* nothing : {"weather SFXC_WIND_DOWN 0 30 10 wind_leaf.bmx", "weather SFXC_WIND_DOWN 99 -2 10 x"}) {
    Weather().Clear();
    Weather().ParseWeather(nothing);
    frameClockMs += 1000;
    Frame();
    EXPECT_EQ(Weather().Count(), 0) << nothing;
  }
}

// The particle a spawner makes from the generator's next draws, in the
// order the weather draws them.
gSfxParticle Expected(const std::string& spawner, Lcg& g, const gVector3& p, float eyeY, int speedBase) {
  gSfxParticle e;
  gSfxParticle::Params& q = e.params;
  q.wobbleX = 1;
  // The decal's turn comes from the frame clock, not from a draw: 100123 % 360 is 43 degrees,
  // about 0.75 radians.
  q.decalAngle = static_cast<float>(frameClockMs % 360) * 0.017453289f;
  // One draw, from the base to one less than twice it: 37 to 73 for a base of 37. The base must
  // not be 0 here.
  const auto speed = [&] { return static_cast<float>(g.Next() % speedBase + speedBase); };
  if (spawner.starts_with("side")) {
    const int side = spawner[4] - '0';
    // The side wind draws its speed first; the other spawners draw it last.
    q.speed = speed();
    // Declarators are evaluated left to right, so the height is drawn before the spread. With the
    // eye at 1300 the height is 301 to 1100.
    const float y = eyeY - static_cast<float>(g.Next() % 800 + 200), r = g.Spread();
    const gVector3 at[] = {{p.x + 800, y, p.z + r + 300},
                           {p.x - 1400, y, p.z + r + 300},
                           {p.x - r + 300, y, p.z + 1400},
                           {p.x - r - 300, y, p.z - 800}};
    // The headings blow from each side towards the player: side 0 starts at x + 800 and moves to
    // -x, side 1 at x - 1400 to +x, side 2 at z + 1400 to -z, side 3 at z - 800 to +z.
    const float headings[] = {kQuarterTurn, -kQuarterTurn, -3.1415758f, 0};
    e.position = at[side];
    q.heading = headings[side];
    q.amplitude = static_cast<float>(g.Next() % 15);
    q.frequency = static_cast<float>(g.Next() % 5);
    q.phase = static_cast<float>(g.Next()) * 0.1f;
    q.size = 8;
    q.life = 5;
    return e;
  }
  const float x = g.Spread(), z = g.Spread();
  e.position.Set(p.x + x - 400, eyeY - (spawner == "up" ? 1500 : 300), p.z + z + 200);
  q.pitch = spawner == "up" ? kQuarterTurn : -kQuarterTurn;
  // Rain takes three draws in all where the leaves take six; a wobble draw here would shift its
  // speed and whatever is drawn next.
  if (spawner != "rain") {
    q.amplitude = static_cast<float>(g.Next() % 5);
    q.frequency = static_cast<float>(g.Next() % 3);
    q.phase = static_cast<float>(g.Next()) * 0.01f;
  }
  q.speed = speed();
  q.size = 5;
  q.life = 6;
  return e;
}

// Exact comparison works because Expected does the same float arithmetic on the same draws; the
// decal angle alone is allowed a rounding difference.
void ExpectSame(const gSfxParticle& got, const gSfxParticle& want) {
  EXPECT_EQ(got.position.x, want.position.x);
  EXPECT_EQ(got.position.y, want.position.y);
  EXPECT_EQ(got.position.z, want.position.z);
  const gSfxParticle::Params &a = got.params, &b = want.params;
  EXPECT_EQ(a.pitch, b.pitch);
  EXPECT_EQ(a.heading, b.heading);
  EXPECT_EQ(a.wobbleX, b.wobbleX);
  EXPECT_EQ(a.wobbleY, 0);
  EXPECT_EQ(a.wobbleZ, 0);
  EXPECT_EQ(a.amplitude, b.amplitude);
  EXPECT_EQ(a.frequency, b.frequency);
  EXPECT_EQ(a.phase, b.phase);
  EXPECT_EQ(a.offset, 0);
  EXPECT_EQ(a.speed, b.speed);
  EXPECT_EQ(a.size, b.size);
  EXPECT_EQ(a.life, b.life);
  EXPECT_FLOAT_EQ(a.decalAngle, b.decalAngle);
  EXPECT_EQ(got.templateFlag, 0);
}

TEST_F(WeatherTest, EachSpawnerTakesItsDrawsInItsOrder) {
  frameClockMs = 100123;
  Weather().ParseWeather("weather SFXC_RAIN 100 1 37.9 rain.bmx");  // speed base 37
  for (const std::string spawner : {"down", "up", "rain", "side0", "side1", "side2", "side3"}) {
    SCOPED_TRACE(spawner);
    Weather().Clear();
    plat::SRand(4711);
    if (spawner == "down")
      Weather().SpawnDown(view_);
    else if (spawner == "up")
      Weather().SpawnUp(view_);
    else if (spawner == "rain")
      Weather().SpawnRain(view_);
    else
      Weather().SpawnSide(view_, spawner[4] - '0');
    Lcg g{4711};
    ASSERT_EQ(Weather().Count(), 1);
    const gSfxParticle& got = *Weather().Particles()[0];
    // g goes in by reference and comes back advanced by the draws Expected took, which lets the
    // last check compare the next number of both generators.
    ExpectSame(got, Expected(spawner, g, me_.m_pos, 1300, 37));
    EXPECT_EQ(got.texture, rain_);
    EXPECT_EQ(plat::Rand(), g.Next());  // no draw more or less
  }
}

TEST_F(WeatherTest, TheCentreWindAddsConsecutiveSidesThenAsManyRisingLeaves) {
  Weather().ParseWeather("weather SFXC_WIND_CENTER 100 3 10 wind_leaf.bmx");
  Weather().SpawnDown(view_);  // the count 1 starts the sides at 1
  Frame();
  ASSERT_EQ(Weather().Count(), 7);
  const float headings[] = {-kQuarterTurn, -3.1415758f, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Weather().Particles()[1 + i]->params.heading, headings[i]) << i;
    EXPECT_EQ(Weather().Particles()[4 + i]->params.pitch, kQuarterTurn) << i;
  }
}

TEST_F(WeatherTest, ASpeedThatTruncatesToZeroGivesStillParticlesAndKeepsTheDraws) {
  Weather().ParseWeather("weather SFXC_WIND_DOWN 100 1 0.5 wind_leaf.bmx");
  plat::SRand(99);
  Weather().SpawnDown(view_);
  Lcg g{99};
  // Two for the position, three for the wobble and one for the speed, which is still drawn though
  // 0.5 truncates to a base of 0.
  for (int i = 0; i < 6; ++i) g.Next();
  EXPECT_EQ(Weather().Particles()[0]->params.speed, 0);
  EXPECT_EQ(plat::Rand(), g.Next());
}

TEST_F(WeatherTest, AParticleSteersByPitchThenHeadingAndWobblesUnscaled) {
  const struct {
    float pitch, heading, wobbleX, wobbleZ;
    gVector3 step;
  } cases[] = {
      {0, 0, 0, 0, {0, 0, 50}},
      {-kQuarterTurn, 0, 0, 0, {0, -50, 0}},  // down
      {0, kQuarterTurn, 0, 0, {-50, 0, 0}},   // towards -x
      {0, 0, 1, 0, {3, 0, 50}},               // the wobble is not scaled by the frame
      {0, 0, 0, 1, {0, 0, 53}},
      {-kQuarterTurn, kQuarterTurn, 1, 0, {0, -50, 3}},
  };
  // Speed 100 for half a second gives steps of 50. At clock 0 the phase of a quarter turn puts the
  // sine at 1, so the wobble is the full amplitude of 3. In the last row the pitch acts first: the
  // heading no longer changes the way down, but turns the x wobble to z.
  frameSeconds = 0.5f;
  gameClockSeconds = 0;
  for (const auto& c : cases) {
    gSfxParticle p;
    p.position.Set(10, 20, 30);
    p.params = {.pitch = c.pitch,
                .heading = c.heading,
                .wobbleX = c.wobbleX,
                .wobbleZ = c.wobbleZ,
                .amplitude = 3,
                .phase = 1.5707963f,
                .speed = 100,
                .life = 1};
    p.Update();
    const gVector3 moved = p.position - gVector3(10, 20, 30);
    // kQuarterTurn misses a true quarter turn by about 8.4e-6, which leaves some 4e-4 of a step of
    // 50 on another axis.
    EXPECT_NEAR(moved.x, c.step.x, 1e-3) << c.pitch << " " << c.heading;
    EXPECT_NEAR(moved.y, c.step.y, 1e-3);
    EXPECT_NEAR(moved.z, c.step.z, 1e-3);
    EXPECT_EQ(p.params.life, 0.5f);
  }
}

TEST_F(WeatherTest, AParticleWhoseLifeRunsOutIsDrawnThatFrameAndRemovedInTheNext) {
  Weather().ParseWeather("weather SFXC_WIND_DOWN 0 1 10 wind_leaf.bmx");  // no tick spawns
  Weather().SpawnDown(view_);
  Weather().SpawnDown(view_);
  Weather().Particles()[0]->params.life = 0.01f;
  Weather().Particles()[1]->templateFlag = 1;  // neither moved nor drawn, but kept
  const gVector3 held = Weather().Particles()[1]->position;
  frameSeconds = 0.05f;
  Frame();
  EXPECT_EQ(Queue().Count(), 1);
  EXPECT_EQ(Queue().Entry(0).texture, leaf_);
  EXPECT_EQ(Queue().Entry(0).halfWidth, 5);
  EXPECT_EQ(Weather().Count(), 2);
  Frame();
  EXPECT_EQ(Queue().Count(), 0);
  ASSERT_EQ(Weather().Count(), 1);
  EXPECT_EQ(Weather().Particles()[0]->templateFlag, 1);
  EXPECT_EQ(Weather().Particles()[0]->position, held);
}

TEST_F(WeatherTest, TheQueueIsDrawnOnceWithoutWeatherTwiceInWindAndAsStreaksInRain) {
  // A point of the flare beside the streak, and one on it.
  const decal_testing::Spot beside = Project(60, 0, 60), streak = Project(0, 50, 0);
  const struct {
    const char* script;
    int beside, streak;
  } cases[] = {
      {"title t", 100, 100},
      {"weather SFXC_WIND_SIDE 0 0 10 wind_leaf.bmx", 200, 200},
      {"weather SFXC_RAIN 0 0 10 rain.bmx", 100, 131},  // white at 0.2 over the quad
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Weather().ParseWeather(c.script);
    // The flare is added onto what is already there, so without a clear a case would start from
    // the last one's brightness.
    glClear(GL_COLOR_BUFFER_BIT);
    gTex::ResetBoundCache();
    Frame(true);
    // Limit 0 keeps particles out, leaving the flare alone. Wind draws the grey 100 twice for 200;
    // in rain the streak mixes over it, 100 * 0.8 + 255 * 0.2 = 131.
    EXPECT_NEAR(At(beside)[0], c.beside, 2);
    EXPECT_NEAR(At(streak)[0], c.streak, 2);
  }
}

TEST_F(WeatherTest, AMapWithoutWeatherAfterOneWithItSpawnsNothing) {
  Weather().ParseWeather("weather SFXC_WIND_DOWN 100 5 10 wind_leaf.bmx");
  Frame();
  ASSERT_EQ(Weather().Count(), 5);
  Weather().Clear();
  Weather().ParseWeather("title t");
  // The old limit of 100 outlives the map change, so it is the kind, back at 0, that keeps the
  // next frame from spawning.
  EXPECT_EQ(Weather().Limit(), 100);
  frameClockMs += 1000;
  glClear(GL_COLOR_BUFFER_BIT);
  Frame(true);
  EXPECT_EQ(Weather().Count(), 0);
  EXPECT_NEAR(At(Project(0, 0, 0))[0], 100, 2);  // the flare still drawn once
}

TEST_F(WeatherTest, WithoutItsTextureTheWeatherMovesButQueuesNothing) {
  // With the list emptied the fallback leaf is missing too, which is what makes the texture -1.
  gTexList::GetInstance().ReleaseAll();
  Weather().ParseWeather("weather SFXC_WIND_DOWN 100 5 100 missing.bmx");
  ASSERT_EQ(Weather().Texture(), -1);
  frameSeconds = 0.1f;
  Frame();
  ASSERT_EQ(Weather().Count(), 5);
  const gVector3 before = Weather().Particles()[0]->position;
  Frame();
  EXPECT_EQ(Queue().Count(), 0);
  EXPECT_NE(Weather().Particles()[0]->position, before);
}

}  // namespace
