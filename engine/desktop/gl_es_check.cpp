// Builds only when every entry point in gl_functions.h is part of OpenGL ES 3.0 with the
// signature the renderer calls it by: the ES 3.0 header alone is included here, so a desktop-
// only function (or one from a later ES) has no declaration and stops the build.
#include <GLES3/gl3.h>

#include <type_traits>

#include "engine/desktop/gl_functions.h"

namespace dm::gl {
namespace {
#define DM_GL_IN_ES30(type, name) \
  static_assert(std::is_same_v<type, decltype(&::gl##name)>, "gl" #name " is not OpenGL ES 3.0 as called");
DM_GL_FUNCTIONS(DM_GL_IN_ES30)
#undef DM_GL_IN_ES30
}  // namespace
}  // namespace dm::gl
