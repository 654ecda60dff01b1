/*
 * Turns the player's position into ambient sound, fog and map-jump requests once a frame. The area
 * search fills the list of current areas that the other three steps read, so it has to run first.
 * Sounds outlive that list: an area stays in a second list after the player leaves it, until its
 * sound has faded out, another area takes the sound over or the list is cleared. Both lists borrow
 * pointers into the map's areas, so they must be emptied before those areas go away.
 */
#include "client/world/sfx_trigger_ctrl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/reset_for_test.h"
#include "client/core/sound.h"
#include "client/core/util.h"
#include "client/net/protocol_game.h"
#include "client/net/server_msg.h"
#include "client/world/map_ctrl.h"
#include "client/world/view.h"
#include "platform/process_reset.h"

namespace {

constexpr int kStartVolume = -1800;
constexpr int kFadedOut = -2000;
// Beyond this a step swings the whole volume range (-5000 .. 0) in one
// frame all the same; it keeps the sound's scaled step within an int.
constexpr int kMaxStep = 10000;

bool g_firstFogUpdate = true;
int g_lastMapJump = 0;

int ClampedStep(int step) { return std::clamp(step, -kMaxStep, kMaxStep); }

}  // namespace

gSfxTriggerCtrl& gSfxTriggerCtrl::GetInstance() { return gProcessWide<gSfxTriggerCtrl>(); }

void gSfxTriggerCtrl::ResetForTest() {
  RebuildInPlace(GetInstance());
  g_firstFogUpdate = true;
  g_lastMapJump = 0;
}
const plat::ProcessReset kReset(plat::Floor::kWorld, "gSfxTriggerCtrl", &gSfxTriggerCtrl::ResetForTest);

int gSfxTriggerCtrl::LastMapJump() { return g_lastMapJump; }

void gSfxTriggerCtrl::Update() {
  FindAreas();
  UpdateAmbient();
  UpdateFog();
  ReportMapJump();
}

void gSfxTriggerCtrl::FindAreas() {
  m_current.clear();
  const gVector3* own = gView::GetInstance().OwnPosition();
  if (!own) return;
  const int px = gMath::TruncToInt(own->x), pz = gMath::TruncToInt(own->z);
  for (gMapArea& area : gMapCtrl::GetInstance().GetTileProp().areas)
    if (area.Holds(px, pz)) m_current.push_back(&area);
}

void gSfxTriggerCtrl::UpdateAmbient() {
  for (gMapArea* area : m_current) UpdateSound(*area);
  // The predicate does the frame's volume step as well as choosing what to drop. It walks
  // m_sounding, not m_current, so a mode-1 sound plays on after the player has left its area.
  std::erase_if(m_sounding, [this](gMapArea* area) {
    if (area->soundMode == 0) return !FadeSound(*area);
    if (area->soundMode == 1) HoldSound(*area);
    return false;
  });
}

void gSfxTriggerCtrl::UpdateSound(gMapArea& area) {
  gSound* sound = area.sound;
  if (!sound || std::find(m_sounding.begin(), m_sounding.end(), &area) != m_sounding.end()) return;
  // Two areas may share one sound object; the newcomer replaces the other, or both would step the
  // same volume in one frame. A mode-0 area takes over a sound this way to fade it out, and starts
  // nothing itself.
  std::erase_if(m_sounding, [sound](const gMapArea* other) { return other->sound == sound; });
  if (area.soundMode == 1 && !sound->IsPlaying()) {
    sound->SetVolume(kStartVolume);
    sound->Play(1);
  }
  m_sounding.push_back(&area);
}

bool gSfxTriggerCtrl::FadeSound(gMapArea& area) {
  // From -1800 with a step of 50 the volume passes -1850, -1900, -1950 and -2000; the fifth step
  // gives -2050, below the limit, and stops the sound.
  if (area.sound->AddVolume(-ClampedStep(area.fadeStep)) >= kFadedOut) return true;
  area.sound->Stop();
  return false;
}

void gSfxTriggerCtrl::HoldSound(gMapArea& area) {
  gSound* sound = area.sound;
  if (!sound->IsPlaying()) return;
  const int step = ClampedStep(area.fadeStep);
  const std::int64_t target = gMath::TruncToInt(area.targetVolume);
  const std::int64_t current = sound->AddVolume(0);
  // A dead band of two steps on either side keeps the volume from swinging around the target: with
  // target -500 and step 100 it rises from -1800 to -700 and rests there.
  if (current < target - 2 * step)
    sound->AddVolume(step);
  else if (current > target + 2 * step)
    sound->AddVolume(-step);
}

void gSfxTriggerCtrl::UpdateFog() {
  if (g_firstFogUpdate) {
    ResetFog();
    g_firstFogUpdate = false;
  }
  const GLfloat colour[4] = {m_fog.fogRed, m_fog.fogGreen, m_fog.fogBlue, m_fog.fogAlpha};
  gGL::FogColor(colour);
  glClearColor(m_fog.fogRed, m_fog.fogGreen, m_fog.fogBlue, 1.0f);
  gGL::FogStart(m_fog.fogStart);
  gGL::FogEnd(m_fog.fogEnd);

  const auto fog = std::find_if(m_current.begin(), m_current.end(), [](const gMapArea* a) { return a->fogOn; });
  if (fog != m_current.end()) {
    const gMapArea& from = **fog;
    m_target.fogStart = from.fogStart;
    m_target.fogEnd = from.fogEnd;
    m_target.fogRed = from.fogRed;
    m_target.fogGreen = from.fogGreen;
    m_target.fogBlue = from.fogBlue;
    m_target.fogAlpha = from.fogAlpha;
    m_target.fogRate = from.fogRate;
  }
  const float rate = m_target.fogRate;
  m_fog.fogStart = StepToward(m_fog.fogStart, m_target.fogStart, rate);
  m_fog.fogEnd = StepToward(m_fog.fogEnd, m_target.fogEnd, rate);
  m_fog.fogRed = StepToward(m_fog.fogRed, m_target.fogRed, rate);
  m_fog.fogGreen = StepToward(m_fog.fogGreen, m_target.fogGreen, rate);
  m_fog.fogBlue = StepToward(m_fog.fogBlue, m_target.fogBlue, rate);
}

float gSfxTriggerCtrl::StepToward(float c, float t, float rate) {
  if (c == t) return c;
  float fraction = frameSeconds * rate;
  if (!(fraction > 0)) fraction = 0;  // a negative rate (or none) holds still
  if (fraction > 1) fraction = 1;
  // The step is a share of the remaining gap: c 3500, t 3600, 0.02 s and rate 0.5 give d = 1 and
  // the result 3501. As d is at most the gap, the first test picks out c below t and the second c
  // above it.
  const float d = std::fabs(c - t) * fraction;
  if (t + d > c) return c + d;
  if (t - d < c) return c - d;
  return t;
}

void gSfxTriggerCtrl::ReportMapJump() {
  const auto jump = std::find_if(m_current.begin(), m_current.end(), [](const gMapArea* a) { return a->mapJump; });
  if (jump == m_current.end()) {
    g_lastMapJump = 0;
    return;
  }
  const int number = (*jump)->mapJump;
  if (number == g_lastMapJump) return;
  // Stored before the send, so the next frames inside the same area send nothing; a frame without
  // any jump area sets 0 and lets it report again.
  g_lastMapJump = number;
  const auto body = gGameMsg::BuildTriggerAreaAsk(static_cast<std::uint16_t>(number));
  gServerMsg::GetInstance().SendGame(gGameMsg::vp_triggerarea_ask, static_cast<int>(body.size()), body.data());
  gGL::Disable(GL_FOG);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void gSfxTriggerCtrl::ResetFog() {
  m_fog.fogOn = 1;
  m_fog.fogStart = 3500;
  m_fog.fogEnd = 3700;
  m_fog.fogRate = 0.5f;
  m_target.fogOn = 1;
  m_target.fogStart = 3600;
  m_target.fogEnd = 3800;
  m_target.fogRate = 0.5f;
}

void gSfxTriggerCtrl::StopSounds() {
  for (gMapArea* area : m_sounding) area->sound->Stop();
  m_sounding.clear();
}

// Call StopSounds first if the sounds are to end, as the list of them is lost here.
void gSfxTriggerCtrl::Clear() {
  m_current.clear();
  m_sounding.clear();
  m_fog.Reset();
  m_target.Reset();
}
