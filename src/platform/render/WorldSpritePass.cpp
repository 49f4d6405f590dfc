/*
 * Turns circles, trails, bars and texts placed in the world into world-space quads and hands them
 * to the shared sprite batch. The first pass draws circles, then trails; the second draws bars,
 * then texts. Each pass begins the batch with the frame's view-projection matrix and ends with a
 * flush, so one has to finish before the other starts. The first pass sets the depth-write and
 * culling state and leaves it set; the second touches neither and draws with whatever state is
 * current.
 */
#include "platform/render/GlRendererImpl.h"

// Sprites in the world: circles and trails under the particles, bars and labels over them.

namespace bc {

void GlRenderer::Impl::WorldShapesPass(const FrameView& f) {
    const Vector3 camRight = f.camRight;
    const Vector3 camUp = f.camUp;
    const glm::mat4& viewProj = f.viewProj;
    // These shapes blend, so writing depth would let them hide things drawn later behind them.
    // Culling is off because a ground circle or a trail can be seen from either side.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SpriteBatch& sb = sprites;
    sb.Begin(glm::value_ptr(viewProj));
    for (WorldCircle* c : circles) {
        const Transform& t = c->GetTransform();
        Vector3 centre = t.Position(), ax, az;
        // A ground circle takes its axes from the transform, so it tilts with it; its height
        // offset runs along world up and is not scaled. Other circles lie in the camera's plane
        // and take their size from the x scale alone.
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
    for (TrailRenderer* tr : trails) {
        if (!tr->Visible()) continue;
        const auto& pts = tr->Points();
        if (pts.size() < 2) continue;
        const double now = Time::TimeSinceStart();
        const Color tint = tr->MaterialColor();
        // The side at a point is square to the line between its neighbours and to the direction of
        // the eye. With three points, point 1 uses points 0 and 2, while an end point stands in
        // for its missing neighbour. Two segments that share a point get the same side there, so
        // their edges meet without a gap.
        auto sideAt = [&](size_t i) {
            const Vector3 a = pts[i == 0 ? 0 : i - 1].position, b = pts[i + 1 < pts.size() ? i + 1 : i].position;
            const Vector3 toCam = (eye - pts[i].position).Normalized();
            return Vector3::Cross(b - a, toCam).Normalized();
        };
        // Age runs from 0 at birth to 1 at the end of the trail's time: 0.5 s into a 2 s trail
        // gives 0.25. A time of zero would divide by zero, so it counts as fully aged.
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
            // Same order as the corners in `q`: two at point i, then two at point i + 1.
            const Color cs[4] = {c0, c0, c1, c1};
            sb.GradientQuad(q, cs);
        }
    }
    sb.Flush();
}

void GlRenderer::Impl::WorldLabelsPass(const FrameView& f) {
    SpriteBatch& sb = sprites;
    const Vector3 camRight = f.camRight;
    const Vector3 camUp = f.camUp;
    const glm::mat4& viewProj = f.viewProj;
    // Bars and labels last in the world, over the particles.
    sb.Begin(glm::value_ptr(viewProj));
    for (WorldBar* b : bars) {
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
    for (Text* t : worldTexts) {
        if (t->Value().empty()) continue;
        // A world label's font size is in hundredths of a world unit per line.
        const float worldHeight = t->FontSize() * 0.01f * t->GetTransform().LossyScale().y;
        // Text is laid out at a fixed 64 px and `k` scales it to world units: font size 50 at
        // scale 1 is 0.5 units high, so `k` is 0.5 / 64 = 0.0078125.
        const float px = 64.0f, k = worldHeight / px;
        const float width = font.Measure(t->Value(), px);
        const Vector3 origin = t->GetTransform().Position();
        const float ascent = font.Ascent(px);
        const GLuint tex = font.Texture(px);
        const Color tc = t->Color();
        // The same soft drop shadow as HUD text, offset down-right on the screen.
        for (int pass = 0; pass < 2; ++pass) {
            // The shadow goes first so the text covers it. Its shift is 5% of the line height
            // along each axis, 0.025 units for a line of 0.5.
            const Vector3 at = pass == 0 ? origin + (camRight - camUp) * (px * 0.05f * k) : origin;
            const Color c = pass == 0 ? Color(0.0f, 0.0f, 0.0f, 0.35f * tc.a) : tc;
            font.Layout(t->Value(), px, -width * 0.5f, ascent * 0.5f, [&](const FontAtlas::GlyphQuad& g) {
                // Layout y grows downwards, so it is subtracted along camera up; y1 is the bottom
                // edge and pairs with v1.
                const Vector3 q[4] = {at + camRight * (g.x0 * k) - camUp * (g.y1 * k), at + camRight * (g.x1 * k) - camUp * (g.y1 * k),
                                      at + camRight * (g.x1 * k) - camUp * (g.y0 * k), at + camRight * (g.x0 * k) - camUp * (g.y0 * k)};
                const float uv[4] = {g.u0, g.v1, g.u1, g.v0};
                sb.TexturedQuad(q, uv, c, tex);
            });
        }
    }
    sb.Flush();
}

}  // namespace bc
