// The one mapping from the design space: the design rectangle, the mouse and the 3D aspect.
#include "gfx/screen_mapping.h"

#include <algorithm>

#include "gfx/graphics_device.h"

ScreenMapping makeScreenMapping(int bufferWidth, int bufferHeight, int clientWidth,
                                int clientHeight, bool stretch) {
    ScreenMapping m;
    m.bufferWidth = std::max(bufferWidth, 1);
    m.bufferHeight = std::max(bufferHeight, 1);
    m.clientWidth = clientWidth > 0 ? clientWidth : m.bufferWidth;
    m.clientHeight = clientHeight > 0 ? clientHeight : m.bufferHeight;
    m.stretched = stretch;
    m.width = m.bufferWidth;
    m.height = m.bufferHeight;
    if (!stretch) {
        // Integer arithmetic, so that a 4:3 buffer is exactly the whole buffer.
        const long long w = m.bufferWidth, h = m.bufferHeight;
        if (w * 3 > h * 4)
            m.width = static_cast<int>((h * 4 + 1) / 3);
        else if (w * 3 < h * 4)
            m.height = static_cast<int>((w * 3 + 2) / 4);
        m.width = std::clamp(m.width, 1, m.bufferWidth);
        m.height = std::clamp(m.height, 1, m.bufferHeight);
        m.left = (m.bufferWidth - m.width) / 2;
        m.top = (m.bufferHeight - m.height) / 2;
    }
    // The same products as the old whole-buffer scaling, taken on the rectangle.
    m.sx = static_cast<float>(m.width) * 0.00125f;
    m.sy = static_cast<float>(m.height) * 0.0016666667f;
    return m;
}

bool ScreenMapping::clientToDesignPixels(int x, int y, int* px, int* py) const {
    // Client units to back-buffer pixels; the same numbers when both have one size.
    int bx = x, by = y;
    if (clientWidth != bufferWidth)
        bx = static_cast<int>(static_cast<long long>(x) * bufferWidth / clientWidth);
    if (clientHeight != bufferHeight)
        by = static_cast<int>(static_cast<long long>(y) * bufferHeight / clientHeight);
    *px = bx - left;
    *py = by - top;
    if (stretched) return true;
    return *px >= 0 && *px < width && *py >= 0 && *py < height;
}

float ScreenMapping::aspect() const {
    return static_cast<float>(bufferWidth) / static_cast<float>(bufferHeight);
}

float ScreenMapping::shiftScale() const {
    return width == bufferWidth ? 1.0f
                                : static_cast<float>(width) / static_cast<float>(bufferWidth);
}

float ScreenMapping::sceneSpriteScale() const {
    const float byWidth = static_cast<float>(bufferWidth) / static_cast<float>(kDesignWidth);
    const float byHeight = static_cast<float>(bufferHeight) / static_cast<float>(kDesignHeight);
    // The scene keeps its vertical field of view, so its pictures grow with the height; the
    // stretched picture keeps the larger of the two scales, as it always did.
    return stretched ? std::max(byWidth, byHeight) : byHeight;
}

const ScreenMapping& screenMapping() {
    static const ScreenMapping none;
    const GraphicsDevice* g = graphicsDevice();
    return g ? g->mapping() : none;
}
