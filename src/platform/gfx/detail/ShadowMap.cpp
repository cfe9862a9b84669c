#include "platform/gfx/detail/ShadowMap.h"

#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gfx/detail/Shaders.h"

namespace platform::gfx::detail {

ShadowMap::~ShadowMap() {
    for (Layer* layer : {&standing_, &frame_}) {
        if (layer->framebuffer) {
            glDeleteFramebuffers(1, &layer->framebuffer);
            glDeleteTextures(1, &layer->depth);
        }
    }
    if (instanceBuffer_) {
        glDeleteBuffers(1, &instanceBuffer_);
    }
}

bool ShadowMap::Init(std::string& error) {
    if (!program_.Build("shadow", kShadowVertex, kShadowFragment, error)) {
        return false;
    }
    uLightViewProjection_ = program_.Uniform("uLightViewProjection");
    glGenBuffers(1, &instanceBuffer_);
    for (Layer* layer : {&standing_, &frame_}) {
        layer->instances.reserve(2048);
        layer->batches.reserve(256);
    }
    set_.reserve(2048);
    standingSet_.reserve(2048);
    // Maps of one texel until the first shadow pass, so that the mesh
    // shader's shadow sampler always has a depth texture to read.
    Ensure(1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shown_ = standing_.depth;
    return true;
}

void ShadowMap::Ensure(int size) {
    if (size == size_ && standing_.framebuffer) {
        return;
    }
    bool complete = true;
    for (Layer* layer : {&standing_, &frame_}) {
        if (!layer->framebuffer) {
            glGenFramebuffers(1, &layer->framebuffer);
            glGenTextures(1, &layer->depth);
        }
        glBindTexture(GL_TEXTURE_2D, layer->depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Linear filtering of a compared depth texture: each look-up blends
        // the four nearest comparisons.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, layer->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, layer->depth, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    size_ = size;
    // A context that cannot hold the maps (out of memory) draws no shadows.
    usable_ = complete;
    // A new size holds nothing yet.
    standingSet_.clear();
    standingView_ = glm::mat4(0.0f);
}

void ShadowMap::Add(Layer& layer, const DrawItem& item) {
    if (layer.batches.empty() || layer.batches.back().mesh != item.mesh) {
        layer.batches.push_back({item.mesh, layer.instances.size(), 0});
    }
    layer.instances.push_back({item.model, item.tint, item.uvTransform});
    ++layer.batches.back().count;
}

void ShadowMap::Draw(Layer& layer, const GpuMeshCache& meshes, const ShadowView& view, bool clear,
                     FrameStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, layer.framebuffer);
    glViewport(0, 0, size_, size_);
    glDepthMask(GL_TRUE);
    if (clear) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (layer.instances.empty()) {
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // A little further from the sun than they are, more where a surface is
    // steep to it: lit surfaces no longer meet their own depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.5f, 4.0f);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Fresh storage: the other layer's draws may still read the last.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(layer.instances.size() * sizeof(InstanceData)),
                 layer.instances.data(), GL_STREAM_DRAW);
    glUseProgram(program_.Id());
    glUniformMatrix4fv(uLightViewProjection_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    for (const Batch& batch : layer.batches) {
        if (const GpuMesh* mesh = meshes.Get(batch.mesh)) {
            mesh->DrawInstanced(instanceBuffer_, batch.first * sizeof(InstanceData), batch.count);
            ++stats.shadowDrawCalls;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

bool ShadowMap::Render(const DrawList& list, const GpuMeshCache& meshes, const ShadowView& view,
                       int size, FrameStats& stats) {
    Ensure(size);
    if (!usable_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    // Casters whose sphere reaches the sun's box; those smaller than half a
    // texel would leave no mark. Those that stood still since the last frame
    // go to the standing layer, known by their sequence and mesh.
    for (Layer* layer : {&standing_, &frame_}) {
        layer->instances.clear();
        layer->batches.clear();
    }
    set_.clear();
    const float minimum = view.texel * 0.5f;
    for (const DrawItem& item : list.items) {
        if (!item.castsShadow || item.radius < minimum) {
            continue;
        }
        glm::vec3 p = glm::vec3(view.view * glm::vec4(item.centre, 1.0f));
        float reach = view.radius + item.radius;
        if (std::abs(p.x) > reach || std::abs(p.y) > reach || -p.z < -item.radius ||
            -p.z > view.depth + item.radius) {
            continue;
        }
        if (item.moved) {
            Add(frame_, item);
        } else {
            Add(standing_, item);
            set_.push_back(item.sequence);
            set_.push_back(item.mesh);
        }
    }
    stats.shadowCasters = static_cast<int>(standing_.instances.size() + frame_.instances.size());

    if (set_ != standingSet_ || view.viewProjection != standingView_) {
        Draw(standing_, meshes, view, true, stats);
        standingSet_ = set_;
        standingView_ = view.viewProjection;
    }
    shown_ = standing_.depth;
    if (!frame_.instances.empty()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, standing_.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_.framebuffer);
        glBlitFramebuffer(0, 0, size_, size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        Draw(frame_, meshes, view, false, stats);
        shown_ = frame_.depth;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

}  // namespace platform::gfx::detail
