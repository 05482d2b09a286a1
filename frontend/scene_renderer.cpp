#include "frontend/scene_renderer.hpp"
#include "frontend/image_hook.hpp"
#include <optional>
#include "frontend/ui_frame.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/rendering/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/rendering/light.hpp"
#include "platform/rendering/line_renderer.hpp"
#include "platform/core/log.hpp"
#include "platform/rendering/material.hpp"
#include "platform/rendering/mesh_renderer.hpp"
#include "platform/rendering/render.hpp"
#include "frontend/gl_program.hpp"
#include "frontend/mesh_data.hpp"
#include "frontend/scene_shaders.hpp"
#include "frontend/texture_cache.hpp"
#include "platform/rendering/render_texture.hpp"
#include "platform/core/transform.hpp"

namespace frontend {
namespace {

using platform::Color;
using platform::Vec3;
using platform::Vec4;
namespace shaders = scene_shaders;

// Point lights have no range of their own: they fade smoothly to nothing at this distance.
constexpr float kPointLightRange = 10.0f;

// Material properties read for the surface colour and texture, first present wins. "_Color"
// and "_BaseMap" are accepted as the older / alternative names of the main properties, so
// materials written either way draw the same.
constexpr std::string_view kColorAlias = "_Color";
constexpr std::string_view kTextureAlias = "_BaseMap";

constexpr std::array<platform::PrimitiveType, 5> kPrimitiveTypes = {
    platform::PrimitiveType::Sphere, platform::PrimitiveType::Cube, platform::PrimitiveType::Quad,
    platform::PrimitiveType::Plane, platform::PrimitiveType::Cylinder};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    bool flatFaces = false;  // every triangle's three normals are equal
    float radius = 0;          // the farthest vertex from the mesh's origin
    float triangleRadius = 0;  // a sphere of this radius holds any one of its triangles
};

bool hasFlatFaces(const MeshData& m) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 n = m.vertices[m.indices[i]].normal;
        if (m.vertices[m.indices[i + 1]].normal != n || m.vertices[m.indices[i + 2]].normal != n) return false;
    }
    return true;
}

float meshRadius(const MeshData& m) {
    float r = 0;
    for (const MeshVertex& v : m.vertices) r = std::max(r, glm::length(v.position));
    return r;
}

// The largest of the triangles' radii about the midpoints of their longest edges (a sphere
// there holds the whole triangle).
float triangleRadius(const MeshData& m) {
    float r = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const std::array<Vec3, 3> p = {m.vertices[m.indices[i]].position, m.vertices[m.indices[i + 1]].position,
                                       m.vertices[m.indices[i + 2]].position};
        size_t longest = 0;
        for (size_t e = 1; e < 3; ++e)
            if (glm::length(p[(e + 1) % 3] - p[e]) > glm::length(p[(longest + 1) % 3] - p[longest])) longest = e;
        const Vec3 middle = 0.5f * (p[longest] + p[(longest + 1) % 3]);
        for (const Vec3& q : p) r = std::max(r, glm::length(q - middle));
    }
    return r;
}

// The fog factor f(p) = exp(-density * |p|) of a view-space point p, worked out at a
// triangle's vertices and interpolated, against f of each pixel's own distance: the
// interpolation is linear across the triangle in view space (perspective-correct), f's second
// derivatives are at most max(density^2, density / r) at distance r from the eye, so the two
// differ by at most R^2 / 2 times that for a triangle held by a sphere of radius R. This is
// that bound over an object drawn with `modelView`, or infinity where its bounds may reach the
// eye. With colours within 0..1 the colour differs by the factor's difference at most.
// The most `linear` stretches a length, or more: the root of its Gram matrix's largest
// eigenvalue, bounded by that matrix's largest absolute row sum (exact for a rotation and a
// scale).
float maxStretch(const glm::mat3& linear) {
    const glm::mat3 gram = glm::transpose(linear) * linear;
    float rows = 0;
    for (int r = 0; r < 3; ++r)
        rows = std::max(rows, std::abs(gram[0][r]) + std::abs(gram[1][r]) + std::abs(gram[2][r]));
    return std::sqrt(rows);
}

float vertexFogError(const glm::mat4& modelView, const GpuMesh& mesh, float density) {
    const float stretch = maxStretch(glm::mat3(modelView));
    const float nearest = glm::length(Vec3(modelView[3])) - stretch * mesh.radius;
    if (!(nearest > 0)) return std::numeric_limits<float>::infinity();
    const float spread = stretch * mesh.triangleRadius;
    return 0.5f * spread * spread * std::max(density * density, density / nearest);
}

// Objects whose bound is within a quarter of an 8-bit colour step take their fog factor from
// their vertices: a pixel changes, by one step, only where its colour lies that close to
// halfway between two steps. Per-pixel fog costs a software rasteriser a square root and an
// exponential at every pixel.
constexpr float kVertexFogError = 1.0f / 1024.0f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The view volume of a camera as six planes (x, y, z, w): a point p lies inside where
// dot(xyz, p) + w >= 0 for all six, xyz of unit length. Built from projection * view, so it
// holds for orthographic and perspective cameras alike; the near plane is taken at clip
// z = -w, which also holds every point of a projection whose depth runs from 0.
class ViewVolume {
public:
    explicit ViewVolume(const glm::mat4& viewProjection) {
        const auto row = [&](int i) {
            return Vec4(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i], viewProjection[3][i]);
        };
        const Vec4 w = row(3);
        for (int i = 0; i < 3; ++i) {
            planes_[size_t(2 * i)] = w + row(i);
            planes_[size_t(2 * i + 1)] = w - row(i);
        }
        for (Vec4& p : planes_) {
            const float length = glm::length(Vec3(p));
            // A plane that cannot be told (degenerate or broken matrix) cuts nothing away.
            if (!(length > 1e-20f) || !std::isfinite(length) || !std::isfinite(p.w))
                p = Vec4(0, 0, 0, 1);
            else
                p /= length;
        }
    }

    // Whether a sphere lies wholly outside, with a margin (1 % of its radius) for rounding,
    // so anything that could reach a pixel stays in. Unsure (not finite) counts as inside.
    bool outside(Vec3 centre, float radius) const {
        if (!finite(centre) || !std::isfinite(radius)) return false;
        const float reach = radius * 1.01f;
        for (const Vec4& p : planes_)
            if (glm::dot(Vec3(p), centre) + p.w < -reach) return true;
        return false;
    }

private:
    std::array<Vec4, 6> planes_{};
};

// One object's part of an instanced draw (the mesh program's per-instance attributes).
struct MeshInstance {
    glm::mat4 model;
    glm::mat3 normalMatrix;
    Vec4 color;
};

// An object to draw and what it is drawn with. Neighbours in the list that share a shape, a
// texture and a winding go out in one instanced call; the order stays the list's, so where
// two surfaces meet at the same depth the same one wins as when each is drawn alone.
struct MeshDraw {
    uint32_t mesh = 0;
    GLuint texture = 0;
    bool mirrored = false;  // a mirroring scale: its triangles run clockwise on screen
    bool vertexFog = false;  // its fog factor is worked out per vertex (see vertexFogError)

    bool sameCall(const MeshDraw& o) const {
        return mesh == o.mesh && texture == o.texture && mirrored == o.mirrored && vertexFog == o.vertexFog;
    }
};

struct LineVertex {
    Vec3 position;
    Vec4 color;
};

// Uniforms both programs share (camera and fog).
struct CommonUniforms {
    GLint view = -1, projection = -1, fog = -1, fogColor = -1, fogDensity = -1, orthographic = -1;
};

CommonUniforms commonUniforms(GLuint program) {
    CommonUniforms u;
    u.view = glGetUniformLocation(program, "uView");
    u.projection = glGetUniformLocation(program, "uProjection");
    u.fog = glGetUniformLocation(program, "uFog");
    u.fogColor = glGetUniformLocation(program, "uFogColor");
    u.fogDensity = glGetUniformLocation(program, "uFogDensity");
    u.orthographic = glGetUniformLocation(program, "uOrthographic");
    return u;
}

// Whether the scene is fogged: on, with a usable density.
bool fogOn(const platform::RenderSettings& settings) {
    return settings.fog && std::isfinite(settings.fogDensity) && settings.fogDensity > 0;
}

// One variant of the mesh program (see scene_shaders.hpp): what it was built for, and
// where its uniforms are (-1 for those the variant leaves out).
struct MeshVariant {
    int directional = 0, point = 0;
    bool textured = false, fog = false, orthographic = false, flat = false, vertexFog = false;

    GLuint program = 0;
    bool failed = false;  // did not build: its objects are not drawn
    CommonUniforms common;  // its uFog and uOrthographic are -1: the defines stand for them
    GLint texture = -1, ambient = -1, directionalToLight = -1, directionalColor = -1;
    GLint pointPosition = -1, pointColor = -1, pointRange = -1;
};

constexpr size_t kMeshVariantCount =
    size_t(scene_shaders::kMaxDirectionalLights + 1) * size_t(scene_shaders::kMaxPointLights + 1) * 32;

size_t meshVariantIndex(int directional, int point, bool textured, bool fog, bool orthographic, bool flat,
                        bool vertexFog) {
    const size_t lights = size_t(directional) * size_t(scene_shaders::kMaxPointLights + 1) + size_t(point);
    return lights * 32 + (vertexFog ? 16 : 0) + (flat ? 8 : 0) + (textured ? 4 : 0) + (fog ? 2 : 0) +
           (orthographic ? 1 : 0);
}

// Builds the variant's program and finds its uniforms.
void buildMeshVariant(MeshVariant& v) {
    char defines[256];
    std::snprintf(defines, sizeof defines,
                  "#define MESH_DIRECTIONAL %d\n#define MESH_POINT %d\n#define MESH_TEXTURED %d\n"
                  "#define MESH_FOG %d\n#define MESH_ORTHOGRAPHIC %d\n#define MESH_FLAT %d\n"
                  "#define MESH_VERTEX_FOG %d\n",
                  v.directional, v.point, v.textured ? 1 : 0, v.fog ? 1 : 0, v.orthographic ? 1 : 0, v.flat ? 1 : 0,
                  v.vertexFog ? 1 : 0);
    v.program = buildProgram("scene mesh", scene_shaders::kMeshVertex, scene_shaders::kMeshFragment, defines);
    if (!v.program) {
        v.failed = true;
        return;
    }
    const GLuint p = v.program;
    v.common = commonUniforms(p);
    v.texture = glGetUniformLocation(p, "uTexture");
    v.ambient = glGetUniformLocation(p, "uAmbient");
    v.directionalToLight = glGetUniformLocation(p, "uDirectionalToLight");
    v.directionalColor = glGetUniformLocation(p, "uDirectionalColor");
    v.pointPosition = glGetUniformLocation(p, "uPointPosition");
    v.pointColor = glGetUniformLocation(p, "uPointColor");
    v.pointRange = glGetUniformLocation(p, "uPointRange");
}

// The framebuffer a camera with a target texture draws into.
struct OffscreenTarget {
    GLuint fbo = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
    platform::RenderTexture::FilterMode filter = platform::RenderTexture::FilterMode::Bilinear;
    bool complete = false;
    bool used = false;  // drawn into this frame (unused ones are freed after the frame)
};

void setCommonUniforms(const CommonUniforms& u, const glm::mat4& view, const glm::mat4& projection,
                       const platform::RenderSettings& settings, bool orthographic) {
    glUniformMatrix4fv(u.view, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(u.projection, 1, GL_FALSE, glm::value_ptr(projection));
    const bool fog = fogOn(settings);
    glUniform1i(u.fog, fog ? 1 : 0);
    glUniform3f(u.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
    glUniform1f(u.fogDensity, fog ? settings.fogDensity : 0.0f);
    glUniform1i(u.orthographic, orthographic ? 1 : 0);
}

Color surfaceColor(const platform::Material& m) {
    if (m.hasColor(platform::Material::kBaseColor)) return m.color();
    if (m.hasColor(kColorAlias)) return m.getColor(kColorAlias);
    return Color::white();
}

std::shared_ptr<const platform::Texture> surfaceTexture(const platform::Material& m) {
    if (auto t = m.mainTexture()) return t;
    return m.getTexture(kTextureAlias);
}

// Any unit vector at right angles to v (v non-zero).
Vec3 perpendicular(Vec3 v) {
    const Vec3 axis = std::abs(v.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, axis));
}

}  // namespace

// Where a 3D object under a UI element is drawn: in screen pixels, centred on the nearest
// element above it plus its own local x, y, sized by its world scale times the canvas's
// meshUnitPixels and the element's on-screen scale, clipped by the scroll views around it.
namespace {
struct UiMeshPlacement {
    bool valid = false;
    glm::mat4 model{1.0f};
    std::optional<platform::RectTransform::Rect> clip;
};

UiMeshPlacement uiMeshPlacement(const platform::MeshRenderer& r) {
    UiMeshPlacement out;
    const platform::Transform& t = r.transform();
    const platform::RectTransform* element = nullptr;
    Vec3 offset = t.localPosition();
    for (const platform::GameObject* p = t.parent(); p; p = p->transform().parent()) {
        element = p->getComponent<platform::RectTransform>();
        if (element) break;
        offset += p->transform().localPosition();
    }
    if (!element) return out;
    const platform::Canvas* canvas = nullptr;
    for (const platform::GameObject* p = &element->gameObject(); p; p = p->transform().parent()) {
        if (const auto* c = p->getComponent<platform::Canvas>()) canvas = c;
        if (p->getComponent<platform::ScrollRect>())
            if (const auto* vr = p->getComponent<platform::RectTransform>()) {
                const auto vrect = vr->screenRect();
                out.clip = out.clip ? intersect(*out.clip, vrect) : vrect;
            }
    }
    if (!canvas) return out;
    const auto placement = element->placement();
    const float unit = std::isfinite(canvas->meshUnitPixels) ? canvas->meshUnitPixels : 1.0f;
    const platform::Vec2 centre = placement.origin + placement.scale * platform::Vec2(offset.x, offset.y) * unit;
    // The object's world size relative to the element's own (UI scales are not world sizes).
    const Vec3 world = t.lossyScale();
    const Vec3 elementScale = element->transform().lossyScale();
    const Vec3 relative(world.x / (elementScale.x != 0 ? elementScale.x : 1.0f),
                        world.y / (elementScale.y != 0 ? elementScale.y : 1.0f),
                        world.z / (elementScale.z != 0 ? elementScale.z : 1.0f));
    const Vec3 size = relative * unit * Vec3(placement.scale.x, placement.scale.y, placement.scale.x);
    if (!finite(size) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return out;
    out.model = glm::translate(glm::mat4(1.0f), Vec3(centre, 0.0f)) * glm::mat4_cast(t.rotation()) *
                glm::scale(glm::mat4(1.0f), size);
    out.valid = true;
    return out;
}
}  // namespace

struct SceneRenderer::Impl {
    GLuint lineProgram = 0, sampler = 0;
    std::array<MeshVariant, kMeshVariantCount> meshVariants{};  // built when first drawn with
    bool meshReady = false;                                      // the fullest variants built
    CommonUniforms line;
    std::array<GpuMesh, kPrimitiveTypes.size()> meshes{};
    GLuint lineVao = 0, lineVbo = 0;
    size_t lineCapacity = 0;  // vertices the line buffer holds
    GLuint instanceVbo = 0;   // per-instance data of the meshes drawn
    std::vector<MeshDraw> draws;
    std::vector<MeshInstance> instances;

    // Per-frame lists, kept between frames so steady frames do not allocate.
    std::vector<platform::Camera*> cameras;
    GpuImageOps images;  // cameras' image hooks
    std::vector<platform::MeshRenderer*> meshRenderers;
    std::vector<platform::MeshRenderer*> uiMeshRenderers;  // under a UI element: drawn on the UI
    std::vector<platform::MeshRenderer*> uiOnly;           // the one drawn by renderUiMesh
    std::vector<platform::MeshRenderer*> uiScratch;
    std::vector<platform::LineRenderer*> lineRenderers;
    std::vector<LineVertex> lineVertices;
    std::vector<Vec3> linePoints;
    std::vector<float> lineDistances;
    std::vector<uint8_t> readback;
    int directionalCount = 0, pointCount = 0;
    std::array<Vec3, shaders::kMaxDirectionalLights> directionalToLight{}, directionalColor{};
    std::array<Vec3, shaders::kMaxPointLights> pointPosition{}, pointColor{};
    bool warnedTooManyLights = false;

    std::unordered_map<const platform::RenderTexture*, OffscreenTarget> targets;

    ~Impl() {
        for (GpuMesh& m : meshes) {
            if (m.vao) glDeleteVertexArrays(1, &m.vao);
            if (m.vbo) glDeleteBuffers(1, &m.vbo);
            if (m.ebo) glDeleteBuffers(1, &m.ebo);
        }
        if (lineVao) glDeleteVertexArrays(1, &lineVao);
        if (lineVbo) glDeleteBuffers(1, &lineVbo);
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        if (sampler) glDeleteSamplers(1, &sampler);
        for (const MeshVariant& v : meshVariants)
            if (v.program) glDeleteProgram(v.program);
        if (lineProgram) glDeleteProgram(lineProgram);
        for (auto& [key, target] : targets) release(target);
    }

    bool ready() const { return meshReady && lineProgram; }

    // The variant for these lights and this surface, built the first time it is asked for;
    // nullptr when it does not build.
    MeshVariant* meshVariant(int directional, int point, bool textured, bool fog, bool orthographic, bool flat,
                             bool vertexFog = false) {
        MeshVariant& v =
            meshVariants[meshVariantIndex(directional, point, textured, fog, orthographic, flat, vertexFog)];
        if (!v.program && !v.failed) {
            v.directional = directional;
            v.point = point;
            v.textured = textured;
            v.fog = fog;
            v.orthographic = orthographic;
            v.flat = flat;
            v.vertexFog = vertexFog;
            buildMeshVariant(v);
        }
        return v.program ? &v : nullptr;
    }

    static void release(OffscreenTarget& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.colour) glDeleteTextures(1, &t.colour);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t.fbo = t.colour = t.depth = 0;
        t.complete = false;
    }

    void buildMeshes() {
        glGenBuffers(1, &instanceVbo);
        for (size_t i = 0; i < kPrimitiveTypes.size(); ++i) {
            const MeshData data = buildPrimitiveMesh(kPrimitiveTypes[i]);
            GpuMesh& m = meshes[i];
            glGenVertexArrays(1, &m.vao);
            glGenBuffers(1, &m.vbo);
            glGenBuffers(1, &m.ebo);
            glBindVertexArray(m.vao);
            glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                         GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                         data.indices.data(), GL_STATIC_DRAW);
            const auto stride = GLsizei(sizeof(MeshVertex));
            glEnableVertexAttribArray(shaders::kPositionSlot);
            glVertexAttribPointer(shaders::kPositionSlot, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(shaders::kNormalSlot);
            glVertexAttribPointer(shaders::kNormalSlot, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
            glEnableVertexAttribArray(shaders::kUvSlot);
            glVertexAttribPointer(shaders::kUvSlot, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            for (unsigned slot = 0; slot < 4; ++slot) {
                glEnableVertexAttribArray(shaders::kModelSlot + slot);
                glVertexAttribDivisor(shaders::kModelSlot + slot, 1);
            }
            for (unsigned slot = 0; slot < 3; ++slot) {
                glEnableVertexAttribArray(shaders::kNormalMatrixSlot + slot);
                glVertexAttribDivisor(shaders::kNormalMatrixSlot + slot, 1);
            }
            glEnableVertexAttribArray(shaders::kInstanceColorSlot);
            glVertexAttribDivisor(shaders::kInstanceColorSlot, 1);
            pointInstances(0);
            m.indexCount = GLsizei(data.indices.size());
            m.flatFaces = hasFlatFaces(data);
            m.radius = meshRadius(data);
            m.triangleRadius = triangleRadius(data);
        }
        glGenVertexArrays(1, &lineVao);
        glGenBuffers(1, &lineVbo);
        glBindVertexArray(lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
        const auto stride = GLsizei(sizeof(LineVertex));
        glEnableVertexAttribArray(shaders::kPositionSlot);
        glVertexAttribPointer(shaders::kPositionSlot, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(LineVertex, position)));
        glEnableVertexAttribArray(shaders::kColorSlot);
        glVertexAttribPointer(shaders::kColorSlot, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(LineVertex, color)));
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // Points the bound vertex array's per-instance attributes at the instance buffer, from
    // instance `first` on (ES 3.0 has no base instance for a draw).
    void pointInstances(size_t first) {
        const auto stride = GLsizei(sizeof(MeshInstance));
        const size_t base = first * sizeof(MeshInstance);
        const auto at = [&](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        for (unsigned c = 0; c < 4; ++c)
            glVertexAttribPointer(shaders::kModelSlot + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
        for (unsigned c = 0; c < 3; ++c)
            glVertexAttribPointer(shaders::kNormalMatrixSlot + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(MeshInstance, normalMatrix) + c * sizeof(glm::vec3)));
        glVertexAttribPointer(shaders::kInstanceColorSlot, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, color)));
    }

    void addLight(const platform::Light& light) {
        const float intensity = std::isfinite(light.intensity) ? std::max(light.intensity, 0.0f) : 0.0f;
        const Vec3 colour = Vec3(light.color.r, light.color.g, light.color.b) * intensity;
        const platform::Transform& t = light.transform();
        if (light.type == platform::Light::Type::Directional) {
            const Vec3 forward = t.forward();
            if (!finite(forward) || glm::length(forward) < 1e-6f) return;
            if (directionalCount == shaders::kMaxDirectionalLights) return warnTooManyLights();
            directionalToLight[size_t(directionalCount)] = -glm::normalize(forward);
            directionalColor[size_t(directionalCount++)] = colour;
        } else {
            const Vec3 position = t.position();
            if (!finite(position)) return;
            if (pointCount == shaders::kMaxPointLights) return warnTooManyLights();
            pointPosition[size_t(pointCount)] = position;
            pointColor[size_t(pointCount++)] = colour;
        }
    }

    void warnTooManyLights() {
        if (warnedTooManyLights) return;
        warnedTooManyLights = true;
        platform::logWarning("SceneRenderer: more than " + std::to_string(shaders::kMaxDirectionalLights) +
                             " directional or " + std::to_string(shaders::kMaxPointLights) +
                             " point lights; the later ones are ignored");
    }

    static bool underUi(const platform::GameObject& object) {
        for (const platform::GameObject* p = object.transform().parent(); p; p = p->transform().parent())
            if (p->getComponent<platform::RectTransform>()) return true;
        return false;
    }

    // Gathers the usable mesh renderers, line renderers and lights, in creation order of
    // their objects.
    void collect(platform::Engine& engine) {
        meshRenderers.clear();
        uiMeshRenderers.clear();
        lineRenderers.clear();
        directionalCount = pointCount = 0;
        for (platform::GameObject* object : engine.objects()) {
            if (!object->activeInHierarchy()) continue;
            for (const auto& owned : object->components()) {
                platform::Component* c = owned.get();
                if (!engine.usable(*c)) continue;
                if (auto* m = dynamic_cast<platform::MeshRenderer*>(c))
                    (underUi(*object) ? uiMeshRenderers : meshRenderers).push_back(m);
                else if (auto* l = dynamic_cast<platform::LineRenderer*>(c))
                    lineRenderers.push_back(l);
                else if (auto* light = dynamic_cast<platform::Light*>(c))
                    addLight(*light);
            }
        }
    }

    // The framebuffer for a target texture, (re)built for its current size; nullptr when GL
    // cannot make one (an error line).
    OffscreenTarget* offscreen(const platform::RenderTexture& texture) {
        auto [it, inserted] = targets.try_emplace(&texture);
        OffscreenTarget& t = it->second;
        t.used = true;
        const int w = std::max(texture.width(), 1), h = std::max(texture.height(), 1);
        if (inserted || t.width != w || t.height != h) {
            release(t);
            t.width = w;
            t.height = h;
            glGenTextures(1, &t.colour);
            glBindTexture(GL_TEXTURE_2D, t.colour);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
            glGenFramebuffers(1, &t.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
            t.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            if (!t.complete)
                platform::logError("SceneRenderer: no framebuffer for a " + std::to_string(w) + " x " +
                                   std::to_string(h) + " target texture; its camera is not drawn");
            // Force the filter below to be applied to the new texture.
            t.filter = texture.filterMode == platform::RenderTexture::FilterMode::Point
                           ? platform::RenderTexture::FilterMode::Bilinear
                           : platform::RenderTexture::FilterMode::Point;
        }
        if (t.colour && t.filter != texture.filterMode) {
            t.filter = texture.filterMode;
            const GLint f = t.filter == platform::RenderTexture::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
            glBindTexture(GL_TEXTURE_2D, t.colour);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        }
        return t.complete ? &t : nullptr;
    }

    // Frees the framebuffers of target textures no camera drew into this frame.
    void dropUnusedTargets() {
        for (auto it = targets.begin(); it != targets.end();) {
            if (!it->second.used) {
                release(it->second);
                it = targets.erase(it);
            } else {
                it->second.used = false;
                ++it;
            }
        }
    }

    // Copies the offscreen colour into the texture's pixels, rows top to bottom.
    void readBack(platform::RenderTexture& texture, const OffscreenTarget& t) {
        const size_t row = size_t(t.width) * 4;
        const size_t bytes = row * size_t(t.height);
        readback.resize(bytes);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, readback.data());
        texture.pixels.resize(bytes);
        for (int y = 0; y < t.height; ++y)
            std::memcpy(texture.pixels.data() + size_t(t.height - 1 - y) * row, readback.data() + size_t(y) * row,
                        row);
        ++texture.framesWritten;
    }

    // Builds camera-facing ribbons for every line; returns the vertex count.
    size_t buildLines(const platform::Camera& camera) {
        lineVertices.clear();
        const platform::Transform& ct = camera.transform();
        const Vec3 eye = ct.position(), forward = ct.forward(), up = ct.up();
        for (const platform::LineRenderer* line : lineRenderers) {
            const size_t n = line->positions.size();
            if (n < 2) continue;
            linePoints.clear();
            lineDistances.clear();
            const glm::mat4 model = line->useWorldSpace ? glm::mat4(1.0f) : line->transform().localToWorldMatrix();
            float total = 0;
            for (size_t i = 0; i < n; ++i) {
                const Vec3 p = Vec3(model * Vec4(line->positions[i], 1.0f));
                if (i > 0) total += glm::length(p - linePoints.back());
                linePoints.push_back(p);
                lineDistances.push_back(total);
            }
            if (!std::isfinite(total)) continue;
            Vec3 previousSide = perpendicular(finite(forward) && glm::length(forward) > 0 ? forward : Vec3(0, 0, 1));
            Vec3 a{}, b{};  // the previous point's two ribbon edges
            Vec4 previousColour{1.0f};
            for (size_t i = 0; i < n; ++i) {
                const float t = total > 0 ? lineDistances[i] / total : float(i) / float(n - 1);
                const float halfWidth = std::max(line->widthAt(t), 0.0f) * 0.5f;
                const Color c = line->colorAt(t);
                const Vec4 colour(c.r, c.g, c.b, c.a);
                const Vec3 p = linePoints[i];
                Vec3 tangent = linePoints[std::min(i + 1, n - 1)] - linePoints[i > 0 ? i - 1 : 0];
                const Vec3 toEye = camera.orthographic ? -forward : eye - p;
                Vec3 side = glm::cross(tangent, toEye);
                // Seen end-on the side is undefined: lay the ribbon across the camera's up axis;
                // at a repeated point keep the last side.
                if (glm::length(side) > 1e-6f * std::max(glm::length(tangent) * glm::length(toEye), 1e-12f))
                    previousSide = glm::normalize(side);
                else if (glm::length(tangent) > 1e-6f && glm::length(glm::cross(tangent, up)) > 1e-6f)
                    previousSide = glm::normalize(glm::cross(tangent, up));
                side = previousSide * halfWidth;
                const Vec3 na = p - side, nb = p + side;
                if (i > 0) {
                    // Two triangles from the previous point's edges (a, b) to this point's.
                    lineVertices.push_back({a, previousColour});
                    lineVertices.push_back({b, previousColour});
                    lineVertices.push_back({nb, colour});
                    lineVertices.push_back({a, previousColour});
                    lineVertices.push_back({nb, colour});
                    lineVertices.push_back({na, colour});
                }
                a = na;
                b = nb;
                previousColour = colour;
            }
        }
        return lineVertices.size();
    }

    // Draws the meshes with the lit program; modelOf gives each one's model matrix.
    template <class ModelOf>
    int drawMeshes(const std::vector<platform::MeshRenderer*>& list, const glm::mat4& view, const glm::mat4& projection,
                   const platform::RenderSettings& settings, bool orthographic, TextureCache& textures,
                   ModelOf&& modelOf, bool withPointLights = true) {
        if (list.empty()) return 0;
        int calls = 0;
        const int directional = directionalCount;
        const int point = withPointLights ? pointCount : 0;
        const bool fog = fogOn(settings);
        // Fog factors can be worked out per vertex only along a perspective camera's rays.
        const bool vertexFogPossible = fog && !orthographic;
        // Binds the variant for a surface, setting its uniforms the first time this call
        // draws with it (there are eight at most: textured or not, flat faces or not, fog per
        // vertex or per pixel). A per-vertex fog variant that does not build falls back to
        // per-pixel fog.
        const MeshVariant* bound = nullptr;
        std::array<bool, 8> primed{};
        const auto use = [&](bool textured, bool flat, bool vertexFog) -> const MeshVariant* {
            const MeshVariant* v = meshVariant(directional, point, textured, fog, orthographic, flat, vertexFog);
            if (!v && vertexFog) v = meshVariant(directional, point, textured, fog, orthographic, flat);
            if (!v) return nullptr;
            if (v != bound) glUseProgram(v->program);
            bound = v;
            bool& done = primed[(textured ? 1 : 0) + (flat ? 2 : 0) + (v->vertexFog ? 4 : 0)];
            if (done) return v;
            done = true;
            glUniformMatrix4fv(v->common.view, 1, GL_FALSE, glm::value_ptr(view));
            glUniformMatrix4fv(v->common.projection, 1, GL_FALSE, glm::value_ptr(projection));
            if (v->fog) {
                glUniform3f(v->common.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
                glUniform1f(v->common.fogDensity, settings.fogDensity);
            }
            const Color ambient = settings.ambientLight;
            glUniform3f(v->ambient, ambient.r, ambient.g, ambient.b);
            if (v->directional > 0) {
                glUniform3fv(v->directionalToLight, v->directional, &directionalToLight[0].x);
                glUniform3fv(v->directionalColor, v->directional, &directionalColor[0].x);
            }
            if (v->point > 0) {
                glUniform3fv(v->pointPosition, v->point, &pointPosition[0].x);
                glUniform3fv(v->pointColor, v->point, &pointColor[0].x);
                glUniform1f(v->pointRange, kPointLightRange);
            }
            if (v->textured) glUniform1i(v->texture, 0);
            return v;
        };
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, sampler);
        // What each object is drawn with, and its instance data, in the list's order. Objects
        // whose bounding sphere lies wholly outside the view volume are left out: they cannot
        // touch a pixel, and the others keep their order, so the picture is the same.
        const ViewVolume volume(projection * view);
        draws.clear();
        instances.clear();
        for (const platform::MeshRenderer* r : list) {
            const auto index = size_t(r->mesh);
            if (index >= meshes.size()) continue;
            MeshInstance instance;
            instance.model = modelOf(*r);
            const glm::mat3 linear(instance.model);
            const float det = glm::determinant(linear);
            if (!std::isfinite(det) || std::abs(det) < 1e-12f) continue;  // flat or broken: nothing to see
            if (volume.outside(Vec3(instance.model[3]), meshes[index].radius * maxStretch(linear))) continue;
            instance.normalMatrix = glm::transpose(glm::inverse(linear));
            const Color c = surfaceColor(r->drawnMaterial());
            instance.color = Vec4(c.r, c.g, c.b, c.a);
            const bool vertexFog = vertexFogPossible && vertexFogError(view * instance.model, meshes[index],
                                                                       settings.fogDensity) <= kVertexFogError;
            draws.push_back({uint32_t(index), textures.get(surfaceTexture(r->drawnMaterial())), det < 0, vertexFog});
            instances.push_back(instance);
        }
        if (!instances.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(MeshInstance)), instances.data(),
                         GL_STREAM_DRAW);
        }
        // A white texture changes no colour: surfaces drawn with it use an untextured variant.
        const GLuint white = textures.white();
        for (size_t first = 0; first < draws.size();) {
            const MeshDraw& d = draws[first];
            size_t end = first + 1;
            while (end < draws.size() && draws[end].sameCall(d)) ++end;
            const GpuMesh& gpu = meshes[d.mesh];
            const bool textured = d.texture != white;
            if (!use(textured, gpu.flatFaces, d.vertexFog)) {
                first = end;
                continue;
            }
            // A mirroring scale turns the triangles over on screen.
            glFrontFace(d.mirrored ? GL_CW : GL_CCW);
            if (textured) glBindTexture(GL_TEXTURE_2D, d.texture);
            glBindVertexArray(gpu.vao);
            pointInstances(first);
            glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(end - first));
            ++calls;
            first = end;
        }
        glFrontFace(GL_CCW);
        glBindSampler(0, 0);
        return calls;
    }

    // Draws the camera into the rectangle (x, y, w, h) of framebuffer fbo (`whole` when that
    // is all of it): directly, or, when the camera has an image hook, into an image of its
    // own that the hook copies there.
    int drawInto(platform::Camera& camera, const platform::RenderSettings& settings, TextureCache& textures, GLuint fbo,
                 int x, int y, int w, int h, bool whole) {
        if (!camera.onRenderImage) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            return drawCamera(camera, settings, textures, x, y, w, h, whole);
        }
        GpuImage* source = images.cameraImage(w, h);
        if (!source) return 0;
        glBindFramebuffer(GL_FRAMEBUFFER, source->framebuffer());
        const int calls = drawCamera(camera, settings, textures, 0, 0, w, h, true);
        GpuImage destination(fbo, x, y, w, h);
        images.run(camera, *source, destination);
        return calls;
    }

    // Draws the scene through one camera into the bound framebuffer's viewport.
    // `whole`: the viewport is all of the framebuffer, so nothing needs clipping (a scissored
    // clear or draw takes a slower path on some drivers, a software WebGL's among them).
    int drawCamera(platform::Camera& camera, const platform::RenderSettings& settings, TextureCache& textures,
                   int x, int y, int w, int h, bool whole) {
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        if (whole)
            glDisable(GL_SCISSOR_TEST);
        else
            glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (camera.clearFlags == platform::Camera::Clear::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        } else {
            // A sky is drawn as its solid background colour.
            const Color bg = camera.backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        if (!ready()) return 0;

        const glm::mat4 view = camera.viewMatrix();
        const glm::mat4 projection = camera.projectionMatrix(float(w) / float(h));
        int calls = 0;

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        // Shapes run counter-clockwise on screen seen from outside (see mesh_data.hpp), and the
        // camera's projection keeps that orientation, so back faces are the clockwise ones.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);

        calls += drawMeshes(meshRenderers, view, projection, settings, camera.orthographic, textures,
                            [](const platform::MeshRenderer& r) { return r.transform().localToWorldMatrix(); });

        const size_t lineCount = buildLines(camera);
        if (lineCount > 0) {
            // Ribbons face the camera from either side, and may be see-through.
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glUseProgram(lineProgram);
            setCommonUniforms(line, view, projection, settings, camera.orthographic);
            glBindVertexArray(lineVao);
            glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
            const auto bytes = GLsizeiptr(lineCount * sizeof(LineVertex));
            if (lineCount > lineCapacity) {
                glBufferData(GL_ARRAY_BUFFER, bytes, lineVertices.data(), GL_STREAM_DRAW);
                lineCapacity = lineCount;
            } else {
                glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, lineVertices.data());
            }
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(lineCount));
            ++calls;
            glDisable(GL_BLEND);
        }
        return calls;
    }
};

SceneRenderer::SceneRenderer(TextureCache& textures) : impl_(new Impl), textures_(textures) {}

SceneRenderer::~SceneRenderer() { delete impl_; }

bool SceneRenderer::init() {
    Impl& im = *impl_;
    if (im.ready()) return true;
    // The variants with every feature tell whether the sources build on this GL; the others
    // are built when first drawn with.
    im.meshReady = im.meshVariant(shaders::kMaxDirectionalLights, shaders::kMaxPointLights, true, true, false, false) &&
                   im.meshVariant(shaders::kMaxDirectionalLights, shaders::kMaxPointLights, true, true, false, true);
    im.lineProgram = buildProgram("scene line", shaders::kLineVertex, shaders::kLineFragment);
    if (!im.ready()) {
        platform::logError("SceneRenderer: the scene programs are not available; the 3D scene is not drawn");
        return false;
    }
    im.line = commonUniforms(im.lineProgram);

    glGenSamplers(1, &im.sampler);
    glSamplerParameteri(im.sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(im.sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(im.sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(im.sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    im.buildMeshes();
    return true;
}

void SceneRenderer::render(platform::Engine& engine, GLuint target, int width, int height) {
    Impl& im = *impl_;
    drawCalls_ = 0;
    width = std::max(width, 0);
    height = std::max(height, 0);
    const platform::RenderSettings& settings = engine.render();
    im.collect(engine);

    // The camera's rectangle of the output, cut to the output.
    struct Box {
        int x0, y0, x1, y1;
    };
    const auto box = [&](const platform::Camera& camera) {
        const auto& r = camera.rect;
        const auto edge = [](float fraction, int size) {
            const float v = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
            return int(std::lround(v * float(size)));
        };
        return Box{edge(r.x, width), edge(r.y, height), edge(r.x + r.width, width), edge(r.y + r.height, height)};
    };
    platform::Camera::allInDrawOrder(engine, im.cameras);

    // Parts of the output no camera covers stay black. A first camera that clears the whole
    // output itself leaves nothing to clear (a clear costs a pass over every pixel).
    const platform::Camera* first = im.cameras.empty() ? nullptr : im.cameras.front();
    const bool firstClearsAll = first && !first->targetTexture && !first->onRenderImage &&
                                first->clearFlags != platform::Camera::Clear::DepthOnly && [&] {
                                    const Box b = box(*first);
                                    return b.x0 == 0 && b.y0 == 0 && b.x1 == width && b.y1 == height;
                                }();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!firstClearsAll) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    for (platform::Camera* camera : im.cameras) {
        if (const std::shared_ptr<platform::RenderTexture> texture = camera->targetTexture) {
            if (const OffscreenTarget* t = im.offscreen(*texture)) {
                drawCalls_ += im.drawInto(*camera, settings, textures_, t->fbo, 0, 0, t->width, t->height, true);
                im.readBack(*texture, *t);
            }
        } else {
            const auto [x0, y0, x1, y1] = box(*camera);
            if (x1 > x0 && y1 > y0)
                drawCalls_ += im.drawInto(*camera, settings, textures_, target, x0, y0, x1 - x0, y1 - y0,
                                          x0 == 0 && y0 == 0 && x1 == width && y1 == height);
        }
        camera->runPostRenderHooks();
    }
    im.dropUnusedTargets();
    im.images.endFrame();

    // Leave the state the UI pass expects: the output bound whole, no depth, culling or blending.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void SceneRenderer::renderUiMeshes(platform::Engine& engine, GLuint target, int width, int height) {
    // The objects and lights were gathered by this frame's render(); nothing moved since.
    drawUiMeshes(engine, impl_->uiMeshRenderers, target, width, height);
}

void SceneRenderer::renderUiMesh(platform::Engine& engine, const platform::MeshRenderer& renderer, GLuint target,
                                 int width, int height) {
    std::vector<platform::MeshRenderer*>& only = impl_->uiOnly;
    only.assign(1, const_cast<platform::MeshRenderer*>(&renderer));
    drawUiMeshes(engine, only, target, width, height);
}

void SceneRenderer::drawUiMeshes(platform::Engine& engine, const std::vector<platform::MeshRenderer*>& renderers,
                                 GLuint target, int width, int height) {
    Impl& im = *impl_;
    if (renderers.empty() || width <= 0 || height <= 0 || !im.ready()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // The scene's light without its fog (not a copy of the settings: that would copy the
    // pending capture requests too).
    const platform::RenderSettings& scene = engine.render();
    platform::RenderSettings flat;
    flat.fog = false;
    flat.fogColor = scene.fogColor;
    flat.fogDensity = scene.fogDensity;
    flat.ambientLight = scene.ambientLight;
    const glm::mat4 projection = glm::orthoLH_NO(0.0f, float(width), 0.0f, float(height), -10000.0f, 10000.0f);
    const glm::mat4 view(1.0f);

    // One at a time: each has its own clip.
    std::vector<platform::MeshRenderer*>& one = im.uiScratch;
    for (platform::MeshRenderer* r : renderers) {
        const UiMeshPlacement place = uiMeshPlacement(*r);
        if (!place.valid) continue;
        if (place.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(int(std::floor(place.clip->x)), int(std::floor(place.clip->y)),
                      std::max(0, int(std::ceil(place.clip->width))), std::max(0, int(std::ceil(place.clip->height))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        one.assign(1, r);
        drawCalls_ += im.drawMeshes(one, view, projection, flat, true, textures_,
                                    [&](const platform::MeshRenderer&) { return place.model; }, false);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, width, height);
}

}  // namespace frontend
