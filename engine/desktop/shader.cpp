#include "engine/desktop/shader.h"

#include <string_view>

#include "engine/desktop/gl_api.h"

namespace dm::desktop {

const char* shaderPrelude(GraphicsApi api) {
  // ES fragment shaders have no default float precision; highp is there on every ES 3.0 GPU.
  // Samplers default to lowp, which would round colours read from a picture: mediump keeps
  // them.
  if (api == GraphicsApi::Gles30)
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n";
  return "#version 330 core\n";
}

namespace {
const char* stageName(GLenum stage) { return stage == GL_VERTEX_SHADER ? "vertex" : "fragment"; }

unsigned compile(GLenum stage, const char* source, std::string& error) {
  if (std::string_view(source).find("#version") != std::string_view::npos) {
    // Sources are written for both dialects; one with a version line of its own would fail
    // behind the context's with the driver's puzzling "#version must come first".
    error = std::string(stageName(stage)) + " shader: take out its #version line; the context's comes first";
    return 0;
  }
  const unsigned s = gl::CreateShader(stage);
  const char* parts[] = {shaderPrelude(gl::api()), source};
  gl::ShaderSource(s, 2, parts, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buffer[2048];
    GLsizei n = 0;
    gl::GetShaderInfoLog(s, sizeof buffer, &n, buffer);
    error = std::string(stageName(stage)) + " shader: " +
            std::string(buffer, static_cast<std::size_t>(n));
    gl::DeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

unsigned buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  const unsigned vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return 0;
  const unsigned fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    gl::DeleteShader(vs);
    return 0;
  }
  const unsigned p = gl::CreateProgram();
  gl::AttachShader(p, vs);
  gl::AttachShader(p, fs);
  gl::LinkProgram(p);
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buffer[2048];
    GLsizei n = 0;
    gl::GetProgramInfoLog(p, sizeof buffer, &n, buffer);
    error = "link: " + std::string(buffer, static_cast<std::size_t>(n));
    gl::DeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace dm::desktop
