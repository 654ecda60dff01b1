/*
 * Runs one layer of an effect. A template layer owns its record and elements; InitInstance makes a
 * live layer that borrows the record and builds a prototype from each element. Update then emits
 * copies of the prototypes in bursts, as far as the budget allows, moves them, and deletes those
 * that are spent. Teardown ends a live layer and ClearElements a template, whose record must
 * outlast the live layers that borrow it.
 */
#include "client/world/effect_layer.h"

#include <algorithm>

#include "client/core/frame_time.h"
#include "client/world/effect_budget.h"
#include "client/world/effect_math.h"
#include "client/world/effect_spread.h"
#include "client/world/light_gen.h"

namespace {

struct LightColour {
  std::uint8_t rgb[3];
};

LightColour ColourOf(const EmxLayerRecord& r) {
  // The casts wrap and do not clamp: 300 becomes 44 and -1 becomes 255.
  return {{static_cast<std::uint8_t>(r.LightRed()), static_cast<std::uint8_t>(r.LightGreen()),
           static_cast<std::uint8_t>(r.LightBlue())}};
}

}  // namespace

CEffectLayer::CEffectLayer() = default;
CEffectLayer::~CEffectLayer() = default;

EmxLayerRecord& CEffectLayer::AllocRecord() {
  m_ownedRecord = std::make_unique<EmxLayerRecord>();
  m_record = m_ownedRecord.get();
  return *m_ownedRecord;
}

CEffectElement& CEffectLayer::AddElement() {
  // Each element has its own allocation, so the returned reference stays valid when more are
  // added.
  m_elements.push_back(std::make_unique<CEffectElement>());
  return *m_elements.back();
}

gVector3 CEffectLayer::LayerPosition() const {
  return m_record->UseOffset() ? m_movedOffset + m_record->Offset() : m_movedOffset;
}

void CEffectLayer::InitInstance(const CEffectLayer& source, const gVector3* effectWorldPosition, const gVector3& target,
                                CEffectBudget* budget) {
  m_record = source.m_record;
  m_effectWorldPosition = effectWorldPosition;
  m_emitting = 1;
  // Starting below zero makes the first burst due at the first Emit. If that frame takes off 0.05,
  // the timer reads -0.15, the burst fires and the timer goes on at 0.85.
  m_burstTimer = -0.1f;
  m_burstDone = 0;
  m_movedOffset = gVector3();
  m_target = target;
  m_budget = budget;
  // Without a record the layer stays without prototypes and Update does nothing.
  if (!m_record) return;
  m_startDelay = m_record->StartDelay();
  m_position = LayerPosition();
  // Prototypes are appended to what the layer holds, so one in use needs Teardown first.
  for (const std::unique_ptr<CEffectElement>& element : source.m_elements) {
    m_elements.push_back(std::make_unique<CEffectElement>());
    m_elements.back()->InitInstance(*element, m_position, m_target);
    m_elements.back()->SetBudget(budget);  // the emitters copy it from their prototype
  }
  if (m_record->Light() && m_effectWorldPosition) {
    // At the effect's spawn position, where every later update places it.
    const LightColour colour = ColourOf(*m_record);
    const float at[3] = {m_effectWorldPosition->x, m_effectWorldPosition->y, m_effectWorldPosition->z};
    m_light = gLightGen::GetInstance().AddDynamicLight(colour.rgb, m_record->LightRange(), at);
  }
}

void CEffectLayer::Update() {
  // While the delay lasts, the burst timer, the emitters' lives and the light all stand still.
  if (!m_record || effect_math::StillDelayed(m_startDelay, frameSeconds)) return;
  Emit();
  // Lives are checked before MoveEmitters lowers them, so an emitter whose life runs out in this
  // frame still gets this frame's update and stops in the next.
  ExpireEmitters();
  MoveEmitters();
  UpdateEmitters();
}

void CEffectLayer::Emit() {
  m_burstTimer -= effect_math::SpanFraction(frameSeconds, m_record->BurstPeriod());
  // At most one burst per update. After a long frame the timer stays negative and later updates
  // catch up: at -2.0 a burst leaves -1.0, and the next update fires again.
  if (m_emitting && !m_burstDone && m_burstTimer < 0) {
    EmitBurst();
    m_burstTimer += 1.0f;
  }
  if (m_record->SingleBurst()) m_burstDone = 1;
}

void CEffectLayer::EmitBurst() {
  const int count = ClampBurstCount(m_record->BurstCount());
  // Multiplied in 64 bits so that a large count cannot overflow. The loop below relies on
  // `allowed` being no more than `wanted`.
  const long long wanted = static_cast<long long>(count) * static_cast<long long>(m_elements.size());
  const long long allowed = m_budget ? m_budget->AllowEmitters(wanted) : wanted;
  const EffectSpread spread = EffectSpread::Of(*m_record);
  long long made = 0;
  int member = 0;
  // With 4 members, 3 prototypes and 7 emitters allowed, members 0 and 1 make three each and
  // member 2 makes one. `member` ends at 3, so one member's draws remain to be skipped.
  for (; made < allowed; ++member) {
    const EffectBurstMember at = SpreadBurstMember(spread, m_position, count, member);
    // One draw per member, shared by all its emitters; it is the + 1 in the skipped draws below.
    const float speed = RandomInRange();
    for (std::size_t j = 0; j < m_elements.size() && made < allowed; ++j, ++made) AddEmitter(*m_elements[j], at, speed);
  }
  // The members that make no emitter take their draws all the same, so that
  // every later draw of every effect stays what it was.
  SkipEffectDraws(static_cast<long long>(count - member) * (SpreadDraws(spread) + 1));
}

void CEffectLayer::AddEmitter(const CEffectElement& prototype, const EffectBurstMember& at, float speed) {
  auto emitter = std::make_unique<CEffectElement>();
  emitter->InitInstance(prototype, at.point, m_target);
  emitter->SetMotion(1.0f, at.direction, speed);
  m_emitted.push_back(std::move(emitter));
  if (m_budget) m_budget->TakeEmitter();
}

float CEffectLayer::RandomInRange() const { return DrawInRange(m_record->SpeedMin(), m_record->SpeedMax()); }

void CEffectLayer::ExpireEmitters() {
  // While a single-burst layer still emits, its emitters do not stop when their life runs out.
  if (m_record->SingleBurst() && m_emitting) return;
  for (const std::unique_ptr<CEffectElement>& emitter : m_emitted) {
    if (emitter->GetLife() < 0) emitter->StopEmitting();
  }
}

void CEffectLayer::MoveEmitters() {
  const EmxLayerRecord& r = *m_record;
  const float dt = frameSeconds;
  for (const std::unique_ptr<CEffectElement>& emitter : m_emitted)
    emitter->SetLife(emitter->GetLife() - effect_math::SpanFraction(dt, r.EmitterLife()));
  // Emit has already run, so this position serves the next burst; emitters already out do not
  // follow it.
  m_position = LayerPosition();
  if (r.UseDirection()) {
    for (const std::unique_ptr<CEffectElement>& emitter : m_emitted) {
      // Moves with the speed from before this frame's acceleration: at speed 10, acceleration 20
      // and dt 0.1 it goes 1.0 now and 1.2 next time.
      emitter->SetBasePosition(emitter->GetBasePosition() + emitter->GetDirection() * (dt * emitter->GetSpeed()));
      if (r.UseAcceleration()) emitter->SetSpeed(emitter->GetSpeed() + dt * r.Acceleration());
    }
  }
  if (r.UseGravity()) {
    const gVector3 g = effect_math::GravityDirection(r.GravityTiltX(), r.GravityTiltY());
    for (const std::unique_ptr<CEffectElement>& emitter : m_emitted) {
      const float age = effect_math::AgeOf(emitter->GetLife(), r.EmitterLife());
      // The accelerating case is the growth of age squared over dt: age 1 and dt 0.5 give 1.25,
      // which is 1.5 squared less 1 squared. There is no factor of one half. Otherwise the fall
      // has constant speed.
      const float fall = r.GravityAccelerates() ? (2 * age + dt) * dt : dt;
      emitter->SetBasePosition(emitter->GetBasePosition() + g * (fall * r.Gravity()));
    }
  }
  UpdateLight();
}

void CEffectLayer::UpdateLight() {
  if (!m_record->Light() || !m_light) return;
  const LightColour colour = ColourOf(*m_record);
  // A light exists only if InitInstance had a position, so the pointer is not null here; it must
  // stay valid while the light is on.
  const gVector3& p = *m_effectWorldPosition;
  const float at[3] = {p.x, p.y, p.z};
  gLightGen::SetLightPosition(m_light, at);
  gLightGen::SetLightRange(m_light, m_record->LightRange());
  gLightGen::SetLightColor(m_light, colour.rgb);
  // The light goes as soon as the layer stops emitting, even if particles remain. Clearing the
  // pointer keeps it from being removed twice.
  if (m_emitting) return;
  gLightGen::GetInstance().RemoveLight(m_light);
  m_light = nullptr;
}

void CEffectLayer::UpdateEmitters() {
  for (const std::unique_ptr<CEffectElement>& emitter : m_emitted) emitter->Update();
  // One that has stopped and lost its particles shows nothing ever again:
  // it goes while the layer still emits too, so that it holds no place in
  // the budget's emitters.
  std::erase_if(m_emitted, [this](const std::unique_ptr<CEffectElement>& emitter) {
    // Once the layer has stopped, an emitter without particles goes even if its own emitting flag
    // is still on.
    if (emitter->ParticleCount() > 0 || (m_emitting && emitter->IsEmitting())) return false;
    emitter->Unlink();
    return true;
  });
}

int CEffectLayer::DropOldestEmitters(int count) {
  // The oldest stand at the front, since new emitters are appended. The count is clamped: asked
  // for 5 of 3 it drops 3, and a negative count drops none. Particles are freed before Unlink,
  // which forgets the resource they go back to.
  const auto end = m_emitted.begin() + std::min<std::ptrdiff_t>(std::max(count, 0), std::ssize(m_emitted));
  for (auto it = m_emitted.begin(); it != end; ++it) {
    (*it)->FreeInstances();
    (*it)->Unlink();
  }
  const int dropped = static_cast<int>(end - m_emitted.begin());
  m_emitted.erase(m_emitted.begin(), end);
  return dropped;
}

void CEffectLayer::UpdateMatrices(const gMatrix& effectMatrix, const gMatrix& inverseOrientation) {
  for (const std::unique_ptr<CEffectElement>& emitter : m_emitted)
    emitter->UpdateMatrices(effectMatrix, inverseOrientation);
}

void CEffectLayer::Draw(CEffectBatch& batch) {
  for (const std::unique_ptr<CEffectElement>& emitter : m_emitted) emitter->Draw(batch);
}

void CEffectLayer::Teardown() {
  // Emitters go first, so their particles return while record and resource are still known. The
  // record is only let go, as the template owns it. A second call finds nothing left to do.
  DropOldestEmitters(static_cast<int>(m_emitted.size()));
  for (const std::unique_ptr<CEffectElement>& prototype : m_elements) prototype->Unlink();
  m_elements.clear();
  if (m_light) gLightGen::GetInstance().RemoveLight(m_light);
  m_light = nullptr;
  m_record = nullptr;
}

void CEffectLayer::ClearElements() {
  // Clear also frees the elements' records, which prototypes and emitters of live layers borrow,
  // so those layers must be torn down before.
  for (const std::unique_ptr<CEffectElement>& element : m_elements) element->Clear();
  m_elements.clear();
  m_record = nullptr;
  m_ownedRecord.reset();
}
