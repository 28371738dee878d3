// The GL entry points the window uses, loaded at run time through SDL once a context exists
// (desktop OpenGL 3.3 core or OpenGL ES 3.0: the list is what both share). They live in dm::gl
// so they never clash with the system GL library's own symbols. Nothing here includes
// <GL/gl.h>; glcorearb.h gives the types and constants only.
#pragma once

#include <GL/glcorearb.h>

#include "engine/desktop/gl_functions.h"
#include "engine/desktop/graphics_api.h"

namespace dm::gl {

#define DM_GL_DECLARE(type, name) extern type name;
DM_GL_FUNCTIONS(DM_GL_DECLARE)
#undef DM_GL_DECLARE

// Loads every entry point of the current context, which is of kind `api`, through
// SDL_GL_GetProcAddress. Returns false, naming the first missing one in `missing`, when the
// context lacks one.
bool load(desktop::GraphicsApi api, const char** missing);
// The kind of the context loaded last: which shader dialect programs are written in.
desktop::GraphicsApi api();

// Draw calls issued since the last reset (the batching figure the bench reports).
extern int drawCalls;

}  // namespace dm::gl
