/*
 * Gathers triangles in memory and draws them as batches, or stores them in a recording to be drawn
 * later. Quad() and Triangle() first call Use(), which settles texture and mode, then Append(),
 * which stores the vertices. Begin(), BeginRecording() and Draw() flush first, so pending
 * triangles keep their own matrix and their place in the drawing order. Init() must have succeeded
 * before anything is drawn.
 */
#include "platform/gfx/detail/QuadBatch.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gfx/detail/Shaders.h"

namespace platform::gfx::detail {

// Needs the GL context to be current if the recording was ever drawn. The array and the buffer are
// made together, so testing one covers both.
QuadRecording::~QuadRecording() {
    if (vao) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &buffer);
    }
}

namespace {

// Locations 0 to 2 match kQuadVertex. Each pointer call captures the array buffer bound at that
// moment into the bound vertex array, so callers must bind both beforehand.
void PointAttributes() {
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
}

}  // namespace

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
    PointAttributes();
    glBindVertexArray(0);
    // Room for 4096 quads of six vertices, 24576 in all; a larger batch makes the store grow.
    vertices_.reserve(6 * 4096);
    return true;
}

void QuadBatch::Begin(const glm::mat4& viewProjection) {
    // Flush() reads matrix_, so it has to run before the new matrix is stored.
    Flush();
    matrix_ = viewProjection;
}

void QuadBatch::Use(GLuint texture, bool coverage) {
    if (recording_) {
        std::vector<QuadRun>& runs = recording_->runs;
        // A run opens only when texture or mode changes, starting at the current vertex count. Two
        // quads with one texture and then a triangle with another give first 0, count 12 and first
        // 12, count 3.
        if (runs.empty() || runs.back().texture != texture || runs.back().coverage != coverage) {
            runs.push_back({texture, coverage, static_cast<GLint>(recording_->vertices.size()), 0});
        }
        return;
    }
    // What is pending was gathered for the old texture and mode, so it is drawn before they are
    // overwritten.
    if (!vertices_.empty() && (texture != texture_ || coverage != coverageMode_)) {
        Flush();
    }
    texture_ = texture;
    coverageMode_ = coverage;
}

void QuadBatch::Append(std::initializer_list<QuadVertex> vertices) {
    if (recording_) {
        recording_->vertices.insert(recording_->vertices.end(), vertices);
        // Relies on Use() having opened a run just before; on an empty list back() would be
        // undefined.
        recording_->runs.back().count += static_cast<GLsizei>(vertices.size());
        return;
    }
    vertices_.insert(vertices_.end(), vertices);
}

void QuadBatch::BeginRecording(QuadRecording& recording) {
    Flush();
    // Clearing keeps the recording's GL names, so recording again reuses its buffer and only the
    // upload is repeated.
    recording.Clear();
    recording_ = &recording;
}

void QuadBatch::EndRecording() {
    recording_ = nullptr;
}

void QuadBatch::Draw(QuadRecording& recording, const glm::mat4& viewProjection) {
    Flush();
    // Stays in force afterwards, even for an empty recording: quads gathered next are drawn with
    // this matrix too.
    matrix_ = viewProjection;
    if (recording.runs.empty()) {
        return;
    }
    if (!recording.vao) {
        glGenVertexArrays(1, &recording.vao);
        glGenBuffers(1, &recording.buffer);
        glBindVertexArray(recording.vao);
        glBindBuffer(GL_ARRAY_BUFFER, recording.buffer);
        PointAttributes();
    } else {
        glBindVertexArray(recording.vao);
        // The array buffer binding is not part of the vertex array's state, so the upload below
        // needs it bound again.
        glBindBuffer(GL_ARRAY_BUFFER, recording.buffer);
    }
    if (!recording.uploaded) {
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(recording.vertices.size() * sizeof(QuadVertex)),
                     recording.vertices.data(), GL_STATIC_DRAW);
        recording.uploaded = true;
    }
    glUseProgram(program_.Id());
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(matrix_));
    glUniform1i(sampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    for (const QuadRun& run : recording.runs) {
        glUniform1i(coverage_, run.coverage ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
        ++drawCalls_;
    }
    glBindVertexArray(0);
}

void QuadBatch::Quad(GLuint texture, bool coverage, const glm::vec3 corners[4], glm::vec2 uvMin,
                     glm::vec2 uvMax, const glm::vec4& color) {
    Use(texture, coverage);
    QuadVertex v0{corners[0], {uvMin.x, uvMin.y}, color};
    QuadVertex v1{corners[1], {uvMax.x, uvMin.y}, color};
    QuadVertex v2{corners[2], {uvMax.x, uvMax.y}, color};
    QuadVertex v3{corners[3], {uvMin.x, uvMax.y}, color};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    Append({v0, v1, v2, v0, v2, v3});
}

void QuadBatch::Triangle(GLuint texture, bool coverage, const QuadVertex& a, const QuadVertex& b,
                         const QuadVertex& c) {
    Use(texture, coverage);
    Append({a, b, c});
}

void QuadBatch::Flush() {
    // An empty flush makes no GL call and counts no draw. During a recording the store stays
    // empty, since BeginRecording() flushed it and Append() writes elsewhere.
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
