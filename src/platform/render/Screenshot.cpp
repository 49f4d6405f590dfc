#include "platform/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>
#include <vector>

namespace bc {

bool WriteScreenshot(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height), row = w * 3;
    // RGBA bytes are the one read-back format OpenGL ES guarantees as well.
    std::vector<unsigned char> pixels(w * 4 * h);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom; PNG rows at the top.
    std::vector<unsigned char> flipped(row * h);
    for (size_t y = 0; y < h; ++y) {
        const unsigned char* from = &pixels[(h - 1 - y) * w * 4];
        unsigned char* to = &flipped[y * row];
        for (size_t x = 0; x < w; ++x) std::memcpy(to + x * 3, from + x * 4, 3);
    }
    return stbi_write_png(path.c_str(), width, height, 3, flipped.data(), static_cast<int>(row)) != 0;
}

}  // namespace bc
