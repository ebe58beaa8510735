/*
 * Turns a pair of GLSL sources into a linked GL program and hands back the driver's log when a
 * step fails. build puts the dialect's prelude in front of both sources, compiles each with the
 * same helper and links the two; use and uniform then work on the stored program. The GL function
 * table is kept by pointer, so it must outlive this object, and build has to come before use or
 * uniform, which call through that pointer unchecked.
 */
#include "platform/desktop/shader_program.h"

#include <vector>

namespace st {

// GLSL wants the version line ahead of any other code, so this text goes first. ES fragment
// shaders have no default float precision, hence the extra lines there.
std::string glslPrelude(GlslDialect dialect) {
    if (dialect == GlslDialect::Es300) return "#version 300 es\nprecision highp float;\nprecision mediump int;\n";
    return "#version 330 core\n";
}

static GLuint compile(const GlApi& gl, GLenum kind, const std::string& source, std::string& error) {
    GLuint shader = gl.CreateShader(kind);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so log.data() is a terminated string even when the driver reports
    // no log.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    gl.DeleteShader(shader);
    return 0;
}

ShaderProgram::~ShaderProgram() {
    if (gl_ && program_) gl_->DeleteProgram(program_);
}

bool ShaderProgram::build(const GlApi& gl, GlslDialect dialect, const std::string& vertexSource,
                          const std::string& fragmentSource, std::string& error) {
    gl_ = &gl;
    std::string prelude = glslPrelude(dialect);
    GLuint vs = compile(gl, GL_VERTEX_SHADER, prelude + vertexSource, error);
    if (!vs) return false;
    GLuint fs = compile(gl, GL_FRAGMENT_SHADER, prelude + fragmentSource, error);
    if (!fs) {
        gl.DeleteShader(vs);
        return false;
    }
    program_ = gl.CreateProgram();
    gl.AttachShader(program_, vs);
    gl.AttachShader(program_, fs);
    gl.LinkProgram(program_);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    gl.GetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    gl.GetProgramInfoLog(program_, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("link: ") + log.data();
    gl.DeleteProgram(program_);
    // Back to 0 so the destructor does not delete the program a second time.
    program_ = 0;
    return false;
}

void ShaderProgram::use() const { gl_->UseProgram(program_); }

GLint ShaderProgram::uniform(const char* name) const { return gl_->GetUniformLocation(program_, name); }

}  // namespace st
