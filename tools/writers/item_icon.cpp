// Item icons and background samples from rendered pictures.
#include "tools/writers/item_icon.h"

#include <algorithm>

namespace {
// Averages the n by n block at (x0, y0): colour over non-black pixels only, alpha as their share
// of the block, e.g. 8 of 16 non-black gives 8*255/16 = 127. An all-black block sets *empty and
// returns 0.
uint32_t average(const std::vector<uint32_t>& argb, int width, int x0, int y0, int n, bool* empty) {
    uint32_t r = 0, g = 0, b = 0, a = 0;
    for (int y = y0; y < y0 + n; ++y)
        for (int x = x0; x < x0 + n; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * width + x];
            // The renderer's clear colour (pure black) is the background.
            if ((p & 0xFFFFFF) == 0) continue;
            r += (p >> 16) & 255;
            g += (p >> 8) & 255;
            b += p & 255;
            ++a;
        }
    *empty = a == 0;
    if (a == 0) return 0;
    const uint32_t alpha = a * 255 / (n * n);
    return alpha << 24 | (r / a) << 16 | (g / a) << 8 | (b / a);
}

// Blends top onto bottom by top's alpha and returns an opaque pixel: alpha 127, top channel 255
// and bottom 0 give 127.
uint32_t over(uint32_t top, uint32_t bottom) {
    const uint32_t a = top >> 24;
    auto channel = [&](int shift) {
        const uint32_t t = (top >> shift) & 255, u = (bottom >> shift) & 255;
        return (t * a + u * (255 - a)) / 255;
    };
    return 0xFF000000u | channel(16) << 16 | channel(8) << 8 | channel(0);
}

}  // namespace

PsdDocument itemIconDocument(const std::vector<uint32_t>& argb, int w, int h, bool sample) {
    const int factor = sample ? 4 : 4;
    // Integer division drops any remainder: 152 gives 38, 150 gives 37.
    const int ow = w / factor, oh = h / factor;
    std::vector<uint32_t> normal(static_cast<size_t>(ow) * oh), dimmed(normal.size());
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            bool empty = false;
            const uint32_t p = average(argb, w, x * factor, y * factor, factor, &empty);
            uint32_t tile;
            if (sample) {
                tile = 0xFF101018;
            } else {
                // A pale tile with rounded corners and a light frame.
                const float fx = x + 0.5f, fy = y + 0.5f;
                const float edge = std::min({fx, fy, ow - fx, oh - fy});
                // Vertical gradient: t runs from 0 on the top row to (oh-1)/oh on the bottom one.
                const float t = static_cast<float>(y) / oh;
                const uint32_t top = 0xFFFFF4F8, bottom = 0xFFE8DDF2;
                auto mixc = [&](int shift) {
                    return static_cast<uint32_t>(((top >> shift) & 255) * (1 - t) +
                                                 ((bottom >> shift) & 255) * t);
                };
                tile = 0xFF000000u | mixc(16) << 16 | mixc(8) << 8 | mixc(0);
                // With pixel centres at x+0.5, only the outermost row and column have edge below
                // 1.5, so the frame is one pixel wide.
                if (edge < 1.5f) tile = 0xFFC9A9D8;
                const float cx = std::min(fx, ow - fx), cy = std::min(fy, oh - fy);
                // Corner pixels outside a quarter circle of radius 4 become transparent: the very
                // corner, at (0.5, 0.5), gives 3.5²+3.5² = 24.5 > 16.
                if (cx < 4 && cy < 4 && (4 - cx) * (4 - cx) + (4 - cy) * (4 - cy) > 16) tile = 0;
            }
            // Opaque tiles get the picture blended over them; where the tile is transparent the
            // averaged pixel is kept as it is, or 0 when its block was all black.
            const uint32_t c = (tile >> 24) ? over(p, tile) : (empty ? 0 : p);
            normal[static_cast<size_t>(y) * ow + x] = c;
            const uint32_t grey =
                (((c >> 16) & 255) * 30 + ((c >> 8) & 255) * 59 + (c & 255) * 11) / 100;
            // Luma-weighted grey squeezed into 40..193, e.g. white 255 gives 153+40; the alpha is
            // taken from the normal pixel.
            const uint32_t g = grey * 6 / 10 + 40;
            dimmed[static_cast<size_t>(y) * ow + x] = (c & 0xFF000000u) | g << 16 | g << 8 | g;
        }
    PsdDocument doc;
    doc.width = ow;
    doc.height = oh;
    if (sample) {
        doc.layers.push_back(psdLayer("sample", 0, 0, ow, oh, normal));
    } else {
        doc.layers.push_back(psdLayer("dimmed", 0, 0, ow, oh, dimmed));
        doc.layers.push_back(psdLayer("normal", 0, 0, ow, oh, normal));
    }
    return doc;
}
