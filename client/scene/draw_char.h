#pragma once
// The character renderer: the frame pass that draws every character of the
// character manager's near list (each part lit with its material, its
// grade glow, the outline under the pointer, the shadows, the trails), the
// posing of the parts (draw_char_skin.cpp: skinning, weapons on the hand
// tips or the back, the weapon trails' strips) and the two passes over
// the lists (draw_char_overlay.cpp: the items on the ground and the texts
// over the view). The frame pass poses every part into the world and
// gathers the draws by state (draw_char_batch.h), working out the state
// each draw finds as drawing character by character, part by part, gives
// it (draw_char_state.h). It reads the characters and ground items only:
// what a frame changes in them, the character manager's frame step changes
// before the passes and after them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/character/char_ctrl.h"
#include "client/character/char_inst.h"
#include "client/core/matrix.h"
#include "client/core/util.h"
#include "client/scene/char_palette.h"
#include "client/scene/draw_char_batch.h"
#include "client/scene/draw_char_state.h"

class gCharItem;
class gCharMesh;
class gTex;
struct gFrameView;

class gDrawChar {
 public:
  virtual ~gDrawChar() = default;
  static gDrawChar& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // --- The frame pass (draw_char.cpp) ---
  // The character pass of a frame: every listed character and the ground
  // items inside the view's tiles. It draws under the view's matrices, which it loads into GL.
  void Render(const gFrameView& view);
  // Every character of the list, posed into the world and drawn under the
  // matrices GL holds.
  void DrawChar();
  // One pass over the part posed in the scratch vertex buffer, drawn alone
  // in the model space that GL's matrices place: the glow of a part by its
  // grade level, the outline of a part of the character under the pointer,
  // and the projected shadow of a part or the soft round one of a character.
  void DrawLevelEffect(const gCharInst& character, const gCharInst::Attachment& entry, const float colour[3]);
  void DrawHighlight(const gCharInst& character, const gCharItem& item);
  void DrawShadow(const gCharInst& character, const gCharItem& item);
  // The flag / 10, at most 22.
  static int GradeLevel(std::int32_t flag);
  // The projected-shadow matrix onto z = 0 of the part's model space for a
  // character facing `facing` radians.
  static gMatrix ShadowMatrix(float facing);
  // Whether the glow, the outline and the shadow of a part draw anything.
  static bool DrawsLevelEffect(const gCharInst::Attachment& entry);
  static bool DrawsHighlight(const gCharInst& character, const gCharItem& item);
  static bool DrawsShadow(const gCharItem& item);

  // --- Posing (draw_char_skin.cpp) ---
  // Poses the template's mesh for the character at `time` into the scratch
  // vertex buffer, in the model's space; nothing without an animation set
  // or vertices.
  void SkinPart(float time, const gCharInst& character, const gCharItem& item);
  // The character's bones at `time` (its set's blended pose built before)
  // placed by `place`.
  void BuildPalette(float time, const gCharInst& character, const gMatrix& place, gCharPalette& palette) const;
  // Poses the template's mesh by the palette into `out`, `stride` floats a
  // vertex; the vertices posed, none without vertices.
  std::size_t PosePart(const gCharInst& character, const gCharItem& item, const gCharPalette& palette, float* out,
                       std::size_t stride) const;
  // The hand-tip bone the template's mesh hangs on, or -1.
  int GetWeaponBone(const gCharItem& item) const;
  // Counts a warrior one-hand weapon.
  void CountOneHand(const gCharItem& item);
  // The back mount in town: the "Spine02" bone (or -1) and the matrices of
  // position and normal.
  int GetBackMount(const gCharInst& character, const gCharItem& item, gMatrix& position, gMatrix& normal) const;
  // Draws the trails of the held blades, when the animation leaves them.
  void DrawWeaponTrail(const gCharInst& character);
  // Each trail of the held blades to draw as one strip, newest pair first,
  // kTrailFloats a vertex.
  void TrailStrips(const gCharInst& character, std::vector<std::vector<float>>& strips) const;

  // --- Ground items and texts (draw_char_overlay.cpp) ---
  // The listed ground items inside the visible rectangle where they rise,
  // fall or rest, spinning while they move.
  void DrawDropItems();
  // The texts over the view; flushes the text queue.
  void DrawOverlay(const gFrameView& view);
  // The texts of DrawOverlay queued with the text renderer, given the
  // camera's matrices: projection x model-view.
  void QueueOverlayTexts(const gMatrix& viewProjection);
  // Layout position of a world point (y down); false when it lies behind
  // the camera.
  static bool ScreenPosition(const gMatrix& viewProjection, const gVector3& point, float& sx, float& sy);

  // World units: the view's tile rectangle x 100, refreshed by Render.
  gUtil::RectI m_visibleRect{0, 0, -1, -1};
  // Warrior one-hand weapons drawn so far for the current character.
  int m_oneHandCount = 0;

 private:
  // What gathering a character and one of its parts needs beside the
  // renderer's own state.
  struct Gathering;
  struct PartDraw;

  // Gathers the draws of one listed character inside the visible rectangle:
  // its parts (each returns the depth range it leaves), then its trails;
  // the character under the pointer with its outline.
  void GatherChar(const gCharInst& character, bool underPointer);
  void StartPosing(Gathering& g);
  float GatherPart(Gathering& g, std::size_t index);
  void GatherOutline(Gathering& g, const PartDraw& p);
  void GatherShadow(Gathering& g, const PartDraw& p);
  void GatherTrail(Gathering& g, float trailDepth);
  // Room in the batch for a draw of the part's vertices and triangles.
  float* AddDraw(const PartDraw& p, gDrawCharBatch::Pass pass, gDrawCharBatch::Kind kind, bool scroll);
  const gTex* GlowTexture();
  const gTex* ShadowTexture();
  // Forgets the two textures once the texture list has deleted textures.
  void ForgetReleasedTextures();

  const gTex* m_glowTexture = nullptr;    // "level_effect.bmx", found on first use
  const gTex* m_shadowTexture = nullptr;  // "ati_shadow.bmx", found on first use
  std::uint32_t m_texturesFoundAt = 0;    // the texture list's releases when they were found
  // The frame pass's draws and the state drawing character by character reaches.
  gDrawCharBatch m_batch;
  gDrawCharState m_state;
  gCharPalette m_palette, m_outlinePalette, m_shadowPalette;
  std::vector<std::vector<float>> m_strips;
};

// The posed part's triangles from the scratch vertex array; nothing for a
// mesh whose triangles or vertices do not fit it.
void DrawSkinnedMesh(const gCharMesh& mesh);
