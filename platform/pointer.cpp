/*
 * Puts the client point through the scaling of the shown picture, in place, before SDL gets it.
 */
#include "platform/pointer.h"

#include <SDL.h>

#include "platform/picture_fit.h"

namespace plat {

void WarpPointer(int clientX, int clientY) {
  WarpClientToScreen(&clientX, &clientY);
  if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_WarpMouseInWindow(window, clientX, clientY);
}

}  // namespace plat
