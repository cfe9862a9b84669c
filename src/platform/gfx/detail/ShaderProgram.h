#pragma once
// A linked GLSL ES 3.00 program and its uniform locations by name.
#include <string>
#include <string_view>

#include "platform/gfx/detail/GL.h"

namespace platform::gfx::detail {

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    // Compiles and links; false with `error` naming `label` and the GL log.
    bool Build(std::string_view label, const char* vertex, const char* fragment,
               std::string& error);
    GLuint Id() const { return program_; }
    // The location of uniform `name` (-1 when the program has none such).
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

  private:
    GLuint program_ = 0;
};

}  // namespace platform::gfx::detail
