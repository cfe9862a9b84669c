#include "platform/gfx/detail/ShaderProgram.h"

#include <vector>

namespace platform::gfx::detail {

namespace {

// The info log of a shader or a program: `getInfo` and `getLog` are the
// shader's or the program's pair of GL queries.
std::string InfoLog(GLuint object, void (*getInfo)(GLuint, GLenum, GLint*),
                    void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint length = 0;
    getInfo(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    getLog(object, length, nullptr, text.data());
    return text.data();
}

// A compiled shader of `kind`, or 0 with the compiler's log in `log`.
GLuint Compile(GLenum kind, const char* source, std::string& log) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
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
    // Every way to fail says which program and which stage, with GL's log.
    auto fail = [&](const char* stage, const std::string& log) {
        error = std::string(label) + " " + stage + ": " + log;
        return false;
    };
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
    if (!vs) {
        return fail("vertex shader", log);
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        return fail("fragment shader", log);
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
        log = InfoLog(program_, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(program_);
        program_ = 0;
        return fail("program", log);
    }
    return true;
}

}  // namespace platform::gfx::detail
