// The start benchmark's floor: a program written on SDL, GL and GLU alone
// that opens a full-screen window with a context like the game's (800 x
// 600, or the desktop's size where the display has no such mode, the
// 800 x 600 picture then kept in a texture and drawn scaled over the
// screen, as the game shows it), uploads a 400 x 200 and an 800 x 600
// picture with their mipmaps and draws the logo's 128 steps (a black quad
// over the picture, the logo quad in grey i, the frame flushed and
// presented, 5 ms asleep), sleeps the 2 s and draws the title. Then it
// appends "1 2 <seconds>" to the file named on its command line (the
// monotonic clock's seconds, as the client's frame log writes its frames)
// and waits to be ended.
//   logo_window LOG

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// An RGB texture of the size for the scaled picture.
void MakePicture(GLuint texture, int width, int height) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
}

// An RGB picture of the size, uploaded as the game's skins are: scaled to
// a power of two with its mipmaps, the nearest level's pixels blended.
void Upload(GLuint texture, int width, int height) {
  std::vector<std::uint8_t> pixels(std::size_t(width) * height * 3, 128);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

void Quad(float left, float top, float right, float bottom) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(left, top);
  glTexCoord2f(0, 1);
  glVertex2f(left, bottom);
  glTexCoord2f(1, 1);
  glVertex2f(right, bottom);
  glTexCoord2f(1, 0);
  glVertex2f(right, top);
  glEnd();
}

void Project(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
}

// The 800 x 600 picture shown: drawn straight to a screen of its size, or
// kept in a texture and drawn over a larger screen, centred with its
// aspect, the bars cleared.
class Screen {
 public:
  Screen(SDL_Window* window, int width, int height) : window_(window), width_(width), height_(height) {
    if (width == kWidth && height == kHeight) return;
    glGenTextures(1, &picture_);
    MakePicture(picture_, kWidth, kHeight);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture_, 0);
  }
  void StartPicture() const { Project(kWidth, kHeight); }
  void Present() const {
    if (framebuffer_) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      Project(width_, height_);
      const int shownWidth = std::min(width_, height_ * kWidth / kHeight);
      const int shownHeight = shownWidth * kHeight / kWidth;
      const int left = (width_ - shownWidth) / 2, top = (height_ - shownHeight) / 2;
      if (shownWidth < width_ || shownHeight < height_) glClear(GL_COLOR_BUFFER_BIT);
      glEnable(GL_TEXTURE_2D);
      glColor3f(1, 1, 1);
      glBindTexture(GL_TEXTURE_2D, picture_);
      Quad(float(left), float(top + shownHeight), float(left + shownWidth), float(top));  // GL's rows run upwards
    }
    // Flushed, then swapped, as the game presents a frame (on the
    // offscreen driver the swap alone waits for nothing).
    glFlush();
    SDL_GL_SwapWindow(window_);
    if (framebuffer_) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    StartPicture();
  }

 private:
  static constexpr int kWidth = 800, kHeight = 600;
  SDL_Window* window_;
  int width_, height_;
  GLuint picture_ = 0, framebuffer_ = 0;
};

void DrawLogoSteps(const Screen& screen) {
  GLuint textures[2];
  glGenTextures(2, textures);
  Upload(textures[0], 400, 200);
  Upload(textures[1], 800, 600);
  screen.StartPicture();
  glClear(GL_COLOR_BUFFER_BIT);
  screen.Present();
  for (int i = 0; i < 255; i += 2) {
    glDisable(GL_TEXTURE_2D);
    glColor3f(0, 0, 0);
    Quad(0, 0, 800, 600);
    glEnable(GL_TEXTURE_2D);
    glColor3ub(static_cast<GLubyte>(i), static_cast<GLubyte>(i), static_cast<GLubyte>(i));
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    Quad(200, 200, 600, 400);
    screen.Present();
    SDL_Delay(5);
  }
  SDL_Delay(2000);
  glBindTexture(GL_TEXTURE_2D, textures[1]);
  Quad(0, 0, 800, 600);
  screen.Present();
}

// Whether the display offers 800 x 600 or has no modes to choose (as the
// offscreen driver); otherwise the game takes the desktop's size.
bool GameSizeMode() {
  bool anyMode = false;
  for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w == 0) continue;
    anyMode = true;
    if (mode.w == 800 && mode.h == 600) return true;
  }
  return !anyMode;
}

// A full-screen window with a context like the game's, the logo's steps drawn in it.
bool OpenLogoWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 24);
  int width = 800, height = 600;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN;
  SDL_DisplayMode desktop;
  if (!GameSizeMode() && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    width = desktop.w;
    height = desktop.h;
    flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  SDL_Window* window = SDL_CreateWindow("ORLUNE", 0, 0, width, height, flags);
  if (!window || !SDL_GL_CreateContext(window)) return false;
  SDL_GL_GetDrawableSize(window, &width, &height);
  DrawLogoSteps(Screen(window, width, height));
  return true;
}

void Report(const char* path) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (std::FILE* log = std::fopen(path, "a")) {
    std::fprintf(log, "1 2 %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
    std::fclose(log);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !OpenLogoWindow()) return 1;
  Report(argv[1]);
  for (;;) pause();
}
