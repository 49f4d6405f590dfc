/*
 * Bakes a font into one single-channel GL texture per pixel size and lays text out as textured
 * quads. Load keeps the file's bytes, and ForSize rasterises from them the first time a size is
 * asked for, then keeps that atlas as long as the object lives. Texture and Layout pick the size
 * the same way, so equal heights and scales lead to the same texture. Baking and destruction need
 * the GL context current.
 */
#include "platform/render/FontAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace bc {

namespace {

constexpr int kFirstChar = 32;
constexpr int kCharCount = 224;  // 32..255
// Sizes above this are drawn from the largest atlas, scaled up; they stay smooth enough.
constexpr int kMaxBakedPixels = 160;

/// Decodes one UTF-8 code point starting at `i`, advancing it; malformed bytes read as '?'.
int NextCodePoint(const std::string& s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The leading byte's high bits give the number of bytes that follow: 110 one, 1110 two, 11110
    // three. A stray continuation byte matches none and is consumed alone.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return '?';
    // Keeps the leading byte's payload bits. For C3 A9 that is 3, and the loop makes it (3 << 6) |
    // 0x29 = 233.
    int cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it starts the next character: C3 41 reads as '?'
        // and then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

struct FontAtlas::Baked {
    int pixels = 0;
    int width = 0;
    int height = 0;
    GLuint texture = 0;
    stbtt_packedchar chars[kCharCount];
    ~Baked() {
        if (texture) glDeleteTextures(1, &texture);
    }
};

// Defined here because destroying the map's unique_ptrs needs the complete Baked type.
FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) return false;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The descent is negative, so the difference is the full height: 1900 and -500 give 1900 /
    // 2400 = 0.79.
    _ascentUnit = static_cast<float>(ascent) / static_cast<float>(ascent - descent);
    _fontData = std::move(data);
    return true;
}

FontAtlas::Baked& FontAtlas::ForSize(int pixels) {
    auto it = _sizes.find(pixels);
    if (it != _sizes.end()) return *it->second;
    auto baked = std::make_unique<Baked>();
    baked->pixels = pixels;
    // Roughly pixels² per glyph with padding; power-of-two sides that hold Latin-1.
    int side = 256;
    while (side < 4096 && static_cast<float>(side) * static_cast<float>(side) < 1.2f * kCharCount * static_cast<float>(pixels + 4) * static_cast<float>(pixels + 4)) side *= 2;
    // At 32 pixels the loop above wants 1.2 * 224 * 36 * 36 = 348,365 texels; 512 * 512 is too
    // few, so the side is 1024.
    std::vector<unsigned char> bitmap(static_cast<size_t>(side) * static_cast<size_t>(side));
    stbtt_pack_context pack;
    bool ok = false;
    if (stbtt_PackBegin(&pack, bitmap.data(), side, side, 0, 1, nullptr)) {
        stbtt_PackSetOversampling(&pack, pixels < 40 ? 2 : 1, 1);
        ok = stbtt_PackFontRange(&pack, _fontData.data(), 0, static_cast<float>(pixels), kFirstChar, kCharCount, baked->chars) != 0;
        stbtt_PackEnd(&pack);
    }
    // If the packing fails the whole table is zeroed: each quad then has no width and Layout emits
    // nothing.
    if (!ok) std::fill(std::begin(baked->chars), std::end(baked->chars), stbtt_packedchar{});
    baked->width = baked->height = side;
    glGenTextures(1, &baked->texture);
    glBindTexture(GL_TEXTURE_2D, baked->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Taken before the move empties `baked`; the object itself stays put on the heap, so the
    // reference remains valid.
    Baked& ref = *baked;
    _sizes.emplace(pixels, std::move(baked));
    return ref;
}

int FontAtlas::BakedPixels(float pixelHeight) {
    // Rounding lets near sizes share an atlas (17.6 and 18.3 both use 18), and the clamp bounds
    // how many there can be.
    return std::clamp(static_cast<int>(std::lround(pixelHeight)), 6, kMaxBakedPixels);
}

GLuint FontAtlas::Texture(float pixelHeight, float rasterScale) {
    if (!Loaded() || pixelHeight <= 0.5f) return 0;
    return ForSize(BakedPixels(pixelHeight * rasterScale)).texture;
}

float FontAtlas::Ascent(float pixelHeight) const { return _ascentUnit * pixelHeight; }

float FontAtlas::Measure(const std::string& text, float pixelHeight) {
    float width = 0.0f;
    Layout(text, pixelHeight, 0.0f, 0.0f, [&](const GlyphQuad& q) { width = std::max(width, q.x1); });
    return width;
}

GLuint FontAtlas::Layout(const std::string& text, float pixelHeight, float x, float baseline,
                         const std::function<void(const GlyphQuad&)>& emit, float rasterScale) {
    if (!Loaded() || pixelHeight <= 0.5f) return 0;
    const int pixels = BakedPixels(pixelHeight * rasterScale);
    Baked& b = ForSize(pixels);
    // Glyphs are placed in baked pixels and scaled back: height 20 at raster scale 2 bakes 40 and
    // scales by 0.5.
    const float scale = pixelHeight / static_cast<float>(pixels);
    float penX = 0.0f, penY = 0.0f;
    for (size_t i = 0; i < text.size();) {
        int cp = NextCodePoint(text, i);
        if (cp < kFirstChar || cp >= kFirstChar + kCharCount) cp = '?';
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(b.chars, b.width, b.height, cp - kFirstChar, &penX, &penY, &q, 0);
        if (q.x1 > q.x0)
            emit({x + q.x0 * scale, baseline + q.y0 * scale, x + q.x1 * scale, baseline + q.y1 * scale, q.s0, q.t0, q.s1, q.t1});
    }
    return b.texture;
}

}  // namespace bc
