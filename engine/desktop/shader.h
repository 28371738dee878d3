// Compiling and linking GLSL programs, with the driver's message in the log when one fails.
// Sources are written once for both kinds of context, without a #version line: the dialect's
// first lines (version, and ES's default precisions) come from the context loaded. Write the
// common subset of GLSL 3.30 and GLSL ES 3.00: `in`/`out`, layout locations on vertex inputs,
// one `out vec4` from a fragment shader, texture(), no double, no texelFetch on depth.
#pragma once

#include <string>

#include "engine/desktop/graphics_api.h"

namespace dm::desktop {

// The lines put before every shader for a kind of context.
const char* shaderPrelude(GraphicsApi api);

// Returns 0 and fills `error` when a stage does not compile or the program does not link.
unsigned buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace dm::desktop
