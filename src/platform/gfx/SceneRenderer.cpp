/*
 * Turns a frame's DrawList into GL calls. Init builds the programs, caches and reticle pictures
 * once; each Render or RenderEyes then goes through State::Draw, which refills the list, renders a
 * shadow map around the main camera and draws the views. A view is background, solid meshes,
 * translucent meshes, world canvases and the reticle, in that order. In stereo both eyes are drawn
 * into their own textures first and a lens pass copies them to the target. The passes share the
 * list, the shadow view and the counters in State, and all of it needs a current GL context.
 */
#include "platform/gfx/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/DrawList.h"
#include "platform/gfx/SceneDrawLists.h"
#include "platform/gfx/detail/Font.h"
#include "platform/gfx/detail/GL.h"
#include "platform/gfx/detail/GpuMesh.h"
#include "platform/gfx/detail/GpuMeshCache.h"
#include "platform/gfx/detail/QuadBatch.h"
#include "platform/gfx/detail/ShaderProgram.h"
#include "platform/gfx/detail/Shaders.h"
#include "platform/gfx/detail/ShadowFit.h"
#include "platform/gfx/detail/ShadowMap.h"
#include "platform/gfx/detail/TextureCache.h"
#include "platform/gfx/detail/UIPass.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/vr_runtime/GazeReticle.h"
#include "platform/vr_runtime/VRSettings.h"

namespace platform::gfx {

using detail::GpuMesh;
using detail::InstanceData;

namespace {

// The background where a camera does not clear to a solid colour. kHorizon is then also the fog
// colour, so distant meshes fade towards the sky behind them.
constexpr glm::vec3 kZenith{0.26f, 0.47f, 0.80f};
constexpr glm::vec3 kHorizon{0.74f, 0.84f, 0.93f};
constexpr glm::vec3 kGround{0.36f, 0.42f, 0.36f};
// Seconds of a full dwell: the menu's 100 frames at 60 frames per second.
constexpr double kDwellSeconds = 100.0 / 60.0;

// What one pass over the list needs to know of its viewer. The camera must be set, since DrawView
// and DrawMeshes dereference it. Position and forward are world space and serve the layer
// distances.
struct View {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    const Camera* camera = nullptr;
    int width = 0;
    int height = 0;
};

// The colour is a texture because the lens pass samples it; the depth is only tested against, so a
// renderbuffer does. A framebuffer of 0 marks a target not made yet.
struct EyeTarget {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
};

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// The six planes of a view-projection (inside: dot(plane, (p, 1)) >= 0).
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    // glm stores columns, so m[c][i] over the four columns gathers row i. Clip space keeps -w <= x
    // <= w, and x >= -w is the same as dot(row3 + row0, p) >= 0; the other five planes follow
    // likewise.
    glm::vec4 rows[4];
    for (int i = 0; i < 4; ++i) {
        rows[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    }
    std::array<glm::vec4, 6> planes = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                                       rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    // A unit normal makes the dot product a distance in world units, which the culling compares
    // with an item's radius.
    for (auto& p : planes) {
        p /= glm::length(glm::vec3(p));
    }
    return planes;
}

}  // namespace

// Everything that lives between frames. It is itself the DrawResources handed to
// SceneDrawLists::Fill, so the mesh ids and texture names in the list come from the caches held
// here.
struct SceneRenderer::State final : DrawResources {
    RenderOptions options;
    detail::ShaderProgram meshProgram;
    detail::ShaderProgram skyProgram;
    detail::ShaderProgram lensProgram;
    std::unique_ptr<detail::GpuMeshCache> meshes;
    std::unique_ptr<detail::TextureCache> textures;
    detail::QuadBatch quads;
    detail::Font font;
    bool hasFont = false;
    // Made once: it keeps its line store between frames.
    std::unique_ptr<detail::UIPass> ui;
    GLuint instanceBuffer = 0;
    GLuint emptyVao = 0;
    GLuint ring = 0;
    GLuint disc = 0;

    SceneDrawLists scene;
    DrawList list;
    std::vector<float> distances;  // per item of the list, to the view being drawn
    std::vector<uint32_t> opaque;
    std::vector<uint32_t> sorted;
    std::vector<InstanceData> instances;
    // A run of neighbouring entries in `instances`, from `first` on for `count`, drawn with one
    // call.
    struct Batch {
        std::uint32_t mesh;
        GLuint texture;
        bool unlit;
        size_t first;
        int count;
    };
    std::vector<Batch> batches;

    EyeTarget eyes[2];
    int eyeWidth = 0;
    int eyeHeight = 0;

    // What the gaze last rested on, and the engine time at which it got there. DrawReticle alone
    // writes both.
    Ref<SceneObject> gazeTarget;
    double gazeSince = 0.0;
    FrameStats stats;

    // Mesh shader uniforms.
    GLint uViewProjection = -1, uTexture = -1, uUnlit = -1, uSunDirection = -1, uSunColor = -1,
          uAmbient = -1, uCameraPosition = -1, uFogColor = -1, uFogRange = -1;
    // GL ignores a glUniform call for location -1, so a uniform the linker dropped does no harm.
    GLint uSkyInverse = -1, uSkyZenith = -1, uSkyHorizon = -1, uSkyGround = -1;
    GLint uLensEye = -1, uLensCoefficients = -1, uLensAspect = -1, uLensCentre = -1;
    GLint uShadowMap = -1, uShadowMatrix = -1, uShadowParams = -1, uShadowTexel = -1;
    detail::ShadowMap shadow;
    detail::ShadowView shadowView;
    // The distance of the last shadow fit. Draw compares it with the new one to notice a change,
    // and the mesh shader gets it as a uniform.
    float shadowDistance = 0.0f;
    bool shadowOn = false;
    bool hasShadowCentre = false;
    glm::vec3 shadowCentre{0.0f};
    glm::vec3 shadowSun{0.0f};

    MeshInfo Mesh(const std::shared_ptr<const platform::Mesh>& mesh) override {
        return meshes->For(mesh);
    }
    std::uint32_t Texture(const std::shared_ptr<platform::Texture>& texture,
                          const SceneObject& user, bool& missing) override {
        return textures->For(texture, user, missing);
    }
    std::uint32_t White() override { return textures->White(); }
    void DrawView(const View& view, bool reticle);
    void DrawMeshes(const View& view, const glm::vec3& fogColor, glm::vec2 fogRange);
    void DrawReticle(const View& view);
    void DrawEyes(const Camera& camera, int width, int height, GLuint target,
                  const EyeView (*given)[2]);
    void Draw(int width, int height, GLuint framebuffer, const EyeView (*given)[2]);
    void EnsureEyes(int width, int height);
    int CountCalls() const { return quads.DrawCalls(); }
    // Sky, mesh batch and lens draws since Draw began. The quads keep their own count, so a total
    // needs both.
    int meshCalls = 0;
    int remakesBefore = 0;
};

SceneRenderer::SceneRenderer() : state_(std::make_unique<State>()) {}

// Needs the GL context still current. Init makes the four names together after the programs have
// built, so instanceBuffer stands for all of them. The eye targets come only with the first stereo
// frame and are tested one by one.
SceneRenderer::~SceneRenderer() {
    State& s = *state_;
    if (s.instanceBuffer) {
        glDeleteBuffers(1, &s.instanceBuffer);
        glDeleteVertexArrays(1, &s.emptyVao);
        glDeleteTextures(1, &s.ring);
        glDeleteTextures(1, &s.disc);
    }
    for (EyeTarget& eye : s.eyes) {
        if (eye.framebuffer) {
            glDeleteFramebuffers(1, &eye.framebuffer);
            glDeleteTextures(1, &eye.color);
            glDeleteRenderbuffers(1, &eye.depth);
        }
    }
}

const FrameStats& SceneRenderer::Stats() const {
    return state_->stats;
}

// Must succeed before the first Render: on a failed program or pass it returns before the caches
// and the UI pass exist, and Draw uses those without a check.
bool SceneRenderer::Init(const RenderOptions& options, std::string& error) {
    State& s = *state_;
    s.options = options;
    if (!s.meshProgram.Build("mesh", detail::kMeshVertex, detail::kMeshFragment, error) ||
        !s.skyProgram.Build("sky", detail::kFullViewVertex, detail::kSkyFragment, error) ||
        !s.lensProgram.Build("lens", detail::kFullViewVertex, detail::kLensFragment, error) ||
        !s.quads.Init(error) || !s.shadow.Init(error)) {
        return false;
    }
    GLuint mp = s.meshProgram.Id();
    s.uViewProjection = glGetUniformLocation(mp, "uViewProjection");
    s.uTexture = glGetUniformLocation(mp, "uTexture");
    s.uUnlit = glGetUniformLocation(mp, "uUnlit");
    s.uSunDirection = glGetUniformLocation(mp, "uSunDirection");
    s.uSunColor = glGetUniformLocation(mp, "uSunColor");
    s.uAmbient = glGetUniformLocation(mp, "uAmbient");
    s.uCameraPosition = glGetUniformLocation(mp, "uCameraPosition");
    s.uFogColor = glGetUniformLocation(mp, "uFogColor");
    s.uFogRange = glGetUniformLocation(mp, "uFogRange");
    s.uShadowMap = glGetUniformLocation(mp, "uShadowMap");
    s.uShadowMatrix = glGetUniformLocation(mp, "uShadowMatrix");
    s.uShadowParams = glGetUniformLocation(mp, "uShadowParams");
    s.uShadowTexel = glGetUniformLocation(mp, "uShadowTexel");
    s.uSkyInverse = s.skyProgram.Uniform("uInverseViewProjection");
    s.uSkyZenith = s.skyProgram.Uniform("uZenith");
    s.uSkyHorizon = s.skyProgram.Uniform("uHorizon");
    s.uSkyGround = s.skyProgram.Uniform("uGround");
    s.uLensEye = s.lensProgram.Uniform("uEye");
    s.uLensCoefficients = s.lensProgram.Uniform("uCoefficients");
    s.uLensAspect = s.lensProgram.Uniform("uAspect");
    s.uLensCentre = s.lensProgram.Uniform("uCentre");

    s.meshes = std::make_unique<detail::GpuMeshCache>();
    s.textures = std::make_unique<detail::TextureCache>();
    // The sky and lens passes draw three vertices without any attributes, but a core profile still
    // wants a vertex array bound, hence the empty one.
    glGenBuffers(1, &s.instanceBuffer);
    glGenVertexArrays(1, &s.emptyVao);

    // The reticle's ring (coverage between 60 % and 100 % of the radius)
    // and dot (all of it), soft at the edges.
    constexpr int kRing = 64;
    // With an inner radius of -1 the first ramp below is at least (0 + 1) * 20, clamped to 1, so
    // only the outer edge is left and the same code gives the dot.
    for (float inner : {0.58f, -1.0f}) {
        std::vector<unsigned char> pixels(kRing * kRing * 4);
        for (int y = 0; y < kRing; ++y) {
            for (int x = 0; x < kRing; ++x) {
                // Pixel centres mapped to -1..1: column 0 gives 0.5 / 64 * 2 - 1 = -0.984 and
                // column 63 gives 0.984, so the picture is symmetric.
                float dx = (x + 0.5f) / kRing * 2.0f - 1.0f;
                float dy = (y + 0.5f) / kRing * 2.0f - 1.0f;
                float r = std::sqrt(dx * dx + dy * dy);
                // Two ramps, each 0.05 of the radius wide. The ring rises from 0.58 to 0.63 and
                // falls from 0.95 to 1; at r = 0.605 the coverage is 0.025 * 20 = 0.5, stored as
                // 127.
                float a = std::clamp((r - inner) * 20.0f, 0.0f, 1.0f) *
                          std::clamp((1.0f - r) * 20.0f, 0.0f, 1.0f);
                unsigned char* p = &pixels[(y * kRing + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<unsigned char>(a * 255.0f);
            }
        }
        (inner > 0.0f ? s.ring : s.disc) = detail::MakeTexture(kRing, kRing, pixels.data());
    }

    std::string fontError;
    // The first file that loads wins. Having none does not fail Init: the UI pass is then given a
    // null font.
    for (const std::filesystem::path& file :
         {Paths::Assets() / "fonts" / "DejaVuSans.ttf", std::filesystem::path(DP_FONT_FILE)}) {
        if (s.font.Load(file, fontError)) {
            s.hasFont = true;
            break;
        }
    }
    // Comes after the font search, whose outcome it takes. The font and the quads are members of
    // the heap-held State, so their addresses stay put.
    s.ui = std::make_unique<detail::UIPass>(s.quads, *s.textures, s.hasFont ? &s.font : nullptr);
    s.list.items.reserve(4096);
    s.distances.reserve(4096);
    s.instances.reserve(4096);
    s.opaque.reserve(4096);
    s.sorted.reserve(1024);
    s.batches.reserve(512);
    s.list.screenCanvases.reserve(32);
    s.list.worldCanvases.reserve(32);
    s.list.cameras.reserve(8);
    return true;
}

// Draws the list's meshes for one view: culls into the two index lists, sorts them, packs their
// instances into runs, uploads all instances at once and draws run by run. The index lists and
// distances are rebuilt on each call, so they hold for this view only.
void SceneRenderer::State::DrawMeshes(const View& view, const glm::vec3& fogColor,
                                      glm::vec2 fogRange) {
    glm::mat4 viewProjection = view.projection * view.view;
    auto planes = FrustumPlanes(viewProjection);
    const Camera& camera = *view.camera;
    const auto& cull = camera.LayerCullDistances();
    const std::vector<DrawItem>& items = list.items;
    opaque.clear();
    sorted.clear();
    distances.resize(items.size());
    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        bool inside = true;
        for (const glm::vec4& p : planes) {
            // Skips an item only when its whole sphere lies beyond a plane: with radius 2, a
            // signed distance of -1.5 stays and -2.5 goes. A sphere near a corner of the frustum
            // may pass without being visible, which costs a draw but loses nothing.
            if (glm::dot(glm::vec3(p), item.centre) + p.w < -item.radius) {
                inside = false;
                break;
            }
        }
        glm::vec3 toItem = item.centre - view.position;
        // An item 3 to the side and 4 ahead is 5 away when measured spherically and 4 along the
        // view. With a layer limit of 4.5 the first is culled and the second drawn.
        float distance =
            camera.layerCullSpherical ? glm::length(toItem) : glm::dot(toItem, view.forward);
        distances[i] = distance;
        // A limit of 0 means none, and a layer outside the table gets that too instead of an index
        // out of range.
        float limit = item.layer >= 0 && item.layer < Camera::kLayerCount ? cull[item.layer] : 0.0f;
        if (inside && limit > 0.0f && distance > limit) {
            inside = false;
        }
        if (!inside) {
            // Both counters add up over the views of a frame, so an item seen by both eyes counts
            // twice.
            ++stats.culled;
            continue;
        }
        ++stats.drawn;
        (item.sorted ? sorted : opaque).push_back(i);
    }
    // The scene side hands the opaque ones over in batch order in a steady
    // frame: checking that is linear, sorting only when something changed.
    auto batchOrder = [&items](uint32_t a, uint32_t b) {
        return BatchKeyOf(items[a]) < BatchKeyOf(items[b]);
    };
    if (!std::is_sorted(opaque.begin(), opaque.end(), batchOrder)) {
        std::sort(opaque.begin(), opaque.end(), batchOrder);
    }
    // The given order decides first, then the farther item goes first so that nearer ones blend
    // over it. The sequence settles ties, because std::sort is not stable and equal items could
    // otherwise swap between frames and flicker.
    std::sort(sorted.begin(), sorted.end(), [this, &items](uint32_t a, uint32_t b) {
        const DrawItem& x = items[a];
        const DrawItem& y = items[b];
        if (x.order != y.order) {
            return x.order < y.order;
        }
        if (distances[a] != distances[b]) {
            return distances[a] > distances[b];
        }
        return x.sequence < y.sequence;
    });

    // One instance run per batch of equal mesh, texture and shader; the
    // translucent ones one by one, in their order.
    instances.clear();
    batches.clear();
    for (uint32_t index : opaque) {
        const DrawItem& item = items[index];
        // Works because the items come in batch order: solid items of kinds A, A, B become the
        // runs {first 0, count 2} and {first 2, count 1}. Unsorted input would still draw rightly,
        // in more calls.
        if (batches.empty() || batches.back().mesh != item.mesh ||
            batches.back().texture != item.texture || batches.back().unlit != item.unlit ||
            batches.back().first + batches.back().count != instances.size()) {
            batches.push_back({item.mesh, item.texture, item.unlit, instances.size(), 0});
        }
        instances.push_back({item.model, item.tint, item.uvTransform});
        ++batches.back().count;
    }
    // Where the translucent runs begin. The draw loop changes state on reaching this index;
    // without translucent items it never does, and blending stays off.
    size_t opaqueBatches = batches.size();
    for (uint32_t index : sorted) {
        const DrawItem& item = items[index];
        batches.push_back({item.mesh, item.texture, item.unlit, instances.size(), 1});
        instances.push_back({item.model, item.tint, item.uvTransform});
    }
    // No instances means no batches, and no GL state has been touched yet.
    if (instances.empty()) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Fresh storage per view, so that the other eye's draws need not finish first.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                 instances.data(), GL_STREAM_DRAW);

    glUseProgram(meshProgram.Id());
    glUniformMatrix4fv(uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(uTexture, 0);
    glUniform3fv(uSunDirection, 1, glm::value_ptr(list.sun.direction));
    glUniform3fv(uSunColor, 1, glm::value_ptr(list.sun.color));
    glUniform3fv(uAmbient, 1, glm::value_ptr(list.sun.ambient));
    glUniform3fv(uCameraPosition, 1, glm::value_ptr(view.position));
    glUniform3fv(uFogColor, 1, glm::value_ptr(fogColor));
    glUniform2fv(uFogRange, 1, glm::value_ptr(fogRange));
    // One texel in the map's 0..1 coordinates, for instance 1/2048. The max keeps a map without a
    // size from dividing by zero.
    const float texel = 1.0f / static_cast<float>(std::max(shadow.Size(), 1));
    glUniformMatrix4fv(uShadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowView.toMap));
    // A shadow distance of 50 hands over 40 and 50. The last value tells the shader whether this
    // frame has a shadow map.
    glUniform4f(uShadowParams, shadowView.texel, shadowDistance * 0.8f, shadowDistance,
                shadowOn ? 1.0f : 0.0f);
    glUniform2f(uShadowTexel, texel, texel);
    glUniform1i(uShadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow.Texture());
    // The loop binds each batch's texture to the active unit, so unit 0 must be active again or
    // the shadow map on unit 1 would be replaced.
    glActiveTexture(GL_TEXTURE0);
    for (size_t b = 0; b < batches.size(); ++b) {
        const Batch& batch = batches[b];
        if (b == opaqueBatches) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            // Translucent items are still tested against the solid ones' depth but leave none of
            // their own, so one cannot cut out another that is drawn after it.
            glDepthMask(GL_FALSE);
            // A translucent solid shows only its near side: its far side,
            // drawn in no particular order, would streak through it. Meshes
            // wind outwards; the view's mirror makes those clockwise.
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(GL_CW);
        }
        glUniform1i(uUnlit, batch.unlit ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        // The list carries ids, not pointers; an id for which the cache returns null draws
        // nothing. The offset into the instance buffer is in bytes.
        if (const GpuMesh* mesh = meshes->Get(batch.mesh)) {
            mesh->DrawInstanced(instanceBuffer, batch.first * sizeof(InstanceData), batch.count);
        }
        ++meshCalls;
    }
    // Put back for the passes that follow. The depth mask matters beyond drawing, as glClear
    // leaves the depth buffer alone while it is off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

// Runs once per eye in stereo. The second eye finds the target already noted by the first, so both
// show the ring from the same starting time.
void SceneRenderer::State::DrawReticle(const View& view) {
    const GazeReticle* reticle = list.reticle;
    Engine* engine = Engine::TryCurrent();
    if (!engine || !reticle) {
        return;
    }
    double now = engine->GetTime().unscaledTime;
    SceneObject* target = reticle->Target();
    // Any change restarts the dwell, including one to or from no target at all.
    if (target != gazeTarget.Get()) {
        gazeTarget = Ref<SceneObject>(target);
        gazeSince = now;
    }
    // A dot while the gaze rests on nothing; on something, a ring that opens
    // over a dwell's time. Sizes are angles, so the reticle looks the same at
    // any distance.
    float distance = reticle->Distance() > 0.0f ? reticle->Distance() : 3.0f;
    // Half again the near distance keeps the quad from being clipped: a near plane of 0.3 gives at
    // least 0.45.
    distance = std::clamp(distance, view.camera->nearClipPlane * 1.5f, 50.0f);
    // Runs from 0 to 1 over 1.67 seconds. After 0.83 seconds it is 0.5, so the half angle below is
    // 0.9 + 0.8 = 1.7 degrees, and at distance 3 the quad's half size is tan(1.7°) * 3 = 0.089.
    float dwell =
        target ? static_cast<float>(std::min((now - gazeSince) / kDwellSeconds, 1.0)) : 0.0f;
    float degrees = target ? 0.9f + 1.6f * dwell : 0.45f;
    float half = std::tan(glm::radians(degrees)) * distance;
    // The inverse view is the eye's own frame in the world, with any eye offset in it. Its first
    // two columns are right and up, and the view looks down -z, so the quad faces the eye
    // squarely.
    glm::mat4 cameraWorld = glm::inverse(view.view);
    glm::vec3 centre = glm::vec3(cameraWorld * glm::vec4(0.0f, 0.0f, -distance, 1.0f));
    glm::vec3 right = glm::vec3(cameraWorld[0]) * half;
    glm::vec3 up = glm::vec3(cameraWorld[1]) * half;
    const glm::vec3 corners[4] = {centre - right - up, centre + right - up, centre + right + up,
                                  centre - right + up};
    // Without the depth test the reticle shows even where a surface lies nearer than its distance.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    quads.Begin(view.projection * view.view);
    quads.Quad(target ? ring : disc, false, corners, {0, 0}, {1, 1},
               glm::vec4(1.0f, 1.0f, 1.0f, 0.95f));
    quads.Flush();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Draws one whole view into the framebuffer the caller has bound, from its lower left corner. The
// order counts: canvases need the meshes' depth to be hidden by them, and the reticle lies over
// everything.
void SceneRenderer::State::DrawView(const View& view, bool reticle) {
    glViewport(0, 0, view.width, view.height);
    const Camera& camera = *view.camera;
    glm::vec3 fogColor = kHorizon;
    // glClear obeys the depth mask, so it must be on before either clear below.
    glDepthMask(GL_TRUE);
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        fogColor = glm::vec3(ToVec(camera.backgroundColor));
        glClearColor(fogColor.r, fogColor.g, fogColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // The colour needs no clear, since the sky is painted over it. With the depth test off GL
        // writes no depth either, so the sky stays behind every mesh.
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(skyProgram.Id());
        glm::mat4 inverse = glm::inverse(view.projection * view.view);
        glUniformMatrix4fv(uSkyInverse, 1, GL_FALSE, glm::value_ptr(inverse));
        glUniform3fv(uSkyZenith, 1, glm::value_ptr(kZenith));
        glUniform3fv(uSkyHorizon, 1, glm::value_ptr(kHorizon));
        glUniform3fv(uSkyGround, 1, glm::value_ptr(kGround));
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++meshCalls;
    }
    // Fog is full just before the farthest distance anything is drawn to.
    float farthest = 0.0f;
    for (float d : camera.LayerCullDistances()) {
        farthest = std::max(farthest, d);
    }
    if (farthest <= 0.0f || farthest > camera.farClipPlane) {
        farthest = camera.farClipPlane;
    }
    // With layer limits of 80 and 200 and a far plane of 1000, farthest is 200 and the fog runs
    // from 60 to 190. Without limits it runs from 300 to 950.
    glm::vec2 fogRange(farthest * 0.3f, farthest * 0.95f);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    DrawMeshes(view, fogColor, fogRange);

    glm::mat4 viewProjection = view.projection * view.view;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // World canvases are hidden by meshes in front of them but write no depth, so among themselves
    // the list's order decides which lies on top.
    glDepthMask(GL_FALSE);
    for (const Canvas* canvas : list.worldCanvases) {
        ui->DrawCanvas(*canvas, glm::vec2(view.width, view.height), viewProjection);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (reticle) {
        DrawReticle(view);
    }
}

// Makes the targets on first use and, when the size changes, gives the same names new storage.
// Leaves the second eye's framebuffer bound, so the caller must bind its own afterwards.
void SceneRenderer::State::EnsureEyes(int width, int height) {
    if (width == eyeWidth && height == eyeHeight && eyes[0].framebuffer) {
        return;
    }
    for (EyeTarget& eye : eyes) {
        if (!eye.framebuffer) {
            glGenFramebuffers(1, &eye.framebuffer);
            glGenTextures(1, &eye.color);
            glGenRenderbuffers(1, &eye.depth);
        }
        glBindTexture(GL_TEXTURE_2D, eye.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // There is a single level, and GL's default minifying filter expects mipmaps and would
        // treat the texture as incomplete. Clamping keeps lookups past the edge from wrapping
        // round to the other side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, eye.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, eye.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, eye.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, eye.depth);
    }
    eyeWidth = width;
    eyeHeight = height;
}

namespace {
// The camera's clip planes in a projection given for an eye (its field of
// view and off-centre terms kept), so that fog and culling see what they see
// in the game's own stereo.
glm::mat4 WithClipPlanes(glm::mat4 p, float near, float far) {
    // The two depth terms of a GL perspective matrix. For near 1 and far 3 they are -2 and -3: z =
    // -1 gives (2 - 3) / 1 = -1 and z = -3 gives (6 - 3) / 3 = 1. The planes must differ, or this
    // divides by zero.
    p[2][2] = -(far + near) / (far - near);
    p[3][2] = -2.0f * far * near / (far - near);
    return p;
}
}  // namespace

// Draws both eyes into their textures, then copies these to `target`. `given` is null for the
// built-in stereo, where the eyes and lenses come from the options.
void SceneRenderer::State::DrawEyes(const Camera& camera, int width, int height, GLuint target,
                                    const EyeView (*given)[2]) {
    // Both targets take the first given viewport's size, or half the width. The max keeps a one
    // pixel wide window from asking for an empty texture.
    int eyeW = std::max(1, given ? (*given)[0].viewport.z : width / 2);
    int eyeH = std::max(1, given ? (*given)[0].viewport.w : height);
    EnsureEyes(eyeW, eyeH);
    const glm::vec2 eyeSize(eyeW, eyeH);
    // Each eye's view is centred behind its lens (the right one mirrors the
    // left); given views come with their own projections.
    const float leftCentre = given ? 0.0f : options.LeftLensCentre();
    auto lensCentre = [leftCentre](int e) { return e == 0 ? leftCentre : -leftCentre; };
    for (int e = 0; e < 2; ++e) {
        int callsBefore = meshCalls + quads.DrawCalls();
        glBindFramebuffer(GL_FRAMEBUFFER, eyes[e].framebuffer);
        View view;
        view.camera = &camera;
        view.width = eyeW;
        view.height = eyeH;
        // Each eye sits half the separation to its side of the head.
        float side = (e == 0 ? -0.5f : 0.5f) * options.eyeSeparation;
        if (given) {
            const EyeView& eye = (*given)[e];
            // fromHead leads from the eye to the head, so its inverse after the camera's view
            // takes world to head to eye. The position goes the other way: the eye's offset,
            // turned by the camera and added to its place.
            view.view = glm::inverse(eye.fromHead) * camera.ViewMatrix();
            view.projection =
                WithClipPlanes(eye.projection, camera.nearClipPlane, camera.farClipPlane);
            view.position =
                camera.Owner().Position() + camera.Owner().Rotation() * glm::vec3(eye.fromHead[3]);
        } else {
            // The world moves opposite to the eye: with a separation of 0.064 the left eye's side
            // is -0.032, and everything shifts 0.032 to the right.
            view.view =
                glm::translate(glm::mat4(1.0f), glm::vec3(-side, 0.0f, 0.0f)) * camera.ViewMatrix();
            view.projection =
                camera.ProjectionMatrix(static_cast<float>(eyeW) / eyeH, lensCentre(e));
            view.position = camera.Owner().Position() + camera.Owner().Right() * side;
        }
        // The head's direction for both eyes, so depth along the view is measured the same way in
        // each when layers are culled.
        view.forward = camera.Forward();
        DrawView(view, true);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Screen canvases go into each eye's own picture, with no depth to hide them and before
        // the lens pass, which therefore bends them along with the scene.
        glDisable(GL_DEPTH_TEST);
        for (const Canvas* canvas : list.screenCanvases) {
            ui->DrawCanvas(*canvas, eyeSize, glm::mat4(1.0f));
        }
        glDisable(GL_BLEND);
        ++stats.views;
        // The costlier of the two eyes. The lens pass comes later and shows only in the frame's
        // total.
        stats.drawCallsPerEye =
            std::max(stats.drawCallsPerEye, meshCalls + quads.DrawCalls() - callsBefore);
    }
    // The lens pass: each eye's picture into its half, the divider black.
    // Given views are copied as they are (no coefficients) into their
    // viewports: their compositor corrects for its own lenses.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(lensProgram.Id());
    glUniform1i(uLensEye, 0);
    const glm::vec2 coefficients = given ? glm::vec2(0.0f) : options.lensCoefficients;
    glUniform2fv(uLensCoefficients, 1, glm::value_ptr(coefficients));
    glUniform1f(uLensAspect, static_cast<float>(eyeW) / eyeH);
    glBindVertexArray(emptyVao);
    int divider = std::max(2, width / 240);
    for (int e = 0; e < 2; ++e) {
        if (given) {
            const glm::ivec4& v = (*given)[e].viewport;
            glViewport(v.x, v.y, v.z, v.w);
        } else {
            // An odd width leaves a column between the halves: 1921 gives eyes of 960 starting at
            // 0 and 961. Column 960 stays black and falls under the divider.
            glViewport(e == 0 ? 0 : width - eyeW, 0, eyeW, height);
        }
        glUniform1f(uLensCentre, lensCentre(e));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, eyes[e].color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++meshCalls;
    }
    glBindVertexArray(0);
    glViewport(0, 0, width, height);
    if (given) {
        return;
    }
    // A viewport does not bound glClear but the scissor does, and the clear colour is still black
    // from above. At a width of 1920 the divider is 8 wide and covers 956 to 963.
    glEnable(GL_SCISSOR_TEST);
    glScissor(width / 2 - divider / 2, 0, divider, height);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::Render(int width, int height, unsigned framebuffer) {
    state_->Draw(width, height, framebuffer, nullptr);
}

void SceneRenderer::RenderEyes(const EyeView (&eyes)[2], int width, int height,
                               unsigned framebuffer) {
    state_->Draw(width, height, framebuffer, &eyes);
}

// One frame from start to end, for both public entries. The list must be filled first, because the
// shadow pass, the views and the canvases all read it.
void SceneRenderer::State::Draw(int width, int height, GLuint framebuffer,
                                const EyeView (*given)[2]) {
    State& s = *this;
    // Reset before the size check, so a minimised window reports an empty frame rather than the
    // last one's numbers.
    s.stats = {};
    s.meshCalls = 0;
    s.quads.ResetCount();
    if (width <= 0 || height <= 0) {
        return;
    }
    s.scene.Fill(s.list, s);
    // Both sweeps run once Fill has asked for this frame's handles and before anything is drawn
    // with them.
    s.textures->Sweep();
    s.meshes->Sweep();

    const Camera* main = Camera::Main();
    // A main camera that is switched off counts as none: no shadows, no reticle and no stereo.
    // Even given eyes then take the flat path below.
    if (main && !main->IsActiveAndEnabled()) {
        main = nullptr;
    }
    const bool stereo = (given || VRSettings::IsVRActive()) && main;
    s.shadowOn = false;
    if (main && s.options.shadowDistance > 0.0f) {
        // One map for the frame and both eyes, around the main camera; it
        // moves only once the camera has gone a tenth of the shadow distance.
        const float distance = std::min(s.options.shadowDistance, main->farClipPlane);
        const float margin = distance * 0.1f;
        const glm::vec3 at = main->Owner().Position();
        // A turned sun or a new distance also recentres the map. This reads the last frame's
        // distance, so it must come before shadowDistance is set below.
        if (!s.hasShadowCentre || glm::distance(at, s.shadowCentre) > margin ||
            s.shadowSun != s.list.sun.direction || s.shadowDistance != distance) {
            s.shadowCentre = at;
            s.shadowSun = s.list.sun.direction;
            s.hasShadowCentre = true;
        }
        detail::ShadowFitInput fit;
        // The fit uses the kept centre, not the camera's place, so its input stays the same while
        // the camera moves within the margin. At a distance of 50 that is 5 units.
        fit.centre = s.shadowCentre;
        fit.distance = distance;
        fit.margin = margin;
        fit.sunDirection = s.list.sun.direction;
        fit.mapSize = s.options.shadowMapSize;
        s.shadowView = detail::FitShadow(fit);
        s.shadowDistance = distance;
        s.shadowOn =
            s.shadow.Render(s.list, *s.meshes, s.shadowView, s.options.shadowMapSize, s.stats);
    }

    // Bound only after the shadow pass, which has a target of its own. The clear gives a black
    // picture when no camera draws.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::vec2 screen(width, height);
    detail::UIPass& ui = *s.ui;
    if (stereo) {
        s.DrawEyes(*main, width, height, framebuffer, given);
    } else {
        // Each view clears the depth for itself, so a later camera in the list draws over the
        // earlier ones whatever their depth was.
        for (const Camera* camera : s.list.cameras) {
            View view;
            view.camera = camera;
            view.width = width;
            view.height = height;
            view.view = camera->ViewMatrix();
            view.projection = camera->ProjectionMatrix(static_cast<float>(width) / height);
            view.position = camera->Owner().Position();
            view.forward = camera->Forward();
            s.DrawView(view, camera == main);
            ++s.stats.views;
        }
        glViewport(0, 0, width, height);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        for (const Canvas* canvas : s.list.screenCanvases) {
            ui.DrawCanvas(*canvas, screen, glm::mat4(1.0f));
        }
        // Taken before the screen extras, whose draws count only in the total below.
        s.stats.drawCallsPerEye = s.meshCalls + s.quads.DrawCalls();
    }
    // Set again for both paths, as the stereo one ends without blending. In stereo the extras lie
    // over the finished picture, so the lens pass does not bend them.
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    ui.DrawScreenExtras(screen);
    // Remakes() runs on over the frames, so the difference from the last reading is this frame's
    // share.
    s.stats.interfaceRemakes = ui.Remakes() - s.remakesBefore;
    s.remakesBefore = ui.Remakes();
    ui.EndFrame();
    glDisable(GL_BLEND);
    s.stats.drawCalls = s.meshCalls + s.quads.DrawCalls() + s.stats.shadowDrawCalls;
}

}  // namespace platform::gfx
