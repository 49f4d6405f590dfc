#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/GlShader.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace bc {

/// Shapes the sprite shader draws inside a quad (from its uvs, so edges stay smooth at any size).
enum class SpriteShape : int { Rect = 0, Disc = 1, Text = 2, Vignette = 3, RoundedRect = 4, Iris = 5, SoftDisc = 6 };

/// How a sprite is cut by its fill amount.
enum class SpriteFill : int { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };

/// Per-quad look: shape, fill, and the shape's own parameter (a ring's hole, a corner's radius,
/// the open part of a vignette or iris).
struct SpriteStyle {
    SpriteShape shape = SpriteShape::Rect;
    SpriteFill fill = SpriteFill::None;
    float fillAmount = 1.0f;
    float shapeParam = 0.0f;
    /// Width / height of the quad on screen (keeps discs round inside a stretched vignette).
    float aspect = 1.0f;
};

/// Collects coloured quads (UI, world bars and circles, trails, text) and draws them in as few
/// calls as possible: one per run of quads sharing a texture, a shader and the matrix.
class SpriteBatch {
public:
    bool Init(std::string& error);
    /// Starts a run under `viewProj` (column-major 4x4); flushes what was pending.
    void Begin(const float* viewProj);
    /// A quad with corners in the order bottom-left, bottom-right, top-right, top-left (uv 0,0 .. 1,1).
    void Quad(const Vector3 corners[4], Color color, const SpriteStyle& style);
    /// A quad with its own uvs (text glyphs), drawn with `texture`.
    void TexturedQuad(const Vector3 corners[4], const float uv[4], Color color, GLuint texture);
    /// A quad whose corners have their own colours (trail segments).
    void GradientQuad(const Vector3 corners[4], const Color colors[4]);
    void Flush();

    int DrawCalls() const { return _drawCalls; }
    void ResetCounters() { _drawCalls = 0; }

private:
    struct Vertex {
        float x, y, z;
        float u, v;
        float r, g, b, a;
        float shape, fill, param, method;
        float aspect;
    };
    void Push(const Vector3 corners[4], const float uv[4], const Color colors[4], const float params[4], float aspect,
              GLuint texture);
    /// Points the vertex attributes at the vertices from byte `offset` of the vertex buffer.
    void PointAttributes(size_t offset) const;
    /// Writes the pending vertices into the vertex buffer; returns where they start (bytes).
    size_t Upload();

    // The general shader, and the plain and the text ones (see SpriteBatch.cpp).
    GlShader _shaders[3];
    GLuint _vao = 0, _vbo = 0, _ibo = 0, _white = 0;
    std::vector<Vertex> _vertices;
    GLuint _texture = 0;
    int _program = 0;  // of the pending run
    float _viewProj[16] = {};
    int _drawCalls = 0;
    size_t _indexCapacity = 0;
    // The vertex buffer is filled front to back, one run after another, and given new storage only
    // when the next run does not fit: runs already queued keep reading the storage they were
    // written to, and no flush waits for the driver or asks it for storage of its own.
    size_t _vertexCapacity = 0;  // bytes
    size_t _vertexHead = 0;      // where the next run goes, bytes
};

}  // namespace bc
