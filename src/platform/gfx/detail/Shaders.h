#pragma once
// The renderer's GLSL ES 3.00 sources. Attribute locations are fixed here
// and bound by the vertex array objects of GpuMesh and the interface batch.
namespace platform::gfx::detail {

// Fragment stages ask for high precision (which OpenGL ES 3.0 guarantees):
// at medium precision some drivers compute in half floats, where squared
// distances of a few hundred metres overflow.

// Meshes, instanced: per vertex position, normal, colour and texture
// coordinate; per instance the model matrix (four columns), a tint and the
// texture's scale (xy) and offset (zw). Lit by one sun and ambient light,
// the sun's light taken away where the shadow map says something lies
// between it and the point, faded by distance into the horizon's colour.
inline const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
layout(location = 9) in vec4 aUvTransform;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec3 vWorld;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * aNormal;
    vColor = aColor * aTint;
    vUv = aUv * aUvTransform.xy + aUvTransform.zw;
    gl_Position = uViewProjection * world;
    // A vertex in the eye's own plane (w = 0, e.g. the ground's corner right
    // under the camera) is clipped away all the same, but some browsers'
    // clipping then misplaces its triangles' depth: a hair in front of the
    // eye keeps the triangle and its clipping as they are.
    if (abs(gl_Position.w) < 1e-5) {
        gl_Position.w = 1e-5;
    }
}
)";

inline const char* kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform bool uUnlit;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
// The sun's shadow map: world to map coordinates (0 to 1, depth too), and
// x: a texel's side in world units (how far a point is moved along its
// normal before the look-up scales with it), y and z: the distances from the camera over
// which the shadow fades out, w: 1 when there is a map.
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec4 uShadowParams;
uniform vec2 uShadowTexel;
out vec4 outColor;

// How much of the sun reaches `world`: four filtered comparisons half a
// texel apart, so that the edge of a shadow is soft rather than stepped.
float SunVisibility(vec3 world, vec3 normal, float facing, float distance) {
    if (uShadowParams.w < 0.5) {
        return 1.0;
    }
    // Moved off the surface along its normal, the point no longer meets its
    // own depth in the map (no acne), by a texel or three (more the more the
    // surface turns from the sun), less than a caster's thickness (no shadow
    // detached from its caster).
    float offset = uShadowParams.x * (1.0 + 2.0 * sqrt(max(1.0 - facing * facing, 0.0)));
    vec4 p = uShadowMatrix * vec4(world + normal * offset, 1.0);
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    vec2 d = uShadowTexel * 0.5;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), p.z)) +
                texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), p.z)) +
                texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), p.z)) +
                texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), p.z));
    float fade = clamp((distance - uShadowParams.y) / max(uShadowParams.z - uShadowParams.y, 0.001),
                       0.0, 1.0);
    // Surfaces almost edge-on to the sun take little of its light anyway;
    // their shadow is left out rather than striped across them.
    fade = max(fade, 1.0 - clamp(facing * 6.0, 0.0, 1.0));
    return mix(lit * 0.25, 1.0, fade);
}

void main() {
    vec4 color = vColor * texture(uTexture, vUv);
    float distance = length(vWorld - uCameraPosition);
    if (!uUnlit) {
        vec3 n = normalize(vNormal);
        // Both faces take light: the drawing culls none, and thin parts
        // (leaves, signs) are seen from either side.
        float facing = dot(n, -uSunDirection);
        float direct = abs(facing);
        // Along the surface's own normal: a side turned from the sun moves
        // deeper into the shadow its solid casts on it, never through it.
        direct *= SunVisibility(vWorld, n, direct, distance);
        color.rgb *= uAmbient + uSunColor * direct;
    }
    float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    color.rgb = mix(color.rgb, uFogColor, fog);
    outColor = color;
}
)";

// The sun's shadow map: the depth of what casts shadows, seen from the sun
// (the mesh's vertex layout; only positions and the model matrices are read).
inline const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uLightViewProjection * (model * vec4(aPosition, 1.0));
}
)";

inline const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {
}
)";

// A triangle covering the whole view, made from the vertex index alone (no
// vertex data): vCorner runs from -1 to 1 across the view. At the far plane,
// so that the sky drawn with it lies behind everything.
inline const char* kFullViewVertex = R"(#version 300 es
out vec2 vCorner;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vCorner = corner;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The sky (drawn with kFullViewVertex): view rays pick a gradient from the
// ground colour through the horizon to the zenith.
// The view ray is found per pixel: it is not linear across the screen.
inline const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vCorner;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 outColor;
void main() {
    vec4 nearPoint = uInverseViewProjection * vec4(vCorner, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(vCorner, 1.0, 1.0);
    float up = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w).y;
    vec3 color = up >= 0.0 ? mix(uHorizon, uZenith, pow(up, 0.6))
                           : mix(uHorizon, uGround, clamp(-up * 4.0, 0.0, 1.0));
    outColor = vec4(color, 1.0);
}
)";

// Interface quads, the reticle and text: position (screen or world), texture
// coordinate and colour per vertex. Glyph atlases hold signed distances in
// red (0.5 on the outline): text is edged by the screen's pixels whatever its
// size, so small text keeps its thin strokes.
inline const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline const char* kQuadFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uCoverage;
// How much a glyph atlas's red changes from one atlas pixel to the next.
const float TEXEL_DISTANCE = 128.0 / 6.0 / 255.0;
out vec4 outColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    if (uCoverage) {
        // Four samples a quarter pixel either way of the centre, each edged
        // half a pixel wide: the ink a pixel gets is the share of it the
        // glyph covers, wherever a stem falls between pixels. A stem thinner
        // than a pixel is widened by up to a third of one, as the text
        // shrinks, so that it stays dark enough to read.
        float edge = max(fwidth(texel.r), 1e-4);
        float shrink = edge / TEXEL_DISTANCE;
        float widen = 0.33 * clamp((shrink - 2.0) / 4.0, 0.0, 1.0);
        vec2 across = dFdx(vUv) * 0.25;
        vec2 down = dFdy(vUv) * 0.25;
        float half_ = edge * 0.5;
        float ink = 0.0;
        ink += clamp((texture(uTexture, vUv - across - down).r - 0.5) / half_ + 0.5 + widen, 0.0, 1.0);
        ink += clamp((texture(uTexture, vUv + across - down).r - 0.5) / half_ + 0.5 + widen, 0.0, 1.0);
        ink += clamp((texture(uTexture, vUv - across + down).r - 0.5) / half_ + 0.5 + widen, 0.0, 1.0);
        ink += clamp((texture(uTexture, vUv + across + down).r - 0.5) / half_ + 0.5 + widen, 0.0, 1.0);
        outColor = vec4(vColor.rgb, vColor.a * ink * 0.25);
    } else {
        outColor = vColor * texel;
    }
}
)";

// The viewer's lenses: each eye's picture drawn into its half with a radial
// distortion r' = r (1 + k1 r^2 + k2 r^4), about the lens's centre, that the
// lens undoes (drawn with kFullViewVertex); what falls outside the eye's
// picture stays black.
inline const char* kLensFragment = R"(#version 300 es
precision highp float;
in vec2 vCorner;
uniform sampler2D uEye;
uniform vec2 uCoefficients;
uniform float uAspect;
// The lens centre across the eye's half, -1 to 1 (the eye's view is centred
// there too).
uniform float uCentre;
out vec4 outColor;
void main() {
    // Radii from the lens centre in units of the eye's half height; the
    // points straight above and below it stay at the picture's edges.
    vec2 d = vec2(vCorner.x - uCentre, vCorner.y);
    vec2 p = vec2(d.x * uAspect, d.y);
    float r2 = dot(p, p);
    float scale = 1.0 + uCoefficients.x * r2 + uCoefficients.y * r2 * r2;
    float norm = 1.0 + uCoefficients.x + uCoefficients.y;
    vec2 uv = (vec2(uCentre, 0.0) + d * scale / norm) * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) {
        outColor = vec4(0.0, 0.0, 0.0, 1.0);
    } else {
        outColor = vec4(texture(uEye, uv).rgb, 1.0);
    }
}
)";

}  // namespace platform::gfx::detail
