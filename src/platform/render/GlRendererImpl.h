#pragma once

// The renderer's inner workings, shared by GlRenderer.cpp (set-up and the frame's order) and the
// files of its passes: MeshPass.cpp (shadow map, meshes, outlines, blobs), WorldSpritePass.cpp
// (circles, trails, bars and labels in the world), ParticlePass.cpp and ScreenUiPass.cpp (the
// world into the window, screen effects and the screen UI). Included only by those files.

#include "platform/render/GlRenderer.h"

#include "platform/camera/CameraBrain.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/graphics/FacingTriangles.h"
#include "platform/graphics/FogFreeRows.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Outline.h"
#include "platform/graphics/OutlineTiles.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/graphics/ScreenEffects.h"
#include "platform/graphics/TrailRenderer.h"
#include "platform/graphics/WorldPoses.h"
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
#include <atomic>
#include <cmath>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bc {

namespace render_detail {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kShadowSize = 2048;
/// Meshes whose bounding sphere is under this radius on the screen, in pixels, are drawn with
/// their coarse copy (a six-sided round shape is then within a pixel of the fine one).
constexpr float kCoarsePixels = 6.0f;
/// Meshes whose round part (the radius they turn about) is under this many pixels on the screen
/// are drawn with their tiny four-sided copy: its corners are then within a pixel of the circle.
/// The low quality, drawing the world at 0.75 of the size, takes them up to 1.5 times as large.
constexpr float kTinyPixels = 3.0f;
/// How far beyond the view a shadow caster may stand and still throw its shadow into it, in world
/// units beyond its own size (the light comes from high up).
constexpr float kShadowReach = 4.0f;
/// The blob shadow's radius under a body of scale 1 (the low quality's shadows).
constexpr float kBlobRadius = 0.7f;
/// Meshes up to this many vertices, and no copy larger than kMergedReach (bounding radius, world
/// units), are drawn merged (see DrawMerged). The merged draw's fog is worked out per vertex:
/// across faces that small it is the per-pixel fog to a few hundredths.
constexpr size_t kMergedMeshVertices = 256;
constexpr float kMergedReach = 1.5f;
/// At the low quality a merged draw of more indices than this goes to the rasteriser in two
/// parts, nearest copies first: its threads shade the first part while this thread writes and
/// sets up the second (a software rasteriser sets up a draw's triangles on the calling thread).
constexpr size_t kSplitMergedIndices = 3 * 8192;

/// World-to-view for a camera at `eye` turned by `q`. The world is left-handed (x right, y up,
/// z forward); GL's view space looks down -z, so the view flips z, which mirrors the picture's
/// winding: the renderer therefore treats clockwise triangles as front faces.
inline glm::mat4 ViewMatrix(Vector3 eye, Quaternion q) {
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

struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    // This mesh's batch in each of the frame's lists (opaque, transparent, outlines), valid
    // when the stamp is the frame's.
    uint64_t batchFrame[3] = {0, 0, 0};
    size_t batch[3] = {0, 0, 0};
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    size_t vertexCount = 0;
    Vector3 boundsCentre;
    float boundsRadius = 0.0f;
    float roundRadius = 0.0f;  // the farthest vertex from the y axis, which round shapes turn about
    /// Meshes small enough for the merged draw: each triangle's plane in the mesh's own space,
    /// (Cross(b - a, c - a), its dot with a), to skip the triangles facing away on the CPU.
    std::vector<glm::vec4> planes;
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
inline float InstanceReach(const float* m, const GpuMesh& g) {
    const float sx = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    const float sy = m[4] * m[4] + m[5] * m[5] + m[6] * m[6];
    const float sz = m[8] * m[8] + m[9] * m[9] + m[10] * m[10];
    return g.boundsRadius * std::sqrt(std::max({sx, sy, sz}));
}

/// The mesh's bounding sphere moved by an instance's model matrix (and grown by `margin`).
inline bool InstanceVisible(const Frustum& f, const float* m, const GpuMesh& g, float margin = 0.0f) {
    const glm::vec3 c(m[0] * g.boundsCentre.x + m[4] * g.boundsCentre.y + m[8] * g.boundsCentre.z + m[12],
                      m[1] * g.boundsCentre.x + m[5] * g.boundsCentre.y + m[9] * g.boundsCentre.z + m[13],
                      m[2] * g.boundsCentre.x + m[6] * g.boundsCentre.y + m[10] * g.boundsCentre.z + m[14]);
    return f.SphereVisible(c, InstanceReach(m, g) + margin);
}

/// The mesh's bounding sphere moved by an instance's model matrix: its centre and radius.
inline glm::vec4 InstanceSphere(const float* m, const GpuMesh& g) {
    const glm::vec3 c(m[0] * g.boundsCentre.x + m[4] * g.boundsCentre.y + m[8] * g.boundsCentre.z + m[12],
                      m[1] * g.boundsCentre.x + m[5] * g.boundsCentre.y + m[9] * g.boundsCentre.z + m[13],
                      m[2] * g.boundsCentre.x + m[6] * g.boundsCentre.y + m[10] * g.boundsCentre.z + m[14]);
    return glm::vec4(c, InstanceReach(m, g));
}

/// One vertex of the merged draw: a mesh vertex moved into world space, its colour tinted by its
/// copy's. Unlit vertices have a zero normal; outline vertices come pushed out along theirs.
struct StreamVertex {
    float position[3];
    float normal[3];
    float color[4];
};

struct Batch {
    const Mesh* mesh = nullptr;
    GpuMesh* gpu = nullptr;
    std::vector<Instance> instances;
    std::vector<Instance> shadowCasters;
    float reach = 0.0f;  // the largest instance's bounding radius
};

inline Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

/// What every pass of a frame needs to know about its cameras and targets.
struct FrameView {
    const RenderSettings& settings;
    int drawableW = 0, drawableH = 0, windowW = 0, windowH = 0;
    Vector3 eye, camRight, camUp, lightDir;
    glm::mat4 viewProj{1.0f}, lightViewProj{1.0f};
    bool high = true;     // the quality
    bool shadows = false; // a shadow map is drawn
    bool blobs = false;   // soft blobs under the bodies instead
    float nearClip = 0.1f, farClip = 100.0f;
    float focusDistance = 1.0f;  // from the eye to the ground in the middle of the view
    // Set by the mesh pass: the world's own target and its size.
    int worldW = 0, worldH = 0;
    bool offscreen = false;
    bool outlineMarks = false;  // the target holds this frame's outline marks
};

/// Colours the screen-space outlines can show in one frame (the palette's first place means
/// "not outlined"); further colours take the nearest one already there.
constexpr size_t kOutlinePalette = 16;
/// How far in front of another part of its own outlined thing a part must stand, in world units,
/// for its edge to show over it (as the hulls show the edge of a helmet over the shoulders).
constexpr float kOutlineInnerGap = 0.25f;
/// The side of the window's tiles that either show the screen-space outlines or the plain
/// scaled-up world, in pixels (the software rasteriser's own tiles are 64 pixels square).
constexpr int kOutlineTile = 64;
/// The share of the tiles beyond which the outlines are drawn over the whole window at once.
constexpr float kOutlineTilesShare = 0.75f;

}  // namespace render_detail

using namespace render_detail;

struct GlRenderer::Impl {
    // The mesh shader with the shadow map, and without it (fewer values to interpolate); each
    // for instanced copies and in a variant for the merged draw's world-space stream.
    GlShader meshShader, meshShaderFlat, meshWorldShader, meshWorldShaderFlat, shadowShader, shadowWorldShader, particleShader;
    // The instanced one without the shadow map and without the fog, for the rows of a big
    // surface that the fog does not reach (see FogSplit).
    GlShader meshShaderFogless;
    GlShader blobShader;  // the particle shader without fog, for the blob shadows
    // Scales the world's single-sampled target up into the window (see ScreenPass).
    GlShader upscaleShader;
    // The upscale with the low quality's outlines, from the marks the opaque meshes leave.
    GlShader outlineCompositeShader;
    GLuint upscaleVao = 0;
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
    GLuint instanceVbo = 0;
    /// The merged draws' vertex and index buffers, used in turn. Each keeps its storage from
    /// draw to draw (grown when short) and is written again once the fence after its last draw
    /// has passed, so a frame neither allocates nor clears new storage for its stream; one whose
    /// draw may still be reading it gets fresh storage instead.
    struct StreamBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizeiptr vertexBytes = 0, indexBytes = 0;
        GLsync fence = nullptr;
    };
    static constexpr size_t kStreamBuffers = 4;
    StreamBuffers streams[kStreamBuffers];
    size_t nextStream = 0;
    std::vector<StreamVertex> streamVertices;
    std::vector<uint32_t> streamIndices;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint particleVao = 0, particleQuad = 0, particleInstances = 0;
    RenderStats stats;
    uint64_t frame = 0;
    RenderQuality quality = RenderQuality::High;
    // This frame's eye and how many pixels one world unit at distance 1 covers (level of detail).
    Vector3 eye;
    Vector3 lightDir = Vector3::Down();  // the way the shadow map's light shines
    float pixelsPerUnit = 1.0f;
    // The world is drawn into its own target (multisampled, or smaller than the drawable), then
    // resolved or scaled into the window's framebuffer, where the screen UI is drawn on top. A
    // single-sampled target's colour is a texture (sceneTexture), so it can be drawn scaled.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0, sceneTexture = 0;
    // The outline marks beside a single-sampled target's colour (see the mesh shader's fragMark).
    GLuint sceneMarks = 0;
    int sceneW = 0, sceneH = 0, sceneSamples = 0;
    bool sceneTargetFailed = false;
    /// The low quality draws each frame's world into the other of two targets (this one and the
    /// ones above take turns): the next frame's world is set up and drawn while the rasteriser
    /// still scales the last one into the window, without waiting for it.
    struct SpareTarget {
        GLuint fbo = 0, color = 0, depth = 0, texture = 0, marks = 0;
        int w = 0, h = 0, samples = 0;
    } spareTarget;
    void SwapSceneTargets() {
        SpareTarget& t = spareTarget;
        std::swap(sceneFbo, t.fbo);
        std::swap(sceneColor, t.color);
        std::swap(sceneDepth, t.depth);
        std::swap(sceneTexture, t.texture);
        std::swap(sceneMarks, t.marks);
        std::swap(sceneW, t.w);
        std::swap(sceneH, t.h);
        std::swap(sceneSamples, t.samples);
    }
    /// Run before the frame first draws into the window's framebuffer (see Render), once.
    const std::function<void()>* beforeWindow = nullptr;
    void BeforeWindow() {
        const std::function<void()>* hook = std::exchange(beforeWindow, nullptr);
        if (hook && *hook) (*hook)();
    }
    // This frame draws its outlines in screen space (the low quality, with its own target), not
    // as hulls: each opaque part below an Outline carries a mark (its code: the palette place of
    // its outline's colour * 256 + the outline's number), and the palette holds the colours.
    bool screenOutlines = false;
    // The marks of this collection are the parts' OutlineMarks holding its stamp; the stamp is
    // new for every collection of every renderer.
    uint64_t outlineStamp = 0;
    bool anyOutlineMarks = false;
    std::vector<Color> outlinePalette;
    // The bounding spheres of the marked copies drawn this frame (centre, radius), and the
    // window's tiles their outlines can reach.
    std::vector<glm::vec4> outlinedSpheres;
    OutlineTiles outlineTiles;
    std::vector<PixelRect> tileRects;
    float outlineWidth = 0.0f;  // the widest outline of the frame, world units

    // Per-frame collections.
    std::vector<Batch> opaque, transparent, outlines;
    std::vector<std::vector<Instance>> spareLists;  // instance lists of earlier frames' batches
    std::vector<Instance> drawnInstances;           // one pass's instances, uploaded together
    std::vector<std::shared_ptr<const Mesh>> keepAlive;
    WorldPoses poses;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<TrailRenderer*> trails;
    std::vector<Outline*> outlineComponents;
    std::vector<WorldBar*> bars;
    std::vector<WorldCircle*> circles;
    std::vector<Text*> worldTexts;
    std::vector<SkinnedMeshRenderer*> bodies;

    ~Impl() {
        ReleaseSceneTarget();
        SwapSceneTargets();
        ReleaseSceneTarget();
        for (auto& [key, g] : meshes) Release(g);
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        for (StreamBuffers& b : streams) {
            if (b.vao) glDeleteVertexArrays(1, &b.vao);
            if (b.vbo) glDeleteBuffers(1, &b.vbo);
            if (b.ibo) glDeleteBuffers(1, &b.ibo);
            if (b.fence) glDeleteSync(b.fence);
        }
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        for (auto& [name, p] : pictures)
            if (p.texture) glDeleteTextures(1, &p.texture);
        if (particleVao) glDeleteVertexArrays(1, &particleVao);
        if (particleQuad) glDeleteBuffers(1, &particleQuad);
        if (particleInstances) glDeleteBuffers(1, &particleInstances);
        if (upscaleVao) glDeleteVertexArrays(1, &upscaleVao);
    }

    void ReleaseSceneTarget() {
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        if (sceneColor) glDeleteRenderbuffers(1, &sceneColor);
        if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
        if (sceneTexture) glDeleteTextures(1, &sceneTexture);
        if (sceneMarks) glDeleteTextures(1, &sceneMarks);
        sceneFbo = sceneColor = sceneDepth = sceneTexture = sceneMarks = 0;
        sceneW = sceneH = sceneSamples = 0;
    }

    /// Makes the world's target w x h with `samples` (0: not multisampled; with `marks`, then also
    /// the outline marks). False when the driver cannot: the world is then drawn straight into
    /// the window's framebuffer.
    bool SceneTarget(int w, int h, int samples, bool marks) {
        if (sceneTargetFailed) return false;
        marks = marks && samples == 0;
        if (sceneFbo && sceneW == w && sceneH == h && sceneSamples == samples && (sceneMarks != 0) == marks) return true;
        ReleaseSceneTarget();
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(samples, static_cast<int>(maxSamples));
        if (samples > 0) {
            glGenRenderbuffers(1, &sceneColor);
            glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        } else {
            auto target = [&](GLuint& texture, GLint filter) {
                glGenTextures(1, &texture);
                glBindTexture(GL_TEXTURE_2D, texture);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            };
            target(sceneTexture, GL_LINEAR);
            // The marks are read texel by texel: nearest, never blended.
            if (marks) target(sceneMarks, GL_NEAREST);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        if (sceneTexture) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture, 0);
        else glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        if (sceneMarks) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, sceneMarks, 0);
            const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
            glDrawBuffers(2, both);
        }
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
        for (const MeshVertex& v : mesh->vertices) {
            g.boundsRadius = std::max(g.boundsRadius, (v.position - g.boundsCentre).Magnitude());
            g.roundRadius = std::max(g.roundRadius, std::sqrt(v.position.x * v.position.x + v.position.z * v.position.z));
        }
        if (g.vertexCount <= kMergedMeshVertices) g.planes = TrianglePlanes(*mesh);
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
    /// `factor` widens the limit (see ScreenCopy's medium copies).
    bool Small(const float* model, float reach, float factor = 1.0f) const {
        if (reach <= 0.0f) return false;
        const float dx = model[12] - eye.x, dy = model[13] - eye.y, dz = model[14] - eye.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The low quality takes the coarse copies up to twice as large: facets then show on
        // round shapes in the middle distance, not on the near ones.
        const float limit = quality == RenderQuality::Low ? 2.0f * kCoarsePixels : kCoarsePixels;
        return reach * pixelsPerUnit < factor * limit * distance;
    }

    /// The copy of `mesh` (itself, its coarse or its tiny one) an instance is drawn with on the
    /// screen; `coarse`: the coarse copy at any size, as the low quality's outlines take.
    const std::shared_ptr<const Mesh>& ScreenCopy(const std::shared_ptr<const Mesh>& mesh, const float* model, const GpuMesh& g,
                                                  bool coarse = false) const {
        if (mesh->tiny) {
            const float sx = model[0] * model[0] + model[1] * model[1] + model[2] * model[2];
            const float sy = model[4] * model[4] + model[5] * model[5] + model[6] * model[6];
            const float sz = model[8] * model[8] + model[9] * model[9] + model[10] * model[10];
            const float dx = model[12] - eye.x, dy = model[13] - eye.y, dz = model[14] - eye.z;
            const float round = g.roundRadius * std::sqrt(std::max({sx, sy, sz}));
            const float limit = quality == RenderQuality::Low ? 1.5f * kTinyPixels : kTinyPixels;
            if (round * pixelsPerUnit < limit * std::sqrt(dx * dx + dy * dy + dz * dz)) return mesh->tiny;
        }
        const float reach = InstanceReach(model, g);
        if (mesh->coarse && (coarse || Small(model, reach))) return mesh->coarse;
        // A medium copy of m sides stands out of the round shape by (1 - cos(pi / m)) of its
        // radius, where a six-sided coarse one stands out by (1 - cos(pi / 6)): it is taken up to
        // the size where its facets show as much as the coarse copy's do at the coarse limit.
        if (mesh->medium && mesh->medium->segments > 0) {
            const float facet = 1.0f - std::cos(Mathf::Pi / static_cast<float>(mesh->medium->segments));
            if (Small(model, reach, (1.0f - std::cos(Mathf::Pi / 6.0f)) / facet)) return mesh->medium;
        }
        return mesh;
    }

    /// The batch of `mesh` in one of the frame's lists (0 opaque, 1 transparent, 2 outlines),
    /// made on first use this frame.
    size_t BatchOf(int list, const std::shared_ptr<const Mesh>& mesh) {
        GpuMesh& g = Upload(mesh);
        if (g.batchFrame[list] == frame) return g.batch[list];
        std::vector<Batch>& batches = list == 0 ? opaque : list == 1 ? transparent : outlines;
        g.batchFrame[list] = frame;
        g.batch[list] = batches.size();
        Batch& b = batches.emplace_back();
        b.mesh = mesh.get();
        b.gpu = &g;
        // The instance lists of earlier frames keep their room: no allocation in a steady frame.
        if (!spareLists.empty()) {
            b.instances = std::move(spareLists.back());
            spareLists.pop_back();
        }
        if (!spareLists.empty()) {
            b.shadowCasters = std::move(spareLists.back());
            spareLists.pop_back();
        }
        keepAlive.push_back(mesh);
        return g.batch[list];
    }

    /// `casters`: a shadow map is drawn this frame, so shadow casters are collected too.
    void Collect(Scene& scene, const Frustum& camera, const Frustum& light, bool casters) {
        for (auto* list : {&opaque, &transparent, &outlines}) {
            for (Batch& b : *list)
                for (auto* instances : {&b.instances, &b.shadowCasters}) {
                    instances->clear();
                    spareLists.push_back(std::move(*instances));
                }
            list->clear();
        }
        keepAlive.clear();
        particleSystems.clear();
        trails.clear();
        outlineComponents.clear();
        outlinedSpheres.clear();
        bars.clear();
        circles.clear();
        worldTexts.clear();
        bodies.clear();
        poses.Reset();
        scene.ForEachActiveOfType<Outline>([&](Outline& c) { outlineComponents.push_back(&c); });
        if (screenOutlines) MarkOutlined();
        else anyOutlineMarks = false;
        scene.ForEachActiveOfType<MeshRenderer>([&](MeshRenderer& r) {
            if (!r.Visible() || !r.GetMesh() || r.GetMesh()->indices.empty()) return;
            const Color col = r.MaterialColor();
            if (col.a <= 0.001f) return;
            Instance inst;
            const float* model = poses.ModelMatrix(r.GetTransform(), r.DrawnMatrix());
            std::copy(model, model + 16, inst.model);
            inst.color[0] = col.r; inst.color[1] = col.g; inst.color[2] = col.b; inst.color[3] = col.a;
            inst.params[0] = r.Unlit() ? 1.0f : 0.0f;
            inst.params[1] = inst.params[2] = inst.params[3] = 0.0f;
            const bool see = col.a < 0.999f;
            if (!see && anyOutlineMarks) {
                const MeshRenderer::OutlineMark& mark = r.DrawnOutlineMark();
                if (mark.stamp == outlineStamp) inst.color[3] = 1.0f + mark.code;
            }
            const int listId = see ? 1 : 0;
            std::vector<Batch>& list = see ? transparent : opaque;
            const size_t fine = BatchOf(listId, r.GetMesh());
            // Off-screen units cost nothing but this test; casters are tested against the
            // light's box, so a unit just outside the view still throws its shadow in.
            const GpuMesh& g = *list[fine].gpu;
            if (InstanceVisible(camera, inst.model, g)) {
                const float reach = InstanceReach(inst.model, g);
                const std::shared_ptr<const Mesh>& copy = ScreenCopy(r.GetMesh(), inst.model, g);
                const size_t drawn = copy == r.GetMesh() ? fine : BatchOf(listId, copy);
                list[drawn].instances.push_back(inst);
                list[drawn].reach = std::max(list[drawn].reach, reach);
                if (inst.color[3] > 1.5f) {
                    // Where its screen-space outline can show (see ScreenPass).
                    outlinedSpheres.push_back(InstanceSphere(inst.model, g));
                    if (drawn != fine) outlinedSpheres.push_back(InstanceSphere(inst.model, *list[drawn].gpu));
                }
            }
            // Shadows are soft: the coarse shape casts the same one. A caster far enough out
            // of the view to throw no shadow into it is left out.
            if (casters && r.CastShadows() && !see && InstanceVisible(light, inst.model, g) &&
                InstanceVisible(camera, inst.model, g, kShadowReach + InstanceReach(inst.model, g)))
                list[r.GetMesh()->coarse ? BatchOf(listId, r.GetMesh()->coarse) : fine].shadowCasters.push_back(inst);
        });
        scene.ForEachActiveOfType<SkinnedMeshRenderer>([&](SkinnedMeshRenderer& c) { bodies.push_back(&c); });
        scene.ForEachActiveOfType<ParticleSystem>([&](ParticleSystem& c) { particleSystems.push_back(&c); });
        scene.ForEachActiveOfType<TrailRenderer>([&](TrailRenderer& c) { trails.push_back(&c); });
        scene.ForEachActiveOfType<WorldBar>([&](WorldBar& c) { bars.push_back(&c); });
        scene.ForEachActiveOfType<WorldCircle>([&](WorldCircle& c) { circles.push_back(&c); });
        // Labels outside the screen UI (no RectTransform) float in the world.
        scene.ForEachActiveOfType<Text>([&](Text& t) {
            if (!t.GetGameObject().GetComponent<RectTransform>()) worldTexts.push_back(&t);
        });
        // Outlines: the meshes below each outlined object again, as hulls in the outline colour.
        for (Outline* o : outlineComponents) {
            if (screenOutlines) break;  // marked on the parts instead (MarkOutlined)
            const Color oc = o->OutlineColor();
            for (MeshRenderer* r : o->Renderers()) {
                if (!r->Visible() || !r->Enabled() || !r->GetMesh() || r->Unlit()) continue;
                Instance inst;
                const float* model = poses.ModelMatrix(r->GetTransform(), r->DrawnMatrix());
                std::copy(model, model + 16, inst.model);
                inst.color[0] = oc.r; inst.color[1] = oc.g; inst.color[2] = oc.b; inst.color[3] = 1.0f;
                inst.params[0] = 1.0f;
                inst.params[1] = o->Width();
                inst.params[2] = inst.params[3] = 0.0f;
                const GpuMesh& g = Upload(r->GetMesh());
                if (!InstanceVisible(camera, inst.model, g)) continue;
                // The rim of a coarse hull is uneven up close; at the low quality that is the price.
                outlines[BatchOf(2, ScreenCopy(r->GetMesh(), inst.model, g, quality == RenderQuality::Low))].instances.push_back(inst);
            }
        }
        // Small things first, the ground and walls last: the depth test then skips the hidden
        // parts of the big surfaces before they are shaded, instead of shading them and painting
        // the units over them.
        std::stable_sort(opaque.begin(), opaque.end(), [](const Batch& a, const Batch& b) { return a.reach < b.reach; });
    }

    /// The screen-space outlines' marks of this frame: a palette place for each outline colour, a
    /// number for each outline (touching things of one colour are told apart by it; numbers come
    /// round again after 255 outlines, far apart on the screen as a rule), a code for each part.
    void MarkOutlined() {
        static std::atomic<uint64_t> stamps{0};
        outlineStamp = ++stamps;
        anyOutlineMarks = false;
        outlinePalette.assign(1, Color::Black());
        outlineWidth = 0.0f;
        int number = 0;
        for (Outline* o : outlineComponents) {
            const Color c = o->OutlineColor();
            size_t place = 0;
            float nearest = 1e30f;
            for (size_t i = 1; i < outlinePalette.size(); ++i) {
                const Color p = outlinePalette[i];
                const float d = (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) + (p.b - c.b) * (p.b - c.b);
                if (d < nearest) {
                    nearest = d;
                    place = i;
                }
            }
            if (nearest > 0.0f && outlinePalette.size() < kOutlinePalette) {
                place = outlinePalette.size();
                outlinePalette.push_back(c);
            }
            number = number % 255 + 1;
            outlineWidth = std::max(outlineWidth, o->Width());
            const float code = static_cast<float>(place * 256 + static_cast<size_t>(number));
            for (MeshRenderer* r : o->Renderers())
                if (r->Visible() && r->Enabled() && r->GetMesh() && !r->Unlit()) {
                    r->DrawnOutlineMark() = {outlineStamp, code};
                    anyOutlineMarks = true;
                }
        }
    }

    /// Issues one instanced draw per batch; returns the number of instances drawn.
    /// Whether a batch's copies are moved into world space here and drawn in one call with the
    /// other small ones: small meshes only, where a draw per copy costs the driver more than
    /// the vertices do.
    static bool Merged(const Batch& b) { return b.gpu->vertexCount <= kMergedMeshVertices && b.reach <= kMergedReach; }

    /// Writes every copy of the merged batches, in world space, to `vertices` and `indices`
    /// (room for all of them), its vertices numbered from `firstVertex`. What a vertex carries
    /// depends on the pass (`What`): shadow casters only need their position. The shadow and the
    /// shaded passes leave out the triangles facing away from `viewer`, and the vertices only
    /// they use (the rasteriser would cull those triangles after shading their corners); the
    /// outline hulls, whose drawn faces are the ones facing away and whose corners move out
    /// along their normals, are written whole.
    enum class StreamOf { Shadow, Shaded, Outline };
    /// A copy of a merged batch (`batch`, `instance`: places in the lists), in drawing order.
    struct MergedCopy {
        float distance;  // squared, from the eye
        uint32_t batch, instance;
    };
    /// What one fill wrote: indices, and vertices from `firstVertex` on (which they count from).
    struct Filled {
        size_t indices = 0, vertices = 0;
    };
    /// `from`..`to`: the copies to write, in order (null: every copy of the merged batches).
    template <StreamOf What>
    static Filled FillMerged(const std::vector<Batch>& batches, const MergedCopy* from, const MergedCopy* to,
                             const glm::vec4& viewer, StreamVertex* vertices, uint32_t* indices, uint32_t firstVertex) {
        constexpr bool cull = What != StreamOf::Outline;
        uint32_t* const firstIndex = indices;
        uint32_t base = firstVertex;
        uint8_t keep[kMergedMeshVertices * 2];
        uint16_t slot[kMergedMeshVertices];
        uint16_t vertexOf[kMergedMeshVertices];
        const auto write = [&](const Batch& b, const Instance& inst) {
            const Mesh& mesh = *b.mesh;  // held by keepAlive this frame
            const size_t vertexCount = mesh.vertices.size();
            const std::vector<glm::vec4>& planes = b.gpu->planes;
            // Meshes with more triangles than `keep` holds are written whole.
            const bool culled = cull && planes.size() <= sizeof keep;
            {
                const float* m = inst.model;
                // The vertices this copy writes, in order (all of them when not culled), and
                // each mesh vertex's place among them.
                size_t used = vertexCount;
                if (culled) {
                    if (FacingTriangles(m, planes, viewer, keep) == 0) return;
                    std::fill(slot, slot + vertexCount, uint16_t{0xFFFF});
                    used = 0;
                    for (size_t t = 0; t < planes.size(); ++t) {
                        if (!keep[t]) continue;
                        for (size_t k = 0; k < 3; ++k) {
                            const uint32_t i = mesh.indices[3 * t + k];
                            if (slot[i] == 0xFFFF) {
                                slot[i] = static_cast<uint16_t>(used);
                                vertexOf[used++] = static_cast<uint16_t>(i);
                            }
                            *indices++ = base + slot[i];
                        }
                    }
                } else {
                    for (uint32_t i : mesh.indices) *indices++ = base + i;
                }
                const auto vertexAt = [&](size_t j) -> const MeshVertex& { return mesh.vertices[culled ? vertexOf[j] : j]; };
                if constexpr (What == StreamOf::Shadow) {
                    for (size_t j = 0; j < used; ++j) {
                        const Vector3 p = vertexAt(j).position;
                        StreamVertex& out = *vertices++;
                        out.position[0] = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
                        out.position[1] = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
                        out.position[2] = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
                    }
                } else {
                    constexpr bool outline = What == StreamOf::Outline;
                    // Unlit copies (and outlines) carry no normal: the shader shows their colour as it is.
                    const float lit = outline || inst.params[0] > 0.5f ? 0.0f : 1.0f;
                    const float push = outline ? inst.params[1] : 0.0f;
                    // The cofactor matrix turns normals right under non-uniform scales too.
                    const Vector3 a0{m[0], m[1], m[2]}, a1{m[4], m[5], m[6]}, a2{m[8], m[9], m[10]};
                    const Vector3 c0 = Vector3::Cross(a1, a2), c1 = Vector3::Cross(a2, a0), c2 = Vector3::Cross(a0, a1);
                    for (size_t j = 0; j < used; ++j) {
                        const MeshVertex& v = vertexAt(j);
                        const Vector3 p = v.position, q = v.normal;
                        StreamVertex& out = *vertices++;
                        const Vector3 c = c0 * q.x + c1 * q.y + c2 * q.z;
                        // As Vector3::Normalized: a vanishing normal stays zero.
                        const float length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
                        const Vector3 n = c * (length > 1e-5f ? 1.0f / length : 0.0f);
                        out.position[0] = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
                        out.position[1] = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
                        out.position[2] = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
                        if constexpr (outline) {
                            out.position[0] += n.x * push;
                            out.position[1] += n.y * push;
                            out.position[2] += n.z * push;
                        }
                        out.normal[0] = n.x * lit; out.normal[1] = n.y * lit; out.normal[2] = n.z * lit;
                        // An outline shows its own colour alone (as the instanced hull does).
                        const Color vc = outline ? Color::White() : v.color;
                        out.color[0] = vc.r * inst.color[0]; out.color[1] = vc.g * inst.color[1];
                        out.color[2] = vc.b * inst.color[2]; out.color[3] = vc.a * inst.color[3];
                    }
                }
                base += static_cast<uint32_t>(used);
            }
        };
        if (from) {
            for (const MergedCopy* c = from; c != to; ++c) write(batches[c->batch], batches[c->batch].instances[c->instance]);
        } else {
            for (const Batch& b : batches) {
                const auto& list = What == StreamOf::Shadow ? b.shadowCasters : b.instances;
                if (list.empty() || !Merged(b)) continue;
                for (const Instance& inst : list) write(b, inst);
            }
        }
        return {static_cast<size_t>(indices - firstIndex), base - firstVertex};
    }
    void OrderMerged(const std::vector<Batch>& batches, const glm::vec4& viewer) {
        // The shaded copies nearest the eye first, whatever their mesh: the depth test then
        // skips the hidden parts of the units behind them before they are shaded.
        mergedOrder.clear();
        for (size_t bi = 0; bi < batches.size(); ++bi) {
            const Batch& b = batches[bi];
            if (b.instances.empty() || !Merged(b)) continue;
            for (size_t i = 0; i < b.instances.size(); ++i) {
                const float* m = b.instances[i].model;
                const float dx = m[12] - viewer.x, dy = m[13] - viewer.y, dz = m[14] - viewer.z;
                mergedOrder.push_back({dx * dx + dy * dy + dz * dz, static_cast<uint32_t>(bi), static_cast<uint32_t>(i)});
            }
        }
        std::sort(mergedOrder.begin(), mergedOrder.end(), [](const MergedCopy& a, const MergedCopy& b) {
            // Ties (parts sharing a transform) keep the batches' order, so a frame draws as the last one did.
            if (a.distance != b.distance) return a.distance < b.distance;
            return a.batch != b.batch ? a.batch < b.batch : a.instance < b.instance;
        });
    }
    std::vector<MergedCopy> mergedOrder;  // this frame's shaded copies, nearest first

    /// Draws every copy of the merged batches, moved into world space, in one call (the
    /// world-space shader must be in use). The copies are written straight into the stream
    /// buffers (mapped), not copied there from our memory. `outline`: the copies are hulls.
    void DrawMerged(const std::vector<Batch>& batches, bool casters, bool outline) {
        size_t vertexCount = 0, indexCount = 0;
        for (const Batch& b : batches) {
            const auto& list = casters ? b.shadowCasters : b.instances;
            if (list.empty() || !Merged(b)) continue;
            vertexCount += list.size() * b.mesh->vertices.size();
            indexCount += list.size() * b.mesh->indices.size();
        }
        if (indexCount == 0) return;
        const auto allVertexBytes = static_cast<GLsizeiptr>(vertexCount * sizeof(StreamVertex));
        const auto allIndexBytes = static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t));
        StreamBuffers& stream = streams[nextStream];
        nextStream = (nextStream + 1) % kStreamBuffers;
        glBindVertexArray(stream.vao);
        glBindBuffer(GL_ARRAY_BUFFER, stream.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stream.ibo);
        bool idle = stream.fence == nullptr;
        if (stream.fence) {
            const GLenum state = glClientWaitSync(stream.fence, 0, 0);
            idle = state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
            glDeleteSync(stream.fence);
            stream.fence = nullptr;
        }
        // Storage grows by half again when short, so a growing crowd reallocates it rarely; storage
        // a draw may still read from is replaced, so the driver need not wait for that draw.
        if (!idle || stream.vertexBytes < allVertexBytes) {
            if (stream.vertexBytes < allVertexBytes) stream.vertexBytes = allVertexBytes + allVertexBytes / 2;
            glBufferData(GL_ARRAY_BUFFER, stream.vertexBytes, nullptr, GL_STREAM_DRAW);
        }
        if (!idle || stream.indexBytes < allIndexBytes) {
            if (stream.indexBytes < allIndexBytes) stream.indexBytes = allIndexBytes + allIndexBytes / 2;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, stream.indexBytes, nullptr, GL_STREAM_DRAW);
        }
        constexpr GLbitfield kWrite = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        // The shadow map's light is orthographic, looking along the light's direction.
        const glm::vec4 viewer = casters ? glm::vec4(-lightDir.x, -lightDir.y, -lightDir.z, 0.0f) : glm::vec4(eye.x, eye.y, eye.z, 1.0f);
        const bool shaded = !casters && !outline;
        if (shaded) OrderMerged(batches, viewer);
        const size_t parts = shaded && quality == RenderQuality::Low && indexCount > kSplitMergedIndices ? 2 : 1;
        size_t vertexAt = 0, indexAt = 0;  // where the next part's vertices and indices go
        for (size_t part = 0; part < parts; ++part) {
            const MergedCopy* from = shaded ? mergedOrder.data() + mergedOrder.size() * part / parts : nullptr;
            const MergedCopy* to = shaded ? mergedOrder.data() + mergedOrder.size() * (part + 1) / parts : nullptr;
            size_t partVertices = vertexCount, partIndices = indexCount;
            if (parts > 1) {
                partVertices = partIndices = 0;
                for (const MergedCopy* c = from; c != to; ++c) {
                    partVertices += batches[c->batch].mesh->vertices.size();
                    partIndices += batches[c->batch].mesh->indices.size();
                }
            }
            if (partIndices == 0) continue;
            const auto fill = [&](StreamVertex* v, uint32_t* i) {
                const auto first = static_cast<uint32_t>(vertexAt);
                if (casters) return FillMerged<StreamOf::Shadow>(batches, nullptr, nullptr, viewer, v, i, first);
                if (outline) return FillMerged<StreamOf::Outline>(batches, nullptr, nullptr, viewer, v, i, first);
                return FillMerged<StreamOf::Shaded>(batches, from, to, viewer, v, i, first);
            };
            const auto vertexOffset = static_cast<GLintptr>(vertexAt * sizeof(StreamVertex));
            const auto indexOffset = static_cast<GLintptr>(indexAt * sizeof(uint32_t));
            const auto vertexBytes = static_cast<GLsizeiptr>(partVertices * sizeof(StreamVertex));
            const auto indexBytes = static_cast<GLsizeiptr>(partIndices * sizeof(uint32_t));
            auto* vertices = static_cast<StreamVertex*>(glMapBufferRange(GL_ARRAY_BUFFER, vertexOffset, vertexBytes, kWrite));
            auto* indices = vertices ? static_cast<uint32_t*>(glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, indexOffset, indexBytes, kWrite))
                                     : nullptr;
            Filled written;
            bool filled = false;
            if (vertices && indices) {
                written = fill(vertices, indices);
                // An unmap may report the contents lost (a mode change); then they are written again below.
                const bool vertexKept = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
                filled = glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER) == GL_TRUE && vertexKept;
            } else if (vertices) {
                glUnmapBuffer(GL_ARRAY_BUFFER);
            }
            if (!filled) {
                streamVertices.resize(partVertices);
                streamIndices.resize(partIndices);
                written = fill(streamVertices.data(), streamIndices.data());
                if (part == 0) {
                    glBufferData(GL_ARRAY_BUFFER, stream.vertexBytes, nullptr, GL_STREAM_DRAW);
                    glBufferData(GL_ELEMENT_ARRAY_BUFFER, stream.indexBytes, nullptr, GL_STREAM_DRAW);
                }
                glBufferSubData(GL_ARRAY_BUFFER, vertexOffset, vertexBytes, streamVertices.data());
                glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, indexOffset, indexBytes, streamIndices.data());
            }
            if (written.indices > 0) {
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(written.indices), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(indexOffset)));
                ++stats.drawCalls;
                stats.triangles += static_cast<long>(written.indices / 3);
                if (part + 1 < parts) glFlush();
            }
            vertexAt += written.vertices;
            indexAt += written.indices;
        }
        stream.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glBindVertexArray(0);
    }

    /// The instanced draws' fog is worked out per pixel, which the software rasteriser pays for
    /// on every pixel of a big surface, the ground most of all, though the fog as a rule reaches
    /// only its far rows or none. Rows of the view where no part of a copy lies as far as the fog
    /// starts are drawn with `fogless` (the instanced shader without it, uniforms set too): the
    /// same pixels, as the fog there is none.
    struct FogSplit {
        const GlShader* fogless = nullptr;
        glm::mat4 viewProj{1.0f};
        int width = 0, height = 0;  // the viewport's
        bool fog = true;            // else every row is clear of it
        float fogStart = 0.0f;
    };
    /// Batches of more copies than this are drawn with the fog everywhere (the small things).
    static constexpr size_t kFogSplitCopies = 4;
    int FogFreeRowsOf(const Batch& b, const std::vector<Instance>& list, const FogSplit& split) const {
        if (!split.fog) return split.height;
        if (list.size() > kFogSplitCopies) return 0;
        const Vector3 lo = b.mesh->BoundsMin(), hi = b.mesh->BoundsMax();
        // Short of the fog's start by a margin for the shader's own rounding of the distance.
        const float within = split.fogStart - 0.01f - 1e-4f * std::fabs(split.fogStart);
        int rows = split.height;
        for (const Instance& inst : list)
            rows = std::min(rows, FogFreeRows(split.viewProj, split.height, glm::make_mat4(inst.model), {lo.x, lo.y, lo.z},
                                              {hi.x, hi.y, hi.z}, {eye.x, eye.y, eye.z}, within));
        return rows;
    }

    /// Issues the merged draw (when `merge`) with `world`, and one instanced draw per other batch
    /// with `instanced`; both shaders' uniforms are set already. `outline`: the batches are hulls.
    /// `split`: rows clear of the fog are drawn with its fogless shader.
    void DrawBatches(const std::vector<Batch>& batches, bool casters, const GlShader& world, const GlShader& instanced,
                     bool merge = true, bool outline = false, const FogSplit* split = nullptr) {
        if (merge) {
            world.Use();
            DrawMerged(batches, casters, outline);
        }
        instanced.Use();
        size_t total = 0;
        for (const Batch& b : batches)
            if (!merge || !Merged(b)) total += (casters ? b.shadowCasters : b.instances).size();
        if (total == 0) return;
        std::vector<Instance>& all = drawnInstances;
        all.clear();
        all.reserve(total);
        for (const Batch& b : batches) {
            if (merge && Merged(b)) continue;
            const auto& list = casters ? b.shadowCasters : b.instances;
            all.insert(all.end(), list.begin(), list.end());
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)), all.data(), GL_STREAM_DRAW);
        const GlShader* inUse = &instanced;
        const auto use = [&](const GlShader& s) {
            if (inUse != &s) s.Use();
            inUse = &s;
        };
        size_t offset = 0;
        for (const Batch& b : batches) {
            const auto& list = casters ? b.shadowCasters : b.instances;
            if (list.empty()) continue;
            GpuMesh& g = *b.gpu;
            if (merge && Merged(b)) continue;
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            const size_t base = offset * sizeof(Instance);
            for (int col = 0; col < 4; ++col)
                glVertexAttribPointer(static_cast<GLuint>(3 + col), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<void*>(base + offsetof(Instance, model) + sizeof(float) * 4 * static_cast<size_t>(col)));
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, params)));
            const auto draw = [&] {
                glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(list.size()));
                ++stats.drawCalls;
                stats.triangles += static_cast<long>(g.indexCount / 3) * static_cast<long>(list.size());
            };
            const int clear = split ? FogFreeRowsOf(b, list, *split) : 0;
            if (clear <= 0) {
                use(instanced);
                draw();
            } else if (clear >= split->height) {
                use(*split->fogless);
                draw();
            } else {
                glEnable(GL_SCISSOR_TEST);
                glScissor(0, 0, split->width, clear);
                use(*split->fogless);
                draw();
                glScissor(0, clear, split->width, split->height - clear);
                use(instanced);
                draw();
                glDisable(GL_SCISSOR_TEST);
            }
            offset += list.size();
        }
        glBindVertexArray(0);
        use(instanced);
    }

    // The frame's passes, in the order Render runs them.
    FrameView BeginFrame(Scene& scene, const CameraView& view, int drawableW, int drawableH, int windowW, int windowH);
    void ShadowPass(const FrameView& f);                 // MeshPass.cpp
    void MeshPass(FrameView& f);                         // MeshPass.cpp
    void WorldShapesPass(const FrameView& f);            // WorldSpritePass.cpp
    void ParticlePass(const FrameView& f);               // ParticlePass.cpp
    void WorldLabelsPass(const FrameView& f);            // WorldSpritePass.cpp
    void ScreenPass(Scene& scene, const FrameView& f);   // ScreenUiPass.cpp
    void UseOutlineComposite(const FrameView& f);        // ScreenUiPass.cpp, within the screen pass
    void MarkOutlineTiles(const FrameView& f);           // ScreenUiPass.cpp, within the screen pass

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

}  // namespace bc
