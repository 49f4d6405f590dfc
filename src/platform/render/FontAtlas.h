#pragma once

#include <epoxy/gl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bc {

/// Glyphs of one TrueType font baked with stb_truetype, one atlas texture per pixel size so text
/// is rasterised at the size it is shown (crisp at any window scale). Covers Latin-1.
class FontAtlas {
public:
    /// One glyph's quad: screen corners (y down, relative to the pen's baseline) and atlas uvs.
    struct GlyphQuad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// Reads the font file; false when it is missing or not a font.
    bool Load(const std::string& path);
    bool Loaded() const { return !_fontData.empty(); }

    /// Width in pixels of `text` (one line) at `pixelHeight`.
    float Measure(const std::string& text, float pixelHeight);
    /// Ascent above the baseline at `pixelHeight`, pixels.
    float Ascent(float pixelHeight) const;
    /// The atlas texture glyphs of `pixelHeight` are drawn from (baked on first use; 0 without a font).
    /// `rasterScale` is device pixels per layout unit (2 on a high-DPI window), so glyphs are baked
    /// at the size they cover on the screen.
    GLuint Texture(float pixelHeight, float rasterScale = 1.0f);
    /// Calls `emit` for each glyph of `text` laid out from the pen at (x, baseline), in layout units;
    /// returns the texture to draw them with (0 when no font is loaded).
    GLuint Layout(const std::string& text, float pixelHeight, float x, float baseline,
                  const std::function<void(const GlyphQuad&)>& emit, float rasterScale = 1.0f);

private:
    struct Baked;
    static int BakedPixels(float pixelHeight);
    Baked& ForSize(int pixels);

    std::vector<unsigned char> _fontData;
    float _ascentUnit = 0.8f;  // ascent per pixel of height
    std::map<int, std::unique_ptr<Baked>> _sizes;
};

}  // namespace bc
