// Text lines of 20 Korean characters, 10, 200 and 1,000 distinct ones, in
// wall time with glFinish inside the timed loop (the software renderer works
// in threads of its own):
// - a miss (text cache and glyphs emptied before each round, so every line
//   is measured, rendered, read back, uploaded and drawn) against FreeType's
//   own monochrome rendering of the same lines with the same font file and
//   size, each side's face opened anew before its round; and against that
//   rendering followed by what the miss does with each line too: its
//   pixels set in an RGBA image of the line's size (the text colour where
//   a bit is set, clear elsewhere), uploaded to a texture of its own
//   (nearest filtering) and drawn as one blended quad at the line's pixels,
//   the textures deleted before the next round (untimed);
// - a hit (every line from the cache) against one textured quad of the same
//   size per line at the same pixels.

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <string>
#include <vector>

#include "client/core/draw_text.h"
#include "client/core/mouse.h"
#include "client/core/win_gl.h"
#include "platform/codepage.h"
#include "platform/text_surface.h"
#include "tests/support/gl_context.h"
#include "tools/bench/bench_ratio.h"

namespace {

constexpr int kMaxLines = 1000;
constexpr long kLineCounts[] = {10, 200, 1000};

std::u32string KoreanLine(int i) {
  std::u32string text;
  for (int j = 0; j < 20; ++j) text += static_cast<char32_t>(0xAC00 + (i * 37 + j * 401) % 11172);
  return text;
}

std::string Utf8(const std::u32string& text) {
  std::string utf8;
  for (char32_t c : text) {
    utf8 += static_cast<char>(0xE0 | (c >> 12));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  }
  return utf8;
}

struct Quad {
  float x, y;  // window pixel of the lower left corner
  int width, height;
};

struct Scene {
  testing_support::GLContext gl{800, 600};
  std::vector<std::string> lines;          // code page 949
  std::vector<std::u32string> codePoints;  // the same lines for FreeType
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<Quad> quads;  // where the project draws each line
  std::vector<GLuint> textures;

  Scene() {
    for (int i = 0; i < kMaxLines; ++i) {
      codePoints.push_back(KoreanLine(i));
      lines.push_back(plat::Utf8ToCp949(Utf8(codePoints.back())));
    }
    gWinGL::GetInstance().Resize(800, 600);
    gMouse::GetInstance().SetClientSize(800, 600);
    gDrawText::GetInstance().RecreateFonts();
    OpenSameFont();
    MakeQuads();
  }

  static void Box(int i, float box[4]) {
    const float y = static_cast<float>(i % 40) * 15;
    box[0] = 20, box[1] = y, box[2] = 420, box[3] = y + 15;
  }

  void Queue(int count) {
    gDrawText& text = gDrawText::GetInstance();
    for (int i = 0; i < count; ++i) {
      float box[4];
      Box(i, box);
      text.AddText(lines[i], box, nullptr, nullptr, 0, 0, 0);
    }
  }
  void Draw(int count) {
    gMouse::GetInstance().Set2DProjection();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Queue(count);
    gDrawText::GetInstance().Flush();
    glFinish();
  }

  // The normal font's file at the size that TextFont gives it (the cell
  // height split by the face's Windows ascent and descent), opened anew
  // with its first glyph loaded (which runs the hinting set-up), as the
  // miss side's fonts are made before each round.
  bool OpenSameFont() {
    if (face) FT_Done_Face(face);
    face = nullptr;
    const plat::TextFont* font = gDrawText::GetInstance().Surface()->SelectedFont();
    if (!library && FT_Init_FreeType(&library) != 0) return false;
    if (FT_New_Face(library, font->File().c_str(), 0, &face) != 0) return false;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    double cell = face->ascender - face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
      if (os2->usWinAscent + os2->usWinDescent > 0) cell = os2->usWinAscent + os2->usWinDescent;
    const double em = font->Height() * face->units_per_EM / cell;
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_NOMINAL, 0, static_cast<FT_Long>(std::lround(em * 64)), 0, 0};
    return FT_Request_Size(face, &request) == 0 && FT_Load_Char(face, 'X', FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0;
  }

  // The lines' image sizes as AddText gives them, at the window pixels of
  // their boxes (one virtual unit a pixel at 800 x 600), each with a
  // texture of its own.
  void MakeQuads() {
    gDrawText& text = gDrawText::GetInstance();
    Queue(kMaxLines);
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < kMaxLines; ++i) {
      const gTextItem& item = text.QueuedItem(static_cast<std::size_t>(i));
      quads.push_back({item.x1, 600 - item.y2, static_cast<int>(item.width), static_cast<int>(item.height)});
      pixels.assign(std::size_t(quads.back().width) * quads.back().height * 4, 0);
      for (std::size_t p = 3; p < pixels.size(); p += 4 * 7)
        pixels[p - 3] = pixels[p - 2] = pixels[p - 1] = pixels[p] = 255;
      GLuint name = 0;
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, quads.back().width, quads.back().height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pixels.data());
      textures.push_back(name);
    }
    text.Flush();
    text.RecreateFonts();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void PerLine(benchmark::State& state) {
  state.counters["per_line"] = benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TextMiss(benchmark::State& state) {
  Scene& scene = TheScene();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    gDrawText& text = gDrawText::GetInstance();
    text.RecreateFonts();  // empties the text cache and the glyphs
    // The first glyph of a new face runs its hinting set-up; the floor's
    // face has run it too.
    int cx = 0, cy = 0;
    text.GetTextExtent("X", &cx, &cy);
    state.ResumeTiming();
    scene.Draw(count);
  }
  PerLine(state);
}

// The line's image at its size, rows bottom up as a texture shows them
// upright: white and opaque where the line image (`width` wide, rows top
// down, from `firstRow` on) has a bit set.
void LineImage(const std::vector<std::uint8_t>& line, int width, int firstRow, const Quad& q,
               std::vector<std::uint8_t>& rgba) {
  rgba.assign(std::size_t(q.width) * q.height * 4, 0);
  for (int y = 0; y < q.height; ++y) {
    const int row = firstRow + (q.height - 1 - y);
    if (row < 0 || row * width >= int(line.size())) continue;
    const std::uint8_t* from = line.data() + std::size_t(row) * width;
    std::uint8_t* to = rgba.data() + std::size_t(y) * q.width * 4;
    for (int x = 0; x < q.width && x < width; ++x)
      if (from[x]) to[4 * x] = to[4 * x + 1] = to[4 * x + 2] = to[4 * x + 3] = 255;
  }
}

// The bound texture over the quad's pixels.
void DrawQuad(const Quad& q) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0), glVertex2f(q.x, q.y);
  glTexCoord2f(1, 0), glVertex2f(q.x + q.width, q.y);
  glTexCoord2f(1, 1), glVertex2f(q.x + q.width, q.y + q.height);
  glTexCoord2f(0, 1), glVertex2f(q.x, q.y + q.height);
  glEnd();
}

// The line image uploaded to a new texture and drawn as a blended quad at
// its pixels.
GLuint UploadAndDraw(const std::vector<std::uint8_t>& rgba, const Quad& q) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, q.width, q.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  DrawQuad(q);
  return name;
}

void WindowProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glOrtho(0, 800, 0, 600, -1, 1);
  glViewport(0, 0, 800, 600);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

// Each character loaded and rendered as a monochrome bitmap, its bits set
// into a line image as the text surface holds one (a byte a pixel); with
// `drawn`, each line's image then uploaded and drawn.
void FreeTypeLines(benchmark::State& state, bool drawn) {
  Scene& scene = TheScene();
  const int count = static_cast<int>(state.range(0));
  if (!scene.face) {
    state.SkipWithError("no font");
    return;
  }
  constexpr int kWidth = 640, kHeight = 32, kBaseline = 24;
  std::vector<std::uint8_t> line(kWidth * kHeight), rgba;
  std::vector<GLuint> made;
  for (auto _ : state) {
    state.PauseTiming();
    const bool opened = scene.OpenSameFont();
    if (!made.empty()) glDeleteTextures(GLsizei(made.size()), made.data());
    made.clear();
    if (drawn) WindowProjection();
    state.ResumeTiming();
    if (!opened) {
      state.SkipWithError("font failed");
      break;
    }
    for (int i = 0; i < count; ++i) {
      std::fill(line.begin(), line.end(), 0);
      int pen = 0;
      for (char32_t c : scene.codePoints[i]) {
        if (FT_Load_Char(scene.face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
        const FT_GlyphSlot slot = scene.face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        for (unsigned r = 0; r < bm.rows; ++r) {
          const int y = kBaseline - slot->bitmap_top + static_cast<int>(r);
          if (y < 0 || y >= kHeight) continue;
          const unsigned char* bits = bm.buffer + r * bm.pitch;
          for (unsigned col = 0; col < bm.width; ++col) {
            const int x = pen + slot->bitmap_left + static_cast<int>(col);
            if (x >= 0 && x < kWidth && (bits[col >> 3] & (0x80 >> (col & 7)))) line[y * kWidth + x] = 1;
          }
        }
        pen += static_cast<int>((slot->advance.x + 32) >> 6);
      }
      benchmark::DoNotOptimize(line.data());
      if (!drawn) continue;
      LineImage(line, kWidth, kBaseline - scene.quads[i].height + 4, scene.quads[i], rgba);
      made.push_back(UploadAndDraw(rgba, scene.quads[i]));
    }
    if (drawn) glFinish();
  }
  if (!made.empty()) glDeleteTextures(GLsizei(made.size()), made.data());
  if (drawn) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  PerLine(state);
}

void BM_FreeTypeLines(benchmark::State& state) { FreeTypeLines(state, false); }
void BM_FreeTypeLinesDrawn(benchmark::State& state) { FreeTypeLines(state, true); }

void BM_TextHit(benchmark::State& state) {
  Scene& scene = TheScene();
  const int count = static_cast<int>(state.range(0));
  gDrawText& text = gDrawText::GetInstance();
  text.RecreateFonts();
  scene.Draw(count);
  const std::size_t measured = text.MeasureCount(), rendered = text.RenderCount();
  for (auto _ : state) scene.Draw(count);
  if (text.RenderCount() != rendered) state.SkipWithError("a hit rendered");
  state.counters["extents_measured"] = static_cast<double>(text.MeasureCount() - measured);
  PerLine(state);
}

// The same pixels as one textured quad a line, drawn in window pixels with
// the hit's blending and texture environment.
void BM_BareQuads(benchmark::State& state) {
  Scene& scene = TheScene();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    WindowProjection();
    for (int i = 0; i < count; ++i) {
      const Quad& q = scene.quads[i];
      glBindTexture(GL_TEXTURE_2D, scene.textures[i]);
      DrawQuad(q);
    }
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glFinish();
  }
  PerLine(state);
}

}  // namespace

int main(int argc, char** argv) {
  for (auto* b : {benchmark::RegisterBenchmark("BM_TextMiss", BM_TextMiss),
                  benchmark::RegisterBenchmark("BM_FreeTypeLines", BM_FreeTypeLines),
                  benchmark::RegisterBenchmark("BM_FreeTypeLinesDrawn", BM_FreeTypeLinesDrawn),
                  benchmark::RegisterBenchmark("BM_TextHit", BM_TextHit),
                  benchmark::RegisterBenchmark("BM_BareQuads", BM_BareQuads)})
    for (long count : kLineCounts) b->Arg(count)->Unit(benchmark::kMillisecond)->UseRealTime();
  for (long count : kLineCounts) {
    const std::string lines = std::to_string(count) + " lines";
    // The rendering alone leaves out the upload and the draw that a miss
    // must make: the goal sits on the row that makes them.
    bench::AddRatio({"text miss " + lines + " / FreeType mono render alone, neither uploaded nor drawn",
                     bench::Named("BM_TextMiss", count), bench::Named("BM_FreeTypeLines", count), false, 0});
    bench::AddRatio({"text miss " + lines + " / FreeType mono render, uploaded and drawn a line",
                     bench::Named("BM_TextMiss", count), bench::Named("BM_FreeTypeLinesDrawn", count), false,
                     count == 200 ? 1.2 : 0});
    bench::AddRatio({"text hit " + lines + " / bare textured quads", bench::Named("BM_TextHit", count),
                     bench::Named("BM_BareQuads", count), false, 1.5});
  }
  TheScene();
  return bench::Main(argc, argv, 15);
}
