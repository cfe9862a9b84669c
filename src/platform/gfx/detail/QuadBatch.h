#pragma once
// Textured, coloured triangles drawn in batches: interface pictures, glyphs,
// the reticle, poster cards. Triangles are gathered while the texture and
// its kind stay the same and drawn in one call when either changes or the
// caller flushes. The vertex store keeps its capacity, so a steady frame
// allocates nothing.
//
// Between BeginRecording() and EndRecording() the triangles go into a
// QuadRecording instead, in the same runs; Draw() then draws that recording
// as often as needed (its vertices uploaded once), with the same calls a
// flush of each run would make.
#include <glm/glm.hpp>
#include <initializer_list>
#include <vector>

#include "platform/gfx/detail/GL.h"
#include "platform/gfx/detail/ShaderProgram.h"

namespace platform::gfx::detail {

struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// One draw call's worth of a recording: vertices [first, first + count).
struct QuadRun {
    GLuint texture = 0;
    bool coverage = false;
    GLint first = 0;
    GLsizei count = 0;
};

// Triangles kept for drawing again, with their own GL buffer (made on the
// first Draw(); it needs the context of the batch that draws it).
class QuadRecording {
  public:
    QuadRecording() = default;
    QuadRecording(const QuadRecording&) = delete;
    QuadRecording& operator=(const QuadRecording&) = delete;
    ~QuadRecording();

    void Clear() {
        vertices.clear();
        runs.clear();
        uploaded = false;
    }

    std::vector<QuadVertex> vertices;
    std::vector<QuadRun> runs;
    bool uploaded = false;
    GLuint vao = 0;
    GLuint buffer = 0;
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
    // Sends the quads and triangles that follow into `recording` (cleared
    // first) until EndRecording().
    void BeginRecording(QuadRecording& recording);
    void EndRecording();
    // Draws `recording` with `viewProjection`: one call per run.
    void Draw(QuadRecording& recording, const glm::mat4& viewProjection);
    // Draw calls made since the last ResetCount().
    int DrawCalls() const { return drawCalls_; }
    void ResetCount() { drawCalls_ = 0; }

  private:
    void Use(GLuint texture, bool coverage);
    void Append(std::initializer_list<QuadVertex> vertices);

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
    QuadRecording* recording_ = nullptr;
};

}  // namespace platform::gfx::detail
