#pragma once
// Textured, coloured triangles drawn in batches: interface pictures, glyphs,
// the reticle, poster cards. Triangles are gathered while the texture and
// its kind stay the same and drawn in one call when either changes or the
// caller flushes. The vertex store keeps its capacity, so a steady frame
// allocates nothing.
#include <glm/glm.hpp>
#include <vector>

#include "platform/gfx/detail/GL.h"
#include "platform/gfx/detail/ShaderProgram.h"

namespace platform::gfx::detail {

struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

class QuadBatch {
  public:
    QuadBatch() = default;
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;
    ~QuadBatch();

    bool Init(std::string& error);
    // Starts drawing with `viewProjection` (flushes what was gathered before).
    void Begin(const glm::mat4& viewProjection);
    // Adds a quad: corners in order bottom left, bottom right, top right, top
    // left, with the texture coordinates of the bottom left and top right.
    void Quad(GLuint texture, bool coverage, const glm::vec3 corners[4], glm::vec2 uvMin,
              glm::vec2 uvMax, const glm::vec4& color);
    // Adds one triangle.
    void Triangle(GLuint texture, bool coverage, const QuadVertex& a, const QuadVertex& b,
                  const QuadVertex& c);
    // Draws what was gathered.
    void Flush();
    // Draw calls made since the last ResetCount().
    int DrawCalls() const { return drawCalls_; }
    void ResetCount() { drawCalls_ = 0; }

  private:
    void Use(GLuint texture, bool coverage);

    ShaderProgram program_;
    GLint viewProjection_ = -1;
    GLint coverage_ = -1;
    GLint sampler_ = -1;
    GLuint vao_ = 0;
    GLuint buffer_ = 0;
    std::vector<QuadVertex> vertices_;
    GLuint texture_ = 0;
    bool coverageMode_ = false;
    glm::mat4 matrix_{1.0f};
    int drawCalls_ = 0;
};

}  // namespace platform::gfx::detail
