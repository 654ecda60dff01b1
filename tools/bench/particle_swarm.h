#pragma once
// The effect benchmarks' particles: three templates that stay, keeping a
// share of the particles each alive and in motion (textures, meshes and
// lighting strips), written with their resources into a Data folder under
// names of their own, and the live particles as plain arrays.

#include <GL/gl.h>

#include <iterator>
#include <string>
#include <vector>

#include "client/core/matrix.h"
#include "client/core/tex.h"
#include "client/world/effect_ctrl.h"
#include "client/world/effect_object.h"
#include "client/world/effect_res.h"
#include "client/world/effect_res_lighting.h"
#include "client/world/effect_res_texture.h"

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

// The live particles as a floor draws them: each frame every particle
// moved along its direction, its corners turned by its matrix on the CPU
// into one array a texture and primitive, and one draw an array, additive
// and without depth writes, as the effect pass draws them.
class BareParticles {
 public:
  // The effect runtime's live particles as they are now.
  void Gather() {
    particles_.clear();
    ForEachLiveParticle([&](const CEffectRes& resource, const CEffectInst& p, ParticleArrays a) {
      particles_.push_back({a.matrix, p.direction * p.speed, BatchOf(resource), std::move(a.vertices),
                            std::move(a.texCoords), std::move(a.colours)});
    });
  }
  // Every particle `seconds` further and its corners placed in its batch.
  void Move(float seconds) {
    for (Batch& b : batches_) b.vertices.clear(), b.texCoords.clear(), b.colours.clear();
    for (Particle& p : particles_) {
      float* m = p.matrix.m;
      m[12] += p.velocity.x * seconds, m[13] += p.velocity.y * seconds, m[14] += p.velocity.z * seconds;
      Batch& b = batches_[p.batch];
      for (std::size_t i = 0; i + 2 < p.corners.size(); i += 3) {
        const float x = p.corners[i], y = p.corners[i + 1], z = p.corners[i + 2];
        b.vertices.insert(b.vertices.end(),
                          {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                           m[2] * x + m[6] * y + m[10] * z + m[14]});
      }
      b.texCoords.insert(b.texCoords.end(), p.texCoords.begin(), p.texCoords.end());
      b.colours.insert(b.colours.end(), p.colours.begin(), p.colours.end());
    }
  }
  void Draw() const {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    for (const Batch& b : batches_) {
      if (b.vertices.empty()) continue;
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glVertexPointer(3, GL_FLOAT, 0, b.vertices.data());
      glTexCoordPointer(2, GL_FLOAT, 0, b.texCoords.data());
      glColorPointer(4, GL_FLOAT, 0, b.colours.data());
      glDrawArrays(b.mode, 0, static_cast<GLsizei>(b.vertices.size() / 3));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisableClientState(GL_COLOR_ARRAY);
  }
  std::size_t Count() const { return particles_.size(); }
  std::size_t Vertices() const {
    std::size_t n = 0;
    for (const Particle& p : particles_) n += p.corners.size() / 3;
    return n;
  }

 private:
  struct Particle {
    gMatrix matrix;
    gVector3 velocity;
    std::size_t batch;
    std::vector<float> corners, texCoords, colours;
  };
  struct Batch {
    GLuint texture = 0;
    GLenum mode = GL_QUADS;
    std::vector<float> vertices, texCoords, colours;
  };

  // A batch a resource, with the resource's texture (a mesh's stays inside
  // it: the floor uploads one of the same size).
  std::size_t BatchOf(const CEffectRes& resource) {
    GLuint name = 0;
    GLenum mode = GL_QUADS;
    if (const auto* t = dynamic_cast<const CEffectResTexture*>(&resource)) {
      name = NameOf(t->GetTexture());
    } else if (const auto* l = dynamic_cast<const CEffectResLighting*>(&resource)) {
      name = NameOf(l->GetTexture());
    } else {
      mode = GL_TRIANGLES;
      name = BlankTexture();
    }
    for (std::size_t b = 0; b < batches_.size(); ++b)
      if (batches_[b].mode == mode && batches_[b].texture == name) return b;
    batches_.push_back({name, mode, {}, {}, {}});
    return batches_.size() - 1;
  }
  static GLuint NameOf(const gTex* texture) { return texture ? texture->FrameName(0) : 0; }
  // A white 16 x 16 texture, made once.
  GLuint BlankTexture() {
    if (blank_) return blank_;
    const std::vector<unsigned char> white(16 * 16 * 4, 255);
    glGenTextures(1, &blank_);
    glBindTexture(GL_TEXTURE_2D, blank_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return blank_;
  }

  std::vector<Particle> particles_;
  std::vector<Batch> batches_;
  GLuint blank_ = 0;
};

}  // namespace bench
