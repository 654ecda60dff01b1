#pragma once
// The decal queue: ground marks and rain quads added during a frame and
// drawn with the weather. Home: only the frame start and the clearing that
// the game core calls; nothing is queued or drawn yet.

class gDrawDecal {
 public:
  virtual ~gDrawDecal() = default;
  static gDrawDecal& GetInstance();

  // Empties the queue for this frame's decals.
  void BeginFrame() {}
  // Forgets every decal (leaving a map).
  void Clear() {}
};
