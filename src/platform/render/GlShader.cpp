/*
 * Builds a GL program from a vertex and a fragment source and owns it until destruction. Build
 * puts the context's header before both sources, compiles each stage through Compile and links the
 * two. A failure at any step frees the GL objects made so far and leaves a message in `error`. All
 * of it, the destructor included, needs a current GL context.
 */
#include "platform/render/GlShader.h"

#include <vector>

namespace bc {

namespace {

// Returns 0 on failure, which GL never uses as a shader name, so callers can test the result
// directly. `error` is written only then.
GLuint Compile(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char, so an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// GLSL wants #version ahead of any other code, so the sources must not carry their own.
std::string GlShader::ShaderHeader() {
    // The sources are the common subset; GLSL ES only wants its own version line and default
    // precisions (high everywhere: depth compares and world positions need the bits).
    if (epoxy_is_desktop_gl()) return "#version 330 core\n";
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

GlShader::~GlShader() {
    if (_program) glDeleteProgram(_program);
}

bool GlShader::Build(const char* name, const std::string& vertexSource, const std::string& fragmentSource,
                     std::string& error) {
    const std::string header = ShaderHeader();
    GLuint vs = Compile(GL_VERTEX_SHADER, header + vertexSource, error);
    if (!vs) {
        // Compile has already named the stage, so a shader called "mesh" reports "mesh vertex:
        // ...".
        error = std::string(name) + " " + error;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + " " + error;
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // Still attached, the shaders are only flagged here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
        glGetProgramInfoLog(_program, len, nullptr, log.data());
        error = std::string(name) + " link: " + log.data();
        glDeleteProgram(_program);
        // Zero keeps the destructor from deleting the name a second time.
        _program = 0;
        return false;
    }
    return true;
}

}  // namespace bc
