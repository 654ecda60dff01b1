#pragma once
// One particle of the effect engine (a slot of the particle pool) and the
// list in which an element keeps its particles, oldest first.

#include <vector>

#include "client/core/matrix.h"
#include "client/core/vector3.h"

// The three buffers belong to the resource that created the particle (a
// resource that needs none leaves them empty); the rest is the element's.
struct CEffectInst {
  std::vector<float> vertices;   // x, y, z
  std::vector<float> texCoords;  // u, v
  std::vector<float> colours;    // red, green, blue, alpha
  gMatrix matrix;                // draw matrix, OpenGL order
  gVector3 position;             // in the effect's frame
  gVector3 target;
  gVector3 direction;  // unit, or zero
  float speed = 0;
  float life = 0;  // 1.0 at spawn; dead below 0
  float opacity = 0;
  gVector3 scale;
  gVector3 spinAngles;  // degrees about x, y, z
  float opacityPhase = 0;
  float scalePhase = 0;
  float shapePhase = 0;
  int frameIndex = 0;   // written by the texture resource
  float frameTime = 0;  // key-frame clock of the mesh resource
  CEffectInst* prev = nullptr;
  CEffectInst* next = nullptr;
};

// Walked from the head through each particle's next link.
class CEffectInstList {
 public:
  virtual ~CEffectInstList() = default;

  // Links the particle after the tail; the first becomes head and tail.
  void Append(CEffectInst* inst);
  // Unlinks a particle of the list; the others keep their order.
  void Remove(CEffectInst* inst);
  // Empty: cursor, head and tail none, count 0.
  void Reset();

  CEffectInst* cursor = nullptr;  // walking position of loops over the list
  CEffectInst* head = nullptr;
  CEffectInst* tail = nullptr;
  int count = 0;
};
