#include "platform/text_surface.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

#include "platform/codepage.h"

namespace plat {
namespace {

// The faces that stand in for the Korean system face when it is missing:
// the first has its look at 11 to 17 pixels, the second is the fallback.
constexpr const char* kStandInFaces[] = {"Baekmuk Gulim", "NanumGothic"};

// The stand-in draws ASCII characters alike or misleadingly at the game's
// sizes ("l" and "I" as one stem, "!" as "|", "~" as a flat dash): the
// printable ones but the blank come from a Latin face whose glyphs stay
// apart at every size, set on the Korean face's baseline.
constexpr const char* kLatinFace = "DejaVu Sans Mono";

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// One two-byte character to its code point by the converter; '?' when it
// does not convert.
char32_t ConvertDoubleByte(unsigned char lead, unsigned char trail) {
  static iconv_t cd = iconv_open("UTF-32LE", "CP949");
  if (cd == reinterpret_cast<iconv_t>(-1)) return U'?';
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out[8] = {};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  size_t inLeft = 2, outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &inLeft, &op, &outLeft) == static_cast<size_t>(-1) || outLeft != 4) return U'?';
  return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
}

// The same, each pair converted once: texts are laid out again and again.
char32_t DoubleByteToCodePoint(unsigned char lead, unsigned char trail) {
  constexpr char32_t kUnknown = 0xFFFFFFFF;
  static std::vector<char32_t> table(65536, kUnknown);
  char32_t& code = table[lead << 8 | trail];
  if (code == kUnknown) code = ConvertDoubleByte(lead, trail);
  return code;
}

// An opened face, and whether its glyphs are made bold by FreeType.
struct OpenFace {
  FT_Face face = nullptr;
  bool embolden = false;

  OpenFace() = default;
  OpenFace(const OpenFace&) = delete;
  OpenFace& operator=(const OpenFace&) = delete;
  ~OpenFace() {
    if (face) FT_Done_Face(face);
  }
};

struct Glyph {
  int advance = 0;
  int left = 0;  // from the pen to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> bits;  // one byte per pixel, row by row
};

bool IsLatinGlyph(char32_t cp) { return cp > U' ' && cp < 0x7F; }

Glyph RenderGlyph(const OpenFace& from, char32_t cp) {
  Glyph g;
  FT_Face face = from.face;
  const FT_UInt index = FT_Get_Char_Index(face, cp);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  if (from.embolden) FT_GlyphSlot_Embolden(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0) {
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.bits.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
    for (int r = 0; r < g.rows; ++r) {
      const unsigned char* row = bm.buffer + r * bm.pitch;
      for (int c = 0; c < g.width; ++c) {
        const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[c >> 3] & (0x80 >> (c & 7))) != 0 : row[c] >= 128;
        g.bits[static_cast<std::size_t>(r) * g.width + c] = on ? 1 : 0;
      }
    }
  }
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  return g;
}

}  // namespace

struct TextFont::Impl {
  OpenFace korean;
  OpenFace latin;  // the printable ASCII glyphs but the blank, when its face opened
  int height = 0;
  int ascent = 0;
  std::string file;
  std::unordered_map<char32_t, Glyph> glyphs;

  const Glyph& Get(char32_t cp) {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    const OpenFace& from = latin.face && IsLatinGlyph(cp) ? latin : korean;
    return glyphs.emplace(cp, RenderGlyph(from, cp)).first->second;
  }
};

namespace {

// The best face for the families in turn (the Korean language asked when
// `korean`): its family, file and index, and whether FreeType must make it
// bold.
struct FaceMatch {
  std::string family;
  std::string file;
  int index = 0;
  bool embolden = false;
};

FaceMatch MatchFace(const std::vector<std::string>& familiesUtf8, bool korean, int weight) {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FcPattern* pattern = FcPatternCreate();
  for (const std::string& family : familiesUtf8)
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (korean) {
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ko"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
  }
  const bool bold = weight >= 600;
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  FaceMatch found;
  if (match) {
    FcChar8* text = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch)
      found.family = reinterpret_cast<const char*>(text);
    if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) found.file = reinterpret_cast<const char*>(text);
    int i = 0;
    found.index = FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch ? i : 0;
    int matchedWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
    FcBool synth = FcFalse;
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &synth);
    found.embolden = bold && (synth || matchedWeight < FC_WEIGHT_DEMIBOLD);
    FcPatternDestroy(match);
  }
  return found;
}

bool Open(const FaceMatch& match, OpenFace& out) {
  if (match.file.empty() || FT_New_Face(Library(), match.file.c_str(), match.index, &out.face) != 0) return false;
  FT_Select_Charmap(out.face, FT_ENCODING_UNICODE);
  out.embolden = match.embolden;
  return true;
}

// A face's em and ascent in cells: the cell is the ascent plus descent,
// the face's Windows ones where it has them.
struct CellMetrics {
  double emPerCell = 1;
  double ascentPerCell = 1;
};

CellMetrics CellMetricsOf(FT_Face face) {
  double ascender = face->ascender;
  double cell = face->ascender - face->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      ascender = os2->usWinAscent;
      cell = os2->usWinAscent + os2->usWinDescent;
    }
  }
  if (cell <= 0) cell = face->units_per_EM;
  return {face->units_per_EM / cell, ascender / cell};
}

bool SetEmPixels(FT_Face face, double emPixels) {
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_NOMINAL, 0, static_cast<FT_Long>(std::lround(emPixels * 64)), 0, 0};
  return FT_Request_Size(face, &request) == 0;
}

}  // namespace

std::unique_ptr<TextFont> TextFont::Create(std::string_view faceCp949, int height, int weight) {
  if (height <= 0 || !Library()) return nullptr;
  auto impl = std::make_unique<Impl>();
  std::vector<std::string> families{Cp949ToUtf8(faceCp949)};
  families.insert(families.end(), std::begin(kStandInFaces), std::end(kStandInFaces));
  const FaceMatch match = MatchFace(families, true, weight);
  impl->file = match.file;
  if (!Open(match, impl->korean)) return nullptr;
  const CellMetrics korean = CellMetricsOf(impl->korean.face);
  if (!SetEmPixels(impl->korean.face, height * korean.emPerCell)) return nullptr;
  impl->height = height;
  impl->ascent = static_cast<int>(std::lround(height * korean.ascentPerCell));
  // The Latin glyphs in a cell of the same height; without their face (not
  // another that fontconfig offers for it) the Korean face draws them.
  const FaceMatch latin = MatchFace({kLatinFace}, false, weight);
  if (latin.family == kLatinFace && Open(latin, impl->latin) &&
      !SetEmPixels(impl->latin.face, height * CellMetricsOf(impl->latin.face).emPerCell)) {
    FT_Done_Face(impl->latin.face);
    impl->latin.face = nullptr;
  }
  return std::unique_ptr<TextFont>(new TextFont(std::move(impl)));
}

TextFont::TextFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TextFont::~TextFont() = default;
int TextFont::Height() const { return impl_->height; }
int TextFont::Ascent() const { return impl_->ascent; }
const std::string& TextFont::File() const { return impl_->file; }

namespace {

struct Char {
  std::size_t offset;  // position in the text (the dots of an ellipsis have none)
  std::size_t length;  // bytes in the text: 1 or 2
  char32_t code;
  int advance;
  bool IsSpace() const { return code == U' '; }
  bool IsBreakLine() const { return code == U'\n'; }
};

std::vector<Char> SplitChars(std::string_view text, TextFont::Impl& font) {
  std::vector<Char> chars;
  chars.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Cp949CharLength(text, i);
    const auto lead = static_cast<unsigned char>(text[i]);
    char32_t code = n == 2 ? DoubleByteToCodePoint(lead, static_cast<unsigned char>(text[i + 1]))
                           : (lead < 0x80 ? char32_t(lead) : U'?');
    // Control characters take no room and draw nothing.
    const int advance = code < 0x20 ? 0 : font.Get(code).advance;
    chars.push_back({i, n, code, advance});
    i += n;
  }
  return chars;
}

int RunWidth(const std::vector<Char>& chars, std::size_t from, std::size_t to) {
  int w = 0;
  for (std::size_t i = from; i < to; ++i) w += chars[i].advance;
  return w;
}

// The characters of [from, to) that fit in `width`; when they do not all
// fit, as many as leave room for "..." followed by the dots.
std::vector<Char> FitWithEllipsis(const std::vector<Char>& chars, std::size_t from, std::size_t to, int width,
                                  TextFont::Impl& font) {
  std::vector<Char> line(chars.begin() + from, chars.begin() + to);
  if (RunWidth(chars, from, to) <= width) return line;
  const Char dot{std::string_view::npos, 1, U'.', font.Get(U'.').advance};
  const int dots = 3 * dot.advance;
  int used = 0;
  std::size_t keep = 0;
  while (keep < line.size() && used + line[keep].advance + dots <= width) used += line[keep++].advance;
  line.resize(keep);
  line.insert(line.end(), 3, dot);
  return line;
}

// Break opportunity before chars[i]: after a blank, or next to a two-byte
// character, so a two-byte character is never split.
bool CanBreakBefore(const std::vector<Char>& chars, std::size_t i) {
  const Char& prev = chars[i - 1];
  const Char& cur = chars[i];
  if (cur.IsSpace()) return false;
  return prev.IsSpace() || prev.length == 2 || cur.length == 2;
}

std::size_t TrimTrailingSpaces(const std::vector<Char>& chars, std::size_t from, std::size_t to) {
  while (to > from && chars[to - 1].IsSpace()) --to;
  return to;
}

std::vector<std::vector<Char>> WrapLines(const std::vector<Char>& chars, int width, TextFont::Impl& font) {
  std::vector<std::vector<Char>> lines;
  std::size_t paraStart = 0;
  while (paraStart <= chars.size()) {
    std::size_t paraEnd = paraStart;
    while (paraEnd < chars.size() && !chars[paraEnd].IsBreakLine()) ++paraEnd;
    std::size_t lineStart = paraStart;
    if (lineStart == paraEnd) lines.emplace_back();
    while (lineStart < paraEnd) {
      // The first unbreakable piece always goes on the line.
      std::size_t end = lineStart + 1;
      while (end < paraEnd && !CanBreakBefore(chars, end)) ++end;
      std::size_t lineEnd = end;
      while (lineEnd < paraEnd) {
        std::size_t next = lineEnd + 1;
        while (next < paraEnd && !CanBreakBefore(chars, next)) ++next;
        if (RunWidth(chars, lineStart, TrimTrailingSpaces(chars, lineStart, next)) > width) break;
        lineEnd = next;
      }
      lines.push_back(FitWithEllipsis(chars, lineStart, TrimTrailingSpaces(chars, lineStart, lineEnd), width, font));
      lineStart = lineEnd;
      while (lineStart < paraEnd && chars[lineStart].IsSpace()) ++lineStart;
    }
    if (paraEnd == chars.size()) break;
    paraStart = paraEnd + 1;  // a CR before the LF is a control character and draws nothing
  }
  return lines;
}

}  // namespace

TextSurface::TextSurface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, 0) {}

TextSurface::~TextSurface() = default;

void TextSurface::FillRect(const TextRect& rect, bool white) {
  const int x0 = std::max(rect.left, 0), x1 = std::min(rect.right, width_);
  const int y0 = std::max(rect.top, 0), y1 = std::min(rect.bottom, height_);
  for (int y = y0; y < y1; ++y)
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x0,
              pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x1, white ? 1 : 0);
}

std::vector<std::string> TextSurface::WrapText(std::string_view textCp949, int width) const {
  std::vector<std::string> out;
  if (!font_) return out;
  const auto chars = SplitChars(textCp949, *font_->impl_);
  for (const auto& line : WrapLines(chars, width, *font_->impl_)) {
    std::string text;
    for (const Char& c : line)
      text += c.offset == std::string_view::npos ? std::string_view(".") : textCp949.substr(c.offset, c.length);
    out.push_back(std::move(text));
  }
  return out;
}

TextSize TextSurface::GetTextExtent(std::string_view textCp949) const {
  if (!font_) return {};
  const auto chars = SplitChars(textCp949, *font_->impl_);
  return {RunWidth(chars, 0, chars.size()), font_->impl_->height};
}

int TextSurface::DrawText(std::string_view textCp949, const TextRect& rect, UINT format) {
  if (!font_) return 0;
  TextFont::Impl& font = *font_->impl_;
  const auto chars = SplitChars(textCp949, font);
  const int boxWidth = rect.right - rect.left;
  std::vector<std::vector<Char>> lines;
  if (format & DT_SINGLELINE) {
    lines.push_back((format & DT_END_ELLIPSIS) ? FitWithEllipsis(chars, 0, chars.size(), boxWidth, font)
                                               : std::vector<Char>(chars));
  } else if (format & DT_WORDBREAK) {
    lines = WrapLines(chars, boxWidth, font);
  } else {
    lines.push_back(chars);
  }

  const int lineHeight = font.height;
  const int textHeight = lineHeight * static_cast<int>(lines.size());
  int y = rect.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = (rect.top + rect.bottom - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect.bottom - lineHeight;
  }
  const int clipX0 = std::max(rect.left, 0), clipX1 = std::min(rect.right, width_);
  const int clipY0 = std::max(rect.top, 0), clipY1 = std::min(rect.bottom, height_);
  const std::uint8_t value = textWhite_ ? 1 : 0;

  for (const auto& line : lines) {
    int lineWidth = 0;
    for (const Char& c : line) lineWidth += c.advance;
    int x = rect.left;
    if (format & DT_CENTER)
      x = (rect.left + rect.right - lineWidth) / 2;
    else if (format & DT_RIGHT)
      x = rect.right - lineWidth;
    const int baseline = y + font.ascent;
    for (const Char& c : line) {
      if (c.code >= 0x20 && c.code != U' ') {
        const Glyph& g = font.Get(c.code);
        for (int r = 0; r < g.rows; ++r) {
          const int py = baseline - g.top + r;
          if (py < clipY0 || py >= clipY1) continue;
          for (int col = 0; col < g.width; ++col) {
            const int px = x + g.left + col;
            if (px < clipX0 || px >= clipX1 || !g.bits[static_cast<std::size_t>(r) * g.width + col]) continue;
            pixels_[static_cast<std::size_t>(py) * width_ + px] = value;
          }
        }
      }
      x += c.advance;
    }
    y += lineHeight;
  }
  return textHeight;
}

}  // namespace plat
