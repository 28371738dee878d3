// The two kinds of OpenGL context the renderer draws with: desktop OpenGL 3.3 core, and
// OpenGL ES 3.0 as phones have it. The renderer's GL calls and shaders are the subset both
// share; only the shaders' first lines and the context request differ.
#pragma once

#include <optional>
#include <string_view>

namespace dm::desktop {

enum class GraphicsApi { Gl33, Gles30 };

// "gl33" / "gles30": the words settings.toml and --graphics use.
std::string_view graphicsName(GraphicsApi api);
std::optional<GraphicsApi> parseGraphics(std::string_view name);
// For people: "OpenGL 3.3 core", "OpenGL ES 3.0".
std::string_view graphicsTitle(GraphicsApi api);
// The other one: what the window falls back on when a context of `api` cannot be made.
GraphicsApi otherGraphics(GraphicsApi api);

// Asks SDL for a context of this kind on the windows made from now on (24-bit depth, double
// buffered). SDL picks its GL library when a window is made, so set this before making one.
void requestContext(GraphicsApi api);

}  // namespace dm::desktop
