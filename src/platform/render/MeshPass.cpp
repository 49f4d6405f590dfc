#include "platform/render/GlRendererImpl.h"

// The shadow map and the meshes: opaque, outlined, blob shadows under bodies, transparent.

namespace bc {

void GlRenderer::Impl::ShadowPass(const FrameView& f) {
    const glm::mat4& lightViewProj = f.lightViewProj;
    const bool shadows = f.shadows;
    if (shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Back faces are skipped as in the main pass: half the triangles for the rasteriser, and a
        // one-sided mesh seen from behind lets the light through just as it lets the eye through.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        for (const GlShader* s : {&shadowWorldShader, &shadowShader}) {
            s->Use();
            glUniformMatrix4fv(s->Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        }
        DrawBatches(opaque, true, shadowWorldShader, shadowShader);
        stats.shadowTriangles = stats.triangles;
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

void GlRenderer::Impl::MeshPass(FrameView& f) {
    const RenderSettings& rs = f.settings;
    const glm::mat4& viewProj = f.viewProj;
    const glm::mat4& lightViewProj = f.lightViewProj;
    const Vector3 lightDir = f.lightDir;
    const bool high = f.high;
    const bool shadows = f.shadows;
    const bool blobs = f.blobs;
    const int drawableW = f.drawableW;
    const int drawableH = f.drawableH;
    const float scale = high ? 1.0f : 0.75f;
    const int worldW = std::max(1, static_cast<int>(std::lround(static_cast<float>(drawableW) * scale)));
    const int worldH = std::max(1, static_cast<int>(std::lround(static_cast<float>(drawableH) * scale)));
    if (!high) SwapSceneTargets();
    const bool offscreen = SceneTarget(worldW, worldH, high ? 4 : 0, screenOutlines);
    if (!offscreen) BeforeWindow();
    // A frame without outlines leaves the marks alone.
    const bool marks = offscreen && screenOutlines && sceneMarks != 0 && anyOutlineMarks;
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? sceneFbo : 0);
    if (sceneMarks != 0 && offscreen) {
        const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(marks ? 2 : 1, both);
    }
    if (offscreen) glViewport(0, 0, worldW, worldH);
    else glViewport(0, 0, drawableW, drawableH);
    if (marks) {
        // The opaque meshes write their marks beside their colour; nothing after them does.
        const GLfloat sky[4] = {rs.skyColor.r, rs.skyColor.g, rs.skyColor.b, 1.0f};
        const GLfloat far[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // nothing outlined, at the far end
        glClearBufferfv(GL_COLOR, 0, sky);
        glClearBufferfv(GL_COLOR, 1, far);
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        glClearColor(rs.skyColor.r, rs.skyColor.g, rs.skyColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    const GlShader& ms = shadows ? meshShader : meshShaderFlat;
    const GlShader& ws = shadows ? meshWorldShader : meshWorldShaderFlat;
    // Without the shadow map, the rows of big surfaces that the fog leaves alone are drawn without it.
    FogSplit split;
    split.fogless = &meshShaderFogless;
    split.viewProj = viewProj;
    split.width = offscreen ? worldW : drawableW;
    split.height = offscreen ? worldH : drawableH;
    split.fog = rs.fog;
    split.fogStart = rs.fogStart;
    for (const GlShader* s : {&ws, &ms, split.fogless}) {
        s->Use();
        glUniformMatrix4fv(s->Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(s->Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glUniform3f(s->Uniform("uLightDir"), lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(s->Uniform("uLightColor"), rs.lightColor.r * rs.lightIntensity, rs.lightColor.g * rs.lightIntensity,
                    rs.lightColor.b * rs.lightIntensity);
        glUniform3f(s->Uniform("uAmbient"), rs.ambientColor.r, rs.ambientColor.g, rs.ambientColor.b);
        glUniform3f(s->Uniform("uFogColor"), rs.skyColor.r, rs.skyColor.g, rs.skyColor.b);
        glUniform3f(s->Uniform("uFog"), rs.fogStart, rs.fogEnd, rs.fog ? 1.0f : 0.0f);
        glUniform3f(s->Uniform("uCameraPos"), eye.x, eye.y, eye.z);
        glUniform1f(s->Uniform("uShadowSoft"), high ? 1.0f : 0.0f);
        glUniform1i(s->Uniform("uShadow"), 1);
    }
    glUniform1i(meshShaderFogless.Uniform("uMode"), 0);
    ms.Use();
    glUniform1i(ms.Uniform("uMode"), 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(opaque, false, ws, ms, true, false, shadows ? nullptr : &split);
    // The rasteriser's threads take on the opaque world now, after the last frame's picture,
    // while the rest of the world is set up.
    if (!high) glFlush();
    f.worldW = worldW;
    f.worldH = worldH;
    f.outlineMarks = marks;
    if (marks) {
        // What follows leaves the marks as the opaque meshes made them; the outlines are drawn
        // as the world is scaled into the window (see ScreenPass).
        const GLenum colour = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &colour);
    }

    // Outlines: the hulls' back faces only, so the mesh itself stays in front.
    if (!outlines.empty()) {
        ms.Use();
        glUniform1i(ms.Uniform("uMode"), 1);
        glCullFace(GL_FRONT);
        const long before = stats.triangles;
        DrawBatches(outlines, false, ws, ms, true, true);
        stats.outlineTriangles = stats.triangles - before;
        glCullFace(GL_BACK);
        glUniform1i(ms.Uniform("uMode"), 0);
    }

    glEnable(GL_BLEND);
    // With outlines still to come, the world's alpha keeps the share of each pixel that what is
    // drawn from here on leaves uncovered (the opaque world's is 1): an outline shows only as far
    // as it would through them.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, marks ? GL_ZERO : GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (blobs && !bodies.empty()) {
        // Drawn as particles lying on the ground: one instanced draw whose pixels only fade the
        // edge, much cheaper for a software rasteriser than the sprite shader's shapes.
        std::vector<float> data;
        data.reserve(bodies.size() * 8);
        const Frustum view(viewProj);
        for (SkinnedMeshRenderer* body : bodies) {
            if (!body->Visible()) continue;
            const WorldPoses::Pose& pose = poses.Of(body->GetTransform());
            // Just above the ground under the body, as wide as a unit's shoulders.
            const float r = kBlobRadius * pose.scale.x;
            const Vector3 c = pose.Position() + Vector3{0.0f, 0.03f, 0.0f};
            if (!view.SphereVisible(glm::vec3(c.x, c.y, c.z), r)) continue;
            data.insert(data.end(), {c.x, c.y, c.z, 2.0f * r, 0.0f, 0.0f, 0.0f, 0.6f});
        }
        if (!data.empty()) {
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            blobShader.Use();
            glUniformMatrix4fv(blobShader.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3f(blobShader.Uniform("uRight"), 1.0f, 0.0f, 0.0f);
            glUniform3f(blobShader.Uniform("uUp"), 0.0f, 0.0f, 1.0f);
            glUniform1f(blobShader.Uniform("uSoftFrom"), 0.25f);
            glBindVertexArray(particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(data.size() / 8));
            glBindVertexArray(0);
            ++stats.drawCalls;
            glEnable(GL_CULL_FACE);
            glDepthMask(GL_TRUE);
        }
    }
    if (!transparent.empty()) {
        glDepthMask(GL_FALSE);
        DrawBatches(transparent, false, ws, ms, false);  // in order, for the blending
    }
    for (const Batch& b : opaque) stats.meshInstances += static_cast<int>(b.instances.size());
    for (const Batch& b : transparent) stats.meshInstances += static_cast<int>(b.instances.size());
    f.offscreen = offscreen;
}

}  // namespace bc
