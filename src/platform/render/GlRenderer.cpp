#include "platform/render/GlRenderer.h"

#include "platform/camera/CameraBrain.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Outline.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/graphics/ScreenEffects.h"
#include "platform/graphics/TrailRenderer.h"
#include "platform/graphics/WorldBar.h"
#include "platform/graphics/WorldCircle.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/GlShader.h"
#include "platform/render/SpriteBatch.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace bc {

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kShadowSize = 2048;
/// Meshes whose bounding sphere is under this radius on the screen, in pixels, are drawn with
/// their coarse copy (a six-sided round shape is then within a pixel of the fine one).
constexpr float kCoarsePixels = 6.0f;
/// How far beyond the view a shadow caster may stand and still throw its shadow into it, in world
/// units beyond its own size (the light comes from high up).
constexpr float kShadowReach = 4.0f;
/// The blob shadow's radius under a body of scale 1 (the low quality's shadows).
constexpr float kBlobRadius = 0.7f;
/// Meshes up to this many vertices are drawn merged (see DrawMerged).
constexpr size_t kMergedMeshVertices = 256;

// ---- shaders ------------------------------------------------------------------------------------

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
uniform mat4 uViewProj;
uniform int uMode;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vUnlit;
#ifdef SHADOWS
uniform mat4 uLightViewProj;
out vec4 vLight;
#endif
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    // The cofactor matrix is the inverse transpose up to scale: right for non-uniform scales.
    mat3 a = mat3(m);
    mat3 cof = mat3(cross(a[1], a[2]), cross(a[2], a[0]), cross(a[0], a[1]));
    vec3 n = normalize(cof * aNormal);
    vec4 world = m * vec4(aPos, 1.0);
    if (uMode == 1) world.xyz += n * iParams.y;
    vWorld = world.xyz;
    vNormal = n;
    vColor = (uMode == 1) ? iColor : aColor * iColor;
    vUnlit = (uMode == 1) ? 1.0 : iParams.x;
#ifdef SHADOWS
    vLight = uLightViewProj * world;
#endif
    gl_Position = uViewProj * world;
}
)";

const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform vec3 uCameraPos;
out vec4 fragColor;
#ifdef SHADOWS
in vec4 vLight;
uniform float uShadowSoft;
uniform sampler2DShadow uShadow;
float ShadowAt(vec3 n) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0));
    // One tap is already filtered over the four nearest texels; nine widen the soft edge.
    if (uShadowSoft < 0.5) return texture(uShadow, vec3(p.xy, p.z - bias));
    vec2 texel = vec2(1.0 / float(textureSize(uShadow, 0).x));
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(uShadow, vec3(p.xy + vec2(float(x), float(y)) * texel, p.z - bias));
    return sum / 9.0;
}
#else
float ShadowAt(vec3 n) { return 1.0; }
#endif
void main() {
    vec3 color = vColor.rgb;
    if (vUnlit < 0.5) {
        vec3 n = normalize(vNormal);
        float ndl = max(dot(n, -uLightDir), 0.0);
        float shadow = ShadowAt(n);
        // Sky-to-ground ambient keeps the undersides readable without a second light.
        vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
        color = vColor.rgb * (ambient + uLightColor * ndl * mix(0.35, 1.0, shadow));
    }
    if (uFog.z > 0.5) {
        float d = distance(vWorld, uCameraPos);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, vColor.a);
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
}
)";

const char* kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vP;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = iPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPosSize.w;
    vP = aCorner * 2.0;
    vColor = iColor;
    vWorld = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 vP;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform vec3 uCameraPos;
out vec4 fragColor;
void main() {
    float r = length(vP);
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (a <= 0.003) discard;
    vec3 color = vColor.rgb;
    if (uFog.z > 0.5) {
        float f = clamp((distance(vWorld, uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, a);
}
)";

// ---- helpers ------------------------------------------------------------------------------------


/// World-to-view for a camera at `eye` turned by `q`. The world is left-handed (x right, y up,
/// z forward); GL's view space looks down -z, so the view flips z, which mirrors the picture's
/// winding: the renderer therefore treats clockwise triangles as front faces.
glm::mat4 ViewMatrix(Vector3 eye, Quaternion q) {
    const Vector3 r = q * Vector3::Right(), u = q * Vector3::Up(), f = q * Vector3::Forward();
    glm::mat4 m(1.0f);
    m[0][0] = r.x; m[1][0] = r.y; m[2][0] = r.z; m[3][0] = -Vector3::Dot(r, eye);
    m[0][1] = u.x; m[1][1] = u.y; m[2][1] = u.z; m[3][1] = -Vector3::Dot(u, eye);
    m[0][2] = -f.x; m[1][2] = -f.y; m[2][2] = -f.z; m[3][2] = Vector3::Dot(f, eye);
    return m;
}

struct Instance {
    float model[16];
    float color[4];
    float params[4];  // x = unlit, y = outline width
};

void ModelMatrix(const Transform& t, float out[16]) {
    const Vector3 p = t.Position(), s = t.LossyScale();
    const Quaternion q = t.Rotation();
    const Vector3 x = q * Vector3{s.x, 0, 0}, y = q * Vector3{0, s.y, 0}, z = q * Vector3{0, 0, s.z};
    const float m[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
    std::copy(m, m + 16, out);
}

struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    size_t vertexCount = 0;
    Vector3 boundsCentre;
    float boundsRadius = 0.0f;
};

/// The six planes of a view-projection's frustum, normalised, pointing inwards.
struct Frustum {
    glm::vec4 planes[6];

    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool SphereVisible(const glm::vec3& c, float r) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

/// The radius of the mesh's bounding sphere under an instance's model matrix.
float InstanceReach(const float* m, const GpuMesh& g) {
    const float sx = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    const float sy = m[4] * m[4] + m[5] * m[5] + m[6] * m[6];
    const float sz = m[8] * m[8] + m[9] * m[9] + m[10] * m[10];
    return g.boundsRadius * std::sqrt(std::max({sx, sy, sz}));
}

/// The mesh's bounding sphere moved by an instance's model matrix (and grown by `margin`).
bool InstanceVisible(const Frustum& f, const float* m, const GpuMesh& g, float margin = 0.0f) {
    const glm::vec3 c(m[0] * g.boundsCentre.x + m[4] * g.boundsCentre.y + m[8] * g.boundsCentre.z + m[12],
                      m[1] * g.boundsCentre.x + m[5] * g.boundsCentre.y + m[9] * g.boundsCentre.z + m[13],
                      m[2] * g.boundsCentre.x + m[6] * g.boundsCentre.y + m[10] * g.boundsCentre.z + m[14]);
    return f.SphereVisible(c, InstanceReach(m, g) + margin);
}

/// One vertex of the merged draw: a mesh vertex moved into world space with its copy's colour and
/// parameters (what the instance attributes carry in an instanced draw).
struct StreamVertex {
    float position[3];
    float normal[3];
    float color[4];
    float tint[4];
    float params[4];
};

struct Batch {
    const Mesh* mesh = nullptr;
    std::vector<Instance> instances;
    std::vector<Instance> shadowCasters;
    float reach = 0.0f;  // the largest instance's bounding radius
};

enum class Kind : uint8_t { None, Mesh, Body, Particles, Trail, Outline, Bar, Circle, Text };

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

struct GlRenderer::Impl {
    // The mesh shader with the shadow map, and without it (fewer values to interpolate).
    GlShader meshShader, meshShaderFlat, shadowShader, particleShader;
    SpriteBatch sprites;
    FontAtlas font;
    // Picture sprites of the sprite library, uploaded on first use and again when re-registered.
    struct PictureTexture {
        GLuint texture = 0;
        uint32_t version = 0;
    };
    std::unordered_map<std::string, PictureTexture> pictures;
    GLuint PictureFor(const std::string& name) {
        const SpriteMask* mask = SpriteLibrary::Find(name);
        if (!mask) return 0;
        PictureTexture& p = pictures[name];
        if (p.texture && p.version == mask->version) return p.texture;
        if (!p.texture) glGenTextures(1, &p.texture);
        glBindTexture(GL_TEXTURE_2D, p.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, mask->size, mask->size, 0, GL_RED, GL_UNSIGNED_BYTE, mask->coverage.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        p.version = mask->version;
        return p.texture;
    }
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<std::type_index, Kind> kinds;
    GLuint instanceVbo = 0;
    GLuint streamVao = 0, streamVbo = 0, streamIbo = 0;
    std::vector<StreamVertex> streamVertices;
    std::vector<uint32_t> streamIndices;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint particleVao = 0, particleQuad = 0, particleInstances = 0;
    RenderStats stats;
    uint64_t frame = 0;
    RenderQuality quality = RenderQuality::High;
    // This frame's eye and how many pixels one world unit at distance 1 covers (level of detail).
    Vector3 eye;
    float pixelsPerUnit = 1.0f;
    // The world is drawn into its own target (multisampled, or smaller than the drawable), then
    // resolved or scaled into the window's framebuffer, where the screen UI is drawn on top.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneW = 0, sceneH = 0, sceneSamples = 0;
    bool sceneTargetFailed = false;

    // Per-frame collections.
    std::unordered_map<const Mesh*, size_t> batchIndex;
    std::vector<Batch> opaque, transparent, outlines;
    std::vector<std::shared_ptr<const Mesh>> keepAlive;
    std::vector<GpuMesh*> opaqueGpu, transparentGpu;  // by batch, this frame
    std::vector<ParticleSystem*> particleSystems;
    std::vector<TrailRenderer*> trails;
    std::vector<Outline*> outlineComponents;
    std::vector<WorldBar*> bars;
    std::vector<WorldCircle*> circles;
    std::vector<Text*> worldTexts;
    std::vector<SkinnedMeshRenderer*> bodies;

    ~Impl() {
        ReleaseSceneTarget();
        for (auto& [key, g] : meshes) Release(g);
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        if (streamVao) glDeleteVertexArrays(1, &streamVao);
        if (streamVbo) glDeleteBuffers(1, &streamVbo);
        if (streamIbo) glDeleteBuffers(1, &streamIbo);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        for (auto& [name, p] : pictures)
            if (p.texture) glDeleteTextures(1, &p.texture);
        if (particleVao) glDeleteVertexArrays(1, &particleVao);
        if (particleQuad) glDeleteBuffers(1, &particleQuad);
        if (particleInstances) glDeleteBuffers(1, &particleInstances);
    }

    void ReleaseSceneTarget() {
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        if (sceneColor) glDeleteRenderbuffers(1, &sceneColor);
        if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
        sceneFbo = sceneColor = sceneDepth = 0;
        sceneW = sceneH = sceneSamples = 0;
    }

    /// Makes the world's target w x h with `samples` (0: not multisampled). False when the driver
    /// cannot: the world is then drawn straight into the window's framebuffer.
    bool SceneTarget(int w, int h, int samples) {
        if (sceneTargetFailed) return false;
        if (sceneFbo && sceneW == w && sceneH == h && sceneSamples == samples) return true;
        ReleaseSceneTarget();
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(samples, static_cast<int>(maxSamples));
        glGenRenderbuffers(1, &sceneColor);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            ReleaseSceneTarget();
            sceneTargetFailed = true;
            return false;
        }
        sceneW = w;
        sceneH = h;
        sceneSamples = samples;
        return true;
    }

    static void Release(GpuMesh& g) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }

    Kind KindOf(Component& c) {
        const std::type_index type(typeid(c));
        auto it = kinds.find(type);
        if (it != kinds.end()) return it->second;
        // Classified once per dynamic type: a scene of thousands of components then costs one
        // hash lookup each per frame instead of a chain of casts.
        Kind k = Kind::None;
        if (dynamic_cast<MeshRenderer*>(&c)) k = Kind::Mesh;
        else if (dynamic_cast<SkinnedMeshRenderer*>(&c)) k = Kind::Body;
        else if (dynamic_cast<ParticleSystem*>(&c)) k = Kind::Particles;
        else if (dynamic_cast<TrailRenderer*>(&c)) k = Kind::Trail;
        else if (dynamic_cast<Outline*>(&c)) k = Kind::Outline;
        else if (dynamic_cast<WorldBar*>(&c)) k = Kind::Bar;
        else if (dynamic_cast<WorldCircle*>(&c)) k = Kind::Circle;
        else if (dynamic_cast<Text*>(&c)) k = Kind::Text;
        kinds.emplace(type, k);
        return k;
    }

    GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh) {
        auto it = meshes.find(mesh.get());
        if (it != meshes.end()) {
            if (!it->second.source.expired()) return it->second;
            Release(it->second);  // a new mesh at a freed one's address
            meshes.erase(it);
        }
        GpuMesh g;
        g.source = mesh;
        g.indexCount = static_cast<GLsizei>(mesh->indices.size());
        g.vertexCount = mesh->vertices.size();
        g.boundsCentre = (mesh->BoundsMin() + mesh->BoundsMax()) * 0.5f;
        for (const MeshVertex& v : mesh->vertices)
            g.boundsRadius = std::max(g.boundsRadius, (v.position - g.boundsCentre).Magnitude());
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                     mesh->vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                     mesh->indices.data(), GL_STATIC_DRAW);
        // Instance attributes come from the shared instance buffer, pointed at per draw.
        for (GLuint loc = 3; loc <= 8; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
        return meshes.emplace(mesh.get(), g).first->second;
    }

    /// Whether a mesh with a coarse copy is drawn with it: when its bounding sphere covers fewer
    /// pixels than the coarse shape's corners would show.
    bool Small(const float* model, float reach) const {
        if (reach <= 0.0f) return false;
        const float dx = model[12] - eye.x, dy = model[13] - eye.y, dz = model[14] - eye.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The low quality takes the coarse copies up to twice as large: facets then show on
        // round shapes in the middle distance, not on the near ones.
        const float limit = quality == RenderQuality::Low ? 2.0f * kCoarsePixels : kCoarsePixels;
        return reach * pixelsPerUnit < limit * distance;
    }

    void Collect(Scene& scene, const Frustum& camera, const Frustum& light) {
        for (auto* list : {&opaque, &transparent, &outlines}) list->clear();
        batchIndex.clear();
        keepAlive.clear();
        opaqueGpu.clear();
        transparentGpu.clear();
        particleSystems.clear();
        trails.clear();
        outlineComponents.clear();
        bars.clear();
        circles.clear();
        worldTexts.clear();
        bodies.clear();
        std::unordered_map<const Mesh*, size_t> transparentIndex;
        scene.ForEachActiveComponent([&](Component& c) {
            switch (KindOf(c)) {
            case Kind::Mesh: {
                auto& r = static_cast<MeshRenderer&>(c);
                if (!r.Visible() || !r.GetMesh() || r.GetMesh()->indices.empty()) break;
                const Color col = r.MaterialColor();
                if (col.a <= 0.001f) break;
                Instance inst;
                ModelMatrix(r.GetTransform(), inst.model);
                inst.color[0] = col.r; inst.color[1] = col.g; inst.color[2] = col.b; inst.color[3] = col.a;
                inst.params[0] = r.Unlit() ? 1.0f : 0.0f;
                inst.params[1] = inst.params[2] = inst.params[3] = 0.0f;
                const bool see = col.a < 0.999f;
                auto& index = see ? transparentIndex : batchIndex;
                auto& list = see ? transparent : opaque;
                auto& listGpu = see ? transparentGpu : opaqueGpu;
                auto batchOf = [&](const std::shared_ptr<const Mesh>& mesh) {
                    auto [it, added] = index.emplace(mesh.get(), list.size());
                    if (added) {
                        list.push_back({mesh.get(), {}, {}});
                        keepAlive.push_back(mesh);
                        listGpu.push_back(&Upload(mesh));
                    }
                    return it->second;
                };
                const size_t fine = batchOf(r.GetMesh());
                // Off-screen units cost nothing but this test; casters are tested against the
                // light's box, so a unit just outside the view still throws its shadow in.
                const GpuMesh& g = *listGpu[fine];
                if (InstanceVisible(camera, inst.model, g)) {
                    const float reach = InstanceReach(inst.model, g);
                    const size_t drawn = r.GetMesh()->coarse && Small(inst.model, reach) ? batchOf(r.GetMesh()->coarse) : fine;
                    list[drawn].instances.push_back(inst);
                    list[drawn].reach = std::max(list[drawn].reach, reach);
                }
                // Shadows are soft: the coarse shape casts the same one. A caster far enough out
                // of the view to throw no shadow into it is left out.
                if (r.CastShadows() && !see && InstanceVisible(light, inst.model, g) &&
                    InstanceVisible(camera, inst.model, g, kShadowReach + InstanceReach(inst.model, g)))
                    list[r.GetMesh()->coarse ? batchOf(r.GetMesh()->coarse) : fine].shadowCasters.push_back(inst);
                break;
            }
            case Kind::Body: bodies.push_back(static_cast<SkinnedMeshRenderer*>(&c)); break;
            case Kind::Particles: particleSystems.push_back(static_cast<ParticleSystem*>(&c)); break;
            case Kind::Trail: trails.push_back(static_cast<TrailRenderer*>(&c)); break;
            case Kind::Outline: outlineComponents.push_back(static_cast<Outline*>(&c)); break;
            case Kind::Bar: bars.push_back(static_cast<WorldBar*>(&c)); break;
            case Kind::Circle: circles.push_back(static_cast<WorldCircle*>(&c)); break;
            case Kind::Text: {
                // Labels outside the screen UI (no RectTransform) float in the world.
                auto* t = static_cast<Text*>(&c);
                if (!t->GetGameObject().GetComponent<RectTransform>()) worldTexts.push_back(t);
                break;
            }
            case Kind::None: break;
            }
        });
        // Outlines: the meshes below each outlined object again, as hulls in the outline colour.
        std::unordered_map<const Mesh*, size_t> outlineIndex;
        for (Outline* o : outlineComponents) {
            const Color oc = o->OutlineColor();
            for (MeshRenderer* r : o->GetGameObject().GetComponentsInChildren<MeshRenderer>()) {
                if (!r->Visible() || !r->Enabled() || !r->GetMesh() || r->Unlit()) continue;
                Instance inst;
                ModelMatrix(r->GetTransform(), inst.model);
                inst.color[0] = oc.r; inst.color[1] = oc.g; inst.color[2] = oc.b; inst.color[3] = 1.0f;
                inst.params[0] = 1.0f;
                inst.params[1] = o->Width();
                inst.params[2] = inst.params[3] = 0.0f;
                const GpuMesh& g = Upload(r->GetMesh());
                if (!InstanceVisible(camera, inst.model, g)) continue;
                // The rim of a coarse hull is uneven up close; at the low quality that is the price.
                const bool coarse = r->GetMesh()->coarse && (quality == RenderQuality::Low || Small(inst.model, InstanceReach(inst.model, g)));
                const std::shared_ptr<const Mesh>& mesh = coarse ? r->GetMesh()->coarse : r->GetMesh();
                auto [it, added] = outlineIndex.emplace(mesh.get(), outlines.size());
                if (added) {
                    outlines.push_back({mesh.get(), {}, {}});
                    keepAlive.push_back(mesh);
                    Upload(mesh);
                }
                outlines[it->second].instances.push_back(inst);
            }
        }
        // Small things first, the ground and walls last: the depth test then skips the hidden
        // parts of the big surfaces before they are shaded, instead of shading them and painting
        // the units over them.
        std::stable_sort(opaque.begin(), opaque.end(), [](const Batch& a, const Batch& b) { return a.reach < b.reach; });
    }

    /// Issues one instanced draw per batch; returns the number of instances drawn.
    /// Whether a batch's copies are moved into world space here and drawn in one call with the
    /// other small ones: small meshes only, where a draw per copy costs the driver more than
    /// the vertices do.
    static bool Merged(const GpuMesh& g) { return g.vertexCount <= kMergedMeshVertices; }

    /// Appends every copy of the merged batches, in world space, to one stream and draws it.
    void DrawMerged(const std::vector<Batch>& batches, bool casters) {
        streamVertices.clear();
        streamIndices.clear();
        long triangles = 0;
        for (const Batch& b : batches) {
            const auto& list = casters ? b.shadowCasters : b.instances;
            if (list.empty()) continue;
            const GpuMesh& g = meshes.at(b.mesh);
            if (!Merged(g)) continue;
            const std::shared_ptr<const Mesh> source = g.source.lock();  // held by keepAlive this frame
            if (!source) continue;
            const Mesh& mesh = *source;
            for (const Instance& inst : list) {
                const float* m = inst.model;
                const uint32_t base = static_cast<uint32_t>(streamVertices.size());
                // The cofactor matrix turns normals right under non-uniform scales too.
                const Vector3 a0{m[0], m[1], m[2]}, a1{m[4], m[5], m[6]}, a2{m[8], m[9], m[10]};
                const Vector3 c0 = Vector3::Cross(a1, a2), c1 = Vector3::Cross(a2, a0), c2 = Vector3::Cross(a0, a1);
                for (const MeshVertex& v : mesh.vertices) {
                    const Vector3 p = v.position, q = v.normal;
                    StreamVertex out;
                    out.position[0] = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
                    out.position[1] = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
                    out.position[2] = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
                    const Vector3 n = (c0 * q.x + c1 * q.y + c2 * q.z).Normalized();
                    out.normal[0] = n.x; out.normal[1] = n.y; out.normal[2] = n.z;
                    out.color[0] = v.color.r; out.color[1] = v.color.g; out.color[2] = v.color.b; out.color[3] = v.color.a;
                    std::copy(inst.color, inst.color + 4, out.tint);
                    std::copy(inst.params, inst.params + 4, out.params);
                    streamVertices.push_back(out);
                }
                for (uint32_t i : mesh.indices) streamIndices.push_back(base + i);
                triangles += static_cast<long>(mesh.indices.size() / 3);
            }
        }
        if (streamIndices.empty()) return;
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamVertices.size() * sizeof(StreamVertex)), streamVertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamIndices.size() * sizeof(uint32_t)), streamIndices.data(), GL_STREAM_DRAW);
        // Already in world space: the model matrix attributes hold the identity for this draw.
        glVertexAttrib4f(3, 1, 0, 0, 0);
        glVertexAttrib4f(4, 0, 1, 0, 0);
        glVertexAttrib4f(5, 0, 0, 1, 0);
        glVertexAttrib4f(6, 0, 0, 0, 1);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(streamIndices.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        ++stats.drawCalls;
        stats.triangles += triangles;
    }

    /// Issues the merged draw (when `merge`) and one instanced draw per other batch.
    void DrawBatches(const std::vector<Batch>& batches, bool casters, bool merge = true) {
        if (merge) DrawMerged(batches, casters);
        size_t total = 0;
        for (const Batch& b : batches)
            if (!merge || !Merged(meshes.at(b.mesh))) total += (casters ? b.shadowCasters : b.instances).size();
        if (total == 0) return;
        std::vector<Instance> all;
        all.reserve(total);
        for (const Batch& b : batches) {
            if (merge && Merged(meshes.at(b.mesh))) continue;
            const auto& list = casters ? b.shadowCasters : b.instances;
            all.insert(all.end(), list.begin(), list.end());
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)), all.data(), GL_STREAM_DRAW);
        size_t offset = 0;
        for (const Batch& b : batches) {
            const auto& list = casters ? b.shadowCasters : b.instances;
            if (list.empty()) continue;
            GpuMesh& g = meshes.at(b.mesh);
            if (merge && Merged(g)) continue;
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            const size_t base = offset * sizeof(Instance);
            for (int col = 0; col < 4; ++col)
                glVertexAttribPointer(static_cast<GLuint>(3 + col), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<void*>(base + offsetof(Instance, model) + sizeof(float) * 4 * static_cast<size_t>(col)));
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, params)));
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(list.size()));
            ++stats.drawCalls;
            stats.triangles += static_cast<long>(g.indexCount / 3) * static_cast<long>(list.size());
            offset += list.size();
        }
        glBindVertexArray(0);
    }

    void ForgetUnusedMeshes() {
        // Forget GPU copies of meshes nobody holds any more, now and then.
        if (++frame % 300 == 0)
            for (auto it = meshes.begin(); it != meshes.end();) {
                if (it->second.source.expired()) {
                    Release(it->second);
                    it = meshes.erase(it);
                } else {
                    ++it;
                }
            }
    }
};

GlRenderer::GlRenderer() : _impl(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

const RenderStats& GlRenderer::Stats() const { return _impl->stats; }
void GlRenderer::SetQuality(RenderQuality q) { _impl->quality = q; }
RenderQuality GlRenderer::Quality() const { return _impl->quality; }

const char* RenderQualityName(RenderQuality q) { return q == RenderQuality::Low ? "low" : "high"; }

bool GlRenderer::Init(std::string& error) {
    Impl& m = *_impl;
    const std::string withShadows = "#define SHADOWS 1\n";
    if (!m.meshShader.Build("mesh", withShadows + kMeshVertex, withShadows + kMeshFragment, error)) return false;
    if (!m.meshShaderFlat.Build("mesh", kMeshVertex, kMeshFragment, error)) return false;
    if (!m.shadowShader.Build("shadow", kShadowVertex, kShadowFragment, error)) return false;
    if (!m.particleShader.Build("particle", kParticleVertex, kParticleFragment, error)) return false;
    if (!m.sprites.Init(error)) return false;
    if (!m.font.Load(kFontPath)) error = std::string("cannot read the font ") + kFontPath + "; text is not drawn";
    glGenBuffers(1, &m.instanceVbo);
    // The merged draw's vertices carry colour and parameters themselves (no divisor); the model
    // matrix attributes stay off and read the identity set before each draw.
    glGenVertexArrays(1, &m.streamVao);
    glGenBuffers(1, &m.streamVbo);
    glGenBuffers(1, &m.streamIbo);
    glBindVertexArray(m.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.streamVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.streamIbo);
    const struct {
        GLuint location;
        GLint size;
        size_t offset;
    } streamAttributes[] = {{0, 3, offsetof(StreamVertex, position)}, {1, 3, offsetof(StreamVertex, normal)},
                            {2, 4, offsetof(StreamVertex, color)},    {7, 4, offsetof(StreamVertex, tint)},
                            {8, 4, offsetof(StreamVertex, params)}};
    for (const auto& a : streamAttributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, sizeof(StreamVertex), reinterpret_cast<void*>(a.offset));
    }
    glBindVertexArray(0);

    glGenTextures(1, &m.shadowTex);
    glBindTexture(GL_TEXTURE_2D, m.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.shadowTex, 0);
    const GLenum none = GL_NONE;  // glDrawBuffers, unlike glDrawBuffer, also exists in GLES 3
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowOk) {
        glDeleteFramebuffers(1, &m.shadowFbo);
        m.shadowFbo = 0;
    }

    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &m.particleVao);
    glGenBuffers(1, &m.particleQuad);
    glGenBuffers(1, &m.particleInstances);
    glBindVertexArray(m.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.particleQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, m.particleInstances);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return true;
}

void GlRenderer::Render(Scene& scene, const CameraView& view, int drawableW, int drawableH, int windowW, int windowH) {
    Impl& m = *_impl;
    m.stats = RenderStats{};
    m.sprites.ResetCounters();
    if (drawableW <= 0 || drawableH <= 0) return;
    const RenderSettings& rs = RenderSettings::Get();
    m.ForgetUnusedMeshes();

    // ---- cameras ----
    const Vector3 eye = view.FinalPosition();
    const Quaternion camRot = view.rotation;
    const glm::mat4 viewM = ViewMatrix(eye, camRot);
    const glm::mat4 proj = glm::perspective(glm::radians(view.fieldOfView),
                                            static_cast<float>(drawableW) / static_cast<float>(drawableH), view.nearClip, view.farClip);
    const glm::mat4 viewProj = proj * viewM;
    const Vector3 camRight = camRot * Vector3::Right(), camUp = camRot * Vector3::Up(), camFwd = camRot * Vector3::Forward();

    // The shadow map covers a square around where the camera looks at the ground.
    Vector3 focus = eye + camFwd * 20.0f;
    if (camFwd.y < -0.05f) focus = eye + camFwd * (-eye.y / camFwd.y);
    const Vector3 lightDir = rs.lightDirection.Normalized() == Vector3::Zero() ? Vector3::Down() : rs.lightDirection.Normalized();
    const float extent = rs.shadowExtent;
    const Quaternion lightRot = Quaternion::LookRotation(lightDir, std::fabs(lightDir.y) > 0.99f ? Vector3::Forward() : Vector3::Up());
    glm::mat4 lightView = ViewMatrix(focus - lightDir * 60.0f, lightRot);
    // Snap the map to whole texels so shadow edges do not crawl as the camera moves.
    {
        const float texel = 2.0f * extent / static_cast<float>(kShadowSize);
        glm::vec4 o = lightView * glm::vec4(0, 0, 0, 1);
        lightView[3][0] -= std::fmod(o.x, texel);
        lightView[3][1] -= std::fmod(o.y, texel);
    }
    const glm::mat4 lightProj = glm::ortho(-extent, extent, -extent, extent, 1.0f, 140.0f);
    const glm::mat4 lightViewProj = lightProj * lightView;
    // The low quality has no shadow map: a soft blob lies under every unit's body instead.
    const bool high = m.quality == RenderQuality::High;
    const bool shadows = rs.shadows && m.shadowFbo != 0 && high;
    const bool blobs = rs.shadows && !high;
    m.eye = eye;
    m.pixelsPerUnit = static_cast<float>(drawableH) * 0.5f / std::tan(glm::radians(view.fieldOfView) * 0.5f);
    m.Collect(scene, Frustum(viewProj), Frustum(lightViewProj));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);

    // ---- shadow pass ----
    if (shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Back faces are skipped as in the main pass: half the triangles for the rasteriser, and a
        // one-sided mesh seen from behind lets the light through just as it lets the eye through.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        m.shadowShader.Use();
        glUniformMatrix4fv(m.shadowShader.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        m.DrawBatches(m.opaque, true);
        m.stats.shadowTriangles = m.stats.triangles;
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // ---- main pass ----
    const float scale = high ? 1.0f : 0.75f;
    const int worldW = std::max(1, static_cast<int>(std::lround(static_cast<float>(drawableW) * scale)));
    const int worldH = std::max(1, static_cast<int>(std::lround(static_cast<float>(drawableH) * scale)));
    const bool offscreen = m.SceneTarget(worldW, worldH, high ? 4 : 0);
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? m.sceneFbo : 0);
    if (offscreen) glViewport(0, 0, worldW, worldH);
    else glViewport(0, 0, drawableW, drawableH);
    glClearColor(rs.skyColor.r, rs.skyColor.g, rs.skyColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    GlShader& ms = shadows ? m.meshShader : m.meshShaderFlat;
    ms.Use();
    glUniformMatrix4fv(ms.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(ms.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3f(ms.Uniform("uLightDir"), lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(ms.Uniform("uLightColor"), rs.lightColor.r * rs.lightIntensity, rs.lightColor.g * rs.lightIntensity,
                rs.lightColor.b * rs.lightIntensity);
    glUniform3f(ms.Uniform("uAmbient"), rs.ambientColor.r, rs.ambientColor.g, rs.ambientColor.b);
    glUniform3f(ms.Uniform("uFogColor"), rs.skyColor.r, rs.skyColor.g, rs.skyColor.b);
    glUniform3f(ms.Uniform("uFog"), rs.fogStart, rs.fogEnd, rs.fog ? 1.0f : 0.0f);
    glUniform3f(ms.Uniform("uCameraPos"), eye.x, eye.y, eye.z);
    glUniform1f(ms.Uniform("uShadowSoft"), high ? 1.0f : 0.0f);
    glUniform1i(ms.Uniform("uShadow"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.shadowTex);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(ms.Uniform("uMode"), 0);
    m.DrawBatches(m.opaque, false);

    // Outlines: the hulls' back faces only, so the mesh itself stays in front.
    if (!m.outlines.empty()) {
        glUniform1i(ms.Uniform("uMode"), 1);
        glCullFace(GL_FRONT);
        const long before = m.stats.triangles;
        m.DrawBatches(m.outlines, false);
        m.stats.outlineTriangles = m.stats.triangles - before;
        glCullFace(GL_BACK);
        glUniform1i(ms.Uniform("uMode"), 0);
    }

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (blobs && !m.bodies.empty()) {
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        SpriteBatch& sb = m.sprites;
        sb.Begin(glm::value_ptr(viewProj));
        SpriteStyle soft;
        soft.shape = SpriteShape::SoftDisc;
        soft.shapeParam = 0.25f;
        const Frustum view(viewProj);
        for (SkinnedMeshRenderer* body : m.bodies) {
            if (!body->Visible()) continue;
            const Transform& t = body->GetTransform();
            // Just above the ground under the body, as wide as a unit's shoulders.
            const float r = kBlobRadius * t.LossyScale().x;
            const Vector3 c = t.Position() + Vector3{0.0f, 0.03f, 0.0f};
            if (!view.SphereVisible(glm::vec3(c.x, c.y, c.z), r)) continue;
            const Vector3 q[4] = {c + Vector3{-r, 0, -r}, c + Vector3{r, 0, -r}, c + Vector3{r, 0, r}, c + Vector3{-r, 0, r}};
            sb.Quad(q, Color(0.0f, 0.0f, 0.0f, 0.6f), soft);
        }
        sb.Flush();
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
    }
    if (!m.transparent.empty()) {
        glDepthMask(GL_FALSE);
        m.DrawBatches(m.transparent, false, false);  // in order, for the blending
    }
    for (const Batch& b : m.opaque) m.stats.meshInstances += static_cast<int>(b.instances.size());
    for (const Batch& b : m.transparent) m.stats.meshInstances += static_cast<int>(b.instances.size());

    // ---- world sprites: circles, trails, bars, labels ----
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SpriteBatch& sb = m.sprites;
    sb.Begin(glm::value_ptr(viewProj));
    for (WorldCircle* c : m.circles) {
        const Transform& t = c->GetTransform();
        Vector3 centre = t.Position(), ax, az;
        if (c->Facing() == CircleFacing::Ground) {
            centre += Vector3::Up() * c->HeightOffset();
            ax = t.TransformVector(Vector3::Right() * c->Radius());
            az = t.TransformVector(Vector3::Forward() * c->Radius());
        } else {
            const float s = t.LossyScale().x * c->Radius();
            ax = camRight * s;
            az = camUp * s;
        }
        const Vector3 q[4] = {centre - ax - az, centre + ax - az, centre + ax + az, centre - ax + az};
        SpriteStyle style;
        style.shape = SpriteShape::Disc;
        style.shapeParam = c->InnerFraction();
        style.fill = SpriteFill::Radial;
        style.fillAmount = c->ShownFill();
        sb.Quad(q, c->ShownColor(), style);
    }
    for (TrailRenderer* tr : m.trails) {
        if (!tr->Visible()) continue;
        const auto& pts = tr->Points();
        if (pts.size() < 2) continue;
        const double now = Time::TimeSinceStart();
        const Color tint = tr->MaterialColor();
        auto sideAt = [&](size_t i) {
            const Vector3 a = pts[i == 0 ? 0 : i - 1].position, b = pts[i + 1 < pts.size() ? i + 1 : i].position;
            const Vector3 toCam = (eye - pts[i].position).Normalized();
            return Vector3::Cross(b - a, toCam).Normalized();
        };
        auto ageT = [&](size_t i) {
            return tr->Time() > 0.0f ? Mathf::Clamp01(static_cast<float>((now - pts[i].birthTime) / tr->Time())) : 1.0f;
        };
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const float t0 = ageT(i), t1 = ageT(i + 1);
            const float w0 = Mathf::Lerp(tr->StartWidth(), tr->EndWidth(), t0) * 0.5f;
            const float w1 = Mathf::Lerp(tr->StartWidth(), tr->EndWidth(), t1) * 0.5f;
            const Vector3 s0 = sideAt(i) * w0, s1 = sideAt(i + 1) * w1;
            const Vector3 q[4] = {pts[i].position - s0, pts[i].position + s0, pts[i + 1].position + s1, pts[i + 1].position - s1};
            const Color c0 = Mul(Color::LerpUnclamped(tr->StartColor(), tr->EndColor(), t0), tint);
            const Color c1 = Mul(Color::LerpUnclamped(tr->StartColor(), tr->EndColor(), t1), tint);
            const Color cs[4] = {c0, c0, c1, c1};
            sb.GradientQuad(q, cs);
        }
    }
    sb.Flush();

    // ---- particles ----
    {
        std::vector<float> data;
        for (ParticleSystem* ps : m.particleSystems)
            for (const Particle& p : ps->Particles()) {
                const Color c = ps->ColorOf(p);
                const float s = ps->SizeOf(p);
                data.insert(data.end(), {p.position.x, p.position.y, p.position.z, s, c.r, c.g, c.b, c.a});
            }
        const GLsizei count = static_cast<GLsizei>(data.size() / 8);
        m.stats.particles = count;
        if (count > 0) {
            GlShader& ps = m.particleShader;
            ps.Use();
            glUniformMatrix4fv(ps.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3f(ps.Uniform("uRight"), camRight.x, camRight.y, camRight.z);
            glUniform3f(ps.Uniform("uUp"), camUp.x, camUp.y, camUp.z);
            glUniform3f(ps.Uniform("uFogColor"), rs.skyColor.r, rs.skyColor.g, rs.skyColor.b);
            glUniform3f(ps.Uniform("uFog"), rs.fogStart, rs.fogEnd, rs.fog ? 1.0f : 0.0f);
            glUniform3f(ps.Uniform("uCameraPos"), eye.x, eye.y, eye.z);
            glBindVertexArray(m.particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, m.particleInstances);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
            glBindVertexArray(0);
            ++m.stats.drawCalls;
        }
    }

    // Bars and labels last in the world, over the particles.
    sb.Begin(glm::value_ptr(viewProj));
    for (WorldBar* b : m.bars) {
        const float fraction = b->ShownFraction();
        if (b->HideWhenFull() && fraction >= 0.999f) continue;
        const Vector3 centre = b->GetTransform().Position() + b->Offset();
        const Color back = b->ShownBackColor(), fill = b->ShownFillColor();
        for (const WorldBar::Piece& p : b->Pieces(fraction)) {
            const Vector3 q[4] = {centre + camRight * p.x0 + camUp * p.y0, centre + camRight * p.x1 + camUp * p.y0,
                                  centre + camRight * p.x1 + camUp * p.y1, centre + camRight * p.x0 + camUp * p.y1};
            sb.Quad(q, p.fill ? fill : back, SpriteStyle{});
        }
    }
    for (Text* t : m.worldTexts) {
        if (t->Value().empty()) continue;
        // A world label's font size is in hundredths of a world unit per line.
        const float worldHeight = t->FontSize() * 0.01f * t->GetTransform().LossyScale().y;
        const float px = 64.0f, k = worldHeight / px;
        const float width = m.font.Measure(t->Value(), px);
        const Vector3 origin = t->GetTransform().Position();
        const float ascent = m.font.Ascent(px);
        const GLuint tex = m.font.Texture(px);
        const Color tc = t->Color();
        // The same soft drop shadow as HUD text, offset down-right on the screen.
        for (int pass = 0; pass < 2; ++pass) {
            const Vector3 at = pass == 0 ? origin + (camRight - camUp) * (px * 0.05f * k) : origin;
            const Color c = pass == 0 ? Color(0.0f, 0.0f, 0.0f, 0.35f * tc.a) : tc;
            m.font.Layout(t->Value(), px, -width * 0.5f, ascent * 0.5f, [&](const FontAtlas::GlyphQuad& g) {
                const Vector3 q[4] = {at + camRight * (g.x0 * k) - camUp * (g.y1 * k), at + camRight * (g.x1 * k) - camUp * (g.y1 * k),
                                      at + camRight * (g.x1 * k) - camUp * (g.y0 * k), at + camRight * (g.x0 * k) - camUp * (g.y0 * k)};
                const float uv[4] = {g.u0, g.v1, g.u1, g.v0};
                sb.TexturedQuad(q, uv, c, tex);
            });
        }
    }
    sb.Flush();

    // ---- the world into the window, then screen space over it ----
    if (offscreen) {
        while (glGetError() != GL_NO_ERROR) {
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const bool scaled = worldW != drawableW || worldH != drawableH;
        glBlitFramebuffer(0, 0, worldW, worldH, 0, 0, drawableW, drawableH, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableW, drawableH);
        if (glGetError() != GL_NO_ERROR && !m.sceneTargetFailed) {
            // Some drivers refuse to resolve into the window's format: draw straight into it from now on.
            m.sceneTargetFailed = true;
            m.ReleaseSceneTarget();
        }
    }
    glDisable(GL_DEPTH_TEST);
    const float W = static_cast<float>(windowW > 0 ? windowW : drawableW), H = static_cast<float>(windowH > 0 ? windowH : drawableH);
    const glm::mat4 ortho = glm::ortho(0.0f, W, H, 0.0f, -1.0f, 1.0f);
    const float dpi = static_cast<float>(drawableH) / H;  // device pixels per layout unit
    sb.Begin(glm::value_ptr(ortho));
    auto rect = [&](float x, float y, float w, float h, Color c, const SpriteStyle& st) {
        const Vector3 q[4] = {{x, y + h, 0}, {x + w, y + h, 0}, {x + w, y, 0}, {x, y, 0}};
        sb.Quad(q, c, st);
    };
    const ScreenEffects& fx = ScreenEffects::Get();
    if (fx.VignetteStrength() > 0.0f) {
        SpriteStyle st;
        st.shape = SpriteShape::Vignette;
        st.shapeParam = 0.9f - 0.6f * fx.VignetteStrength();
        Color c = fx.VignetteColor();
        c.a *= fx.VignetteStrength();
        rect(0, 0, W, H, c, st);
    }
    // Covers the screen by `amount` (0..1): flat, or as a circle closing in on the middle.
    auto cover = [&](Color c, float amount, bool rounded) {
        if (amount <= 0.0f) return;
        if (!rounded) {
            c.a *= amount;
            rect(0, 0, W, H, c, SpriteStyle{});
            return;
        }
        SpriteStyle st;
        st.shape = SpriteShape::Iris;
        st.aspect = W / H;
        st.shapeParam = (1.0f - Mathf::Clamp01(amount)) * std::sqrt(1.0f + st.aspect * st.aspect);
        rect(0, 0, W, H, c, st);
    };
    const CameraBrain& brain = CameraBrain::Get();
    const Color flash = brain.ScreenFlash();
    // A hit flash tints the world under the HUD; a fade between places covers the HUD too.
    if (!brain.FlashRounded() && flash.a > 0.0f) cover(flash, 1.0f, false);

    // The screen UI, in the layout's draw order.
    for (const UiNode& node : Canvas::Layout(scene, W, H)) {
        GameObject& go = node.rect->GetGameObject();
        const Rect r = node.screen;
        const float s = node.pixelScale;
        ++m.stats.uiElements;
        // Disabled widgets are not drawn, like disabled renderers.
        auto enabled = [](auto* c) { return c && c->Enabled() ? c : nullptr; };
        if (const ProgressBar* bar = enabled(go.GetComponent<ProgressBar>())) {
            rect(r.x, r.y, r.width, r.height, bar->BackColor(), SpriteStyle{});
            const float inset = std::min(r.height * 0.15f, 3.0f * s);
            rect(r.x + inset, r.y + inset, (r.width - 2 * inset) * bar->Fraction(), r.height - 2 * inset, bar->FillColor(), SpriteStyle{});
        }
        const Button* button = enabled(go.GetComponent<Button>());
        float tint = 1.0f;
        if (button) tint = !button->Interactable() ? 0.55f : button->Pressed() ? 0.72f : button->Hovered() || button->Focused() ? 1.15f : 1.0f;
        if (button && button->Focused()) {
            // The keyboard or pad focus: a light frame around the element, under it.
            SpriteStyle st;
            st.shape = SpriteShape::RoundedRect;
            st.shapeParam = 0.35f;
            const float pad = 3.0f * s;
            st.aspect = (r.width + 2 * pad) / std::max(1.0f, r.height + 2 * pad);
            rect(r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad, Color(1.0f, 0.93f, 0.6f, 0.95f), st);
        }
        if (const Image* img = enabled(go.GetComponent<Image>())) {
            SpriteStyle st;
            const std::string& sprite = img->Sprite();
            st.aspect = r.height > 0 ? r.width / r.height : 1.0f;
            if (sprite == "circle" || sprite == "disc") st.shape = SpriteShape::Disc;
            else if (sprite == "ring") { st.shape = SpriteShape::Disc; st.shapeParam = 0.72f; }
            else if (sprite == "rounded" || sprite == "panel" || sprite == "button") { st.shape = SpriteShape::RoundedRect; st.shapeParam = 0.35f; }
            else if (sprite == "vignette") { st.shape = SpriteShape::Vignette; st.shapeParam = 0.45f; }
            switch (img->Fill()) {
            case FillMethod::None: break;
            case FillMethod::Horizontal: st.fill = SpriteFill::Horizontal; break;
            case FillMethod::Vertical: st.fill = SpriteFill::Vertical; break;
            case FillMethod::Radial360: st.fill = SpriteFill::Radial; break;
            }
            st.fillAmount = img->FillAmount();
            Color c = img->Color();
            c.r = std::min(1.0f, c.r * tint); c.g = std::min(1.0f, c.g * tint); c.b = std::min(1.0f, c.b * tint);
            if (const GLuint picture = m.PictureFor(sprite)) {
                // A picture keeps its square shape, centred in the rectangle.
                const float side = std::min(r.width, r.height);
                const float x = r.x + (r.width - side) * 0.5f, y = r.y + (r.height - side) * 0.5f;
                const Vector3 q[4] = {{x, y + side, 0}, {x + side, y + side, 0}, {x + side, y, 0}, {x, y, 0}};
                const float uv[4] = {0.0f, 1.0f, 1.0f, 0.0f};
                sb.TexturedQuad(q, uv, c, picture);
            } else {
                rect(r.x, r.y, r.width, r.height, c, st);
            }
        } else if (button) {
            SpriteStyle st;
            st.shape = SpriteShape::RoundedRect;
            st.shapeParam = 0.35f;
            st.aspect = r.height > 0 ? r.width / r.height : 1.0f;
            rect(r.x, r.y, r.width, r.height, Color(0.22f * tint, 0.3f * tint, 0.45f * tint, 0.95f), st);
        }
        if (const Text* text = enabled(go.GetComponent<Text>()); text && !text->Value().empty()) {
            float px = text->FontSize() * s;
            float width = m.font.Measure(text->Value(), px);
            if (text->BestFit() && width > r.width && width > 0.0f) {
                // Whole pixel sizes: each size bakes an atlas of its own.
                px = std::max(1.0f, std::floor(px * r.width / width));
                width = m.font.Measure(text->Value(), px);
            }
            const float baseline = r.y + r.height * 0.5f + m.font.Ascent(px) * 0.5f - px * 0.08f;
            const float x = r.x + (r.width - width) * 0.5f;
            const Color tc = text->Color();
            const GLuint tex = m.font.Texture(px, dpi);
            // A soft drop shadow keeps light text readable over a bright sky or ground.
            const float drop = std::max(1.0f, px * 0.05f);
            const Color shadow(0.0f, 0.0f, 0.0f, 0.35f * tc.a);
            for (int pass = 0; pass < 2; ++pass) {
                const float off = pass == 0 ? drop : 0.0f;
                const Color c = pass == 0 ? shadow : tc;
                m.font.Layout(text->Value(), px, std::round((x + off) * dpi) / dpi, std::round((baseline + off) * dpi) / dpi,
                              [&](const FontAtlas::GlyphQuad& g) {
                                  const Vector3 q[4] = {{g.x0, g.y1, 0}, {g.x1, g.y1, 0}, {g.x1, g.y0, 0}, {g.x0, g.y0, 0}};
                                  const float uv[4] = {g.u0, g.v1, g.u1, g.v0};
                                  sb.TexturedQuad(q, uv, c, tex);
                              },
                              dpi);
            }
        }
        if (const Joystick* js = enabled(go.GetComponent<Joystick>()); js && js->Dragging()) {
            const float radius = js->Radius() * s;
            const Vector2 o = js->DragOrigin(), k = js->KnobPosition();
            SpriteStyle base;
            base.shape = SpriteShape::Disc;
            rect(o.x - radius, o.y - radius, 2 * radius, 2 * radius, Color(0.05f, 0.05f, 0.08f, 0.35f), base);
            base.shapeParam = 0.9f;
            rect(o.x - radius, o.y - radius, 2 * radius, 2 * radius, Color(1, 1, 1, 0.6f), base);
            SpriteStyle knob;
            knob.shape = SpriteShape::Disc;
            const float kr = radius * 0.45f;
            rect(k.x - kr, k.y - kr, 2 * kr, 2 * kr, Color(1, 1, 1, 0.85f), knob);
        }
    }

    cover(fx.FadeColor(), fx.FadeAlpha(), fx.FadeRounded());
    if (brain.FlashRounded()) cover(Color(flash.r, flash.g, flash.b, 1.0f), flash.a, true);
    sb.Flush();

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    m.stats.drawCalls += sb.DrawCalls();
}

}  // namespace bc
