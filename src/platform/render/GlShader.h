#pragma once

#include <epoxy/gl.h>

#include <string>

namespace bc {

/// A linked GL program built from a vertex and a fragment source (GLSL 3.30 core, kept to what
/// GLSL ES 3.00 also accepts so the shaders port by changing the version line).
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    /// Compiles and links; on failure returns false and puts the driver's log in `error`.
    /// The version line (and, on OpenGL ES, the default precisions) put before every source for
    /// the current context.
    static std::string ShaderHeader();
    bool Build(const char* name, const std::string& vertexSource, const std::string& fragmentSource, std::string& error);
    void Use() const { glUseProgram(_program); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }
    GLuint Id() const { return _program; }

private:
    GLuint _program = 0;
};

}  // namespace bc
