/*
 * Defines the dm::gl function pointers, null until load() fills them from the current context, and
 * the shared draw call counter. Nothing in the list may be called before load() has returned true.
 */
#include "engine/desktop/gl_api.h"

#include <SDL.h>

namespace dm::gl {

#define DM_GL_DEFINE(type, name) type name = nullptr;
DM_GL_FUNCTIONS(DM_GL_DEFINE)
#undef DM_GL_DEFINE

int drawCalls = 0;

namespace {
desktop::GraphicsApi loaded = desktop::GraphicsApi::Gl33;
}

bool load(desktop::GraphicsApi kind, const char** missing) {
  // Recorded before the lookups, so api() reports this kind even when load() fails. A failure
  // leaves the pointers after the missing one as they were.
  loaded = kind;
#define DM_GL_LOAD(type, name)                                              \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));         \
  if (!name) {                                                              \
    if (missing) *missing = "gl" #name;                                     \
    return false;                                                           \
  }
  DM_GL_FUNCTIONS(DM_GL_LOAD)
#undef DM_GL_LOAD
  return true;
}

desktop::GraphicsApi api() { return loaded; }

}  // namespace dm::gl
