/*
 * Keeps one list of OpenGL functions and expands it wherever code is needed for each of them: here
 * into the members of GlApi, and in the load function into their lookups, so the two cannot drift
 * apart. The members are null until load has succeeded with a current context, and nothing may be
 * called through them before that. DesktopWindow owns a filled table and hands it out by const
 * reference; GpuMeshCache keeps such a reference, so the table must outlive it and the context
 * must still be there when it releases its objects.
 */
#pragma once
// The OpenGL entry points the renderer uses, looked up from the current
// context. Only calls that OpenGL ES 3.0 also has, so the same renderer can
// later run on phones.
#include <GL/glcorearb.h>

#include <string>

namespace st {

// To use another OpenGL function, add one line here with its pointer type and its name without the
// gl prefix. The type must be the one belonging to that function, because load casts the looked-up
// address without any check. Each entry is required: a driver lacking just one makes load fail,
// and DesktopWindow::open with it. Each line but the last ends in a backslash, and a line comment
// inside the list would swallow the entries after it, since lines are joined before comments are
// removed.
#define ST_GL_FUNCTIONS(X)                                             \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                           \
    X(PFNGLATTACHSHADERPROC, AttachShader)                             \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                 \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                       \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                     \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                               \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                       \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                   \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                 \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                           \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)         \
    X(PFNGLCLEARPROC, Clear)                                           \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                 \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                           \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                           \
    X(PFNGLCREATESHADERPROC, CreateShader)                             \
    X(PFNGLCULLFACEPROC, CullFace)                                     \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                           \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                 \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                           \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)               \
    X(PFNGLDELETESHADERPROC, DeleteShader)                             \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                         \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                 \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                   \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                   \
    X(PFNGLDISABLEPROC, Disable)                                       \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                 \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                             \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)           \
    X(PFNGLENABLEPROC, Enable)                                         \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)       \
    X(PFNGLFINISHPROC, Finish)                                         \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)       \
    X(PFNGLFRONTFACEPROC, FrontFace)                                   \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                 \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                         \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                       \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                     \
    X(PFNGLGENTEXTURESPROC, GenTextures)                               \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                       \
    X(PFNGLGETERRORPROC, GetError)                                     \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                               \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                   \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                             \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                     \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                               \
    X(PFNGLGETSTRINGPROC, GetString)                                   \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                 \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                               \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                               \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                 \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                 \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
    X(PFNGLSCISSORPROC, Scissor)                                       \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                             \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                 \
    X(PFNGLTEXIMAGE3DPROC, TexImage3D)                                 \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                           \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                           \
    X(PFNGLTEXSUBIMAGE3DPROC, TexSubImage3D)                           \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                   \
    X(PFNGLUNIFORM1FVPROC, Uniform1fv)                                 \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                   \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                   \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                   \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                   \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                     \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                     \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                 \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)               \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)               \
    X(PFNGLVIEWPORTPROC, Viewport)

// Calls read like the usual OpenGL ones with a dot after the table, such as gl.Clear for glClear.
// A load that fails part way leaves the pointers before the missing one set and those after it as
// they were, so a table is only usable when load returned true.
struct GlApi {
// Turns the entry for Clear into a member of type PFNGLCLEARPROC named Clear that starts as null.
// It is undefined again right after use, to keep the helper out of the files that include this
// header.
#define ST_GL_MEMBER(type, name) type name = nullptr;
    ST_GL_FUNCTIONS(ST_GL_MEMBER)
#undef ST_GL_MEMBER

    // Looks every entry point up in the current context. On failure `missing`
    // names the first one that was not found.
    bool load(std::string& missing);
};

}  // namespace st
