#include "platform/pointer.h"

#include <SDL.h>

namespace plat {

void WarpPointer(int clientX, int clientY) {
  if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_WarpMouseInWindow(window, clientX, clientY);
}

}  // namespace plat
