/*
 * Loads a strip's record and texture and draws each particle as a randomly bent, jittered ribbon
 * from its position to its target. UpdateInstances builds the ribbon once into the particle's own
 * buffers, and GatherInstances hands those buffers to the batch each time with the particle's
 * current matrix. The shape is laid out along +z and turned onto the real direction at the end.
 * All randomness comes from the shared table, so the order and number of draws decide the shape
 * and what later users of the table receive.
 */
#include "client/world/effect_res_lighting.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "client/core/archive_mem.h"
#include "client/core/matrix.h"
#include "client/core/quaternion.h"
#include "client/core/util.h"
#include "client/world/effect_batch.h"
#include "client/world/effect_rand_table.h"

namespace {

// A shorter strip has no reliable direction and is not built.
constexpr float kMinLength = 0.001f;
// Below this the direction's cross product with +z has no usable length.
constexpr float kParallelLimit = 0.000001f;

// The length is bounded by the field, so a name that fills it without a terminating zero is still
// read correctly.
std::string ReadName(gArchiveMem& in) {
  const char* field = reinterpret_cast<const char*>(in.Take(LexRecord::kNameSize));
  return std::string(field, strnlen(field, LexRecord::kNameSize));
}

// The lower bound of 0 matters as well: BuildStrip adds the two end points and so always has at
// least two.
std::int32_t ReadPointCount(gArchiveMem& in) { return std::clamp(in.ReadI32(), 0, LexRecord::kMaxPoints); }

// The rotation that turns +z onto the unit direction d.
gMatrix TurnZOnto(const gVector3& d) {
  gMatrix m;
  m.SetIdentity();
  // The cross product's length is the sine of the angle, so it vanishes both for +z and for -z;
  // the sign of d.z tells the two apart.
  const gVector3 axis = d.Cross(gVector3(0, 0, 1));
  if (axis.Length() < kParallelLimit) {
    if (d.z < 0) m.m[5] = m.m[10] = -1;  // a half turn about x
    return m;
  }
  gQuaternion q;
  q.FromAxisAngleV(axis, std::acos(std::clamp(d.z, -1.0f, 1.0f)));
  q.ToMatrix(m);
  return m;
}

// The random draws of one strip, in the order the shape takes them.
class StripDraws {
 public:
  explicit StripDraws(CEffectRandTable& table) : m_table(table) {}

  float Next() { return static_cast<float>(m_table.Next()); }
  // A value from lo up to hi; lo when the range is empty.
  float Pick(float lo, float hi) {
    // Draws even when the range is empty, so the number of draws does not depend on the widths or
    // offsets in the record. With lo 2, hi 5 and a draw of 10 the result is 10 mod 3 + 2 = 3.
    const float r = Next();
    return hi == lo ? lo : std::fmod(r, hi - lo) + lo;
  }
  // 0, count - 2 sorted distances below length, and length.
  std::vector<float> Distances(int count, float length) {
    // Needs count of at least 2 and a length above 0, both ensured by BuildStrip. For length 10,
    // draws of 23, 18, 7 and 40 give 3, 8, 7 and 0; the ends become 0 and 10, and sorting the
    // middle yields 0, 7, 8, 10.
    std::vector<float> d(count);
    for (float& v : d) v = std::fmod(Next(), length);
    d.front() = 0;
    d.back() = length;
    std::sort(d.begin() + 1, d.end() - 1);
    return d;
  }
  // Offsets in the x-y plane, zero at both ends.
  std::vector<gVector3> Offsets(int count, float lo, float hi) {
    // Each point takes two draws, one as an angle in radians and one for the radius. The end
    // points draw too, before they are set to zero.
    std::vector<gVector3> o(count);
    for (gVector3& v : o) {
      v.Set(1, 0, 0);
      v.RotateZ(Next());
      v *= Pick(lo, hi);
    }
    o.front() = o.back() = gVector3();
    return o;
  }

 private:
  CEffectRandTable& m_table;
};

// The bent line at distance s along z: between the bend points around it,
// the last point at the end, and the first at 0 (also when a bend was
// drawn at 0, which would otherwise move the strip's start off the position).
gVector3 OnBentLine(const std::vector<gVector3>& points, const std::vector<float>& bends, float s) {
  if (!(s > bends.front())) return points.front();
  // upper_bound finds the first bend strictly beyond s, so the divisor below is above 0 even when
  // two bends share a distance. For bends at 0, 4 and 10 and s = 7, i is 2 and t is 3 / 6 = 0.5.
  const auto after = std::upper_bound(bends.begin(), bends.end(), s);
  if (after == bends.end()) return points.back();
  const std::size_t i = static_cast<std::size_t>(after - bends.begin());
  const float t = (s - bends[i - 1]) / (bends[i] - bends[i - 1]);
  return points[i - 1] + (points[i] - points[i - 1]) * t;
}

}  // namespace

// The reads follow the file's field order, in which each maximum precedes its minimum. Bytes after
// the first record are ignored.
bool LexRecord::Read(const std::uint8_t* data, std::size_t length) {
  if (length < kSize) return false;
  gArchiveMem in(data, kSize);
  name = ReadName(in);
  texture = ReadName(in);
  widthMax = in.ReadFloat();
  widthMin = in.ReadFloat();
  bends = ReadPointCount(in);
  segments = ReadPointCount(in);
  bendMax = in.ReadFloat();
  bendMin = in.ReadFloat();
  jitterMax = in.ReadFloat();
  jitterMin = in.ReadFloat();
  return true;
}

CEffectResLighting::CEffectResLighting() : CEffectRes(Kind::kLighting) {}
CEffectResLighting::~CEffectResLighting() = default;

const std::string& CEffectResLighting::GetName() const {
  static const std::string kNone;
  return m_record ? m_record->name : kNone;
}

void CEffectResLighting::Release() {
  m_record.reset();
  m_texture.reset();
}

void CEffectResLighting::Load(const std::string& fileName) {
  // Releasing first means that a failed load leaves neither record nor texture, and the resource
  // then builds and draws nothing.
  Release();
  if (!ReadLex(fileName)) return;
  m_texture = std::make_unique<gTex>();
  m_texture->Load(m_record->texture);
}

bool CEffectResLighting::ReadLex(const std::string& fileName) {
  m_record.reset();
  unsigned char* data = nullptr;
  std::size_t length = 0;
  // One record of 100 bytes: a file far longer is no lightning file.
  constexpr std::size_t kLexFileBound = 64 << 10;
  if (!gUtil::ReadFile(fileName, &data, &length, kLexFileBound)) return false;
  const std::unique_ptr<unsigned char[]> owned(data);
  auto record = std::make_unique<LexRecord>();
  if (!record->Read(data, length)) return false;
  m_record = std::move(record);
  return true;
}

void CEffectResLighting::UpdateInstances(CEffectInstList& particles, const EmxElementRecord& record) {
  if (!m_record) return;
  for (CEffectInst* p = particles.head; p; p = p->next) {
    // Empty vertices mark a strip not yet built. A built one keeps its shape for the particle's
    // life, while one that BuildStrip refused is tried again next frame.
    if (p->vertices.empty()) BuildStrip(*p, record);
  }
}

void CEffectResLighting::BuildStrip(CEffectInst& inst, const EmxElementRecord& record) const {
  inst.vertices.clear();
  inst.texCoords.clear();
  inst.colours.clear();
  CEffectRandTable* table = CEffectRandTable::GetInstance();
  gVector3 d = inst.target - inst.position;
  const float length = d.Length();
  // Written as a negated comparison so that a NaN length is refused too.
  if (!m_record || !table || !(length >= kMinLength) || !std::isfinite(length)) return;
  d.Normalize();
  const LexRecord& lex = *m_record;
  // The two extra points are the ends. A record with 3 bends and 6 segments gives 5 bend points
  // and 8 line points, hence 7 quads and 28 vertices.
  const int bends = lex.bends + 2, points = lex.segments + 2;
  StripDraws draws(*table);

  const std::vector<float> b = draws.Distances(bends, length);
  std::vector<gVector3> bent = draws.Offsets(bends, lex.bendMin, lex.bendMax);
  for (int i = 0; i < bends; ++i) bent[i] += gVector3(0, 0, b[i]);
  const std::vector<float> s = draws.Distances(points, length);
  std::vector<gVector3> line = draws.Offsets(points, lex.jitterMin, lex.jitterMax);
  // Jitter is added on top of the bent line. Both offsets are zero at the ends, so the strip
  // starts exactly at 0 and ends at z = length.
  for (int j = 0; j < points; ++j) line[j] += OnBentLine(bent, b, s[j]);

  const gMatrix turn = TurnZOnto(d);
  const gVector3 tint = ParticleTint(record);
  static const float kCornerUv[] = {0, 0, 1, 0, 1, 1, 0, 1};
  const std::size_t vertexCount = std::size_t(points - 1) * 4;
  inst.vertices.reserve(vertexCount * 3);
  inst.texCoords.reserve(vertexCount * 2);
  inst.colours.reserve(vertexCount * 4);
  for (int k = 0; k + 1 < points; ++k) {
    // The drawn width goes to both sides of the line, so the quad is twice as wide. Each segment
    // draws its own, and neighbours may differ where they meet.
    const gVector3 w(draws.Pick(lex.widthMin, lex.widthMax), 0, 0);
    const gVector3 corners[] = {line[k] + w, line[k] - w, line[k + 1] - w, line[k + 1] + w};
    for (int c = 0; c < 4; ++c) {
      gVector3 placed;
      turn.TransformCoord(placed, corners[c]);
      inst.vertices.insert(inst.vertices.end(), {placed.x, placed.y, placed.z});
      inst.texCoords.insert(inst.texCoords.end(), {kCornerUv[c * 2], kCornerUv[c * 2 + 1]});
      inst.colours.insert(inst.colours.end(), {tint.x, tint.y, tint.z, 1.0f});
    }
  }
}

// Strips show both sides.
void CEffectResLighting::GatherInstances(CEffectInstList& particles, const EmxElementRecord&, CEffectBatch& batch) {
  if (!m_record || !m_texture) return;
  const std::uint32_t texture = m_texture->FrameName(0);
  for (CEffectInst* p = particles.head; p; p = p->next) {
    // Refused strips have no vertices and are passed over.
    if (p->vertices.empty()) continue;
    const CEffectBatch::Vertices strip{p->vertices.data(), p->texCoords.data(), p->colours.data()};
    batch.Add(texture, GL_QUADS, CEffectBatch::Sides::kDouble, p->matrix, strip, 0,
              static_cast<int>(p->vertices.size() / 3));
  }
  batch.CullingRestored();
}
