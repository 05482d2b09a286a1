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

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
layout(location = 11) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vView;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec4 view = uView * world;
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vView = view.xyz;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * view;
}
)";

inline constexpr const char* kMeshFragment =
    ""
    "const int kMaxDirectional = 4;\n"
    "const int kMaxPoint = 8;\n"
    "in vec3 vWorld;\n"
    "in vec3 vNormal;\n"
    "in vec3 vView;\n"
    "in vec2 vUv;\n"
    "flat in vec4 vColor;\n"
    "uniform sampler2D uTexture;\n"
    "uniform vec3 uAmbient;\n"
    "uniform int uDirectionalCount;\n"
    "uniform vec3 uDirectionalToLight[kMaxDirectional];\n"  // unit vector towards the light
    "uniform vec3 uDirectionalColor[kMaxDirectional];\n"    // colour x intensity
    "uniform int uPointCount;\n"
    "uniform vec3 uPointPosition[kMaxPoint];\n"
    "uniform vec3 uPointColor[kMaxPoint];\n"
    "uniform float uPointRange;\n"
    SCENE_FOG_GLSL
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    vec3 n = normalize(vNormal);\n"
    "    vec3 light = uAmbient;\n"
    "    for (int i = 0; i < uDirectionalCount; ++i)\n"
    "        light += uDirectionalColor[i] * max(dot(n, uDirectionalToLight[i]), 0.0);\n"
    "    for (int i = 0; i < uPointCount; ++i) {\n"
    "        vec3 toLight = uPointPosition[i] - vWorld;\n"
    "        float d = length(toLight);\n"
    "        float k = clamp(1.0 - (d * d) / (uPointRange * uPointRange), 0.0, 1.0);\n"
    "        vec3 l = d > 1e-5 ? toLight / d : n;\n"
    "        light += uPointColor[i] * (k * k) * max(dot(n, l), 0.0);\n"
    "    }\n"
    "    vec4 base = vColor * texture(uTexture, vUv);\n"
    "    fragColor = vec4(applyFog(base.rgb * light, vView), base.a);\n"
    "}\n";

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
