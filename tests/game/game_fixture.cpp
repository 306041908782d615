// The real game on an offscreen device over a fresh folder with the test add-on set.
#include "tests/game/game_fixture.h"

#include "app/frame_timer.h"
#include "app/settings.h"
#include "tests/support/game_addons.h"

// The order matters. The folder becomes the current path first, then the script and the extra
// add-ons are written before Game::initialise builds the catalogue. Sound is off and the step is
// fixed at 16 ms so that runs repeat.
void GameTest::start(const std::string& script, int width, int height, int antiAliasing) {
    const auto folder = freshTestFolder();
    folder_ = std::make_unique<ScopedCurrentPath>(folder);
    writeGameAddOns(folder, {{"script.txt", script}});
    if (moreAddOns) moreAddOns(folder);
    device_ = std::make_unique<HeadlessDevice>(width, height, antiAliasing);
    ASSERT_TRUE(device_->ok());
    mutableSettings().noSound = true;
    frameTimer().drivenStep = 0.016f;
    game_ = std::make_unique<Game>();
    game_->initialise();
}

// The step also applies to later frames until the next call. Clearing drawn_ makes the next
// pixel() draw and read back anew.
void GameTest::frames(int count, float seconds) {
    frameTimer().drivenStep = seconds;
    for (int i = 0; i < count; ++i) game_->frame();
    drawn_ = false;
}

// Draws and reads back at most once per batch of frames, so many reads after one frames() call
// share a single readback. Alpha is masked off.
uint32_t GameTest::pixel(int x, int y) {
    if (!drawn_) {
        game_->drawFrame();
        device_->readBack();
        drawn_ = true;
    }
    return device_->pixel(x, y) & 0xFFFFFF;
}

// The game goes before the device it draws on, and the folder is restored last. The step goes back
// to -1, the value start() replaces.
void GameTest::TearDown() {
    game_.reset();
    device_.reset();
    folder_.reset();
    frameTimer().drivenStep = -1.0f;
}

::testing::AssertionResult near(uint32_t actual, uint32_t expected) {
    // Shifts 0, 8 and 16 compare blue, green and red. A channel may differ by 3 either way: 0xC0
    // against 0xC3 passes, 0xC4 fails.
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>(actual >> shift & 0xFF);
        const int e = static_cast<int>(expected >> shift & 0xFF);
        if (a - e > 3 || e - a > 3)
            return ::testing::AssertionFailure()
                   << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}
