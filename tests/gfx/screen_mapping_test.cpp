// The design rectangle, the mouse's way into it and the 3D aspect at various back-buffer sizes.
#include "gfx/screen_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>

// The rectangle is the largest 4:3 one that fits, centred. For 1280x720 it is 960 wide with left
// (1280-960)/2 = 160. For 1366x768 the left is 342/2 = 171. For 1280x1024 it is 960 high with top
// 32. For 321x240 the odd pixel rounds the left down to 0. Stretched, it is the whole buffer. The
// aspect is always the buffer's own ratio.
TEST(ScreenMapping, LargestCentredFourByThreeRectangle) {
    struct Case {
        int width, height;
        bool stretch;
        int left, top, w, h;
    } cases[] = {
        {800, 600, false, 0, 0, 800, 600},     {1024, 768, false, 0, 0, 1024, 768},
        {1280, 720, false, 160, 0, 960, 720},  {1920, 1080, false, 240, 0, 1440, 1080},
        {1280, 1024, false, 0, 32, 1280, 960}, {1366, 768, false, 171, 0, 1024, 768},
        {321, 240, false, 0, 0, 320, 240},     {320, 241, false, 0, 0, 320, 240},
        {1280, 720, true, 0, 0, 1280, 720},    {1280, 1024, true, 0, 0, 1280, 1024},
    };
    for (const Case& c : cases) {
        // The client size equals the buffer size here; the scaled-desktop test separates them.
        const ScreenMapping m = makeScreenMapping(c.width, c.height, c.width, c.height, c.stretch);
        EXPECT_EQ(m.left, c.left) << c.width << "x" << c.height;
        EXPECT_EQ(m.top, c.top) << c.width << "x" << c.height;
        EXPECT_EQ(m.width, c.w) << c.width << "x" << c.height;
        EXPECT_EQ(m.height, c.h) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(m.aspect(), static_cast<float>(c.width) / static_cast<float>(c.height));
    }
}

// EXPECT_EQ rather than EXPECT_FLOAT_EQ: with no bars, the scales must come out as exactly these
// products.
TEST(ScreenMapping, FourByThreeScalesAreTheWholeBufferScalesBitForBit) {
    for (int width : {320, 640, 800, 1024, 1152, 1280, 1600}) {
        // Width times 3/4 gives a bar-free buffer, for example 1152 gives 864.
        const int height = width * 3 / 4;
        for (bool stretch : {false, true}) {
            const ScreenMapping m = makeScreenMapping(width, height, width, height, stretch);
            EXPECT_EQ(m.sx, static_cast<float>(width) * 0.00125f) << width;
            EXPECT_EQ(m.sy, static_cast<float>(height) * 0.0016666667f) << width;
            EXPECT_EQ(m.bufferX(123.0f), 123.0f * m.sx);
            EXPECT_EQ(m.shiftScale(), 1.0f);
            EXPECT_EQ(m.sceneSpriteScale(), std::max(static_cast<float>(width) / 800.0f,
                                                     static_cast<float>(height) / 600.0f));
        }
    }
}

TEST(ScreenMapping, WideBufferPlacesTheDesignSpaceBetweenBars) {
    const ScreenMapping m = makeScreenMapping(1280, 720, 1280, 720, false);
    // Both scales are 720/600 = 1.2. bufferX adds the left bar, so 0 maps to 160 and 800 maps to
    // 160 + 960 = 1120. The shift scale is 960/1280 = 0.75.
    EXPECT_FLOAT_EQ(m.sx, 1.2f);
    EXPECT_FLOAT_EQ(m.sy, 1.2f);
    EXPECT_FLOAT_EQ(m.bufferX(0), 160.0f);
    EXPECT_FLOAT_EQ(m.bufferX(800), 1120.0f);
    EXPECT_FLOAT_EQ(m.shiftScale(), 0.75f);
    // The scene keeps its vertical field of view: its sprites scale with the height.
    EXPECT_FLOAT_EQ(m.sceneSpriteScale(), 1.2f);
    // Stretched, the sprites follow the width instead: 1280/800 = 1.6.
    EXPECT_FLOAT_EQ(makeScreenMapping(1280, 720, 1280, 720, true).sceneSpriteScale(), 1.6f);
}

// The rectangle spans x 160 to 1119. Points outside it return false but still get design pixels
// relative to its corner: x 159 gives -1, x 1120 gives 960 and y -1 stays -1.
TEST(ScreenMapping, MousePointsInTheBarsHitNothing) {
    const ScreenMapping m = makeScreenMapping(1280, 720, 1280, 720, false);
    struct Case {
        int x, y;
        bool inside;
        int px, py;
    } cases[] = {
        {160, 0, true, 0, 0},         {1119, 719, true, 959, 719}, {159, 300, false, -1, 300},
        {1120, 300, false, 960, 300}, {640, -1, false, 480, -1},
    };
    for (const Case& c : cases) {
        int px = 0, py = 0;
        EXPECT_EQ(m.clientToDesignPixels(c.x, c.y, &px, &py), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
    }
    // Stretched, the whole client area (and a captured mouse beyond it) reaches the widgets.
    int px = 0, py = 0;
    // Stretched, there is no bar, so even x -5 counts as inside and maps to -5.
    EXPECT_TRUE(
        makeScreenMapping(1280, 720, 1280, 720, true).clientToDesignPixels(-5, 3, &px, &py));
    EXPECT_EQ(px, -5);
}

TEST(ScreenMapping, ClientUnitsBecomeBufferPixelsOnAScaledDesktop) {
    // A 640 x 360 window drawn at twice the pixels.
    const ScreenMapping m = makeScreenMapping(1280, 720, 640, 360, false);
    int px = 0, py = 0;
    // Client units are doubled into buffer pixels first: (320, 180) becomes (640, 360), and taking
    // off the 160 bar gives (480, 360).
    ASSERT_TRUE(m.clientToDesignPixels(320, 180, &px, &py));
    EXPECT_EQ(px, 480);
    EXPECT_EQ(py, 360);
    EXPECT_FALSE(m.clientToDesignPixels(79, 180, &px, &py));  // 158 is in the left bar
}
