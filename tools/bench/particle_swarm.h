#pragma once
// The effect benchmarks' particles: three templates that stay, keeping a
// share of the particles each alive and in motion (textures, meshes and
// lighting strips), written with their resources into a Data folder under
// names of their own, and the live particles as plain arrays.

#include <iterator>
#include <string>
#include <vector>

#include "client/core/matrix.h"
#include "client/world/effect_ctrl.h"
#include "client/world/effect_object.h"
#include "client/world/effect_res.h"

#include "tests/support/temp_dir.h"
#include "tools/data_writers/blk_writer.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/emx_writer.h"
#include "tools/data_writers/lex_writer.h"

namespace bench {

inline const char* const kSwarmResources[] = {"swarm_dot.bmx", "swarm_quad.blk", "swarm_bolt.lex"};

// The template of a resource: "<resource>.emx".
inline std::string SwarmTemplate(int resource) { return std::string(kSwarmResources[resource]) + ".emx"; }

// A template that stays, keeping `count` particles of the resource alive
// and in motion for as long as it runs.
inline data_writers::Emx Swarm(const std::string& resource, int count) {
  namespace dw = data_writers;
  dw::Emx emx = dw::NewEmx(resource + ".emx");
  emx.header.SetMotionType(2);
  dw::EmxLayer layer;
  layer.record.SetBurstCount(1);
  layer.record.SetSingleBurst(true);
  layer.record.SetEmitterLife(1);
  dw::EmxElementBytes e;
  e.SetResourceFile(resource);
  e.SetSustained(true);
  e.SetBurstCount(count);
  e.SetBurstPeriod(1);
  e.SetParticleLife(1);
  e.SetSpreadShape(2);
  e.SetRadiusMax(40), e.SetRadiusMin(10), e.SetAngleMax(360);
  e.SetSpin(true), e.SetSpinRates(0, 0, 90);
  e.SetAnimateScale(true), e.SetPulseScale(true), e.SetPulseMax(1.5f), e.SetPulseMin(1), e.SetPulseHalfPeriod(1);
  e.SetPulseOpacity(true), e.SetOpacityMax(1), e.SetOpacityMin(0.5f), e.SetOpacityHalfPeriod(1);
  layer.elements = {e};
  emx.layers = {layer};
  return emx;
}

// The three templates of `particles` particles in all and their resources,
// under `data` ("Data" in the folder).
inline void WriteSwarms(const testing_support::TempDir& dir, const std::string& data, int particles) {
  namespace dw = data_writers;
  const std::string sfx = data + "/Sfx/emx/";
  dir.Write(sfx + "texture/swarm_dot.bmx", dw::SolidBmx(16, 16, 4, 255, 200, 120));
  dir.Write(sfx + "mesh/swarm_quad.blk", dw::WriteBlk(dw::QuadMesh(-10, -10, 10, 10, "swarm_quad.bmx")));
  dir.Write(sfx + "mesh/swarm_quad.bmx", dw::SolidBmx(16, 16, 4, 120, 200, 255));
  dir.Write(sfx + "lighting/swarm_bolt.lex", dw::WriteLex({.name = "swarm_bolt.lex", .texture = "swarm_bolt.bmx"}));
  dir.Write(sfx + "lighting/swarm_bolt.bmx", dw::SolidBmx(16, 4, 4, 200, 220, 255));
  for (int i = 0; i < 3; ++i) {
    const int count = particles / 3 + (i == 0 ? particles % 3 : 0);
    dir.Write(sfx + SwarmTemplate(i), dw::WriteEmx(Swarm(kSwarmResources[i], count)));
  }
}

// A live particle as a floor submits it: its matrix and its arrays.
struct ParticleArrays {
  gMatrix matrix;
  std::vector<float> vertices, texCoords, colours;
};

// Calls visit(resource, particle, arrays) for every live particle of the
// effect runtime; a texture particle gets the shared quad, and every
// particle a coordinate pair and a colour a vertex.
template <typename Visit>
void ForEachLiveParticle(Visit visit) {
  static const float kQuad[] = {-10, -10, 0, 10, -10, 0, 10, 10, 0, -10, 10, 0};
  static const float kUv[] = {0, 0, 1, 0, 1, 1, 0, 1};
  gSfxEffectCtrl& effects = gSfxEffectCtrl::GetInstance();
  for (int i = 0; i < effects.LiveCount(); ++i)
    for (const auto& layer : effects.Live(i).GetLayers())
      for (const auto& element : layer->GetEmitted())
        for (const CEffectInst* p = element->GetParticles().head; p; p = p->next) {
          ParticleArrays a{p->matrix, p->vertices, p->texCoords, p->colours};
          if (a.vertices.empty()) {
            a.vertices.assign(std::begin(kQuad), std::end(kQuad));
            a.texCoords.assign(std::begin(kUv), std::end(kUv));
            a.colours.assign(16, 1.0f);
          }
          a.texCoords.resize(a.vertices.size() / 3 * 2, 0);
          a.colours.resize(a.vertices.size() / 3 * 4, 1);
          visit(*element->GetResource(), *p, std::move(a));
        }
}

}  // namespace bench
