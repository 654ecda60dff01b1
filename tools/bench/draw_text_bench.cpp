// Cost of a text line rendered and read back (a cache miss) against the same
// line found in the cache (a hit): 200 distinct lines of 20 Korean
// characters, flushed once fresh and once again.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "client/core/draw_text.h"
#include "client/core/mouse.h"
#include "client/core/win_gl.h"
#include "platform/codepage.h"
#include "tests/support/gl_context.h"

namespace {

constexpr int kLines = 200;

std::vector<std::string> KoreanLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) {
    std::u32string text;
    for (int j = 0; j < 20; ++j) text += static_cast<char32_t>(0xAC00 + (i * 37 + j * 401) % 11172);
    std::string utf8;
    for (char32_t c : text) {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    lines.push_back(plat::Utf8ToCp949(utf8));
  }
  return lines;
}

struct Scene {
  testing_support::GLContext gl{800, 600};
  std::vector<std::string> lines = KoreanLines();
  Scene() {
    gWinGL::GetInstance().Resize(800, 600);
    gMouse::GetInstance().SetClientSize(800, 600);
    gDrawText::GetInstance().RecreateFonts();
    gMouse::GetInstance().Set2DProjection();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  void QueueAndFlush() {
    gDrawText& text = gDrawText::GetInstance();
    for (int i = 0; i < kLines; ++i) {
      float box[4] = {20, static_cast<float>(i % 40) * 15, 420, static_cast<float>(i % 40) * 15 + 15};
      text.AddText(lines[i], box, nullptr, nullptr, 0, 0, 0);
    }
    text.Flush();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void PerLine(benchmark::State& state) {
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kLines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DrawTextMiss(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    state.PauseTiming();
    gDrawText::GetInstance().RecreateFonts();  // empties the cache
    state.ResumeTiming();
    scene.QueueAndFlush();
  }
  glFinish();
  PerLine(state);
}
BENCHMARK(BM_DrawTextMiss)->Unit(benchmark::kMillisecond);

void BM_DrawTextHit(benchmark::State& state) {
  Scene& scene = TheScene();
  gDrawText::GetInstance().RecreateFonts();
  scene.QueueAndFlush();
  for (auto _ : state) scene.QueueAndFlush();
  glFinish();
  PerLine(state);
}
BENCHMARK(BM_DrawTextHit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
