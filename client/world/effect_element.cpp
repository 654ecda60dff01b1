/*
 * Runs one element of an effect: it emits particles in bursts, moves and ages them, and builds
 * their draw matrices. InitInstance sets up a live element that shares its source's record. Update
 * then moves the element, removes dead particles, spawns and animates, so a new particle is
 * already animated in the frame it appears. UpdateMatrices has to follow Update and precede Draw,
 * which hands the particle list to the resource for batching. The list runs from the oldest
 * particle to the newest.
 */
#include "client/world/effect_element.h"

#include <cmath>

#include "client/core/frame_time.h"
#include "client/world/effect_budget.h"
#include "client/world/effect_math.h"
#include "client/world/effect_res.h"
#include "client/world/effect_spread.h"

namespace {

using namespace effect_math;

constexpr float kPi = 3.14159265f;
// Spin rates strictly inside this band leave their axis unrotated.
constexpr float kSpinDeadBand = 0.0001f;

// A pulse factor: max at phase 1, min after one half period (phase 0).
float Pulse(float phase, float max, float min) { return (std::cos((phase + 1) * kPi) + 1) * (max - min) / 2 + min; }

// Lowers a pulse phase by one frame; a half period of 0 keeps it (at its maximum).
void StepPhase(float& phase, float dt, float halfPeriod) {
  // The phase runs on below 0 without wrapping, as Pulse repeats every 2. With dt 0.5 and a half
  // period of 2 it falls from 1 to 0.75, where a pulse between 3 and 1 gives about 2.71.
  if (halfPeriod != 0) phase -= dt / halfPeriod;
}

}  // namespace

CEffectElement::CEffectElement() = default;
CEffectElement::~CEffectElement() = default;

EmxElementRecord& CEffectElement::AllocRecord() {
  // A second call frees the former record, so it must not come while elements set up from this one
  // still use it.
  m_ownedRecord = std::make_unique<EmxElementRecord>();
  m_record = m_ownedRecord.get();
  return *m_record;
}

void CEffectElement::BindResource(CEffectRes* resource) {
  m_resource = resource;
  // The name reaches the record only if there is one already, so AllocRecord belongs before this
  // call.
  if (resource && m_record) m_record->SetResourceFile(resource->GetName(), kBoundNameLimit);
}

bool CEffectElement::HasMeshResource() const { return m_resource && m_resource->GetKind() == CEffectRes::Kind::kMesh; }

void CEffectElement::InitInstance(const CEffectElement& source, const gVector3& position, const gVector3& target) {
  // Shared, not copied: the source's record must outlive this element's use of it.
  m_record = source.m_record;
  m_resource = source.m_resource;
  m_budget = source.m_budget;
  m_emitting = 1;
  m_burstDone = 0;
  m_startDelay = m_record ? m_record->StartDelay() : 0;
  m_orbitAngle = 0;
  // Below 0, so the first Spawn after the start delay bursts at once.
  m_burstTimer = -0.1f;
  m_basePosition = position;
  m_position = position;
  if (m_record && m_record->UseOffset()) m_position += m_record->Offset();
  m_attractionDrift = gVector3();
  m_orbitOffset = gVector3();
  m_target = target;
}

void CEffectElement::SetMotion(float life, const gVector3& direction, float speed) {
  m_life = life;
  m_direction = direction;
  m_speed = speed;
}

void CEffectElement::Update() {
  if (!m_record || effect_math::StillDelayed(m_startDelay, frameSeconds)) return;
  Move();
  RemoveDead();
  Spawn();
  Animate();
}

void CEffectElement::Move() {
  const EmxElementRecord& r = *m_record;
  const float dt = frameSeconds;
  // Rebuilt from the base position each frame; only the orbit angle and the attraction drift
  // accumulate.
  gVector3 p = m_basePosition;
  if (r.UseOffset()) p += r.Offset();
  const gVector3 oldOrbit = m_orbitOffset;
  if (r.Orbit()) {
    m_orbitAngle += dt * r.OrbitSpeed();
    // The radius starts along y and is turned about z, which gives a circle in the xy plane; the
    // two tilts then lean that circle. Tilting before the z turn would give another path.
    gVector3 o(0, r.OrbitRadius(), 0);
    o.RotateZ(m_orbitAngle * kDegreesToRadians);
    o.RotateX(-r.OrbitTiltX() * kDegreesToRadians);
    o.RotateY(-r.OrbitTiltY() * kDegreesToRadians);
    m_orbitOffset = o;
    p += o;
  }
  gVector3 a;
  if (r.Attraction()) {
    // The direction comes from the record alone, not from the current position, so the drift is a
    // straight line that does not stop at the point. At speed 20 and dt 0.1 it grows by 2 units a
    // frame.
    a = r.AttractionPoint() - r.Offset();
    a.Normalize();
    a *= dt * r.AttractionSpeed();
    m_attractionDrift += a;
    p += m_attractionDrift;
  }
  // Kept for ElementOrientation, which turns a travel-facing element along the step between the
  // two positions.
  m_previousPosition = m_position;
  m_position = p;
  // Particles already hold earlier movement, so they take only this frame's change of the orbit.
  // Sustained ones follow the element even when the ignore flags are set.
  if ((r.Orbit() && !r.ParticlesIgnoreOrbit()) || r.Sustained()) MoveParticles(m_orbitOffset - oldOrbit);
  if ((r.Attraction() && !r.ParticlesIgnoreAttraction()) || r.Sustained()) MoveParticles(a);
}

void CEffectElement::MoveParticles(const gVector3& d) {
  for (CEffectInst* p = m_particles.head; p; p = p->next) p->position += d;
}

void CEffectElement::PlaceParticles(const gVector3& position) {
  for (CEffectInst* p = m_particles.head; p; p = p->next) p->position = position;
}

void CEffectElement::RemoveDead() {
  // While a sustained element emits, its particles stay even after their life has run out, since
  // it bursts only once and would not replace them.
  if (m_record->Sustained() && m_emitting) return;
  for (CEffectInst* p = m_particles.head; p;) {
    // Read before the particle is given back, after which its links can no longer be relied on.
    CEffectInst* next = p->next;
    if (p->life < 0) {
      m_particles.Remove(p);
      if (m_resource) m_resource->FreeInstance(p);
    }
    p = next;
  }
}

int CEffectElement::FreeOldest(int count) {
  int freed = 0;
  // New particles are appended at the tail, so the head is the oldest. The count returned is lower
  // than asked when the list runs out.
  for (CEffectInst* p = m_particles.head; p && freed < count; ++freed) {
    CEffectInst* next = p->next;
    m_particles.Remove(p);
    if (m_resource) m_resource->FreeInstance(p);
    p = next;
  }
  return freed;
}

void CEffectElement::Spawn() {
  const EmxElementRecord& r = *m_record;
  if (m_emitting && !m_burstDone && m_burstTimer < 0) {
    SpawnBurst(ClampBurstCount(r.BurstCount()));
    // Restarted whatever the burst achieved: particles refused by the budget or the pool are not
    // tried again before the next burst.
    m_burstTimer = 1.0f;
  }
  // When SpanFraction gives 0.25, the timer ends the burst frame at 0.75, then reaches 0.5, 0.25,
  // 0 and -0.25, so the next burst comes five frames after the last.
  m_burstTimer -= SpanFraction(frameSeconds, r.BurstPeriod());
  if (r.Sustained()) m_burstDone = 1;
}

void CEffectElement::SpawnBurst(int count) {
  if (!m_resource) return;  // an element naming no resource shows nothing
  const int allowed = m_budget ? m_budget->AllowParticles(count) : count;
  // The full count is still passed on, so a shortened burst keeps its spacing: with 3 of 8
  // allowed, members 0, 1 and 2 of a spread of 8 appear.
  for (int k = 0; k < allowed; ++k)
    if (!SpawnParticle(count, k)) return;  // the pool is full
}

bool CEffectElement::SpawnParticle(int count, int index) {
  const EmxElementRecord& r = *m_record;
  CEffectInst* p = m_resource->CreateInstance(r);
  if (!p) return false;
  // Counted only once the particle exists, so a full pool uses up no budget.
  if (m_budget) m_budget->TakeParticle();
  p->life = 1.0f;
  const EffectSpread spread = EffectSpread::Of(r);
  const EffectBurstMember member = SpreadBurstMember(spread, m_position, count, index);
  p->position = member.point;
  p->direction = member.direction;
  p->speed = DrawInRange(r.SpeedMin(), r.SpeedMax());
  p->opacity = r.LinearOpacity() ? r.OpacityStart() : r.PulseOpacity() ? r.OpacityMax() : 1.0f;
  p->target = m_target;
  p->spinAngles = gVector3();
  // Phase 1 is the maximum of a pulse, which matches the pulsing opacity set above.
  p->opacityPhase = p->scalePhase = p->shapePhase = 1.0f;
  p->frameIndex = 0;
  p->frameTime = 0;
  m_particles.Append(p);
  return true;
}

void CEffectElement::Animate() {
  const EmxElementRecord& r = *m_record;
  const float dt = frameSeconds, span = r.ParticleLife();
  const gVector3 gravity = GravityDirection(r.GravityTiltX(), r.GravityTiltY());
  for (CEffectInst* p = m_particles.head; p; p = p->next) {
    // Taken before life is lowered below, so it is the age at the start of this frame.
    const float age = AgeOf(p->life, span);
    if (r.AnimateScale()) AnimateScale(*p, age);
    if (!r.ResourceColour()) AnimateOpacity(*p);
    if (r.UseGravity()) {
      // (2 * age + dt) * dt equals (age + dt)² - age², so the steps add up to the square of the
      // age whatever the frame rate. From age 1 with dt 0.1 the step is 0.21.
      const float fall = r.GravityAccelerates() ? (2 * age + dt) * dt : dt;
      p->position += gravity * (fall * r.Gravity());
    }
    if (r.Spin()) {
      if (r.RandomSpin())
        p->spinAngles.z += static_cast<float>(EffectRandom());
      else
        p->spinAngles += r.SpinRates() * dt;
    }
    if (r.UseDirection()) {
      // Moves with the speed from before this frame's acceleration.
      p->position += p->direction * (dt * p->speed);
      if (r.UseAcceleration()) p->speed += dt * r.Acceleration();
    }
    p->life -= SpanFraction(dt, span);
  }
  if (m_resource) m_resource->UpdateInstances(m_particles, r);
}

void CEffectElement::AnimateScale(CEffectInst& p, float age) const {
  const EmxElementRecord& r = *m_record;
  const float dt = frameSeconds;
  const float s = r.LinearScale() ? r.ScaleStart() + r.ScaleRate() * age : 1.0f;
  float m1 = 1, m2 = 1, m3 = 1;
  if (r.PulseScale()) {
    StepPhase(p.scalePhase, dt, r.PulseHalfPeriod());
    m1 = Pulse(p.scalePhase, r.PulseMax(), r.PulseMin());
  }
  if (r.LinearShape()) m2 = r.ShapeStart() + r.ShapeRate() * age;
  if (r.PulseShape()) {
    StepPhase(p.shapePhase, dt, r.ShapeHalfPeriod());
    m3 = Pulse(p.shapePhase, r.ShapePulseMax(), r.ShapePulseMin());
  }
  // The linear scale and its pulse act on all three axes, the shape factors only on the flagged
  // ones. With s = 2, m1 = 1.5, m2 = 0.5 and m3 = 1, a flagged x becomes 1.5 while y and z stay 3.
  p.scale.Set(s * m1, s * m1, s * m1);
  if (r.ShapeX()) p.scale.x *= m3 * m2;
  if (r.ShapeY()) p.scale.y *= m3 * m2;
  if (r.ShapeZ()) p.scale.z *= m3 * m2;
}

void CEffectElement::AnimateOpacity(CEffectInst& p) const {
  const EmxElementRecord& r = *m_record;
  const float dt = frameSeconds;
  if (r.LinearOpacity()) {
    // A particle life of 0 ends at once, at the end opacity.
    if (r.ParticleLife() == 0)
      p.opacity = r.OpacityEnd();
    else
      p.opacity -= (r.OpacityStart() - r.OpacityEnd()) * dt / r.ParticleLife();
  }
  // Comes after the linear step and overwrites it, so the pulse decides when both flags are set.
  if (r.PulseOpacity()) {
    StepPhase(p.opacityPhase, dt, r.OpacityHalfPeriod());
    p.opacity = Pulse(p.opacityPhase, r.OpacityMax(), r.OpacityMin());
  }
}

// Gives the rotation shared by all particles of the element. For anything but a mesh it begins
// with the inverse of the effect's orientation, which cancels the rotation that the effect matrix
// brings in UpdateMatrices.
gMatrix CEffectElement::ElementOrientation(const gMatrix& inverseOrientation) const {
  const EmxElementRecord& r = *m_record;
  gMatrix e;
  if (r.FixedOrientation()) {
    e = Product(RotationY(r.OrientationY() * kDegreesToRadians), RotationX(r.OrientationX() * kDegreesToRadians));
    if (r.FaceTravel()) {
      gVector3 travel = m_position - m_previousPosition;
      travel.Normalize();
      const YawPitch angles = YawPitchOf(travel);
      e = Product(Product(e, RotationY(angles.yaw)), RotationX(-angles.pitch));
    }
  } else {
    e = Product(RotationY(-45 * kDegreesToRadians), RotationX(-45 * kDegreesToRadians));
  }
  // Textures and strips keep their own orientation whatever the effect's.
  if (!HasMeshResource()) e = Product(inverseOrientation, e);
  return e;
}

void CEffectElement::UpdateMatrices(const gMatrix& effectMatrix, const gMatrix& inverseOrientation) {
  if (!m_record || !m_particles.head) return;
  const EmxElementRecord& r = *m_record;
  const gMatrix e = ElementOrientation(inverseOrientation);
  const gVector3 rates = r.SpinRates();
  auto turns = [](float rate) { return !(rate > -kSpinDeadBand && rate < kSpinDeadBand); };
  // Random spin changes only the z angle and ignores the rates, so z has to turn even when its
  // rate is 0.
  const bool spinX = turns(rates.x), spinY = turns(rates.y), spinZ = turns(rates.z) || r.RandomSpin();
  for (CEffectInst* p = m_particles.head; p; p = p->next) {
    // The last factor acts on a vertex first: scale, then spin about x, y and z, then the
    // element's orientation, the particle's position and the effect matrix. Another order would
    // scale or spin about the wrong axes.
    gMatrix m = Product(Product(effectMatrix, Translation(p->position)), e);
    if (r.Spin()) {
      if (spinZ) m = Product(m, RotationZ(-p->spinAngles.z * kDegreesToRadians));
      if (spinY) m = Product(m, RotationY(-p->spinAngles.y * kDegreesToRadians));
      if (spinX) m = Product(m, RotationX(-p->spinAngles.x * kDegreesToRadians));
    }
    // p->scale is worked out only by the scale animation, so it is not read without that flag.
    if (r.AnimateScale()) m = Product(m, Scaling(p->scale));
    p->matrix = m;
  }
}

void CEffectElement::Draw(CEffectBatch& batch) {
  if (m_resource && m_record && m_particles.head) m_resource->GatherInstances(m_particles, *m_record, batch);
}

void CEffectElement::FreeInstances() {
  for (CEffectInst* p = m_particles.head; p;) {
    CEffectInst* next = p->next;
    // The links are cleared by hand because the list is not unlinked particle by particle but
    // reset as a whole after the loop.
    p->prev = p->next = nullptr;
    if (m_resource) m_resource->FreeInstance(p);
    p = next;
  }
  m_particles.Reset();
}

// Drops the pointers without giving particles back. FreeInstances must come before it if any are
// left, since without a resource they cannot be returned.
void CEffectElement::Unlink() {
  m_record = nullptr;
  m_resource = nullptr;
}

void CEffectElement::Clear() {
  // Has to run while m_resource is still set, as the particles go back through it.
  FreeInstances();
  m_record = nullptr;
  m_ownedRecord.reset();
  m_resource = nullptr;
}
