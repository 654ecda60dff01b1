// The client's start to the login panel against a window that draws the
// logo's steps, each in a new process forked for the round, so that what a
// start does once (the GL driver, the fonts, the sound) is in its time.
// The project's side starts as the client's run does, on the sample data
// and against a login server that takes the connection: the command line,
// the settings, the window and its context, the sound, the logo, the
// subsystems, then the loop until its first frame, the login panel. The
// floor, written here on SDL, GL and GLU alone, opens a full-screen window
// with a context (800 x 600, or the desktop's size where the display has
// no such mode, the 800 x 600 picture then kept in a texture and drawn
// scaled over the screen, as the game shows it), uploads a 400 x 200 and
// an 800 x 600 picture with their mipmaps and draws the logo's 128 steps
// (a black quad over the picture, the logo quad in grey i, the frame
// flushed and presented, 5 ms asleep), sleeps the 2 s and draws the title.
// Wall time from the fork to the process's word that it is there.

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <SDL.h>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/app/app_shell.h"
#include "client/app/app_wiring.h"
#include "client/core/win_gl.h"
#include "tests/support/temp_dir.h"
#include "tools/bench/bench_ratio.h"
#include "tools/sample_data/sample_data.h"

namespace {

// Seconds on the monotonic clock.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A login server that takes connections and says nothing: the kernel
// completes them, the rounds' ends accept and close them.
class QuietServer {
 public:
  QuietServer() {
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(socket_, 16) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
  }
  ~QuietServer() { close(socket_); }
  int Port() const { return port_; }
  // Closes every connection that waits.
  void Drop() const {
    for (;;) {
      const int connection = accept(socket_, nullptr, nullptr);
      if (connection < 0) return;
      close(connection);
    }
  }

 private:
  int socket_ = -1, port_ = 0;
};

QuietServer& Server() {
  static QuietServer server;
  return server;
}

// Runs `start` in a new process and gives the seconds from the fork to its
// word on the pipe; negative when it ended without one.
double TimeInChild(bool (*start)()) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const double begin = Now();
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const bool there = start();
    const char word = there ? 1 : 0;
    if (write(pipeEnds[1], &word, 1) != 1) _exit(2);
    _exit(0);  // what a shutdown would take is not part of the start
  }
  close(pipeEnds[1]);
  char word = 0;
  const bool heard = read(pipeEnds[0], &word, 1) == 1 && word == 1;
  const double seconds = Now() - begin;
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  Server().Drop();
  return heard ? seconds : -1;
}

// gAppShell::Run up to its loop, then the loop until it has drawn a frame.
bool StartClient() {
  gAppShell& app = gAppShell::GetInstance();
  const std::string line = "-start -ip:127.0.0.1 -port:" + std::to_string(Server().Port());
  if (!app.Start(nullptr, line.c_str())) return false;
  while (app.LoopPass()) {
  }
  return gWinGL::GetInstance().GetState() == APP_LOGIN;
}

// Rounds of one start, each in a new process.
void TimeStarts(benchmark::State& state, bool (*start)(), const char* failure) {
  for (auto _ : state) {
    const double seconds = TimeInChild(start);
    if (seconds < 0) {
      state.SkipWithError(failure);
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_StartToLoginPanel(benchmark::State& state) {
  TimeStarts(state, StartClient, "the client did not reach the login panel");
}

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

void BM_LogoWindow(benchmark::State& state) { TimeStarts(state, OpenLogoWindow, "no window"); }

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("ORLUNE_MESSAGE_BOX", "log", 0);
  testing_support::TempDir folder;
  if (!Server().Port() || !sample_data::WriteSampleData(folder / "Data")) return EXIT_FAILURE;
  testing_support::UseSettingsIn(folder, false);
  testing_support::UseDataRootIn(folder);
  app::WireSubsystems();
  for (auto* b : {benchmark::RegisterBenchmark("StartToLoginPanel", BM_StartToLoginPanel),
                  benchmark::RegisterBenchmark("LogoWindow", BM_LogoWindow)})
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  bench::AddRatio({"start to the login panel / a window that draws the logo's 128 steps, a new process each",
                   "StartToLoginPanel", "LogoWindow", false, 1.1});
  return bench::Main(argc, argv, 5);
}
