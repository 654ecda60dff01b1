#include "client/core/draw_text.h"

#include <GL/gl.h>

#include <cmath>
#include <utility>

#include "client/core/frame_time.h"
#include "client/core/win_gl.h"
#include "platform/clock.h"
#include "platform/text_surface.h"

namespace {

constexpr std::uint32_t kPurgeIntervalMs = 30000;
constexpr std::uint32_t kUnusedLifeMs = 28000;
constexpr float kMatchTolerance = 0.1f;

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

std::int32_t CacheKey(const std::string& text) {
  const auto b = [&](std::size_t i) { return static_cast<std::int32_t>(static_cast<signed char>(text[i])); };
  return text.size() == 1 ? b(0) : b(0) + b(1);
}

bool Near(float a, float b) { return std::fabs(a - b) <= kMatchTolerance; }

bool SameLook(const gTextItem& a, const gTextItem& b) {
  return Near(a.width, b.width) && Near(a.height, b.height) && Near(a.red, b.red) && Near(a.green, b.green) &&
         Near(a.blue, b.blue) && Near(a.font, b.font) && Near(a.outline, b.outline) && Near(a.align, b.align);
}

}  // namespace

gDrawText::gDrawText() = default;
gDrawText::~gDrawText() = default;

gDrawText& gDrawText::GetInstance() {
  static gDrawText renderer;
  return renderer;
}

void gDrawText::AddText(const std::string& text, gUtil::RectF& box, const std::uint8_t* color,
                        const std::uint8_t* frame, int align, int font, int outline) {
  float b[4] = {box.left, box.top, box.right, box.bottom};
  AddText(text, b, color, frame, align, font, outline);
  box = {b[0], b[1], b[2], b[3]};
}

void gDrawText::AddText(const std::string& text, float box[4], const std::uint8_t* color, const std::uint8_t* frame,
                        int align, int font, int outline) {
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
  const float sx = app.GetWidth() * 0.00125f;
  const float sy = app.GetHeight() * 0.0016666667f;
  const int boxWidth = gMath::Round(std::fabs(box[2] - box[0]) * sx);
  int cx = 0, cy = 0;
  GetTextExtent("X" + text + "X", &cx, &cy);
  int width = gMath::Round(static_cast<float>(cx));
  const int height = gMath::Round(std::fabs(box[3] - box[1]) * sy);
  // A left-aligned text gets an image just wide enough for itself, never
  // wider than its box; the other alignments get the whole box.
  if (width > boxWidth || align != 0) width = boxWidth;
  item->width = static_cast<float>(width);
  item->height = static_cast<float>(height);

  item->frameRed = frame ? frame[0] : -1.0f;
  item->frameGreen = frame ? frame[1] : -1.0f;
  item->frameBlue = frame ? frame[2] : -1.0f;
  item->font = static_cast<float>(font);
  item->outline = static_cast<float>(outline);
  item->spare = 0;
  if (font == FONT_LARGE) {
    item->width *= 2;
    item->height *= 2;
  }
  m_items.push_back(std::move(item));
  m_texts.push_back(text);
}

void gDrawText::Flush() {
  glEnable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glColor4ub(255, 255, 255, 255);

  for (std::size_t i = 0; i < m_items.size(); ++i) {
    const gTextItem& item = *m_items[i];
    const std::uint8_t* pixels = CachedImage(m_texts[i], item);
    const int w = static_cast<int>(item.width);
    const int h = static_cast<int>(item.height);
    if (pixels && w > 0 && h > 0) {
      glRasterPos2f(item.x1, item.y2);
      glDrawPixels(w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    // Edit fields pass black for no frame, so only a red above 0 draws one.
    if (item.frameRed > 0) {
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
  ClearQueue();
  PurgeCache();
  glColor4ub(255, 255, 255, 255);
}

void gDrawText::ClearQueue() {
  m_items.clear();
  m_texts.clear();
}

const std::uint8_t* gDrawText::CachedImage(const std::string& text, const gTextItem& item) {
  const std::int32_t key = CacheKey(text);
  auto range = m_cache.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    CacheEntry& entry = *it->second;
    if (entry.text == text && SameLook(entry.item, item)) {
      entry.lastUse = frameStartMs;
      return entry.pixels.data();
    }
  }
  auto entry = std::make_unique<CacheEntry>();
  entry->key = key;
  entry->lastUse = frameStartMs;
  entry->text = text;
  entry->item = item;
  entry->pixels = Render(text, item);
  const std::uint8_t* pixels = entry->pixels.data();
  m_cache.emplace(key, std::move(entry));  // after the equal keys: insertion order
  return pixels;
}

std::vector<std::uint8_t> gDrawText::Render(const std::string& text, const gTextItem& item) {
  ++m_renderCount;
  const int w = static_cast<int>(item.width);
  const int h = static_cast<int>(item.height);
  if (w <= 0 || h <= 0) return {};
  std::vector<std::uint8_t> image(static_cast<std::size_t>(w) * h * 4, 0);
  if (!m_surface) return image;

  m_surface->SetTextColor(true);
  m_surface->FillRect({0, 0, w, h}, false);
  const int font = static_cast<int>(item.font);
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
  m_surface->SelectFont(m_fonts[FONT_NORMAL].get());
  return image;
}

void gDrawText::ReadBack(std::vector<std::uint8_t>& image, int w, int h, const std::uint8_t color[3],
                         const std::uint8_t* outline) const {
  const auto at = [&](int x, int y) { return &image[(static_cast<std::size_t>(y) * w + x) * 4]; };
  // The image's first row is the surface's bottom row, so it shows upright.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!m_surface->GetPixel(x, h - 1 - y)) continue;
      std::uint8_t* p = at(x, y);
      p[0] = color[0];
      p[1] = color[1];
      p[2] = color[2];
      p[3] = 255;
    }
  }
  if (!outline) return;
  for (int y = 1; y <= h - 2; ++y) {
    for (int x = 1; x <= w - 2; ++x) {
      if (at(x, y)[3] != 255) continue;
      for (std::uint8_t* n : {at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1)}) {
        if (n[3] != 0) continue;
        n[0] = outline[0];
        n[1] = outline[1];
        n[2] = outline[2];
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
    if (static_cast<std::uint32_t>(frameStartMs - it->second->lastUse) >= kUnusedLifeMs) it = m_cache.erase(it);
    else ++it;
  }
}

void gDrawText::GetTextExtent(const std::string& text, int* cx, int* cy) const {
  plat::TextSize size;
  if (m_surface) size = m_surface->GetTextExtent(text);
  *cx = size.cx;
  *cy = size.cy;
}

float gDrawText::MeasureText() {
  if (m_lineHeight == -1.0f) {
    int cx = 0, cy = 0;
    GetTextExtent("X", &cx, &cy);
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
  if (!size) return;

  m_surface = std::make_unique<plat::TextSurface>(size->surfaceWidth, size->surfaceHeight);
  const std::string face = "굴림";
  m_fonts[FONT_NORMAL] = plat::TextFont::Create(face, size->height, plat::FW_NORMAL);
  m_fonts[FONT_LARGE] = plat::TextFont::Create(face, 2 * size->height, plat::FW_BOLD);
  m_fonts[FONT_SMALL] = plat::TextFont::Create(face, size->height - 2, plat::FW_THIN);
  m_surface->SelectFont(m_fonts[FONT_NORMAL].get());
}

void gDrawText::ReleaseFonts() {
  ClearQueue();
  m_cache.clear();
  m_surface.reset();
  for (auto& font : m_fonts) font.reset();
}
