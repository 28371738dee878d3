// Every GL entry point the renderer calls, as (function pointer type, name without "gl").
// Each is in OpenGL 3.3 core and in OpenGL ES 3.0 alike: gl_es_check.cpp stops the build
// when one is not part of ES 3.0. Add a function here before the renderer calls it.
#pragma once

// An X-macro: each user passes its own X, and this one list becomes the extern declarations, the
// pointer definitions, the lookups in load() and the ES 3.0 checks, so the four cannot drift
// apart. The name is pasted and quoted: GetString becomes the pointer dm::gl::GetString and is
// looked up as "glGetString". The type must match the ES header's signature exactly, as the check
// compares the two with is_same. load() goes through the rows in order and stops at the first
// missing one, so a row added here becomes required of both kinds of context. Every row but the
// last needs its trailing backslash.
#define DM_GL_FUNCTIONS(X)                                                      \
  X(PFNGLGETSTRINGPROC, GetString)                                              \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                          \
  X(PFNGLGETERRORPROC, GetError)                                                \
  X(PFNGLVIEWPORTPROC, Viewport)                                                \
  X(PFNGLSCISSORPROC, Scissor)                                                  \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                            \
  X(PFNGLCLEARPROC, Clear)                                                      \
  X(PFNGLENABLEPROC, Enable)                                                    \
  X(PFNGLDISABLEPROC, Disable)                                                  \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                                              \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                              \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                              \
  X(PFNGLCULLFACEPROC, CullFace)                                                \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                          \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                            \
  X(PFNGLFINISHPROC, Finish)                                                    \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                          \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                    \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                          \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                            \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                      \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                      \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                      \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                    \
  X(PFNGLCREATESHADERPROC, CreateShader)                                        \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                        \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                      \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                          \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                        \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                      \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                        \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                          \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                        \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                              \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                      \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                            \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                            \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                              \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                              \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                              \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                                              \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                              \
  X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                            \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                            \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                  \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                            \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                  \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                            \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                      \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                            \
  X(PFNGLBUFFERDATAPROC, BufferData)                                            \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                      \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                  \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                          \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                          \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                            \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                                        \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                      \
  X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)
