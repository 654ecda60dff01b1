#pragma once
// The character pass's draws gathered by state over the crowd. Every draw
// of a character (a part, its glow, its outline, its shadow, its trails)
// goes into the group of draws of its pass, kind and state. A group keeps
// its draws' vertices in the world, posed on the CPU, and draws them in
// one call. Flush draws the passes in turn: the shadows, which lie on the
// ground under the bodies standing on them; every part (the opaque ones,
// then the blended); the glows; the outlines; and the trails, which write
// no depth and so lie over every body behind them. Inside a pass the
// groups go by material and enable bits, so that each is set once; where
// blending over what lies below depends on the order, the soft shadows
// keep the order of their first draws, and a group's own draws keep the
// characters' order. The blended parts of the whole crowd go in one group
// drawn back to front: the characters in the reverse of their order
// (nearest first), each one's parts in its own, a call for each row of
// draws of one state.

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/scene/draw_char_state.h"

class gDrawCharBatch {
 public:
  // Floats of a vertex: u, v, normal, position, and the diffuse colour a
  // part's lighting takes from it.
  static constexpr std::size_t kFloats = 12;
  // Floats of a trail's vertex: colour and position.
  static constexpr std::size_t kTrailFloats = 7;

  enum class Kind : std::uint8_t {
    kPart,             // lit and textured, its diffuse colour a vertex's
    kGlowLit,          // the first grade's lit untextured glow, its diffuse colour a vertex's
    kGlowSphere,       // a sphere-mapped glow; scrolled when asked
    kOutline,          // the outline under the pointer
    kShadowProjected,  // the black shadow cast on the ground: its w in the colour's first float
    kShadowSoft,       // the soft round shadow's quad
    kTrail,            // a weapon trail, strip by strip
  };

  // The passes, in drawing order.
  enum Pass : std::uint8_t { kShadows, kParts, kGlows, kOutlines, kTrails };

  // The draws that follow are the next character's (farther from the eye
  // than the ones before).
  void NextCharacter() { ++m_character; }
  // Room for `count` vertices of a draw in the group of its kind and
  // state; `first` is the first one's number in the group, for Indices.
  float* Vertices(Pass pass, Kind kind, const gDrawCharState& state, bool scroll, std::size_t count,
                  std::uint32_t& first);
  // The triangles (or quads) of the draw just given room, numbered from its first vertex.
  void Indices(const std::uint32_t* indices, std::size_t count, std::uint32_t first);
  // A trail's strip of `count` vertices (kTrailFloats each), drawn in `state`.
  float* Trail(const gDrawCharState& state, std::size_t count);

  // Draws everything gathered and empties the groups.
  void Flush();
  // What a draw of a kind sets around itself beside its state: the sphere
  // map's coordinates and the glow's scroll.
  static void BeginDraw(Kind kind, bool scroll);
  static void EndDraw(Kind kind, bool scroll);

 private:
  // A row of blended parts' draws of one character and state, by their
  // place in the group's indices.
  struct Run {
    gDrawCharState key, state;
    std::size_t character = 0;
    std::size_t first = 0, count = 0;
  };
  struct Group {
    Pass pass{};
    Kind kind{};
    gDrawCharState key;
    gDrawCharState state;  // the full state of the first draw: keys are equal
    bool scroll = false;
    std::size_t order = 0;        // of creation
    std::vector<float> vertices;  // the first `used` floats hold draws
    std::size_t used = 0;
    std::vector<std::uint32_t> indices;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> strips;  // trails: first vertex and count
    std::vector<Run> runs;                                        // the blended parts' group only
  };

  Group& GroupOf(Pass pass, Kind kind, const gDrawCharState& state, bool scroll);
  Group& NewGroup(Pass pass, Kind kind, const gDrawCharState& key, const gDrawCharState& state, bool scroll);
  // The group of every blended part, its last run the draw's.
  Group& BlendedPartRun(const gDrawCharState& state);
  static float* Room(Group& g, std::size_t floats);
  // Whether a draw of the kind takes its lit diffuse colour from its vertices.
  static bool DiffuseFromArray(Kind kind);
  // Where the group goes among the groups: by its pass, and inside the pass
  // the groups whose order matters (they blend over what lies below) after
  // those that their state orders.
  static int Rank(const Group& g);
  // Whether what a draw of the state gives depends on what lies below (it
  // blends, and not by adding).
  static bool BlendsOverBelow(const gDrawCharState& s);
  static bool OrderMatters(const Group& g);
  static bool DrawsBefore(const Group* a, const Group* b);
  // `colourMaterial`: whether GL_COLOR_MATERIAL is on, as the group leaves it.
  void DrawGroup(const Group& g, bool& colourMaterial);
  // The blended parts' runs back to front, those of one state in a row in one call.
  void DrawRuns(const Group& g);
  static void SetColourMaterial(bool on);

  std::vector<std::unique_ptr<Group>> m_groups;
  std::vector<std::unique_ptr<Group>> m_spare;  // emptied, kept for their room
  std::vector<Group*> m_order;                  // of drawing, made at each flush
  std::size_t m_created = 0;
  Group* m_last = nullptr;                  // the group of the last draw given room
  Group* m_blendedParts = nullptr;          // the group of the blended parts, once one came
  std::size_t m_character = 0;              // of the draws coming, since the flush
  std::vector<const Run*> m_runOrder;       // of drawing, made at each flush
  std::vector<std::uint32_t> m_runIndices;  // of the runs going in one call
};
