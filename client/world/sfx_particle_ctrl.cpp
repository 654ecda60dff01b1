/*
 * Runs the map's weather: the script sets kind, limit, rate, speed and texture, and Update then
 * spawns, moves and queues particles each frame. Spawners append through NewParticle and fill in
 * position, direction and wobble; MoveAndQueue ages the particles and removes expired ones.
 * ParseWeather has to run before particles can spawn, since the limit starts at 0. The time of the
 * last spawn tick lives outside the object, so neither Clear nor a new script resets it.
 */
#include "client/world/sfx_particle_ctrl.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <iterator>
#include <string>

#include "client/core/frame_time.h"
#include "client/core/reset_for_test.h"
#include "client/core/script_base.h"
#include "client/core/tex_list.h"
#include "client/core/util.h"
#include "client/world/draw_decal.h"
#include "client/world/map_ctrl.h"
#include "client/world/view.h"
#include "platform/process_reset.h"
#include "platform/random.h"

namespace {

// Slightly under a true quarter turn, so a pitched particle keeps a tiny drift along z.
constexpr float kQuarterTurn = 1.5707879f;
constexpr float kHalfTurn = 3.1415758f;
constexpr float kRadiansPerDegree = 0.017453289f;
constexpr char kFallbackTexture[] = "wind_leaf.bmx";

// The frame clock of the last spawn tick, kept across maps.
std::uint32_t g_lastTickMs = 0;

// The order must follow WeatherKind, as the kind is the index plus one: "SFXC_WIND_SIDE2" at index
// 2 gives kind 3, which is side 1.
constexpr const char* kKindWords[] = {
    "SFXC_WIND_DOWN",  "SFXC_WIND_SIDE",   "SFXC_WIND_SIDE2", "SFXC_WIND_SIDE3",
    "SFXC_WIND_SIDE4", "SFXC_WIND_CENTER", "SFXC_WIND_UP",    "SFXC_RAIN",
};

// The kind of a map-script word, or -1.
int KindOfWord(const std::string& word) {
  for (int i = 0; i < static_cast<int>(std::size(kKindWords)); ++i)
    if (word == kKindWords[i]) return i + 1;
  return -1;
}

// A spread of -1400 .. 1399 units, drawn anew for each use.
float Spread() { return static_cast<float>(plat::Rand() % 2800 - 1400); }

// The player's position and the camera eye's height.
struct Origin {
  gVector3 player;
  float eyeY;
};

Origin PlayerOrigin(const gFrameView& view) {
  const gVector3* own = gView::GetInstance().OwnPosition();
  assert(own);  // the spawn tick runs the spawners only with an own character
  return {*own, view.eye.y};
}

// The wobble of the falling and rising leaves.
void LeafWobble(gSfxParticle::Params& p) {
  // Amplitude is 0 to 4 and frequency 0 to 2, both whole. Frequency 0 makes the wobble a constant
  // sideways push set by the phase.
  p.amplitude = static_cast<float>(plat::Rand() % 5);
  p.frequency = static_cast<float>(plat::Rand() % 3);
  p.phase = static_cast<float>(plat::Rand()) * 0.01f;
}

}  // namespace

gSfxParticleCtrl& gSfxParticleCtrl::GetInstance() { return gProcessWide<gSfxParticleCtrl>(); }

void gSfxParticleCtrl::ResetForTest() {
  RebuildInPlace(GetInstance());
  // This clock is not a member, so rebuilding the object leaves it untouched.
  g_lastTickMs = 0;
}
const plat::ProcessReset kReset(plat::Floor::kWorld, "gSfxParticleCtrl", &gSfxParticleCtrl::ResetForTest);

void gSfxParticleCtrl::LoadWeather() { ParseWeather(gMapCtrl::GetInstance().GetMapScript()); }

void gSfxParticleCtrl::ParseWeather(std::string_view script) {
  // A script without weather stops the spawning through the kind alone; the old limit and rate may
  // remain.
  m_kind = kNone;
  gScriptBase reader;
  reader.Parse(script);
  for (int i = 0; i < static_cast<int>(reader.lines.size()); ++i) {
    const gScriptLine& line = reader.lines[static_cast<std::size_t>(i)];
    if (line.keyword != "weather" || line.args.size() != 5) continue;
    if (const int kind = KindOfWord(reader.GetString(i, 0)); kind > 0) m_kind = kind;
    // Only the upper end is capped. A limit of 0 or less fails the count test in Update, and a
    // rate of 0 or less runs no spawn loop.
    m_limit = std::min(reader.GetInt(i, 1), kMaxLimit);
    m_perTick = std::min(reader.GetInt(i, 2), kMaxPerTick);
    m_speed = reader.GetFloat(i, 3);
    const gTexList& textures = gTexList::GetInstance();
    m_texture = textures.IndexOf(reader.GetString(i, 4));
    if (m_texture < 0) m_texture = textures.IndexOf(kFallbackTexture);
  }
}

void gSfxParticleCtrl::Update(const gFrameView& view) {
  // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 200 is 216 ms. The
  // limit is tested once per tick, so a tick may pass it: 9 alive, limit 10 and rate 5 end at 14.
  if (Count() < m_limit && frameClockMs - g_lastTickMs > kTickMs) {
    g_lastTickMs = frameClockMs;
    SpawnTick(view);
  }
  gDrawDecal& decals = gDrawDecal::GetInstance();
  // Comes before MoveAndQueue, so decals already waiting are drawn ahead of the weather particles.
  decals.Draw();
  MoveAndQueue();
  if (m_kind >= kWindDown && m_kind <= kWindUp)
    decals.Draw();
  else if (m_kind == kRain)
    decals.DrawRain();
}

void gSfxParticleCtrl::SpawnTick(const gFrameView& view) {
  // PlayerOrigin dereferences this position, so the spawners depend on this test.
  if (!gView::GetInstance().OwnPosition()) return;
  for (int i = 0; i < m_perTick; ++i) {
    switch (m_kind) {
      case kWindDown: SpawnDown(view); break;
      case kWindSide:
      case kWindSide + 1:
      case kWindSide + 2:
      case kWindSide + 3: SpawnSide(view, m_kind - kWindSide); break;
      // Each spawn raises the count by one, so successive particles take successive sides: counts
      // 8, 9, 10, 11 give sides 0, 1, 2, 3.
      case kWindCenter: SpawnSide(view, Count() % 4); break;
      case kWindUp: SpawnUp(view); break;
      case kRain: SpawnRain(view); break;
      default: return;
    }
  }
  // Kept apart from the loop above: a rising leaf between side spawns would advance the count by
  // two and skip every other side. This kind adds twice the rate per tick.
  if (m_kind == kWindCenter)
    for (int i = 0; i < m_perTick; ++i) SpawnUp(view);
}

// The reference stays good when the vector grows, because the vector holds pointers and the
// particle itself does not move.
gSfxParticle& gSfxParticleCtrl::NewParticle() {
  auto particle = std::make_unique<gSfxParticle>();
  particle->texture = m_texture;
  particle->params.wobbleX = 1.0f;
  particle->params.decalAngle = DecalAngle();
  m_particles.push_back(std::move(particle));
  return *m_particles.back();
}

float gSfxParticleCtrl::SpeedDraw() const {
  const int base = gMath::TruncToInt(m_speed);
  const int draw = plat::Rand();
  if (base == 0) return 0;  // the draw is still taken, so the sequence stays
  // Base 300 gives 300 to 599. The sum is taken in 64 bits because a large base could overflow an
  // int.
  return static_cast<float>(std::int64_t(draw % base) + base);
}

// Taken from the clock, so particles made in the same frame share one angle; 450 ms gives 90
// degrees.
float gSfxParticleCtrl::DecalAngle() { return static_cast<float>(frameClockMs % 360) * kRadiansPerDegree; }

void gSfxParticleCtrl::SpawnDown(const gFrameView& view) {
  const Origin o = PlayerOrigin(view);
  gSfxParticle& p = NewParticle();
  const float x = Spread(), z = Spread();
  // The spread is off centre: x runs from 1800 below the player's to 999 above, z from 1200 below
  // to 1599 above.
  p.position.Set(o.player.x + x - 400, o.eyeY - 300, o.player.z + z + 200);
  p.params.pitch = -kQuarterTurn;
  LeafWobble(p.params);
  p.params.speed = SpeedDraw();
  p.params.size = 5.0f;
  p.params.life = 6.0f;
}

void gSfxParticleCtrl::SpawnUp(const gFrameView& view) {
  const Origin o = PlayerOrigin(view);
  gSfxParticle& p = NewParticle();
  const float x = Spread(), z = Spread();
  // Starts far below the eye because it climbs: at speed 300, six seconds of life cover 1800
  // units.
  p.position.Set(o.player.x + x - 400, o.eyeY - 1500, o.player.z + z + 200);
  p.params.pitch = kQuarterTurn;
  LeafWobble(p.params);
  p.params.speed = SpeedDraw();
  p.params.size = 5.0f;
  p.params.life = 6.0f;
}

void gSfxParticleCtrl::SpawnRain(const gFrameView& view) {
  const Origin o = PlayerOrigin(view);
  gSfxParticle& p = NewParticle();
  const float x = Spread(), z = Spread();
  p.position.Set(o.player.x + x - 400, o.eyeY - 300, o.player.z + z + 200);
  // No LeafWobble call here: amplitude stays 0, so the wobble switched on by NewParticle adds
  // nothing and rain falls straight.
  p.params.pitch = -kQuarterTurn;
  p.params.speed = SpeedDraw();
  p.params.size = 5.0f;
  p.params.life = 6.0f;
}

void gSfxParticleCtrl::SpawnSide(const gFrameView& view, int side) {
  // Indexed by side and paired with the start positions below, so the wind crosses the player:
  // side 0 starts at x + 800 and its heading turns the forward step towards -x.
  static constexpr float kHeadings[] = {kQuarterTurn, -kQuarterTurn, -kHalfTurn, 0};
  const Origin o = PlayerOrigin(view);
  gSfxParticle& p = NewParticle();
  p.params.speed = SpeedDraw();
  const float y = o.eyeY - static_cast<float>(plat::Rand() % 800 + 200);
  const float r = Spread();
  const gVector3& at = o.player;
  switch (side) {
    case 0: p.position.Set(at.x + 800, y, at.z + r + 300); break;
    case 1: p.position.Set(at.x - 1400, y, at.z + r + 300); break;
    case 2: p.position.Set(at.x - r + 300, y, at.z + 1400); break;
    default: p.position.Set(at.x - r - 300, y, at.z - 800); break;
  }
  p.params.heading = kHeadings[side & 3];
  // The wobble is added before the heading turn, so it sways the particle across its direction of
  // travel.
  p.params.amplitude = static_cast<float>(plat::Rand() % 15);
  p.params.frequency = static_cast<float>(plat::Rand() % 5);
  p.params.phase = static_cast<float>(plat::Rand()) * 0.1f;
  p.params.size = 8.0f;
  p.params.life = 5.0f;
}

void gSfxParticleCtrl::MoveAndQueue() {
  // Compacts in place: with A, B, C and B expired, C moves to slot 1 and the resize drops the
  // emptied slot 2.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_particles.size(); ++i) {
    std::unique_ptr<gSfxParticle>& particle = m_particles[i];
    // A flagged particle does not age, so it stays until Clear and keeps counting towards the
    // limit.
    if (!particle->templateFlag) {
      // Tested before Update, so a particle whose life drops below 0 in this frame is still queued
      // once and goes in the next.
      if (particle->params.life < 0) continue;  // deleted when the vector shrinks below
      particle->Update();
      if (particle->texture >= 0) {
        const gVector3& at = particle->position;
        const float position[3] = {at.x, at.y, at.z};
        const float size = particle->params.size;
        gDrawDecal::AddDecal(position, particle->texture, size, size, particle->params.decalAngle, 0);
      }
    }
    if (kept != i) m_particles[kept] = std::move(particle);
    ++kept;
  }
  m_particles.resize(kept);
}
