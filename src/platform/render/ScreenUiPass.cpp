#include "platform/render/GlRendererImpl.h"

#include <string_view>

// The world into the window, then screen space over it: effects, flashes, fades, the UI.

namespace bc {

namespace {

/// The sprite names an `Image` draws as shapes (see GlRenderer); picture sprites come from the
/// sprite library, and any other name is a plain rectangle.
struct ShapeSprite {
    std::string_view name;
    SpriteShape shape;
    float param;
};
constexpr ShapeSprite kShapeSprites[] = {
    {"circle", SpriteShape::Disc, 0.0f},
    {"disc", SpriteShape::Disc, 0.0f},
    {"ring", SpriteShape::Disc, 0.72f},
    {"rounded", SpriteShape::RoundedRect, 0.35f},
    {"panel", SpriteShape::RoundedRect, 0.35f},
    {"button", SpriteShape::RoundedRect, 0.35f},
    {"vignette", SpriteShape::Vignette, 0.45f},
};

const ShapeSprite* FindShapeSprite(std::string_view name) {
    for (const ShapeSprite& s : kShapeSprites)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace

void GlRenderer::Impl::UseOutlineComposite(const FrameView& f) {
    // As wide as the widest outline on the ground in the middle of the view, one to two of the
    // world's texels: at play distance the units' outlines read as their hulls did. A window pixel
    // is smaller than a texel: the outline takes the pixel beside the thing, and of the thing's
    // own edge pixel half the share the rest of its width would.
    const float texelsPerUnit = pixelsPerUnit * static_cast<float>(f.worldH) / static_cast<float>(f.drawableH);
    const float texels = std::clamp(outlineWidth * texelsPerUnit / f.focusDistance, 1.0f, 2.0f);
    const float pixels = texels * static_cast<float>(f.drawableH) / static_cast<float>(f.worldH);
    const float inside = 0.5f * std::clamp(pixels - 1.0f, 0.0f, 1.0f);
    // The depth step of kOutlineInnerGap there, in the depth buffer's terms.
    const float n = f.nearClip, far = f.farClip, d = f.focusDistance;
    // The marks hold the depth in 16 bits, read as a 255th of it.
    const float innerGap = kOutlineInnerGap * n * far / ((far - n) * d * d) * 65535.0f / 255.0f;
    GLfloat palette[kOutlinePalette * 4] = {};
    for (size_t i = 0; i < outlinePalette.size(); ++i) {
        palette[i * 4] = outlinePalette[i].r;
        palette[i * 4 + 1] = outlinePalette[i].g;
        palette[i * 4 + 2] = outlinePalette[i].b;
    }
    const GlShader& shader = outlineCompositeShader;
    shader.Use();
    glUniform1i(shader.Uniform("uWorld"), 0);
    glUniform1i(shader.Uniform("uMarks"), 2);
    glUniform4fv(shader.Uniform("uPalette"), static_cast<GLsizei>(kOutlinePalette), palette);
    glUniform2f(shader.Uniform("uPixel"), 1.0f / static_cast<float>(f.drawableW), 1.0f / static_cast<float>(f.drawableH));
    glUniform1f(shader.Uniform("uInside"), inside);
    glUniform1f(shader.Uniform("uInnerGap"), innerGap);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, sceneMarks);
}

void GlRenderer::Impl::MarkOutlineTiles(const FrameView& f) {
    // A window pixel shows an outline only where it, or a pixel beside it, falls on a marked
    // texel of the world's target; a marked texel's centre lies in its thing's picture. Half a
    // texel, the pixel beside and one more for rounding.
    const float texel = std::max(static_cast<float>(f.drawableW) / static_cast<float>(f.worldW),
                                 static_cast<float>(f.drawableH) / static_cast<float>(f.worldH));
    const float grow = texel + 2.0f;
    outlineTiles.Reset(f.drawableW, f.drawableH, kOutlineTile);
    for (const glm::vec4& s : outlinedSpheres) {
        outlineTiles.MarkSphere(f.viewProj, glm::vec3(s), s.w, grow);
        if (outlineTiles.Share() > kOutlineTilesShare) break;
    }
}

void GlRenderer::Impl::ScreenPass(Scene& scene, const FrameView& f) {
    SpriteBatch& sb = sprites;
    const int drawableW = f.drawableW;
    const int drawableH = f.drawableH;
    const int windowW = f.windowW;
    const int windowH = f.windowH;
    const int worldW = f.worldW;
    const int worldH = f.worldH;
    const bool offscreen = f.offscreen;
    BeforeWindow();
    if (offscreen) {
        while (glGetError() != GL_NO_ERROR) {
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const bool scaled = worldW != drawableW || worldH != drawableH;
        if (sceneTexture) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, drawableW, drawableH);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, sceneTexture);
            glBindVertexArray(upscaleVao);
            const auto plain = [&] {
                upscaleShader.Use();
                glUniform1i(upscaleShader.Uniform("uWorld"), 0);
            };
            // The same full-screen triangle each time, cut by the scissor: every pixel gets the
            // texture coordinates it would get from a single draw.
            const auto drawOver = [&](const std::vector<PixelRect>& rects) {
                glEnable(GL_SCISSOR_TEST);
                for (const PixelRect& r : rects) {
                    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
                    glDrawArrays(GL_TRIANGLES, 0, 3);
                }
                glDisable(GL_SCISSOR_TEST);
            };
            if (f.outlineMarks) MarkOutlineTiles(f);
            if (!f.outlineMarks || outlineTiles.None()) {
                // With no outlined pixel within reach the composite gives the plain upscale's colour.
                plain();
                glDrawArrays(GL_TRIANGLES, 0, 3);
            } else if (outlineTiles.Share() > kOutlineTilesShare) {
                // Over most of the window one draw costs less than the two kinds side by side.
                UseOutlineComposite(f);
                glDrawArrays(GL_TRIANGLES, 0, 3);
            } else {
                plain();
                outlineTiles.Rects(false, tileRects);
                drawOver(tileRects);
                UseOutlineComposite(f);
                outlineTiles.Rects(true, tileRects);
                drawOver(tileRects);
            }
            glActiveTexture(GL_TEXTURE0);
            glBindVertexArray(0);
            glEnable(GL_BLEND);  // the UI blends over it, as over the blit
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glBlitFramebuffer(0, 0, worldW, worldH, 0, 0, drawableW, drawableH, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableW, drawableH);
        if (glGetError() != GL_NO_ERROR && !sceneTargetFailed) {
            // Some drivers refuse to resolve into the window's format: draw straight into it from now on.
            sceneTargetFailed = true;
            ReleaseSceneTarget();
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
        ++stats.uiElements;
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
            if (const ShapeSprite* shape = FindShapeSprite(sprite)) {
                st.shape = shape->shape;
                st.shapeParam = shape->param;
            }
            switch (img->Fill()) {
            case FillMethod::None: break;
            case FillMethod::Horizontal: st.fill = SpriteFill::Horizontal; break;
            case FillMethod::Vertical: st.fill = SpriteFill::Vertical; break;
            case FillMethod::Radial360: st.fill = SpriteFill::Radial; break;
            }
            st.fillAmount = img->FillAmount();
            Color c = img->Color();
            c.r = std::min(1.0f, c.r * tint); c.g = std::min(1.0f, c.g * tint); c.b = std::min(1.0f, c.b * tint);
            if (const GLuint picture = PictureFor(sprite)) {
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
            float width = font.Measure(text->Value(), px);
            if (text->BestFit() && width > r.width && width > 0.0f) {
                // Whole pixel sizes: each size bakes an atlas of its own.
                px = std::max(1.0f, std::floor(px * r.width / width));
                width = font.Measure(text->Value(), px);
            }
            const float baseline = r.y + r.height * 0.5f + font.Ascent(px) * 0.5f - px * 0.08f;
            const float x = r.x + (r.width - width) * 0.5f;
            const Color tc = text->Color();
            const GLuint tex = font.Texture(px, dpi);
            // A soft drop shadow keeps light text readable over a bright sky or ground.
            const float drop = std::max(1.0f, px * 0.05f);
            const Color shadow(0.0f, 0.0f, 0.0f, 0.35f * tc.a);
            for (int pass = 0; pass < 2; ++pass) {
                const float off = pass == 0 ? drop : 0.0f;
                const Color c = pass == 0 ? shadow : tc;
                font.Layout(text->Value(), px, std::round((x + off) * dpi) / dpi, std::round((baseline + off) * dpi) / dpi,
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
    stats.drawCalls += sb.DrawCalls();
}

}  // namespace bc
