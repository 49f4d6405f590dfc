/*
 * Gathers the particles of every system into one float array, uploads it and draws it as instanced
 * quads spanned by the camera's right and up vectors. Blend, depth and cull state are not set
 * here, so the draw runs with what earlier passes left. Particles go in system order, without
 * sorting by depth.
 */
#include "platform/render/GlRendererImpl.h"

// Particles: one instanced draw of camera-facing quads for every particle system.

namespace bc {

void GlRenderer::Impl::ParticlePass(const FrameView& f) {
    const RenderSettings& rs = f.settings;
    const Vector3 camRight = f.camRight;
    const Vector3 camUp = f.camUp;
    const glm::mat4& viewProj = f.viewProj;
    {
        // Eight floats per particle: position, size, colour with alpha. Three particles make 24
        // floats, hence a count of 3.
        std::vector<float> data;
        for (ParticleSystem* ps : particleSystems)
            for (const Particle& p : ps->Particles()) {
                const Color c = ps->ColorOf(p);
                const float s = ps->SizeOf(p);
                data.insert(data.end(), {p.position.x, p.position.y, p.position.z, s, c.r, c.g, c.b, c.a});
            }
        const GLsizei count = static_cast<GLsizei>(data.size() / 8);
        // Set before the test, so a frame without particles reports 0.
        stats.particles = count;
        if (count > 0) {
            GlShader& ps = particleShader;
            ps.Use();
            glUniformMatrix4fv(ps.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3f(ps.Uniform("uRight"), camRight.x, camRight.y, camRight.z);
            glUniform3f(ps.Uniform("uUp"), camUp.x, camUp.y, camUp.z);
            glUniform3f(ps.Uniform("uFogColor"), rs.skyColor.r, rs.skyColor.g, rs.skyColor.b);
            glUniform3f(ps.Uniform("uFog"), rs.fogStart, rs.fogEnd, rs.fog ? 1.0f : 0.0f);
            glUniform3f(ps.Uniform("uCameraPos"), eye.x, eye.y, eye.z);
            glUniform1f(ps.Uniform("uSoftFrom"), 0.55f);
            // MeshPass draws its blob shadows through the same vertex array and buffer, so both
            // must keep to the same eight-float layout.
            glBindVertexArray(particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
            // Replaces the buffer's whole contents, so nothing from the blobs remains.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
            glBindVertexArray(0);
            ++stats.drawCalls;
        }
    }
}

}  // namespace bc
