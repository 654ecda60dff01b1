/*
 * Queues texts during a frame and draws them all in Flush, taking each image from a cache or
 * rendering it on an off-screen surface. AddText keeps positions in virtual-screen units but image
 * sizes in window pixels. Images go out as textured quads when the GL and the current matrices
 * allow it, otherwise through glDrawPixels, and the quads are placed to cover the same pixels.
 * BoundCache limits the cache by bytes and PurgeCache by age, both measured against frameStartMs.
 * CreateFonts supplies the surface that measuring and rendering need; clearing the cache deletes
 * textures, so it needs their GL context current.
 */
#include "client/core/draw_text.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/log.h"
#include "client/core/reset_for_test.h"
#include "client/core/win_gl.h"
#include "platform/clock.h"
#include "platform/process_reset.h"
#include "platform/text_surface.h"

namespace {

constexpr std::uint32_t kPurgeIntervalMs = 30000;
// Since purges come 30 s apart, an image unused for just under 28 s at one purge stays until the
// next, nearly 58 s in all.
constexpr std::uint32_t kUnusedLifeMs = 28000;
// The compared values are whole numbers held as floats, so this tolerance amounts to equality.
constexpr float kMatchTolerance = 0.1f;

// One row for each supported window width, matched exactly. The surface may be smaller than the
// window: at 1600 it has 1,024 columns, and ReadBack leaves image columns past them clear.
struct FontSize {
  int clientWidth, height, surfaceWidth, surfaceHeight;
};
constexpr FontSize kFontSizes[] = {
    {640, 11, 640, 128}, {800, 12, 640, 128}, {1024, 15, 800, 128}, {1280, 15, 1024, 256}, {1600, 17, 1024, 256}};

UINT AlignFormat(int align) {
  using namespace plat;
  switch (align) {
    case 0: return DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_EDITCONTROL | DT_END_ELLIPSIS;
    case 1: return DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EDITCONTROL | DT_END_ELLIPSIS;
    case 2: return DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    // The one format without DT_SINGLELINE: the text wraps inside the box and starts at its top.
    case 3: return DT_WORDBREAK | DT_END_ELLIPSIS;
    default: return 0xFFFFFFFFu;  // nothing is drawn
  }
}

// The outline colour of a style. False for a style outside the table (the
// image stays transparent); `*outline` is null for style 0.
bool OutlineColor(int style, const std::uint8_t** outline) {
  static const std::uint8_t kWhite[3] = {255, 255, 255}, kDark[3] = {32, 32, 32}, kRed[3] = {255, 0, 0},
                            kGreen[3] = {0, 255, 0}, kBlue[3] = {0, 0, 255}, kGold[3] = {219, 200, 105},
                            kGrey[3] = {80, 80, 80};
  switch (style) {
    case 0: *outline = nullptr; return true;
    case 1: *outline = kWhite; return true;
    case 2: *outline = kDark; return true;
    case 3: *outline = kRed; return true;
    case 4: *outline = kGreen; return true;
    case 5: *outline = kBlue; return true;
    case 100: *outline = kGold; return true;
    case 101: *outline = kGrey; return true;
    default: return false;
  }
}

// Needs a non-empty text, which AddText ensures. The key only narrows the search: "AB", "BA" and
// "ABC" all give 65 + 66 = 131, so callers must still compare the whole text.
std::int32_t CacheKey(const std::string& text) {
  const auto b = [&](std::size_t i) { return static_cast<std::int32_t>(static_cast<signed char>(text[i])); };
  return text.size() == 1 ? b(0) : b(0) + b(1);
}

bool Near(float a, float b) { return std::fabs(a - b) <= kMatchTolerance; }

// Compares only what shapes the image. Position and frame colour are left out because Flush
// applies them at drawing time, so texts that differ only there share one image.
bool SameLook(const gTextItem& a, const gTextItem& b) {
  return Near(a.width, b.width) && Near(a.height, b.height) && Near(a.red, b.red) && Near(a.green, b.green) &&
         Near(a.blue, b.blue) && Near(a.font, b.font) && Near(a.outline, b.outline) && Near(a.align, b.align);
}

// The pixel that glDrawPixels starts at for a raster position: the GL
// rounds each coordinate to the nearest integer, halves away from zero.
float RasterPixel(float f) { return static_cast<float>(static_cast<int>(f >= 0.0f ? f + 0.5f : f - 0.5f)); }

}  // namespace

gDrawText::gDrawText() = default;
gDrawText::~gDrawText() = default;

// Erasing an entry is what frees its texture, so every removal from the cache needs the GL context
// that made it. Name 0 stands for an image without a texture.
gDrawText::CacheEntry::~CacheEntry() {
  if (!texture) return;
  const GLuint name = texture;
  glDeleteTextures(1, &name);
}

gDrawText& gDrawText::GetInstance() { return gProcessWide<gDrawText>(); }

void gDrawText::ResetForTest() { RebuildInPlace(GetInstance()); }
const plat::ProcessReset kReset(plat::Floor::kCore, "gDrawText", &gDrawText::ResetForTest);

void gDrawText::AddText(const std::string& text, gUtil::RectF& box, const std::uint8_t* color,
                        const std::uint8_t* frame, int align, int font, int outline) {
  float b[4] = {box.left, box.top, box.right, box.bottom};
  AddText(text, b, color, frame, align, font, outline);
  // The array version may swap edges, and the ordered box goes back to the caller.
  box = {b[0], b[1], b[2], b[3]};
}

void gDrawText::AddText(const std::string& text, float box[4], const std::uint8_t* color, const std::uint8_t* frame,
                        int align, int font, int outline) {
  // An empty text leaves the box as it was, even with its edges reversed, and queues nothing.
  if (text.empty()) return;
  if (box[0] > box[2]) std::swap(box[0], box[2]);
  if (box[1] > box[3]) std::swap(box[1], box[3]);
  auto item = std::make_unique<gTextItem>();
  item->x1 = box[0];
  item->y1 = box[1];
  item->x2 = box[2];
  item->y2 = box[3];
  item->align = static_cast<float>(align);
  item->red = color ? color[0] : 255;
  item->green = color ? color[1] : 255;
  item->blue = color ? color[2] : 255;

  const gWinGL& app = gWinGL::GetInstance();
  // The factors are 1/800 and 1/600, the size of the virtual screen. In a 1600 x 1200 window a box
  // of 100 x 20 units becomes an image of 200 x 40 pixels.
  const float sx = app.GetWidth() * 0.00125f;
  const float sy = app.GetHeight() * 0.0016666667f;
  const int boxWidth = gMath::Round(std::fabs(box[2] - box[0]) * sx);
  const int cx = TextExtent(text);
  int width = gMath::Round(static_cast<float>(cx));
  const int height = gMath::Round(std::fabs(box[3] - box[1]) * sy);
  // A left-aligned text gets an image just wide enough for itself, never
  // wider than its box; the other alignments get the whole box.
  if (width > boxWidth || align != 0) width = boxWidth;
  item->width = static_cast<float>(width);
  item->height = static_cast<float>(height);

  // Without a frame the colours are -1, which fails the test for a red above 0 in Flush.
  item->frameRed = frame ? frame[0] : -1.0f;
  item->frameGreen = frame ? frame[1] : -1.0f;
  item->frameBlue = frame ? frame[2] : -1.0f;
  item->font = static_cast<float>(font);
  item->outline = static_cast<float>(outline);
  item->spare = 0;
  // The extent was measured in the normal font, while the large one is created at twice its
  // height. The doubling comes after the limit to the box, so a large text's image can be bigger
  // than its box.
  if (font == FONT_LARGE) {
    item->width *= 2;
    item->height *= 2;
  }
  // The three lists run in parallel: Flush reads the same index in each, so they must grow and be
  // cleared together.
  m_items.push_back(std::move(item));
  m_texts.push_back(text);
  m_extents.push_back(cx);
}

// Any cached image of the same text will do, whatever its look, because the extent depends only on
// the text and the normal font. ReleaseFonts empties the cache, so no extent outlives its font.
int gDrawText::TextExtent(const std::string& text) {
  auto range = m_cache.equal_range(CacheKey(text));
  for (auto it = range.first; it != range.second; ++it)
    if (it->second->text == text) return it->second->extent;
  ++m_measureCount;
  int cx = 0, cy = 0;
  // The X on each side widens the image beyond the text itself, since Render insets the text by 5
  // pixels on both sides.
  GetTextExtent("X" + text + "X", &cx, &cy);
  return cx;
}

void gDrawText::Flush() {
  gGL::Enable(GL_BLEND);
  gGL::Disable(GL_LIGHTING);
  gGL::Disable(GL_TEXTURE_2D);
  gGL::Disable(GL_DEPTH_TEST);
  // Rows are w * 4 bytes long, already a multiple of 4, so the tightly packed images need no row
  // padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glColor4ub(255, 255, 255, 255);

  // The matrices are read once here and the resulting map serves every quad of this Flush.
  const bool textures = BeginTextures();
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    const gTextItem& item = *m_items[i];
    const CacheEntry& entry = CachedImage(m_texts[i], item, m_extents[i]);
    const int w = static_cast<int>(item.width);
    const int h = static_cast<int>(item.height);
    if (!entry.pixels.empty() && w > 0 && h > 0) {
      // An entry can lack a texture even now: it was too large for the GL, or was cached in a
      // Flush that ran without textures. Such an entry keeps going through glDrawPixels.
      if (textures && entry.texture) {
        // Both routes anchor the image at x1, y2 and build it upwards in the window from there.
        DrawQuad(entry, item.x1, item.y2);
      } else {
        SetTexturing(false);  // glDrawPixels would be textured too
        glRasterPos2f(item.x1, item.y2);
        glDrawPixels(w, h, GL_RGBA, GL_UNSIGNED_BYTE, entry.pixels.data());
      }
    }
    // Edit fields pass black for no frame, so only a red above 0 draws one.
    if (item.frameRed > 0) {
      SetTexturing(false);
      glColor4ub(static_cast<GLubyte>(item.frameRed), static_cast<GLubyte>(item.frameGreen),
                 static_cast<GLubyte>(item.frameBlue), 255);
      glBegin(GL_LINE_LOOP);
      glVertex2f(item.x1, item.y1);
      glVertex2f(item.x2, item.y1);
      glVertex2f(item.x2, item.y2);
      glVertex2f(item.x1, item.y2);
      glEnd();
      glColor4ub(255, 255, 255, 255);
    }
  }
  if (textures) EndTextures();
  ClearQueue();
  // Comes after the drawing, when the images used in this Flush already carry the current frame
  // time and so have age 0.
  PurgeCache();
  glColor4ub(255, 255, 255, 255);
}

void gDrawText::SetDrawPath(DrawPath path) {
  m_path = path;
  // Textures are made only when an entry is created, so entries from the old path would keep or
  // lack theirs wrongly.
  ClearCache();
}

std::size_t gDrawText::TextureCount() const {
  std::size_t n = 0;
  for (const auto& [key, entry] : m_cache) n += entry->texture != 0;
  return n;
}

bool gDrawText::TexturesUsable() {
  if (m_path != DrawPath::kTextures) return false;
  // -1 means not asked yet. The answer holds for the GL context, and ReleaseFonts sets it back so
  // that the next one is asked again.
  if (m_textureSupport < 0) {
    // Images of any size need textures of any size (GL 2.0).
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // atoi stops at the first dot, so a version text starting with "4.6" counts as 4.
    const bool anySize = (version && std::atoi(version) >= 2) ||
                         (extensions && std::strstr(extensions, "GL_ARB_texture_non_power_of_two"));
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    m_textureSupport = anySize && maxSize > 0 ? 1 : 0;
    m_maxTextureSize = maxSize;
  }
  return m_textureSupport == 1;
}

// Keeps what the quads change (the bound texture and the texture
// environment) and finds how the matrices map the virtual screen to the
// window. False when images go by glDrawPixels in this Flush: the draw
// path says so, the GL lacks the textures, or the transform is not a plain
// 2-D one.
bool gDrawText::BeginTextures() {
  if (!TexturesUsable()) return false;
  GLfloat mv[16], pr[16];
  GLint vp[4];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  glGetFloatv(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  double m[16];  // projection x modelview, column by column
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += double(pr[k * 4 + row]) * mv[col * 4 + k];
      m[col * 4 + row] = sum;
    }
  // Nonzero m[3] or m[7] would make the divisor vary with x or y, as in a perspective view, and
  // one linear map could not describe it. The z column is not tested because the texts are drawn
  // with z = 0.
  if (m[3] != 0 || m[7] != 0 || m[15] == 0) return false;
  // Half the viewport size turns the GL's -1 to 1 range into pixels. With 800 units across a
  // 1,600-pixel viewport, m[0] is 0.0025 and sx is 800, so map.a is 2 pixels per unit.
  const double sx = vp[2] / 2.0 / m[15], sy = vp[3] / 2.0 / m[15];
  WindowMap& map = m_map;
  map.a = static_cast<float>(m[0] * sx), map.b = static_cast<float>(m[4] * sx);
  map.c = static_cast<float>(vp[0] + (m[12] / m[15] + 1) * vp[2] / 2.0);
  map.d = static_cast<float>(m[1] * sy), map.e = static_cast<float>(m[5] * sy);
  map.f = static_cast<float>(vp[1] + (m[13] / m[15] + 1) * vp[3] / 2.0);
  const double det = double(map.a) * map.e - double(map.b) * map.d;
  // A determinant of almost 0 means that the map flattens the screen to a line and has no inverse,
  // which DrawQuad needs.
  if (std::fabs(det) < 1e-12) return false;
  map.ia = static_cast<float>(map.e / det), map.ib = static_cast<float>(-map.b / det);
  map.id = static_cast<float>(-map.d / det), map.ie = static_cast<float>(map.a / det);

  // Saved only after the last early return: when this method gives false it has changed no GL
  // state, and Flush does not call EndTextures.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_previousTexture);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &m_previousEnvMode);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);  // the image's own colour and alpha
  // Matches the GL_TEXTURE_2D that Flush has just disabled; SetTexturing trusts this flag and
  // skips calls that would change nothing.
  m_texturing = false;
  // Lets CachedImage make textures, which binds them, only while EndTextures is due to restore the
  // previous binding.
  m_texturesBegun = true;
  return true;
}

void gDrawText::SetTexturing(bool on) {
  if (on == m_texturing) return;
  if (on)
    gGL::Enable(GL_TEXTURE_2D);
  else
    gGL::Disable(GL_TEXTURE_2D);
  m_texturing = on;
}

void gDrawText::EndTextures() {
  SetTexturing(false);
  m_texturesBegun = false;
  gGL::BindTexture(static_cast<GLuint>(m_previousTexture));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, m_previousEnvMode);
}

void gDrawText::MakeTexture(CacheEntry& entry) const {
  const int w = static_cast<int>(entry.item.width);
  const int h = static_cast<int>(entry.item.height);
  // Leaves the texture name 0 for an empty or oversized image, and Flush then falls back to
  // glDrawPixels.
  if (entry.pixels.empty() || w <= 0 || h <= 0 || w > m_maxTextureSize || h > m_maxTextureSize) return;
  GLuint name = 0;
  glGenTextures(1, &name);
  gGL::BindTexture(name);
  // Nearest filtering of a quad over exactly w x h pixels takes each texel once.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, entry.pixels.data());
  entry.texture = name;
}

void gDrawText::DrawQuad(const CacheEntry& entry, float x, float y) {
  // Draws nothing by itself: the GL transforms and clips the point just as it would for
  // glDrawPixels, and the result is read back as window coordinates.
  glRasterPos2f(x, y);
  GLint valid = 0;
  glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
  if (!valid) return;  // glDrawPixels draws nothing then
  GLfloat raster[4];
  glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
  // Rounding to a whole pixel before adding the size makes the quad cover exactly width x height
  // pixels, so that nearest filtering neither skips nor repeats a texel.
  const float left = RasterPixel(raster[0]), bottom = RasterPixel(raster[1]);
  const float right = left + entry.item.width, top = bottom + entry.item.height;
  const WindowMap& map = m_map;
  // The first image row is the bottom one, as glDrawPixels draws it.
  const auto corner = [&](float s, float t, float wx, float wy) {
    // glVertex2f passes through the matrices again, so each window corner is first taken back to
    // virtual units. With a = 2, b = 0 and c = 0, window x 200 becomes vertex x 100.
    const float dx = wx - map.c, dy = wy - map.f;
    glTexCoord2f(s, t);
    glVertex2f(map.ia * dx + map.ib * dy, map.id * dx + map.ie * dy);
  };
  SetTexturing(true);
  gGL::BindTexture(entry.texture);
  glBegin(GL_QUADS);
  corner(0, 0, left, bottom);
  corner(1, 0, right, bottom);
  corner(1, 1, right, top);
  corner(0, 1, left, top);
  glEnd();
}

void gDrawText::ClearQueue() {
  m_items.clear();
  m_texts.clear();
  m_extents.clear();
}

const gDrawText::CacheEntry& gDrawText::CachedImage(const std::string& text, const gTextItem& item, int extent) {
  const std::int32_t key = CacheKey(text);
  auto range = m_cache.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    CacheEntry& entry = *it->second;
    if (entry.text == text && SameLook(entry.item, item)) {
      // Marks the image as used in this frame, which protects it from BoundCache and restarts its
      // age for PurgeCache.
      entry.lastUse = frameStartMs;
      return entry;
    }
  }
  auto entry = std::make_unique<CacheEntry>();
  entry->key = key;
  entry->lastUse = frameStartMs;
  entry->text = text;
  entry->item = item;
  entry->extent = extent;
  entry->pixels = Render(text, item);
  if (m_texturesBegun) MakeTexture(*entry);
  // The entry lives on the heap, so this reference stays valid when the pointer moves into the map
  // and when other entries are erased.
  const CacheEntry& added = *entry;
  m_cacheBytes += entry->pixels.size();
  m_cache.emplace(key, std::move(entry));  // after the equal keys: insertion order
  BoundCache();                            // keeps `added`, drawn in this frame
  return added;
}

std::size_t gDrawText::CacheBound() const {
  const gWinGL& app = gWinGL::GetInstance();
  // Two window-sized images at 4 bytes a pixel: 15,360,000 bytes at 1600 x 1200. A negative size
  // counts as 0, as the cast would otherwise make it huge.
  return 2 * static_cast<std::size_t>(std::max(app.GetWidth(), 0)) *
         static_cast<std::size_t>(std::max(app.GetHeight(), 0)) * 4;
}

// Texts that change from frame to frame (the chat line being typed makes
// an image for every state of the line) would otherwise keep up to 58 s of
// images, tens of megabytes in a burst of chat.
void gDrawText::BoundCache() {
  const std::size_t bound = CacheBound();
  if (m_cacheBytes <= bound) return;
  using Iterator = decltype(m_cache)::iterator;
  // Erasing from a multimap leaves the iterators to its other elements valid, so they can be
  // collected and sorted first.
  std::vector<Iterator> idle;
  // Images used in this frame are never dropped, so the cache can stay above its bound when one
  // frame alone needs more.
  for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
    if (it->second->lastUse != frameStartMs) idle.push_back(it);
  // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00 to
  // 0x100 is 512 ms.
  const auto age = [](const Iterator& it) { return static_cast<std::uint32_t>(frameStartMs - it->second->lastUse); };
  // Longest unused first; entries of equal age keep their map order.
  std::stable_sort(idle.begin(), idle.end(), [&](const Iterator& a, const Iterator& b) { return age(a) > age(b); });
  for (const Iterator& it : idle) {
    if (m_cacheBytes <= bound) break;
    EraseEntry(it);
  }
}

void gDrawText::EraseEntry(std::multimap<std::int32_t, std::unique_ptr<CacheEntry>>::iterator it) {
  // Subtracted before the erase, which destroys the entry and its pixels. Single entries must go
  // through here, or m_cacheBytes drifts from the real total.
  m_cacheBytes -= it->second->pixels.size();
  m_cache.erase(it);
}

void gDrawText::ClearCache() {
  m_cache.clear();
  m_cacheBytes = 0;
}

std::vector<std::uint8_t> gDrawText::Render(const std::string& text, const gTextItem& item) {
  ++m_renderCount;
  const int w = static_cast<int>(item.width);
  const int h = static_cast<int>(item.height);
  if (w <= 0 || h <= 0) return {};
  std::vector<std::uint8_t> image(static_cast<std::size_t>(w) * h * 4, 0);
  // Without a surface the image is fully transparent, and it is cached like any other.
  if (!m_surface) return image;

  m_surface->SetTextColor(true);
  // The surface serves as a mask: it is cleared to false and the text drawn as true, and ReadBack
  // supplies the colours.
  m_surface->FillRect({0, 0, w, h}, false);
  const int font = static_cast<int>(item.font);
  // A font number outside 0 to 2 keeps the font already selected, the normal one.
  if (font >= 0 && font < 3) m_surface->SelectFont(m_fonts[font].get());
  const UINT format = AlignFormat(static_cast<int>(item.align));
  if (format != 0xFFFFFFFFu) m_surface->DrawText(text, {5, 0, w - 5, h}, format);

  const std::uint8_t* outline = nullptr;
  if (OutlineColor(static_cast<int>(item.outline), &outline)) {
    const std::uint8_t color[3] = {static_cast<std::uint8_t>(item.red), static_cast<std::uint8_t>(item.green),
                                   static_cast<std::uint8_t>(item.blue)};
    ReadBack(image, w, h, color, outline);
  }
  m_surface->SetTextColor(false);
  // GetTextExtent measures with whatever font is selected, so the normal one must be back before
  // the next AddText.
  m_surface->SelectFont(m_fonts[FONT_NORMAL].get());
  return image;
}

void gDrawText::ReadBack(std::vector<std::uint8_t>& image, int w, int h, const std::uint8_t color[3],
                         const std::uint8_t* outline) const {
  const auto at = [&](int x, int y) { return &image[(static_cast<std::size_t>(y) * w + x) * 4]; };
  // The image's first row is the surface's bottom row, so it shows upright;
  // what lies outside the surface stays clear.
  const int columns = std::min(w, m_surface->Width());
  for (int y = 0; y < h; ++y) {
    const int row = h - 1 - y;
    // The surface row falls as y rises, so rows below the surface come first; the loop has to go
    // on, not stop. With h = 15, y = 0 reads row 14.
    if (row >= m_surface->Height()) continue;
    const std::uint8_t* surface = m_surface->Row(row);
    for (int x = 0; x < columns; ++x) {
      if (!surface[x]) continue;
      std::uint8_t* p = at(x, y);
      p[0] = color[0];
      p[1] = color[1];
      p[2] = color[2];
      p[3] = 255;
    }
  }
  if (!outline) return;
  // Staying one pixel inside the border keeps all four neighbours within the image.
  for (int y = 1; y <= h - 2; ++y) {
    for (int x = 1; x <= w - 2; ++x) {
      if (at(x, y)[3] != 255) continue;
      for (std::uint8_t* n : {at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1)}) {
        if (n[3] != 0) continue;
        n[0] = outline[0];
        n[1] = outline[1];
        n[2] = outline[2];
        // Alpha 1 marks a new outline pixel. With 255 at once, the rest of this pass would take it
        // for text and spread the outline further; the second pass makes the marks opaque.
        n[3] = 1;
      }
    }
  }
  // Outline pixels on the border keep alpha 1.
  for (int y = 1; y <= h - 2; ++y)
    for (int x = 1; x <= w - 2; ++x)
      if (at(x, y)[3] == 1) at(x, y)[3] = 255;
}

void gDrawText::PurgeCache() {
  if (m_cache.empty()) return;
  if (!m_purgeStarted) {
    m_purgeStarted = true;
    m_lastPurgeMs = plat::TimeGetTime();
  }
  if (static_cast<std::uint32_t>(frameStartMs - m_lastPurgeMs) < kPurgeIntervalMs) return;
  m_lastPurgeMs = frameStartMs;
  for (auto it = m_cache.begin(); it != m_cache.end();) {
    // Taken before EraseEntry, which invalidates the current iterator.
    const auto next = std::next(it);
    if (static_cast<std::uint32_t>(frameStartMs - it->second->lastUse) >= kUnusedLifeMs) EraseEntry(it);
    it = next;
  }
}

void gDrawText::GetTextExtent(const std::string& text, int* cx, int* cy) const {
  plat::TextSize size;
  if (m_surface) size = m_surface->GetTextExtent(text);
  *cx = size.cx;
  *cy = size.cy;
}

float gDrawText::MeasureText() {
  // -1 means not measured yet; fabs keeps a real result from being negative.
  if (m_lineHeight == -1.0f) {
    int cx = 0, cy = 0;
    GetTextExtent("X", &cx, &cy);
    // 600 over the window height turns pixels into virtual units, and 1.3 adds line spacing: 15
    // pixels in a window 768 high give about 15.2 units.
    m_lineHeight = std::fabs(600.0f / gWinGL::GetInstance().GetHeight() * cy * 1.3f);
  }
  return m_lineHeight;
}

void gDrawText::RecreateFonts() {
  ReleaseFonts();
  CreateFonts();
}

void gDrawText::CreateFonts() {
  const int clientWidth = gWinGL::GetInstance().GetWidth();
  const FontSize* size = nullptr;
  for (const FontSize& s : kFontSizes)
    if (s.clientWidth == clientWidth) size = &s;
  if (!size) gUtil::FatalError(1, "[E1030] 지정한 해상도의 폰트 크기를 설정할 수 없습니다.");
  // If FatalError returns, there are no new fonts or surface for this width.
  if (!size) return;

  m_surface = std::make_unique<plat::TextSurface>(size->surfaceWidth, size->surfaceHeight);
  const std::string face = "굴림";
  m_fonts[FONT_NORMAL] = plat::TextFont::Create(face, size->height, plat::FW_NORMAL);
  // At a width of 1024 the normal, large and small heights are 15, 30 and 13 pixels.
  m_fonts[FONT_LARGE] = plat::TextFont::Create(face, 2 * size->height, plat::FW_BOLD);
  m_fonts[FONT_SMALL] = plat::TextFont::Create(face, size->height - 2, plat::FW_THIN);
  // A font that does not open is only logged, and the client goes on.
  if (!m_fonts[FONT_NORMAL] || !m_fonts[FONT_LARGE] || !m_fonts[FONT_SMALL])
    gLog::Failure("gDrawText::CreateFonts", "no font of %s opens at %d pixels: texts in it stay blank", face.c_str(),
                  size->height);
  m_surface->SelectFont(m_fonts[FONT_NORMAL].get());
}

void gDrawText::ReleaseFonts() {
  // Queued sizes and cached images were worked out with the old fonts, so both go with them. The
  // cached textures are deleted here too, which needs their context still current.
  ClearQueue();
  ClearCache();
  m_textureSupport = -1;
  // The surface was given raw pointers to the fonts, so it goes before the objects they point to.
  m_surface.reset();
  for (auto& font : m_fonts) font.reset();
}
