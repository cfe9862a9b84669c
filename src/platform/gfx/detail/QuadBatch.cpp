/*
 * Collects triangles in memory and sends each run with the same texture and coverage mode to GL as
 * one draw, in the order they were added. Init comes first, then Begin sets the matrix, and Quad
 * and Triangle append through Use, which flushes on a change. The last run waits for an explicit
 * Flush or the next Begin. Blending and depth state are not set here, so those in force at the
 * flush apply, and a caller must flush before changing them.
 */
#include "platform/gfx/detail/QuadBatch.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gfx/detail/Shaders.h"

namespace platform::gfx::detail {

QuadBatch::~QuadBatch() {
    if (vao_) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &buffer_);
    }
}

bool QuadBatch::Init(std::string& error) {
    if (!program_.Build("interface", kQuadVertex, kQuadFragment, error)) {
        return false;
    }
    viewProjection_ = program_.Uniform("uViewProjection");
    coverage_ = program_.Uniform("uCoverage");
    sampler_ = program_.Uniform("uTexture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
    glBindVertexArray(0);
    vertices_.reserve(6 * 4096);
    return true;
}

void QuadBatch::Begin(const glm::mat4& viewProjection) {
    // Pending vertices belong to the old matrix, so they are drawn before it is replaced.
    Flush();
    matrix_ = viewProjection;
}

void QuadBatch::Use(GLuint texture, bool coverage) {
    // Flush reads the texture and mode from the members, so it must run before they are
    // overwritten. The texture has to exist until that flush, not just until the quad is added.
    if (!vertices_.empty() && (texture != texture_ || coverage != coverageMode_)) {
        Flush();
    }
    texture_ = texture;
    coverageMode_ = coverage;
}

// uvMin belongs to the bottom left corner. For an image stored top row first, such as the glyph
// atlas, the caller passes the larger v in uvMin.y.
void QuadBatch::Quad(GLuint texture, bool coverage, const glm::vec3 corners[4], glm::vec2 uvMin,
                     glm::vec2 uvMax, const glm::vec4& color) {
    Use(texture, coverage);
    QuadVertex v0{corners[0], {uvMin.x, uvMin.y}, color};
    QuadVertex v1{corners[1], {uvMax.x, uvMin.y}, color};
    QuadVertex v2{corners[2], {uvMax.x, uvMax.y}, color};
    QuadVertex v3{corners[3], {uvMin.x, uvMax.y}, color};
    // There is no index buffer, so the two triangles repeat v0 and v2: six vertices per quad,
    // which makes the initial reserve enough for 4096 quads.
    vertices_.insert(vertices_.end(), {v0, v1, v2, v0, v2, v3});
}

void QuadBatch::Triangle(GLuint texture, bool coverage, const QuadVertex& a, const QuadVertex& b,
                         const QuadVertex& c) {
    Use(texture, coverage);
    vertices_.insert(vertices_.end(), {a, b, c});
}

void QuadBatch::Flush() {
    if (vertices_.empty()) {
        return;
    }
    glUseProgram(program_.Id());
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(matrix_));
    glUniform1i(coverage_, coverageMode_ ? 1 : 0);
    glUniform1i(sampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // New storage for every batch: writing into the storage the last draw
    // still reads would make the driver wait for that draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace platform::gfx::detail
