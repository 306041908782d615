// The game at a 16:9 back buffer: the design space in the centred 4:3 rectangle, the scene over
// the whole buffer, clicks mapped into the rectangle, and -stretch's old scaling.
#include <gtest/gtest.h>

#include <cstring>

#include "app/settings.h"
#include "game/widget.h"
#include "gfx/graphics_device.h"
#include "tests/game/game_fixture.h"
#include "tests/support/game_addons.h"

namespace {
constexpr uint32_t rgb(uint32_t argb) {
    return argb & 0xFFFFFF;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom included
    int count = 0;
};

class ScreenShapeTest : public GameTest {
protected:
    // Where the pixels near `colour` lie on the whole back buffer.
    Box boxOf(uint32_t colour) {
        pixel(0, 0);
        Box b;
        const int w = device_->image.width, h = device_->image.height;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!near(device_->pixel(x, y) & 0xFFFFFF, colour)) continue;
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
        return b;
    }
    void click(int x, int y) {
        mouseDownAllWidgets(x, y);
        mouseUpAllWidgets(x, y);
        frames(3);
    }
    void stretch() {
        mutableSettings().keepShape = false;
        graphicsDevice()->clientResized();
    }
};

const std::string kClickWait = std::string(kFadedIn) + "あ%k%S1,=,5;%w1000;";
const std::string kChoices =
    std::string(kFadedIn) + "%iはい,Yes;%iいいえ,No;%I:Yes;%S1,=,1;%w1000;:No;%S1,=,2;%w1000;";
}  // namespace

TEST_F(ScreenShapeTest, MessageWindowLiesInTheCentredRectangleOnly) {
    start(kFadedIn, 1280, 720);
    frames(8);
    // (50, 400) 700 x 180 at scale 1.2 from (160, 0): x 220 to 1059, y 480 to 695 (the last
    // row and column blend with the layer's edge), and nothing of it anywhere else.
    const Box b = boxOf(rgb(kTestWindowColour));
    EXPECT_EQ(b.left, 220);
    EXPECT_GE(b.right, 1058);
    EXPECT_LE(b.right, 1059);
    EXPECT_EQ(b.top, 480);
    EXPECT_GE(b.bottom, 694);
    EXPECT_LE(b.bottom, 695);
    EXPECT_GE(b.count, 839 * 215);
    EXPECT_EQ(pixel(219, 600), 0u);
    EXPECT_EQ(pixel(1060, 600), 0u);
}

TEST_F(ScreenShapeTest, StretchGivesTheOldScaling) {
    start(kFadedIn, 1280, 720);
    stretch();
    frames(8);
    // 1.6 across, 1.2 down, from the buffer's corner.
    const Box b = boxOf(rgb(kTestWindowColour));
    EXPECT_EQ(b.left, 80);
    EXPECT_GE(b.right, 1198);
    EXPECT_LE(b.right, 1199);
    EXPECT_EQ(b.top, 480);
    EXPECT_GE(b.bottom, 694);
    EXPECT_LE(b.bottom, 695);
}

TEST_F(ScreenShapeTest, ClickInTheBarWhereStretchingPutTheWindowDoesNothing) {
    start(kClickWait, 1280, 720);
    frames(20);
    // Stretched, the message window reached x 1199; here x 1130 is in the right-hand bar.
    click(1130, 600);
    frames(5);
    EXPECT_EQ(game_->state.variables[1], 0);
    click(1050, 600);
    frames(5);
    EXPECT_EQ(game_->state.variables[1], 5);
}

TEST_F(ScreenShapeTest, StretchedClickInTheSamePlaceTurnsThePage) {
    start(kClickWait, 1280, 720);
    stretch();
    frames(20);
    click(1130, 600);
    frames(5);
    EXPECT_EQ(game_->state.variables[1], 5);
}

TEST_F(ScreenShapeTest, ChoiceEntryIsHitWhereItIsDrawn) {
    start(kChoices, 1280, 720);
    frames(12);
    ASSERT_TRUE(game_->state.choiceMode);
    // Entry 0: (250, 244) 300 x 40 in the design space, (460, 292.8) at 1.2 from (160, 0).
    const Widget* first = game_->widgetLists[kChoiceItems][0];
    const int top = static_cast<int>(static_cast<float>(first->y) * 1.2f);
    EXPECT_TRUE(near(pixel(461, top + 2), rgb(kTestMenuActiveColour)));
    EXPECT_FALSE(near(pixel(458, top + 2), rgb(kTestMenuActiveColour)));
    // Stretched, the entry began at x 400: that place is left of the entry as drawn.
    click(430, top + 10);
    EXPECT_TRUE(game_->state.choiceMode);
    click(462, top + 10);
    frames(3);
    EXPECT_FALSE(game_->state.choiceMode);
    EXPECT_EQ(game_->state.variables[1], 1);
}

TEST_F(ScreenShapeTest, SceneFillsTheBufferWithItsVerticalViewKept) {
    const std::string script =
        std::string(kFadedIn) + "%W0;%ml0,figure;%mm0,idle;%ld0,1,1,1;%lv0,0,0,-1;%le0,1;%w1000;";
    auto redRow = [this](int y) {
        pixel(0, y);  // draws the frame
        Box b;
        for (int x = 0; x < device_->image.width; ++x)
            if (near(pixel(x, y), 0xFF0000)) b.left = std::min(b.left, x), b.right = x;
        return b;
    };
    start(script, 800, 600);
    frames(14);
    const Box narrow = redRow(300);
    TearDown();
    start(script, 1280, 720);
    frames(14);
    const Box wide = redRow(360);
    ASSERT_GE(narrow.right, narrow.left);
    ASSERT_GE(wide.right, wide.left);
    // Centred on the buffer and 720 / 600 times as wide: the picture is not stretched.
    EXPECT_NEAR((wide.left + wide.right) / 2.0, 640.0, 1.0);
    EXPECT_NEAR(wide.right - wide.left + 1, (narrow.right - narrow.left + 1) * 1.2, 2.0);
}

TEST_F(ScreenShapeTest, ProjectionShiftKeepsItsPartOfTheDesignRectangle) {
    start(kFadedIn, 1280, 720);
    GraphicsDevice* g = graphicsDevice();
    g->setCamera(D3DXVECTOR3(0, 8, 15), D3DXVECTOR3(0, 8, 0), nullptr);
    g->setProjectionShift(-6.5f, 15.0f);
    // The target lands 6.5/15 of the rectangle's half width (480) left of the centre.
    D3DVIEWPORT8 viewport{0, 0, 1280, 720, 0, 1};
    D3DXVECTOR3 target(0, 8, 0), p;
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 0, 0, 0);
    D3DXVec3Project(&p, &target, &viewport, &g->projection(), &g->view(), &world);
    EXPECT_NEAR(p.x, 640.0f - 6.5f / 15.0f * 480.0f, 0.01f);
}

TEST_F(ScreenShapeTest, MultisamplingChangesOnlyThePixelsAtTheModelsEdges) {
    // The figure turned so that its edges slant, under the message window.
    const std::string script =
        std::string(kFadedIn) + "%ml0,figure;%mm0,idle;%ld0,1,1,1;%lv0,0,0,-1;%le0,1;%w1000;";
    auto render = [&](int samples) {
        start(script, 800, 600, samples);
        frames(14);
        GraphicsDevice* g = graphicsDevice();
        g->setCamera(D3DXVECTOR3(4, 14, 12), D3DXVECTOR3(0, 8, 0), nullptr);
        game_->drawFrame();
        device_->readBack();
        const BackBufferImage image = device_->image;
        const int got = device_->device()->multiSamples();
        TearDown();
        return std::make_pair(image, got);
    };
    const auto [plain, none] = render(0);
    const auto [smooth, samples] = render(4);
    EXPECT_EQ(none, 0);
    if (samples == 0) GTEST_SKIP() << "this driver cannot multisample";
    ASSERT_EQ(plain.bytes.size(), smooth.bytes.size());
    auto at = [](const BackBufferImage& image, int x, int y) {
        uint32_t v;
        std::memcpy(&v, image.bytes.data() + static_cast<size_t>(y) * image.pitch + x * 4, 4);
        return v & 0xFFFFFF;
    };
    // An edge pixel has a neighbour of another colour in the picture drawn without samples.
    auto nearEdge = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= plain.width || ny >= plain.height) continue;
                if (at(plain, nx, ny) != at(plain, x, y)) return true;
            }
        return false;
    };
    int changed = 0, inside = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            if (at(plain, x, y) == at(smooth, x, y)) continue;
            ++changed;
            if (!nearEdge(x, y)) ++inside;
        }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(inside, 0) << "of " << changed << " changed pixels";
    // The figure itself is there in both.
    EXPECT_TRUE(near(at(plain, 400, 290), 0xFF0000));
    EXPECT_TRUE(near(at(smooth, 400, 290), 0xFF0000));
}

TEST_F(ScreenShapeTest, ResizeResetsTheDeviceAndKeepsTheGameAndItsTextures) {
    start(kFadedIn, 800, 600);
    frames(8);
    EXPECT_TRUE(near(pixel(400, 450), rgb(kTestWindowColour)));
    // The window is made 1280 x 720, as a user dragging its corner would.
    device_->window->setClientSize(1280, 720);
    graphicsDevice()->clientResized();
    frames(2);
    EXPECT_EQ(graphicsDevice()->backBufferWidth(), 1280);
    EXPECT_EQ(graphicsDevice()->backBufferHeight(), 720);
    EXPECT_EQ(device_->image.width, 800);  // not read back yet
    EXPECT_TRUE(near(pixel(640, 600), rgb(kTestWindowColour)));
    EXPECT_EQ(device_->image.width, 1280);
    EXPECT_EQ(pixel(200, 600), 0u);  // the left bar
    EXPECT_FLOAT_EQ(graphicsDevice()->projection()._22 / graphicsDevice()->projection()._11,
                    1280.0f / 720.0f);
}
