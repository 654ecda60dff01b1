// Renders a few lines of text at a display size on an offscreen GL context
// and writes the frame as a PNG:
//   SDL_VIDEODRIVER=offscreen text_screenshot out.png [width height]

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/core/draw_text.h"
#include "client/core/mouse.h"
#include "client/core/win_gl.h"
#include "tests/support/gl_context.h"
#include "tools/screenshots/png_writer/png_writer.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s out.png [width height]\n", argv[0]);
    return 2;
  }
  // The size counts only when both numbers are given: with one alone argc is 3 and the frame stays
  // 800 x 600.
  const int width = argc > 3 ? std::atoi(argv[2]) : 800;
  const int height = argc > 3 ? std::atoi(argv[3]) : 600;
  testing_support::GLContext gl(width, height);
  if (!gl.Ok()) {
    std::fprintf(stderr, "no GL context\n");
    return 1;
  }
  // The context, the window and the mouse all get one size, which is also the size WritePng gets
  // at the end.
  gWinGL::GetInstance().Resize(width, height);
  gMouse::GetInstance().SetClientSize(width, height);
  gDrawText& text = gDrawText::GetInstance();
  text.RecreateFonts();

  glClearColor(0.1f, 0.15f, 0.3f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  gMouse::GetInstance().Set2DProjection();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  const std::uint8_t yellow[3] = {255, 230, 120}, green[3] = {120, 255, 120}, frame[3] = {200, 200, 200};
  // color and frame point into the arrays above, which live until main returns; a line without one
  // of them passes null to AddText. A box is left, top, right, bottom, so {40, 70, 400, 90} is 360
  // wide and 20 high.
  struct Line {
    const char* text;
    float box[4];
    const std::uint8_t* color;
    const std::uint8_t* frame;
    int align, font, outline;
  } lines[] = {
      {"서버 접속이 끊어졌습니다.", {40, 40, 400, 60}, nullptr, nullptr, 0, 0, 0},
      {"로그인서버 연결이 끊어졌습니다. (Login)", {40, 70, 400, 90}, yellow, frame, 0, 0, 0},
      {"가운데 정렬 Centre 123", {40, 100, 400, 120}, nullptr, frame, 1, 0, 0},
      {"오른쪽 정렬 Right", {40, 130, 400, 150}, green, frame, 2, 0, 101},
      {"테두리 있는 글자 Outline", {40, 160, 400, 180}, yellow, nullptr, 0, 0, 2},
      {"작은 글꼴 Small font 오르룬", {40, 190, 400, 210}, nullptr, nullptr, 0, 2, 0},
      {"아주 긴 한 줄은 상자에 다 들어가지 않으므로 끝이 생략됩니다 Long line ends",
       {40, 220, 300, 240},
       nullptr,
       frame,
       0,
       0,
       0},
      {"여러 줄로 감기는 글입니다. 단어 사이에서 줄이 바뀌고 두 바이트 글자는 나뉘지 않습니다. Wrapped words "
       "go on the next line.",
       {40, 260, 300, 330},
       nullptr,
       frame,
       3,
       0,
       0},
      {"큰 글꼴", {40, 340, 240, 370}, yellow, nullptr, 0, 1, 101},
  };
  for (auto& l : lines) text.AddText(l.text, l.box, l.color, l.frame, l.align, l.font, l.outline);
  // Has to come after the last AddText and before ReadPixels, so that the frame read back holds
  // the text.
  text.Flush();

  // A failed write exits with 1, like a missing context, while a usage error gives 2.
  return png_writer::WritePng(argv[1], gl.ReadPixels(), width, height) ? 0 : 1;
}
