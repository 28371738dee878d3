/*
 * Turns a context kind into its settings word, its title for people and the SDL attributes that
 * request it. parseGraphics() undoes graphicsName(), so their words must change together; an
 * unknown word gives nullopt and leaves the choice to the caller.
 */
#include "engine/desktop/graphics_api.h"

#include <SDL.h>

namespace dm::desktop {

std::string_view graphicsName(GraphicsApi api) { return api == GraphicsApi::Gles30 ? "gles30" : "gl33"; }

std::optional<GraphicsApi> parseGraphics(std::string_view name) {
  if (name == "gl33") return GraphicsApi::Gl33;
  if (name == "gles30") return GraphicsApi::Gles30;
  return std::nullopt;
}

std::string_view graphicsTitle(GraphicsApi api) {
  return api == GraphicsApi::Gles30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

GraphicsApi otherGraphics(GraphicsApi api) {
  return api == GraphicsApi::Gles30 ? GraphicsApi::Gl33 : GraphicsApi::Gles30;
}

void requestContext(GraphicsApi api) {
  const bool es = api == GraphicsApi::Gles30;
  // SDL keeps these attributes until they are set again, so version and profile are set on every
  // call: falling back from 3.3 core to ES must overwrite both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

}  // namespace dm::desktop
