/*
 * Creates the renderer's GL objects and runs the passes of a frame in order. Init must succeed
 * once before Render is called. Each Render derives the cameras, collects the scene's visible
 * things into the lists held by Impl, and hands the passes a FrameView describing the frame. The
 * passes share those lists and the GL state, so their order matters.
 */
#include "platform/render/GlRendererImpl.h"
#include "platform/render/RendererShaders.h"

namespace bc {

// Needs a drawable of non-zero size, which Render checks, as the aspect ratio divides by its
// height. Besides filling the FrameView it sets the members that Collect and the level-of-detail
// tests read.
FrameView GlRenderer::Impl::BeginFrame(Scene& scene, const CameraView& view, int drawableW, int drawableH, int windowW,
                                       int windowH) {
    const RenderSettings& rs = RenderSettings::Get();
    const Vector3 eye = view.FinalPosition();
    const Quaternion camRot = view.rotation;
    const glm::mat4 viewM = ViewMatrix(eye, camRot);
    const glm::mat4 proj = glm::perspective(glm::radians(view.fieldOfView),
                                            static_cast<float>(drawableW) / static_cast<float>(drawableH), view.nearClip, view.farClip);
    const glm::mat4 viewProj = proj * viewM;
    const Vector3 camRight = camRot * Vector3::Right(), camUp = camRot * Vector3::Up(), camFwd = camRot * Vector3::Forward();

    // The shadow map covers a square around where the camera looks at the ground.
    Vector3 focus = eye + camFwd * 20.0f;
    // Follows the view ray down to the plane y = 0: from height 10 with a slope of -0.5 that is 20
    // units along. Near-level views keep the fixed distance, as the division would send the focus
    // far away or blow up.
    if (camFwd.y < -0.05f) focus = eye + camFwd * (-eye.y / camFwd.y);
    const Vector3 lightDir = rs.lightDirection.Normalized() == Vector3::Zero() ? Vector3::Down() : rs.lightDirection.Normalized();
    const float extent = rs.shadowExtent;
    // The up vector must not be parallel to the view direction, so a nearly vertical light uses
    // Forward instead.
    const Quaternion lightRot = Quaternion::LookRotation(lightDir, std::fabs(lightDir.y) > 0.99f ? Vector3::Forward() : Vector3::Up());
    glm::mat4 lightView = ViewMatrix(focus - lightDir * 60.0f, lightRot);
    // Snap the map to whole texels so shadow edges do not crawl as the camera moves.
    {
        // With an extent of 20, a texel is 40 / 2048 = 0.0195 units. Taking off the remainder puts
        // the world's origin on a whole number of texels in light space, so fixed points keep
        // their place within a texel while the focus moves.
        const float texel = 2.0f * extent / static_cast<float>(kShadowSize);
        glm::vec4 o = lightView * glm::vec4(0, 0, 0, 1);
        lightView[3][0] -= std::fmod(o.x, texel);
        lightView[3][1] -= std::fmod(o.y, texel);
    }
    // The light stands 60 units behind the focus, so this depth range runs from 59 units before it
    // to 80 beyond it.
    const glm::mat4 lightProj = glm::ortho(-extent, extent, -extent, extent, 1.0f, 140.0f);
    const glm::mat4 lightViewProj = lightProj * lightView;
    // The low quality has no shadow map: a soft blob lies under every unit's body instead.
    const bool high = quality == RenderQuality::High;
    // The framebuffer is 0 when Init could not complete it; the high quality then has neither a
    // shadow map nor blobs.
    const bool shadows = rs.shadows && shadowFbo != 0 && high;
    const bool blobs = rs.shadows && !high;
    this->eye = eye;
    this->lightDir = lightDir;
    // A drawable 1080 pixels high with a 60 degree field of view gives 540 / 0.577 = 935 pixels
    // for one unit at distance 1, and a tenth of that at distance 10.
    pixelsPerUnit = static_cast<float>(drawableH) * 0.5f / std::tan(glm::radians(view.fieldOfView) * 0.5f);
    // The low quality draws its outlines in screen space, from marks the opaque meshes leave.
    screenOutlines = !high && !sceneTargetFailed;
    // Comes after the members above: Collect picks mesh copies by the eye and pixelsPerUnit, and
    // screenOutlines decides between marks and hulls.
    Collect(scene, Frustum(viewProj), Frustum(lightViewProj), shadows);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Clearing the depth buffer obeys this mask too, so it has to be on before a pass clears.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);

    FrameView f{rs};
    f.drawableW = drawableW;
    f.drawableH = drawableH;
    f.windowW = windowW;
    f.windowH = windowH;
    f.eye = eye;
    f.camRight = camRight;
    f.camUp = camUp;
    f.lightDir = lightDir;
    f.viewProj = viewProj;
    f.lightViewProj = lightViewProj;
    f.high = high;
    f.shadows = shadows;
    f.blobs = blobs;
    f.nearClip = view.nearClip;
    f.farClip = view.farClip;
    f.focusDistance = std::max((focus - eye).Magnitude(), view.nearClip);
    return f;
}

// Impl is complete only in this file's view of it, which make_unique and the destructor need.
// Destruction deletes GL objects, so the context must still be current.
GlRenderer::GlRenderer() : _impl(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

const RenderStats& GlRenderer::Stats() const { return _impl->stats; }
void GlRenderer::SetQuality(RenderQuality q) { _impl->quality = q; }
RenderQuality GlRenderer::Quality() const { return _impl->quality; }

const char* RenderQualityName(RenderQuality q) { return q == RenderQuality::Low ? "low" : "high"; }

bool GlRenderer::Init(std::string& error) {
    Impl& m = *_impl;
    // The variants of a shader are the same sources with different defines in front, so a change
    // to one source reaches them all.
    const std::string withShadows = "#define SHADOWS 1\n", world = "#define WORLD_SPACE 1\n";
    if (!m.meshShader.Build("mesh", withShadows + kMeshVertex, withShadows + kMeshFragment, error)) return false;
    if (!m.meshShaderFlat.Build("mesh", kMeshVertex, kMeshFragment, error)) return false;
    const std::string fogless = "#define NO_FOG 1\n";
    if (!m.meshShaderFogless.Build("mesh", fogless + kMeshVertex, fogless + kMeshFragment, error)) return false;
    if (!m.meshWorldShader.Build("mesh", world + withShadows + kMeshVertex, world + withShadows + kMeshFragment, error)) return false;
    if (!m.meshWorldShaderFlat.Build("mesh", world + kMeshVertex, world + kMeshFragment, error)) return false;
    if (!m.shadowShader.Build("shadow", kShadowVertex, kShadowFragment, error)) return false;
    if (!m.shadowWorldShader.Build("shadow", world + kShadowVertex, kShadowFragment, error)) return false;
    if (!m.particleShader.Build("particle", kParticleVertex, kParticleFragment, error)) return false;
    if (!m.blobShader.Build("blob", kParticleVertex, std::string("#define NO_FOG 1\n") + kParticleFragment, error)) return false;
    if (!m.upscaleShader.Build("upscale", kUpscaleVertex, kUpscaleFragment, error)) return false;
    if (!m.outlineCompositeShader.Build("outline composite", kUpscaleVertex, kOutlineCompositeFragment, error)) return false;
    glGenVertexArrays(1, &m.upscaleVao);  // no attributes: the corners come from gl_VertexID
    if (!m.sprites.Init(error)) return false;
    // A missing font does not fail Init: it still returns true, with the reason left in `error`.
    if (!m.font.Load(kFontPath)) error = std::string("cannot read the font ") + kFontPath + "; text is not drawn";
    glGenBuffers(1, &m.instanceVbo);
    // The merged draw's vertices are in world space and carry their colour (no divisor).
    const struct {
        GLuint location;
        GLint size;
        size_t offset;
    } streamAttributes[] = {{0, 3, offsetof(StreamVertex, position)}, {1, 3, offsetof(StreamVertex, normal)},
                            {2, 4, offsetof(StreamVertex, color)}};
    // A vertex array remembers its index buffer and, for each attribute, the vertex buffer bound
    // when the pointer was set. DrawMerged can therefore replace the storage of these buffers
    // without setting the attributes up again.
    for (auto& stream : m.streams) {
        glGenVertexArrays(1, &stream.vao);
        glGenBuffers(1, &stream.vbo);
        glGenBuffers(1, &stream.ibo);
        glBindVertexArray(stream.vao);
        glBindBuffer(GL_ARRAY_BUFFER, stream.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stream.ibo);
        for (const auto& a : streamAttributes) {
            glEnableVertexAttribArray(a.location);
            glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, sizeof(StreamVertex), reinterpret_cast<void*>(a.offset));
        }
    }
    glBindVertexArray(0);

    glGenTextures(1, &m.shadowTex);
    glBindTexture(GL_TEXTURE_2D, m.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups return the result of comparing depths instead of the depth itself, and linear
    // filtering then blends neighbouring results into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.shadowTex, 0);
    const GLenum none = GL_NONE;  // glDrawBuffers, unlike glDrawBuffer, also exists in GLES 3
    // There is no colour attachment, so drawing and reading colour are both turned off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowOk) {
        glDeleteFramebuffers(1, &m.shadowFbo);
        // The zero tells BeginFrame to do without the shadow map; Init carries on.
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
    // Attribute pointers capture the buffer bound at the time, so the instance buffer is bound
    // before attributes 1 and 2 are set. Each instance is eight floats, read as two groups of
    // four, and the divisor of 1 advances them once per quad rather than per corner.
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

void GlRenderer::Render(Scene& scene, const CameraView& view, int drawableW, int drawableH, int windowW, int windowH,
                        const std::function<void()>& beforeWindow) {
    Impl& m = *_impl;
    m.stats = RenderStats{};
    m.sprites.ResetCounters();
    // Points at the caller's function, so it is good only during this call. BeforeWindow clears it
    // as it runs it, which keeps it to one run per frame.
    m.beforeWindow = &beforeWindow;
    // The high quality's world target is single: the last frame is shown before this one starts.
    if (drawableW <= 0 || drawableH <= 0 || m.quality == RenderQuality::High) m.BeforeWindow();
    // Checked after the hook, so the last picture is still shown when the drawable has no area.
    if (drawableW <= 0 || drawableH <= 0) return;
    // Also advances the frame number that BatchOf compares its stamps with. It must come before
    // BeginFrame: otherwise last frame's batch places would pass for current ones, and meshes
    // could be erased while batches point at them.
    m.ForgetUnusedMeshes();
    FrameView f = m.BeginFrame(scene, view, drawableW, drawableH, windowW, windowH);
    // The shadow map is drawn before the meshes that sample it. MeshPass then records the world
    // target and its size in `f` for the passes after it.
    m.ShadowPass(f);
    m.MeshPass(f);
    m.WorldShapesPass(f);
    m.ParticlePass(f);
    m.WorldLabelsPass(f);
    m.ScreenPass(scene, f);
    // Runs the hook if no pass has done so yet; otherwise it does nothing.
    m.BeforeWindow();
}

}  // namespace bc
