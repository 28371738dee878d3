// Whether this machine can make a GL context of a kind (a display, or SDL's offscreen driver):
// window tests skip themselves when it cannot.
#pragma once

#include <SDL.h>

#include "engine/desktop/graphics_api.h"

namespace dm {

inline bool glContextAvailable(desktop::GraphicsApi api = desktop::GraphicsApi::Gl33) {
  static bool probed[2] = {false, false};
  static bool available[2] = {false, false};
  const int i = api == desktop::GraphicsApi::Gles30 ? 1 : 0;
  if (probed[i]) return available[i];
  probed[i] = true;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  desktop::requestContext(api);
  SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
  available[i] = c != nullptr;
  if (c) SDL_GL_DeleteContext(c);
  if (w) SDL_DestroyWindow(w);
  SDL_Quit();
  return available[i];
}

}  // namespace dm
