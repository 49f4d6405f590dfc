#include "platform/render/SpriteBatch.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace bc {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
layout(location = 4) in float aAspect;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
out float vAspect;
void main() {
    vUv = aUv;
    vAspect = aAspect;
    vColor = aColor;
    vParams = aParams;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Shapes: 0 rect, 1 disc/ring (param = hole), 2 text (atlas alpha), 3 vignette (param = clear
// radius), 4 rounded rect (param = corner radius in uv), 5 iris fade (param = open radius), 6 soft
// disc (param = where the fading edge starts).
// Fill: 0 none, 1 horizontal, 2 vertical, 3 radial clockwise from 12 o'clock.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
in float vAspect;
uniform sampler2D uTex;
out vec4 fragColor;
float edge(float d) {
    float w = max(fwidth(d), 1e-4);
    return clamp(0.5 - d / w, 0.0, 1.0);
}
void main() {
    int shape = int(vParams.x + 0.5);
    float fill = vParams.y;
    float param = vParams.z;
    float method = floor(vParams.w + 0.5);
    vec2 p = vUv * 2.0 - 1.0;
    float alpha = 1.0;
    if (shape == 1) {
        float r = length(p);
        alpha = edge(r - 1.0);
        if (param > 0.0) alpha *= 1.0 - edge(r - param);
    } else if (shape == 2) {
        alpha = texture(uTex, vUv).r;
    } else if (shape == 3) {
        alpha = smoothstep(param, param + 0.8, length(p));
    } else if (shape == 4) {
        vec2 q = abs(p) - vec2(1.0 - param);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - param;
        alpha = edge(d);
    } else if (shape == 6) {
        alpha = 1.0 - smoothstep(param, 1.0, length(p));
    } else if (shape == 5) {
        vec2 q = vec2(p.x * max(vAspect, 0.01), p.y);
        alpha = 1.0 - edge(length(q) - param);
    }
    if (method == 1.0 && vUv.x > fill) discard;
    if (method == 2.0 && vUv.y > fill) discard;
    if (method == 3.0 && fill < 1.0) {
        float a = atan(p.x, p.y);
        if (a < 0.0) a += 6.28318530718;
        if (a > fill * 6.28318530718) discard;
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
    if (fragColor.a <= 0.002) discard;
}
)";

// The two kinds of quad most runs hold, each alone in a program of its own: the software
// rasteriser works through every shape's code for every pixel of the shader above, taken or not.
// Each gives the pixels exactly what the general shader gives them.
// Plain: shape 0 without fill (bars, panels, trails).
const char* kPlainFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
    if (fragColor.a <= 0.002) discard;
}
)";
// Text: shape 2 without fill (glyphs, pictures).
const char* kTextFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
    if (fragColor.a <= 0.002) discard;
}
)";

constexpr float kFullUv[4] = {0.0f, 0.0f, 1.0f, 1.0f};

}  // namespace

bool SpriteBatch::Init(std::string& error) {
    if (!_shaders[0].Build("sprite", kVertex, kFragment, error)) return false;
    if (!_shaders[1].Build("sprite plain", kVertex, kPlainFragment, error)) return false;
    if (!_shaders[2].Build("sprite text", kVertex, kTextFragment, error)) return false;
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    for (GLuint a = 0; a < 5; ++a) glEnableVertexAttribArray(a);
    PointAttributes(0);
    glBindVertexArray(0);
    // A 1x1 white texture so untextured runs never sample an unbound unit.
    const unsigned char white = 255;
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    _texture = _white;
    return true;
}

void SpriteBatch::PointAttributes(size_t offset) const {
    const GLsizei stride = sizeof(Vertex);
    auto at = [offset](size_t member) { return reinterpret_cast<void*>(offset + member); };
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, r)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, shape)));
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, aspect)));
}

size_t SpriteBatch::Upload() {
    const size_t bytes = _vertices.size() * sizeof(Vertex);
    if (_vertexHead + bytes > _vertexCapacity) {
        // Room for many frames of runs before the next new storage.
        _vertexCapacity = std::max({_vertexCapacity, bytes * 4, size_t{1} << 20});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertexCapacity), nullptr, GL_STREAM_DRAW);
        _vertexHead = 0;
    }
    const size_t offset = _vertexHead;
    _vertexHead += bytes;
    // Nothing queued reads this range of the storage: no need to wait for the driver.
    constexpr GLbitfield kWrite = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), kWrite);
    bool written = false;
    if (mapped) {
        std::memcpy(mapped, _vertices.data(), bytes);
        written = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;  // false: the contents were lost (a mode change)
    }
    if (!written)
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), _vertices.data());
    return offset;
}

void SpriteBatch::Begin(const float* viewProj) {
    Flush();
    std::memcpy(_viewProj, viewProj, sizeof _viewProj);
}

void SpriteBatch::Push(const Vector3 corners[4], const float uv[4], const Color colors[4], const float params[4],
                       float aspect, GLuint texture) {
    if (texture == 0) texture = _white;
    // Plain and text quads without a fill go to the shaders of their own (see kPlainFragment).
    int program = 0;
    if (params[3] == static_cast<float>(SpriteFill::None)) {
        if (params[0] == static_cast<float>(SpriteShape::Rect) && texture == _white) program = 1;
        else if (params[0] == static_cast<float>(SpriteShape::Text)) program = 2;
    }
    if ((texture != _texture || program != _program) && !_vertices.empty()) Flush();
    _texture = texture;
    _program = program;
    const float us[4] = {uv[0], uv[2], uv[2], uv[0]};
    const float vs[4] = {uv[1], uv[1], uv[3], uv[3]};
    for (int i = 0; i < 4; ++i)
        _vertices.push_back({corners[i].x, corners[i].y, corners[i].z, us[i], vs[i], colors[i].r, colors[i].g, colors[i].b,
                             colors[i].a, params[0], params[1], params[2], params[3], aspect});
}

void SpriteBatch::Quad(const Vector3 corners[4], Color color, const SpriteStyle& style) {
    if (color.a <= 0.0f) return;  // nothing to see, and a full-screen one still costs every pixel
    const Color colors[4] = {color, color, color, color};
    const float params[4] = {static_cast<float>(style.shape), style.fillAmount, style.shapeParam,
                             static_cast<float>(style.fill)};
    Push(corners, kFullUv, colors, params, style.aspect, _white);
}

void SpriteBatch::TexturedQuad(const Vector3 corners[4], const float uv[4], Color color, GLuint texture) {
    if (color.a <= 0.0f) return;
    const Color colors[4] = {color, color, color, color};
    const float params[4] = {static_cast<float>(SpriteShape::Text), 1.0f, 0.0f, 0.0f};
    Push(corners, uv, colors, params, 1.0f, texture);
}

void SpriteBatch::GradientQuad(const Vector3 corners[4], const Color colors[4]) {
    if (colors[0].a <= 0.0f && colors[1].a <= 0.0f && colors[2].a <= 0.0f && colors[3].a <= 0.0f) return;
    const float params[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    Push(corners, kFullUv, colors, params, 1.0f, _white);
}

void SpriteBatch::Flush() {
    if (_vertices.empty()) return;
    const size_t quads = _vertices.size() / 4;
    if (quads * 6 > _indexCapacity) {
        std::vector<uint32_t> indices;
        indices.reserve(quads * 6 * 2);
        for (uint32_t q = 0; q < quads * 2; ++q)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBindVertexArray(_vao);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        _indexCapacity = indices.size();
    }
    const GlShader& shader = _shaders[_program];
    shader.Use();
    glUniformMatrix4fv(shader.Uniform("uViewProj"), 1, GL_FALSE, _viewProj);
    glUniform1i(shader.Uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    PointAttributes(Upload());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++_drawCalls;
    _vertices.clear();
}

}  // namespace bc
