/*
 * Reads effect templates from files and runs the live effects built from them. InitInstance
 * borrows the template's header and records, so a template must outlive its live effects. Each
 * frame Update moves the head first, then lets the layers emit and age against the shared budget,
 * then places the sound, and computes the matrices last so that they cover particles born in the
 * same frame. Once emission ends, layers disappear one by one as their last emitters expire.
 */
#include "client/world/effect_object.h"

#include <algorithm>

#include "client/core/archive_mem.h"
#include "client/core/frame_time.h"
#include "client/core/sound.h"
#include "client/core/sound_ctrl.h"
#include "client/core/util.h"
#include "client/world/effect_batch.h"
#include "client/world/effect_math.h"
#include "client/world/effect_res_mgr.h"

namespace {

// A layer record and its element count: less cannot hold a layer.
constexpr std::size_t kMinLayerBytes = EmxLayerRecord::kSize + 4;

// A count from the file, cut to what the remaining bytes can hold.
std::uint32_t CountThatFits(gArchiveMem& in, std::size_t itemBytes) {
  // A damaged count cannot cause a huge loop: with 1,000 bytes left and items of 100 bytes, a
  // count of four billion becomes 10.
  const std::uint32_t count = in.ReadU32();
  return static_cast<std::uint32_t>(std::min<std::size_t>(count, in.Remaining() / itemBytes));
}

// Needs the element's record already read, because the resource's name comes from it. Without a
// cache the element stays unbound.
void BindToResource(CEffectElement& element) {
  CEffectResMgr* cache = CEffectResMgr::GetInstance();
  if (!cache) return;
  element.BindResource(cache->Get(cache->LoadByName(element.GetRecord()->ResourceFile())));
}

}  // namespace

CEffect::CEffect() { m_orientation.SetIdentity(); }
CEffect::~CEffect() = default;

int CEffect::LoadEmx(const std::string& fileName) {
  unsigned char* data = nullptr;
  std::size_t length = 0;
  if (!gUtil::ReadFile(fileName, &data, &length)) return 0;
  // Takes the buffer over at once, so that each return below frees it; the archive reads from it,
  // so it must live until the layers are read.
  const std::unique_ptr<unsigned char[]> owned(data);
  gArchiveMem in(data, length);
  if (!in.Holds(1, EmxHeader::kSize)) return 0;
  if (!m_ownedHeader) m_ownedHeader = std::make_unique<EmxHeader>();
  m_header = m_ownedHeader.get();
  in.ReadBytes(m_ownedHeader->bytes, EmxHeader::kSize);
  if (m_header->Version() != EmxHeader::kVersion) return 0;
  const std::uint32_t layers = CountThatFits(in, kMinLayerBytes);
  // The count was cut as if layers had no elements. Elements use up bytes too, so the space is
  // checked again before each layer.
  for (std::uint32_t i = 0; i < layers && in.Remaining() >= kMinLayerBytes; ++i) ReadLayer(in);
  return 1;
}

void CEffect::ReadLayer(gArchiveMem& in) {
  CEffectLayer& layer = AddLayer();
  in.ReadBytes(layer.AllocRecord().bytes, EmxLayerRecord::kSize);
  const std::uint32_t elements = CountThatFits(in, EmxElementRecord::kSize);
  for (std::uint32_t i = 0; i < elements; ++i) {
    CEffectElement& element = layer.AddElement();
    in.ReadBytes(element.AllocRecord().bytes, EmxElementRecord::kSize);
    BindToResource(element);
  }
}

CEffectLayer& CEffect::AddLayer() {
  m_layers.push_back(std::make_unique<CEffectLayer>());
  return *m_layers.back();
}

// Live effects hold plain pointers to this header and to the layer records, so none may still be
// running from this template. The header pointer is cleared together with its owner and never
// dangles.
void CEffect::ClearLayers() {
  for (const std::unique_ptr<CEffectLayer>& layer : m_layers) layer->ClearElements();
  m_layers.clear();
  m_header = nullptr;
  m_ownedHeader.reset();
}

// Layers are appended to those already held, so the effect must start without layers. They receive
// the addresses of m_worldPosition and m_budget, which stay valid because the effect can be
// neither copied nor moved.
void CEffect::InitInstance(const CEffect& source, gVector3 position, gVector3 target) {
  m_header = source.m_header;
  m_followUpIndex = source.m_followUpIndex;
  m_enabled = 1;
  m_sound = nullptr;
  m_orientation.SetIdentity();
  if (!m_header) {  // nothing to show: removed in its first update
    m_emitting = 0;
    return;
  }
  const EmxHeader& h = *m_header;
  // The swap comes before the offsets, so the position offset applies to whichever point the
  // effect really starts from.
  if (h.Reverse()) std::swap(position, target);
  if (h.UseOffsets()) {
    position += h.PositionOffset();
    target += h.TargetOffset();
  }
  if (h.Homing()) m_homingWeight = h.HomingStart();
  m_position = m_origin = m_worldPosition = position;
  m_target = target;
  m_life = 1.0f;
  m_emitting = 1;
  SetupDirection(position, target);
  // Must run before the layers are built: it replaces m_target, which each layer is given.
  if (h.Orient()) Orient(position, target);
  for (const std::unique_ptr<CEffectLayer>& layer : source.m_layers) {
    m_layers.push_back(std::make_unique<CEffectLayer>());
    m_layers.back()->InitInstance(*layer, &m_worldPosition, m_target, &m_budget);
  }
  if (!h.SoundName().empty()) StartSound();
}

// The stop plane holds the points p with normal.p + distance = 0. From (0, 0, 0) to (0, 0, 10) the
// normal is (0, 0, 1) and the distance -10, so a head at z = 12 gives 2 and is past the target.
void CEffect::SetupDirection(const gVector3& from, const gVector3& to) {
  m_direction = to - from;
  m_direction.Normalize();
  m_stopNormal = m_direction;
  m_stopDistance = -m_direction.Dot(to);
}

// Uses the world direction that SetupDirection left in m_direction, then moves the target onto the
// +z axis at the same distance and sets direction and plane up again. From (5, 0, 0) to (8, 0, 4)
// the length is 5, so the target becomes (5, 0, 5).
void CEffect::Orient(const gVector3& from, const gVector3& to) {
  m_orientation = effect_math::OrientationOf(effect_math::YawPitchOf(m_direction));
  m_target = from + gVector3(0, 0, (to - from).Length());
  SetupDirection(from, m_target);
}

// A weight of 0.25 gives 0.25, and 0.5 gives 1, where Home follows the target alone. Above that,
// the share of the old direction turns negative.
float CEffect::HomingFactor(float weight) { return std::min((2 * weight) * (2 * weight), kMaxHomingFactor); }

void CEffect::Update() {
  if (!m_enabled) return;
  UpdateMotion();
  UpdateLayers();
  UpdateSound();
  UpdateElementMatrices();
}

// Type 0 flies until it arrives, type 1 lives for a fixed time, and other types stay until stopped
// from outside. With a lifetime of 4 and dt 0.5 the life falls by 0.125 a frame, is 0 after eight
// frames and ends the emission in the ninth, since only a life below 0 counts. Testing m_emitting
// makes the stop happen once.
void CEffect::UpdateMotion() {
  if (!m_header) return;
  const float dt = frameSeconds;
  if (m_header->MotionType() == 0)
    Fly(dt);
  else if (m_header->MotionType() == 1)
    m_life -= effect_math::SpanFraction(dt, m_header->Lifetime());
  UpdateWorldPosition();
  if (m_emitting && m_life < 0) {
    StopEmitting();
    StopSound();
  }
}

// The plane is tested before the step, so the head ends in the frame after it crossed and still
// takes that frame's step. It also keeps moving after emission has stopped, taking the emitters
// still out along unless particles stay.
void CEffect::Fly(float dt) {
  const float step = dt * m_header->Speed();
  if (m_header->Homing())
    Home(step);
  else if (IsPastTarget())
    m_life = -1.0f;
  MoveBy(m_direction * step);
}

void CEffect::Home(float step) {
  const gVector3 toTarget = m_target - m_position;
  const gVector3 travel = m_direction * step;
  m_homingWeight += frameSeconds * m_header->HomingRate();
  const float w = HomingFactor(m_homingWeight);
  // The vector to the target keeps its full length while the travel is one step long, so distance
  // strengthens the pull. At distance 100, step 2 and w = 0.01, the target adds a length of 1 and
  // the travel 1.98.
  m_direction = toTarget * w + travel * (1 - w);
  m_direction.Normalize();
  // Arrival means that the target lies ahead on the new direction, by less than one and a half
  // steps. The extra half step overlaps with the next frame, so rounding does not let the head
  // slip past.
  const float before = m_direction.Dot(m_position), at = m_direction.Dot(m_target);
  const float after = m_direction.Dot(m_position + m_direction * (step * 1.5f));
  const float distance = toTarget.Length();
  if (before < at && at < after && distance > 0 && distance < kHomingArrival && m_life > 0) m_life = -1.0f;
}

bool CEffect::IsPastTarget() const { return m_stopNormal.Dot(m_position) + m_stopDistance > 0; }

// Layers get the offset even when particles stay, because later emitters must start at the moved
// position. Of the emitters already out, only sustained ones drag their particles; the others
// leave them behind.
void CEffect::MoveBy(const gVector3& d) {
  m_position += d;
  for (const std::unique_ptr<CEffectLayer>& layer : m_layers) {
    layer->AddMovedOffset(d);
    if (m_header->ParticlesStay()) continue;
    for (const std::unique_ptr<CEffectElement>& emitter : layer->GetEmitted()) {
      emitter->SetBasePosition(emitter->GetBasePosition() + d);
      if (emitter->IsSustained()) emitter->MoveParticles(d);
    }
  }
}

gVector3 CEffect::ToWorld(const gVector3& local) const {
  if (!m_header || !m_header->Orient()) return local;
  gVector3 turned;
  m_orientation.TransformCoord(turned, local - m_origin);
  return m_origin + turned;
}

void CEffect::UpdateWorldPosition() { m_worldPosition = ToWorld(m_position); }

void CEffect::CountHeld() {
  m_budget.particles = m_budget.emitters = 0;
  for (const std::unique_ptr<CEffectLayer>& layer : m_layers) {
    m_budget.emitters += static_cast<int>(layer->GetEmitted().size());
    for (const std::unique_ptr<CEffectElement>& emitter : layer->GetEmitted())
      m_budget.particles += emitter->ParticleCount();
  }
}

// Each layer in turn is asked for the whole remaining excess, so the first layers lose emitters
// first. With a limit of 10 and layers holding 3 and 12, the first drops 3 and the second 2.
void CEffect::KeepWithinShares() {
  CountHeld();
  const int emitters = m_budget.emitterShare.limit, particles = m_budget.particleShare.limit;
  if (m_budget.emitters > emitters) {
    for (const std::unique_ptr<CEffectLayer>& layer : m_layers)
      m_budget.emitters -= layer->DropOldestEmitters(m_budget.emitters - emitters);
    CountHeld();  // their particles went with them
  }
  for (const std::unique_ptr<CEffectLayer>& layer : m_layers)
    for (const std::unique_ptr<CEffectElement>& emitter : layer->GetEmitted())
      if (m_budget.particles > particles) m_budget.particles -= emitter->FreeOldest(m_budget.particles - particles);
}

// The count must be fresh before the layers emit, since they spend from the same budget. While the
// effect emits, an empty layer is kept because it may still be in its start delay or between
// bursts.
void CEffect::UpdateLayers() {
  CountHeld();
  for (const std::unique_ptr<CEffectLayer>& layer : m_layers) layer->Update();
  if (m_emitting) return;
  std::erase_if(m_layers, [](const std::unique_ptr<CEffectLayer>& layer) {
    if (!layer->GetEmitted().empty()) return false;
    layer->Teardown();
    return true;
  });
}

void CEffect::StartSound() {
  m_sound = gSoundCtrl::GetInstance().Play3D(m_header->SoundName(), m_position, m_header->SoundLoops());
}

void CEffect::UpdateSound() {
  if (!m_sound || !m_header) return;
  // In world coordinates, also for an oriented effect.
  gVector3 velocity;
  // The velocity is the distance covered in this frame, not per second.
  m_orientation.TransformCoord(velocity, m_direction * (frameSeconds * m_header->Speed()));
  m_sound->SetPosition(&m_worldPosition, &velocity, 0);
}

void CEffect::UpdateElementMatrices() {
  const gMatrix w = effect_math::Product(effect_math::Translation(m_origin), m_orientation);
  gMatrix inverse = m_orientation;
  inverse.Inverse();
  for (const std::unique_ptr<CEffectLayer>& layer : m_layers) layer->UpdateMatrices(w, inverse);
}

void CEffect::Draw(CEffectBatch& batch) {
  if (!m_enabled) return;
  for (const std::unique_ptr<CEffectLayer>& layer : m_layers) layer->Draw(batch);
}

void CEffect::Draw() {
  CEffectBatch batch;
  Draw(batch);
  batch.Flush();
}

void CEffect::StopEmitting() {
  for (const std::unique_ptr<CEffectLayer>& layer : m_layers) layer->StopEmitting();
  m_emitting = 0;
}

// A sound that does not loop is left to play out; only the pointer to it is dropped, so it is no
// longer moved along.
void CEffect::StopSound() {
  if (m_header && m_header->SoundLoops() && m_sound) m_sound->Stop();
  m_sound = nullptr;
}

// Unlike MoveBy, which adds a step, this puts the emitters of all layers on one and the same
// point.
void CEffect::MoveTo(const gVector3& position) {
  if (!m_header || !m_header->Movable()) return;
  gVector3 local = position - m_origin;
  if (m_header->UseOffsets()) local += m_header->PositionOffset();
  if (m_header->ParticlesStay()) return;
  for (const std::unique_ptr<CEffectLayer>& layer : m_layers) {
    for (const std::unique_ptr<CEffectElement>& emitter : layer->GetEmitted()) {
      emitter->SetBasePosition(local);
      if (emitter->IsSustained()) emitter->PlaceParticles(local);
    }
  }
}

void CEffect::DeleteLayers() {
  m_header = nullptr;
  for (const std::unique_ptr<CEffectLayer>& layer : m_layers) layer->Teardown();
  m_layers.clear();
}
