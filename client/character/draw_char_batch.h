#pragma once
// The character pass's draws gathered by state. Every draw of a character
// (a part, its glow, its outline, its shadow, its trails) goes into the
// group of draws of the same kind and state at the same place of the
// order: the part's number, then its pass. A group keeps its draws'
// vertices in the world, posed on the CPU, and draws them in one call. A
// character's draws keep their order; the characters of a run may go in
// any order, since none covers a pixel of another: the renderer adds
// characters while their screen rectangles stay apart, and draws the run
// (Flush) before one that would meet it.

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/character/draw_char_state.h"

class gDrawCharBatch {
 public:
  // Floats of a vertex: u, v, normal, position, and the diffuse colour a
  // part's lighting takes from it.
  static constexpr std::size_t kFloats = 12;
  // Floats of a trail's vertex: colour and position.
  static constexpr std::size_t kTrailFloats = 7;

  enum class Kind : std::uint8_t {
    kPart,             // lit and textured, its diffuse colour a vertex's
    kGlowLit,          // the first grade's lit untextured glow
    kGlowSphere,       // a sphere-mapped glow; scrolled when asked
    kOutline,          // the outline under the pointer
    kShadowProjected,  // the black shadow cast on the ground: its w in the colour's first float
    kShadowSoft,       // the soft round shadow's quad
    kTrail,            // a weapon trail, strip by strip
  };

  // A place in the order: a part's number, then its pass; the trails come last.
  struct Slot {
    int step;
    int pass;  // 0 part, 1 glow, 2 outline, 3 shadow
    bool operator==(const Slot& o) const { return step == o.step && pass == o.pass; }
  };
  static constexpr int kTrailStep = 1 << 20;

  // A screen rectangle in normalized device coordinates.
  struct Rect {
    float x0, y0, x1, y1;
    bool Meets(const Rect& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  };

  // Room for `count` vertices of a draw in the group of its kind and
  // state; `first` is the first one's number in the group, for Indices.
  float* Vertices(Slot slot, Kind kind, const gDrawCharState& state, bool scroll, std::size_t count,
                  std::uint32_t& first);
  // The triangles (or quads) of the draw just given room, numbered from its first vertex.
  void Indices(const std::uint32_t* indices, std::size_t count, std::uint32_t first);
  // A trail's strip of `count` vertices (kTrailFloats each), drawn in `state`.
  float* Trail(const gDrawCharState& state, std::size_t count);

  // The draws given since the last BeginCharacter are a character's: its
  // screen rectangle is `rect`. When it meets a rectangle of the run, the
  // run before it is drawn first.
  void BeginCharacter();
  void EndCharacter(const Rect& rect);
  // Draws everything gathered and empties the groups.
  void Flush();
  // What a draw of a kind sets around itself beside its state: the sphere
  // map's coordinates and the glow's scroll.
  static void BeginDraw(Kind kind, bool scroll);
  static void EndDraw(Kind kind, bool scroll);

 private:
  struct Group {
    Slot slot{};
    Kind kind{};
    gDrawCharState key;
    gDrawCharState state;      // the full state of the first draw: keys are equal
    gDrawCharState markState;  // the current character's
    // Parts of one diffuse colour take it from the material, parts of
    // several from their vertices.
    bool oneDiffuse = true;
    bool scroll = false;
    std::size_t order = 0;        // of creation
    std::vector<float> vertices;  // the first `used` floats hold draws
    std::size_t used = 0;
    std::vector<std::uint32_t> indices;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> strips;  // trails: first vertex and count
    // Where what is not drawn yet begins, and where the current
    // character's draw begins (indices and strips).
    std::size_t beginIndices = 0, beginStrips = 0;
    std::size_t markIndices = 0, markStrips = 0;
    bool touched = false;
  };

  Group& GroupOf(Slot slot, Kind kind, const gDrawCharState& state, bool scroll);
  // The group's first draw of the current character marks where it begins.
  static void Touch(Group& g, const gDrawCharState& state);
  static float* Room(Group& g, std::size_t floats);
  // Draws the groups' contents before their marks; what follows stays.
  void DrawBeforeMarks();
  // `colourMaterial`: whether GL_COLOR_MATERIAL is on, as the group leaves it.
  static void DrawGroup(const Group& g, std::size_t endIndices, std::size_t endStrips, bool& colourMaterial);
  static void SetColourMaterial(bool on);

  std::vector<std::unique_ptr<Group>> m_groups;
  std::vector<std::unique_ptr<Group>> m_spare;  // emptied, kept for their room
  std::vector<Group*> m_order;                  // of drawing, made at each run
  std::size_t m_created = 0;
  std::vector<Rect> m_rects;
  Group* m_last = nullptr;  // the group of the last draw given room
};
