#pragma once
// One weather particle: a camera-facing quad of the decal queue that moves
// along its own z axis, turned by its pitch and heading, with a sine wobble
// added to the chosen axes each frame.

#include "client/core/vector3.h"

class gSfxParticle {
 public:
  // What the weather sets and the motion reads.
  struct Params {
    float pitch = 0;    // radians about the x axis
    float heading = 0;  // radians about the vertical axis
    // Switches (non-zero: on) of the wobble on each axis of the step.
    float wobbleX = 0;
    float wobbleY = 0;
    float wobbleZ = 0;
    // wobble = sin(game clock x frequency + phase) x amplitude + offset
    float amplitude = 0;
    float frequency = 0;
    float phase = 0;
    float offset = 0;
    float speed = 0;       // units per second along the particle's z axis
    float life = 0;        // seconds left; removed once below 0
    float size = 0;        // half extent of its quad
    float decalAngle = 0;  // radians, handed to the decal queue
  };

  virtual ~gSfxParticle() = default;

  // One frame: the step (forward by speed x frame length plus the wobble,
  // which is not scaled by the frame length) turned by pitch, then heading;
  // the life shortens by the frame length.
  void Update();

  int texture = -1;  // index into the texture list
  gVector3 position;
  int templateFlag = 0;  // non-zero: neither moved nor drawn
  Params params;
};
