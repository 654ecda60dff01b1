#pragma once
// Queued text drawing. Each text is rendered on a one-bit surface with the
// client's fonts, read back into an RGBA image (with an optional outline),
// cached by text and attributes with its measured extent, and drawn at its
// box in the 800 x 600 virtual screen: as a texture on a quad aligned to
// the pixels that glDrawPixels would cover (the same pixels, colours and
// blending), or with glDrawPixels where the GL cannot take the image as a
// texture. A cached image goes when unused for 28 s, or sooner, the least
// recently drawn first, while the cache holds more than two screens of
// images besides those of the current frame.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/core/util.h"

namespace plat {
class TextFont;
class TextSurface;
}  // namespace plat

struct gTextItem {
  float x1, y1, x2, y2;                   // box in virtual units, x1 <= x2, y1 <= y2
  float red, green, blue;                 // text colour 0..255
  float frameRed, frameGreen, frameBlue;  // -1 in all three: no frame
  float width, height;                    // image size in display pixels
  float align;                            // 0 left, 1 centred, 2 right, 3 wrapped
  float font;                             // 0 normal, 1 large, 2 small
  float outline;                          // outline style
  float spare;
};

class gDrawText {
 public:
  enum { FONT_NORMAL = 0, FONT_LARGE = 1, FONT_SMALL = 2 };
  // How cached images reach the screen; both give the same pixels.
  enum class DrawPath { kTextures, kDrawPixels };

  gDrawText();
  virtual ~gDrawText();
  static gDrawText& GetInstance();
  // Back to the state at load, for test programs that run many cases.
  static void ResetForTest();

  // Queues one text. `box` is x1, y1, x2, y2 and is put in order in place.
  // Colours are three bytes or null (text: white, frame: none).
  void AddText(const std::string& text, float box[4], const std::uint8_t* color, const std::uint8_t* frame, int align,
               int font, int outline);
  void AddText(const std::string& text, gUtil::RectF& box, const std::uint8_t* color, const std::uint8_t* frame,
               int align, int font, int outline);
  // Draws and releases every queued item, then purges the cache.
  void Flush();
  // The text's size in display pixels in the selected font.
  void GetTextExtent(const std::string& text, int* cx, int* cy) const;
  // The line height in virtual units, measured on the first call.
  float MeasureText();

  void RecreateFonts();
  void CreateFonts();
  void ReleaseFonts();

  // Inspection for tests and tools.
  std::size_t QueuedCount() const { return m_items.size(); }
  const gTextItem& QueuedItem(std::size_t i) const { return *m_items[i]; }
  const std::string& QueuedText(std::size_t i) const { return m_texts[i]; }
  std::size_t CacheSize() const { return m_cache.size(); }
  // Bytes of the cached images' pixels.
  std::size_t CacheBytes() const { return m_cacheBytes; }
  // Images rendered since construction (cache misses).
  std::size_t RenderCount() const { return m_renderCount; }
  // Text extents measured by AddText since construction (texts not cached).
  std::size_t MeasureCount() const { return m_measureCount; }
  // Cached images held as textures.
  std::size_t TextureCount() const;
  // Chooses the draw path (textures by default) and empties the cache.
  void SetDrawPath(DrawPath path);
  const plat::TextSurface* Surface() const { return m_surface.get(); }

 private:
  struct CacheEntry {
    CacheEntry() = default;
    ~CacheEntry();  // deletes the texture
    CacheEntry(const CacheEntry&) = delete;
    CacheEntry& operator=(const CacheEntry&) = delete;

    std::int32_t key;
    std::uint32_t lastUse;
    std::string text;
    gTextItem item;
    int extent = 0;                    // of "X" + text + "X", as AddText measures it
    std::vector<std::uint8_t> pixels;  // kept for glDrawPixels, which draws it without a texture
    std::uint32_t texture = 0;         // 0: none
  };
  // Where the current matrices and viewport put a point, and back; set up
  // by BeginTextures when the transform is a plain 2-D one.
  struct WindowMap {
    float a, b, c, d, e, f;  // window x = a x + b y + c, window y = d x + e y + f
    float ia, ib, id, ie;    // the inverse of the linear part
  };

  const CacheEntry& CachedImage(const std::string& text, const gTextItem& item, int extent);
  // The extent kept with any cached image of the text, or measured.
  int TextExtent(const std::string& text);
  bool TexturesUsable();
  bool BeginTextures();
  void EndTextures();
  // GL_TEXTURE_2D on or off, set only when it changes.
  void SetTexturing(bool on);
  void MakeTexture(CacheEntry& entry) const;
  // One image as a quad over the pixels glDrawPixels would cover at the
  // raster position (x, y); nothing where that position is invalid.
  void DrawQuad(const CacheEntry& entry, float x, float y);
  std::vector<std::uint8_t> Render(const std::string& text, const gTextItem& item);
  void ReadBack(std::vector<std::uint8_t>& image, int w, int h, const std::uint8_t color[3],
                const std::uint8_t* outline) const;
  void PurgeCache();
  // The most bytes of images the cache keeps beyond those drawn in the
  // current frame: two screens of the window's display pixels.
  std::size_t CacheBound() const;
  // Drops the images not drawn in this frame, least recently drawn first,
  // while the cache holds more than its bound.
  void BoundCache();
  void EraseEntry(std::multimap<std::int32_t, std::unique_ptr<CacheEntry>>::iterator it);
  void ClearCache();
  void ClearQueue();

  std::vector<std::string> m_texts;
  std::vector<int> m_extents;
  std::vector<std::unique_ptr<gTextItem>> m_items;
  std::multimap<std::int32_t, std::unique_ptr<CacheEntry>> m_cache;
  std::size_t m_cacheBytes = 0;
  std::unique_ptr<plat::TextSurface> m_surface;
  std::unique_ptr<plat::TextFont> m_fonts[3];

  bool m_purgeStarted = false;
  std::uint32_t m_lastPurgeMs = 0;
  float m_lineHeight = -1.0f;
  std::size_t m_renderCount = 0;
  std::size_t m_measureCount = 0;
  DrawPath m_path = DrawPath::kTextures;
  int m_textureSupport = -1;  // -1 not asked yet (per set of fonts), 0 no, 1 yes
  int m_maxTextureSize = 0;
  bool m_texturesBegun = false;  // between BeginTextures and EndTextures
  bool m_texturing = false;      // GL_TEXTURE_2D on during a Flush
  std::int32_t m_previousTexture = 0;
  std::int32_t m_previousEnvMode = 0;
  WindowMap m_map{};
};
