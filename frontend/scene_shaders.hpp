#pragma once
// GLSL 330 sources of the scene renderer's two programs.
//
// Lit meshes: Lambert diffuse from up to kMaxDirectionalLights directional and
// kMaxPointLights point lights plus the ambient light, times base colour x texture (plain
// 8-bit values, no sRGB conversion), then exponential fog by view distance.
// Lines: unlit, per-vertex colour, the same fog.

namespace frontend::scene_shaders {

inline constexpr int kMaxDirectionalLights = 4;
inline constexpr int kMaxPointLights = 8;

// Attribute slots shared by the programs and the vertex arrays.
inline constexpr unsigned kPositionSlot = 0;
inline constexpr unsigned kNormalSlot = 1;
inline constexpr unsigned kUvSlot = 2;
inline constexpr unsigned kColorSlot = 3;
// Per instance of a mesh (one object): its model matrix (four columns), its normal matrix
// (three columns) and its surface colour. Objects of one shape and texture are drawn in one
// instanced call.
inline constexpr unsigned kModelSlot = 4;
inline constexpr unsigned kNormalMatrixSlot = 8;
inline constexpr unsigned kInstanceColorSlot = 11;

// Fog in both programs: f = exp(-density * distance), colour = mix(fogColor, colour, f).
// Distance is the length of the view-space position for perspective cameras, and the
// depth ahead of the camera for orthographic ones (every pixel is seen along the same axis).
#define SCENE_FOG_GLSL                                                        \
    "uniform bool uFog;\n"                                                    \
    "uniform vec3 uFogColor;\n"                                               \
    "uniform float uFogDensity;\n"                                            \
    "uniform bool uOrthographic;\n"                                           \
    "vec3 applyFog(vec3 colour, vec3 viewPosition) {\n"                       \
    "    if (!uFog) return colour;\n"                                         \
    "    float d = uOrthographic ? max(viewPosition.z, 0.0) : length(viewPosition);\n" \
    "    float f = clamp(exp(-uFogDensity * d), 0.0, 1.0);\n"                 \
    "    return mix(uFogColor, colour, f);\n"                                 \
    "}\n"

// The mesh program comes in variants, one per way of lighting and shading a surface, picked
// by these defines before the sources (see meshDefines): MESH_DIRECTIONAL and MESH_POINT,
// the number of directional and point lights (the loops run a fixed count); MESH_TEXTURED,
// whether the surface has a texture (an untextured one is its colour times white, so the
// sample is left out); MESH_FOG and MESH_ORTHOGRAPHIC, the fog and how it measures
// distance; MESH_VERTEX_FOG, the fog factor worked out at the vertices and interpolated (for
// perspective surfaces small against their distance, where the interpolated factor matches the
// one of each pixel's own distance to within a fraction of a colour step: see
// vertexFogError in scene_renderer.cpp); MESH_FLAT, for shapes whose faces are flat (every triangle's three normals are
// equal): the normal and the ambient and directional light are worked out once a vertex
// and held for the face, since they are the same at each of its pixels. A software
// rasteriser pays per pixel for every loop test, sample, branch and normalisation these
// remove.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
layout(location = 11) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
#if MESH_POINT > 0
out vec3 vWorld;
#endif
#if MESH_FLAT
uniform vec3 uAmbient;
#if MESH_DIRECTIONAL > 0
uniform vec3 uDirectionalToLight[MESH_DIRECTIONAL];
uniform vec3 uDirectionalColor[MESH_DIRECTIONAL];
#endif
flat out vec3 vLight;  // the face's ambient and directional light
#if MESH_POINT > 0
flat out vec3 vFaceNormal;
#endif
#else
out vec3 vNormal;
#endif
#if MESH_FOG && MESH_VERTEX_FOG
uniform float uFogDensity;
out float vFog;  // the fraction of the surface's own colour that remains
#elif MESH_FOG
out vec3 vView;
#endif
#if MESH_TEXTURED
out vec2 vUv;
#endif
flat out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec4 view = uView * world;
#if MESH_POINT > 0
    vWorld = world.xyz;
#endif
#if MESH_FLAT
    vec3 n = normalize(aNormalMatrix * aNormal);
    vLight = uAmbient;
#if MESH_DIRECTIONAL > 0
    for (int i = 0; i < MESH_DIRECTIONAL; ++i)
        vLight += uDirectionalColor[i] * max(dot(n, uDirectionalToLight[i]), 0.0);
#endif
#if MESH_POINT > 0
    vFaceNormal = n;
#endif
#else
    vNormal = aNormalMatrix * aNormal;
#endif
#if MESH_FOG && MESH_VERTEX_FOG
    vFog = clamp(exp(-uFogDensity * length(view.xyz)), 0.0, 1.0);
#elif MESH_FOG
    vView = view.xyz;
#endif
#if MESH_TEXTURED
    vUv = aUv;
#endif
    vColor = aColor;
    gl_Position = uProjection * view;
}
)";

inline constexpr const char* kMeshFragment = R"(
#if MESH_POINT > 0
in vec3 vWorld;
#endif
#if MESH_FLAT
flat in vec3 vLight;
#if MESH_POINT > 0
flat in vec3 vFaceNormal;
#endif
#else
in vec3 vNormal;
#endif
#if MESH_FOG && MESH_VERTEX_FOG
in float vFog;
#elif MESH_FOG
in vec3 vView;
#endif
#if MESH_TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
flat in vec4 vColor;
#if !MESH_FLAT
uniform vec3 uAmbient;
#if MESH_DIRECTIONAL > 0
uniform vec3 uDirectionalToLight[MESH_DIRECTIONAL];  // unit vector towards the light
uniform vec3 uDirectionalColor[MESH_DIRECTIONAL];    // colour x intensity
#endif
#endif
#if MESH_POINT > 0
uniform vec3 uPointPosition[MESH_POINT];
uniform vec3 uPointColor[MESH_POINT];
uniform float uPointRange;
#endif
#if MESH_FOG
uniform vec3 uFogColor;
#if !MESH_VERTEX_FOG
uniform float uFogDensity;
#endif
#endif
out vec4 fragColor;
void main() {
#if MESH_FLAT
    vec3 light = vLight;
#if MESH_POINT > 0
    vec3 n = vFaceNormal;
#endif
#else
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
#if MESH_DIRECTIONAL > 0
    for (int i = 0; i < MESH_DIRECTIONAL; ++i)
        light += uDirectionalColor[i] * max(dot(n, uDirectionalToLight[i]), 0.0);
#endif
#endif
#if MESH_POINT > 0
    for (int i = 0; i < MESH_POINT; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float d = length(toLight);
        float k = clamp(1.0 - (d * d) / (uPointRange * uPointRange), 0.0, 1.0);
        vec3 l = d > 1e-5 ? toLight / d : n;
        light += uPointColor[i] * (k * k) * max(dot(n, l), 0.0);
    }
#endif
#if MESH_TEXTURED
    vec4 base = vColor * texture(uTexture, vUv);
#else
    vec4 base = vColor;
#endif
    vec3 colour = base.rgb * light;
#if MESH_FOG
#if MESH_VERTEX_FOG
    float f = vFog;
#else
#if MESH_ORTHOGRAPHIC
    float d = max(vView.z, 0.0);
#else
    float d = length(vView);
#endif
    float f = clamp(exp(-uFogDensity * d), 0.0, 1.0);
#endif
    colour = mix(uFogColor, colour, f);
#endif
    fragColor = vec4(colour, base.a);
}
)";

inline constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vView;
out vec4 vColor;
void main() {
    vec4 view = uView * vec4(aPosition, 1.0);
    vView = view.xyz;
    vColor = aColor;
    gl_Position = uProjection * view;
}
)";

inline constexpr const char* kLineFragment =
    ""
    "in vec3 vView;\n"
    "in vec4 vColor;\n"
    SCENE_FOG_GLSL
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    fragColor = vec4(applyFog(vColor.rgb, vView), vColor.a);\n"
    "}\n";

#undef SCENE_FOG_GLSL

}  // namespace frontend::scene_shaders
