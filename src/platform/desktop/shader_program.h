#pragma once
// A linked vertex + fragment program. The sources are written in the part of
// GLSL that desktop 3.30 core and ES 3.00 share; the version line is added
// here for the context in use.
#include <string>

#include "platform/desktop/gl_api.h"

namespace st {

enum class GlslDialect { Desktop330, Es300 };

// The first lines every shader of ours starts with.
std::string glslPrelude(GlslDialect dialect);

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; on failure `error` holds the driver's message.
    bool build(const GlApi& gl, GlslDialect dialect, const std::string& vertexSource,
               const std::string& fragmentSource, std::string& error);
    void use() const;
    GLint uniform(const char* name) const;
    GLuint id() const { return program_; }

private:
    const GlApi* gl_ = nullptr;
    GLuint program_ = 0;
};

}  // namespace st
