#include "platform/gfx/detail/ShaderProgram.h"

#include <vector>

namespace platform::gfx::detail {

namespace {

GLuint Compile(GLenum kind, const char* source, std::string& log) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        log = text.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) {
        glDeleteProgram(program_);
    }
}

bool ShaderProgram::Build(std::string_view label, const char* vertex, const char* fragment,
                          std::string& error) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
    if (!vs) {
        error = std::string(label) + " vertex shader: " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(label) + " fragment shader: " + log;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program_, length, nullptr, text.data());
        error = std::string(label) + " program: " + text.data();
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    return true;
}

}  // namespace platform::gfx::detail
