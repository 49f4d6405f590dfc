// Loose checks of a rendered picture: not blank, and the expected colours in the expected places.
//
//   render_screenshot_check FILE WIDTH HEIGHT CHECK...
//   CHECK = name:x0,y0,x1,y1:RRGGBB:tolerance:minShare
//
// The region is given in fractions of the picture (0..1, y down). A check passes when at least
// `minShare` of the region's pixels lie within `tolerance` (largest channel difference, 0..255) of
// the colour. Exit 0 when every check passes, 1 otherwise (each failure is printed).

#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Check {
    std::string name;
    float x0, y0, x1, y1;
    int r, g, b;
    int tolerance;
    float minShare;
};

bool Parse(const std::string& text, Check& c) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
    if (parts.size() != 5) return false;
    c.name = parts[0];
    if (std::sscanf(parts[1].c_str(), "%f,%f,%f,%f", &c.x0, &c.y0, &c.x1, &c.y1) != 4) return false;
    unsigned rgb = 0;
    if (std::sscanf(parts[2].c_str(), "%6x", &rgb) != 1) return false;
    c.r = static_cast<int>((rgb >> 16) & 0xff);
    c.g = static_cast<int>((rgb >> 8) & 0xff);
    c.b = static_cast<int>(rgb & 0xff);
    c.tolerance = std::atoi(parts[3].c_str());
    c.minShare = static_cast<float>(std::atof(parts[4].c_str()));
    return c.x1 > c.x0 && c.y1 > c.y0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FILE WIDTH HEIGHT CHECK...\n", argv[0]);
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &w, &h, &channels, 3);
    if (!pixels) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    int fail = 0;
    if (w != std::atoi(argv[2]) || h != std::atoi(argv[3])) {
        std::fprintf(stderr, "FAIL: picture is %dx%d, wanted %sx%s\n", w, h, argv[2], argv[3]);
        fail = 1;
    }
    auto at = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3; };

    // Not blank: a drawn scene has many colours; a cleared or black frame has one or two.
    std::set<int> colours;
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) {
            const unsigned char* p = at(x, y);
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    if (colours.size() < 200) {
        std::fprintf(stderr, "FAIL: the picture looks blank (%zu colours)\n", colours.size());
        fail = 1;
    }

    for (int i = 4; i < argc; ++i) {
        Check c;
        if (!Parse(argv[i], c)) {
            std::fprintf(stderr, "bad check '%s'\n", argv[i]);
            return 2;
        }
        const int x0 = std::clamp(static_cast<int>(c.x0 * static_cast<float>(w)), 0, w - 1);
        const int x1 = std::clamp(static_cast<int>(c.x1 * static_cast<float>(w)), x0 + 1, w);
        const int y0 = std::clamp(static_cast<int>(c.y0 * static_cast<float>(h)), 0, h - 1);
        const int y1 = std::clamp(static_cast<int>(c.y1 * static_cast<float>(h)), y0 + 1, h);
        long hits = 0, total = 0;
        long sum[3] = {0, 0, 0};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = at(x, y);
                const int d = std::max({std::abs(p[0] - c.r), std::abs(p[1] - c.g), std::abs(p[2] - c.b)});
                hits += d <= c.tolerance;
                ++total;
                for (int k = 0; k < 3; ++k) sum[k] += p[k];
            }
        const float share = static_cast<float>(hits) / static_cast<float>(total);
        const bool ok = share >= c.minShare;
        std::printf("%s %s: %.0f%% of the region within %d of #%02x%02x%02x (mean #%02lx%02lx%02lx)\n", ok ? "ok  " : "FAIL",
                    c.name.c_str(), static_cast<double>(share * 100.0f), c.tolerance, c.r, c.g, c.b, sum[0] / total,
                    sum[1] / total, sum[2] / total);
        if (!ok) fail = 1;
    }
    stbi_image_free(pixels);
    return fail;
}
