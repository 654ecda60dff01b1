#pragma once
// Queued text drawing. Each text is rendered on a one-bit surface with the
// client's fonts, read back into an RGBA image (with an optional outline),
// cached by text and attributes, and drawn with glDrawPixels at its box in
// the 800 x 600 virtual screen.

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
  float x1, y1, x2, y2;                 // box in virtual units, x1 <= x2, y1 <= y2
  float red, green, blue;               // text colour 0..255
  float frameRed, frameGreen, frameBlue;  // -1 in all three: no frame
  float width, height;                  // image size in display pixels
  float align;                          // 0 left, 1 centred, 2 right, 3 wrapped
  float font;                           // 0 normal, 1 large, 2 small
  float outline;                        // outline style
  float spare;
};

class gDrawText {
 public:
  enum { FONT_NORMAL = 0, FONT_LARGE = 1, FONT_SMALL = 2 };

  gDrawText();
  virtual ~gDrawText();
  static gDrawText& GetInstance();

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
  // Images rendered since construction (cache misses).
  std::size_t RenderCount() const { return m_renderCount; }
  const plat::TextSurface* Surface() const { return m_surface.get(); }

 private:
  struct CacheEntry {
    std::int32_t key;
    std::uint32_t lastUse;
    std::string text;
    gTextItem item;
    std::vector<std::uint8_t> pixels;
  };

  const std::uint8_t* CachedImage(const std::string& text, const gTextItem& item);
  std::vector<std::uint8_t> Render(const std::string& text, const gTextItem& item);
  void ReadBack(std::vector<std::uint8_t>& image, int w, int h, const std::uint8_t color[3],
                const std::uint8_t* outline) const;
  void PurgeCache();
  void ClearQueue();

  std::vector<std::string> m_texts;
  std::vector<std::unique_ptr<gTextItem>> m_items;
  std::multimap<std::int32_t, std::unique_ptr<CacheEntry>> m_cache;
  std::unique_ptr<plat::TextSurface> m_surface;
  std::unique_ptr<plat::TextFont> m_fonts[3];

  bool m_purgeStarted = false;
  std::uint32_t m_lastPurgeMs = 0;
  float m_lineHeight = -1.0f;
  std::size_t m_renderCount = 0;
};
