// The OpenGL render device on Mesa's software renderer: creation, clears, sprites, read-back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/d3dx8_sprite.h"
#include "platform/gl/gl_render_device.h"  // the device's OpenGL, to leave an error behind
#include "tests/support/headless_device.h"

// Default creation must end on attempt 2 with an 800 by 600 back buffer, flat shading and an
// all-ones ambient colour already set, and one frame presented.
TEST(RenderDevice, CreationSkipsTheInvalidPureSoftwareAttempt) {
    HeadlessDevice h;
    // ASSERT stops the test here, so the checks below never touch a device that failed to come up.
    ASSERT_TRUE(h.ok());
    // A pure device needs hardware vertex processing, so the second attempt is the first valid one.
    EXPECT_EQ(h.graphics->creationAttempt(), 2);
    EXPECT_EQ(h.device()->backBufferWidth(), 800);
    EXPECT_EQ(h.device()->backBufferHeight(), 600);
    EXPECT_EQ(h.device()->renderState(D3DRS_SHADEMODE), static_cast<uint32_t>(D3DSHADE_FLAT));
    EXPECT_EQ(h.device()->renderState(D3DRS_AMBIENT), 0xFFFFFFFFu);
    EXPECT_TRUE(h.graphics->presented());
}

// Each request differs from a working one by a single fault, and every fault must be refused
// without handing out a device.
TEST(RenderDevice, RejectsInvalidCreationRequests) {
    HeadlessDevice h;
    ASSERT_TRUE(h.ok());
    auto d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_TRUE(d3d);
    // A mismatched SDK version gives no object at all, not an object that fails later.
    EXPECT_EQ(Direct3DCreate8(219), nullptr);
    // Starts from the parameters the harness created its device with, so only the field or flag
    // changed below can be the cause of the refusal.
    D3DPRESENT_PARAMETERS p = h.graphics->presentParameters();
    std::unique_ptr<RenderDevice> device;
    // Software and hardware vertex processing asked for together are rejected, even though each
    // alone is a valid flag.
    EXPECT_EQ(
        d3d->createDevice(0, D3DDEVTYPE_HAL, h.window.get(),
                          D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING,
                          &p, &device),
        D3DERR_INVALIDCALL);
    // A depth format is refused as a back-buffer format even with a single, valid processing flag.
    p.BackBufferFormat = D3DFMT_D16;
    EXPECT_EQ(d3d->createDevice(0, D3DDEVTYPE_HAL, h.window.get(),
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
              D3DERR_INVALIDCALL);
    // Both failed calls must leave the out pointer empty.
    EXPECT_EQ(device, nullptr);
}

// The odd size checks that clear and read-back use the real dimensions, and the far corner catches
// a clear or read that stops short.
TEST(RenderDevice, ClearFillsTheBackBufferAtAnySize) {
    for (auto [w, h] : {std::pair{800, 600}, std::pair{322, 241}}) {
        HeadlessDevice d(w, h);
        ASSERT_TRUE(d.ok());
        d.device()->clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0);
        d.readBack();
        EXPECT_EQ(d.image.width, w);
        EXPECT_EQ(d.image.height, h);
        // Alpha is forced on before comparing, so only the red, green and blue channels must match
        // the clear colour.
        EXPECT_EQ(d.pixel(0, 0) | 0xFF000000, 0xFF336699u);
        EXPECT_EQ(d.pixel(w - 1, h - 1) | 0xFF000000, 0xFF336699u);
    }
}

TEST(RenderDevice, SpriteLandsScaledAtItsTranslationWithRowsTopFirst) {
    HeadlessDevice d;
    ASSERT_TRUE(d.ok());
    auto red = solidTexture(d.device(), 16, 8, 0xFFFF0000);
    auto green = solidTexture(d.device(), 4, 4, 0xFF00FF00);
    ID3DXSprite* sprite = d.graphics->sprite();
    d.device()->clear(D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    sprite->Begin();
    const D3DXVECTOR2 scale{2, 3}, at{100, 50}, corner{0, 0};
    sprite->Draw(red.get(), nullptr, &scale, nullptr, 0, &at, 0xFFFFFFFF);
    sprite->Draw(green.get(), nullptr, nullptr, nullptr, 0, &corner, 0xFFFFFFFF);
    sprite->End();
    d.readBack();
    auto rgb = [&](int x, int y) { return d.pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(rgb(100, 50), 0xFF0000u);
    EXPECT_EQ(rgb(131, 73), 0xFF0000u);
    EXPECT_EQ(rgb(132, 73), 0u);
    EXPECT_EQ(rgb(131, 74), 0u);
    EXPECT_EQ(rgb(99, 50), 0u);
    EXPECT_EQ(rgb(100, 49), 0u);
    // Green at y 0 shows that row 0 of the read-back image is the top of the frame, not the
    // bottom.
    EXPECT_EQ(rgb(0, 0), 0x00FF00u);
    EXPECT_EQ(rgb(3, 3), 0x00FF00u);
    EXPECT_EQ(rgb(4, 4), 0u);
}

// Draw is called here without Begin and End, and both sprites must still reach the frame.
TEST(RenderDevice, SpriteColourTintsAndBlendsOverTheFrame) {
    HeadlessDevice d(64, 64);
    ASSERT_TRUE(d.ok());
    auto white = solidTexture(d.device(), 8, 8, 0xFFFFFFFF);
    auto halfBlue = solidTexture(d.device(), 8, 8, 0x800000FF);
    d.device()->clear(D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const D3DXVECTOR2 a{0, 0}, b{16, 0};
    // The white texel times the green colour argument gives pure green: the sprite colour
    // multiplies the texture.
    d.graphics->sprite()->Draw(white.get(), nullptr, nullptr, nullptr, 0, &a, 0xFF00FF00);
    d.graphics->sprite()->Draw(halfBlue.get(), nullptr, nullptr, nullptr, 0, &b, 0xFFFFFFFF);
    d.readBack();
    EXPECT_EQ(d.pixel(4, 4) & 0xFFFFFF, 0x00FF00u);
    // Full blue at alpha 0x80 over black blends to about 0x80 per channel, so 128 with one step of
    // rounding allowed.
    const uint32_t blue = d.pixel(20, 4) & 0xFF;
    EXPECT_NEAR(static_cast<int>(blue), 128, 1);
    EXPECT_EQ(d.pixel(20, 4) & 0xFFFF00, 0u);
}

TEST(RenderDevice, LocksStayInsideTheirResources) {
    HeadlessDevice d(64, 64);
    ASSERT_TRUE(d.ok());
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(d.device()->createTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    D3DLOCKED_RECT locked;
    // Right edge 9 is one texel past the 8-texel width.
    const RECT outside{0, 0, 9, 4};
    EXPECT_EQ(texture->lockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    // The texture was made with one level, so level 1 does not exist.
    EXPECT_EQ(texture->lockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(texture->lockRect(0, &locked, nullptr, 0), D3D_OK);
    // Eight texels of four bytes each give a 32-byte row.
    EXPECT_EQ(locked.Pitch, 32);
    // A second lock while locked fails, and so does a second unlock.
    EXPECT_EQ(texture->lockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->unlockRect(0), D3D_OK);
    EXPECT_EQ(texture->unlockRect(0), D3DERR_INVALIDCALL);

    // Zero width is an invalid call, while an oversized width is reported as running out of video
    // memory instead.
    EXPECT_EQ(d.device()->createTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(
        d.device()->createTexture(1 << 20, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
        D3DERR_OUTOFVIDEOMEMORY);

    std::unique_ptr<VertexBuffer> buffer;
    // 156 bytes hold exactly three 52-byte vertices.
    ASSERT_EQ(d.device()->createVertexBuffer(156, 0, kModelVertexFormat, D3DPOOL_MANAGED, &buffer),
              D3D_OK);
    uint8_t* bytes = nullptr;
    // 100 plus 57 ends at byte 157, one past the buffer.
    EXPECT_EQ(buffer->lock(100, 57, &bytes, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(buffer->lock(0, 0, &bytes, 0), D3D_OK);
    EXPECT_EQ(buffer->unlock(), D3D_OK);
    d.device()->setStreamSource(0, buffer.get(), 52);
    // Starting at vertex 1, one triangle needs vertices 1..3, but only 0..2 exist.
    EXPECT_EQ(d.device()->drawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(d.device()->drawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);

    // Indices: only 16 or 32 bits, and no draw that would read outside the indices or name a
    // vertex past the stream's three.
    std::unique_ptr<IndexBuffer> indices;
    // A colour format is refused as an index format.
    EXPECT_EQ(d.device()->createIndexBuffer(6, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &indices),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(d.device()->drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1),
              D3DERR_INVALIDCALL);  // no indices set
    ASSERT_EQ(d.device()->createIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices),
              D3D_OK);
    ASSERT_EQ(indices->lock(0, 0, &bytes, 0), D3D_OK);
    // Indices 2, 1, 0 name only the stream's three vertices, so the first call succeeds.
    const uint16_t triangle[3] = {2, 1, 0};
    std::memcpy(bytes, triangle, 6);
    ASSERT_EQ(indices->unlock(), D3D_OK);
    d.device()->setIndices(indices.get(), 0);
    struct Call {
        uint32_t minIndex, vertexCount, startIndex, triangles, baseVertex;
        HRESULT expected;
    };
    // Failures in order: indices 1..3 run past the three stored; two triangles need six indices; a
    // range of vertices 1..3 passes the stream's end; base vertex 1 moves index 2 to vertex 3,
    // outside both the stream and the two-vertex range; a range of zero vertices.
    for (const Call& c : {Call{0, 3, 0, 1, 0, D3D_OK}, Call{0, 3, 1, 1, 0, D3DERR_INVALIDCALL},
                          Call{0, 3, 0, 2, 0, D3DERR_INVALIDCALL},
                          Call{1, 3, 0, 1, 0, D3DERR_INVALIDCALL},
                          Call{0, 2, 0, 1, 1, D3DERR_INVALIDCALL},
                          Call{0, 0, 0, 1, 0, D3DERR_INVALIDCALL}}) {
        // The base vertex is given with the indices, so they are set again for every case.
        d.device()->setIndices(indices.get(), c.baseVertex);
        EXPECT_EQ(d.device()->drawIndexedPrimitive(D3DPT_TRIANGLELIST, c.minIndex, c.vertexCount,
                                                   c.startIndex, c.triangles),
                  c.expected)
            << c.minIndex << " " << c.vertexCount << " " << c.startIndex << " " << c.triangles
            << " " << c.baseVertex;
    }
    // Released while set, the indices are no longer drawn from.
    indices.reset();
    EXPECT_EQ(d.device()->drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1),
              D3DERR_INVALIDCALL);
}

TEST(RenderDevice, KeepsTransformsAndTheViewport) {
    HeadlessDevice d(64, 64);
    ASSERT_TRUE(d.ok());
    D3DMATRIX m{};
    m._41 = 7;
    // Palette slot 255 is the last one accepted; 256 is refused.
    EXPECT_EQ(d.device()->setTransform(D3DTS_WORLDMATRIX(255), m), D3D_OK);
    EXPECT_EQ(d.device()->setTransform(D3DTS_WORLDMATRIX(256), m), D3DERR_INVALIDCALL);
    D3DMATRIX back{};
    d.device()->getTransform(D3DTS_WORLDMATRIX(255), &back);
    EXPECT_EQ(back._41, 7);
    D3DVIEWPORT8 viewport;
    // With no viewport set it covers the whole 64-pixel target with depth up to 1.
    d.device()->getViewport(&viewport);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
    // Width 65 runs one pixel past the target.
    EXPECT_EQ(d.device()->setViewport({0, 0, 65, 64, 0, 1}), D3DERR_INVALIDCALL);
}

// The first draw must show the texture as it was at that call; reading it only at End would paint
// both sprites blue.
TEST(RenderDevice, ASpriteRewrittenBetweenTwoDrawsShowsEachPictureInTurn) {
    HeadlessDevice d(64, 64);
    ASSERT_TRUE(d.ok());
    // Larger than anything the device keeps copies of: it is drawn from its own texture.
    auto texture = solidTexture(d.device(), 128, 8, 0xFFFF0000);
    d.device()->clear(D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ID3DXSprite* sprite = d.graphics->sprite();
    const D3DXVECTOR2 first{0, 0}, second{0, 16};
    sprite->Begin();
    sprite->Draw(texture.get(), nullptr, nullptr, nullptr, 0, &first, 0xFFFFFFFF);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->lockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int i = 0; i < 128 * 8; ++i) static_cast<uint32_t*>(locked.pBits)[i] = 0xFF0000FF;
    texture->unlockRect(0);
    sprite->Draw(texture.get(), nullptr, nullptr, nullptr, 0, &second, 0xFFFFFFFF);
    sprite->End();
    d.readBack();
    EXPECT_EQ(d.pixel(5, 4) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(d.pixel(5, 20) & 0xFFFFFF, 0x0000FFu);
}

// Sprite positions are render-target pixels whatever the viewport; the viewport only clips.
TEST(RenderDevice, SpritesLandOnTargetPixelsInsideASmallerViewport) {
    // Runs once without and once with a PlainSprites object, declared before the device so it
    // outlives it; every position must match in both runs.
    for (const bool plain : {false, true}) {
        std::unique_ptr<PlainSprites> plainSprites;
        if (plain) plainSprites = std::make_unique<PlainSprites>();
        HeadlessDevice d(64, 64);
        ASSERT_TRUE(d.ok());
        auto green = solidTexture(d.device(), 8, 8, 0xFF00FF00);
        auto big = solidTexture(d.device(), 300, 4, 0xFFFF0000);  // drawn from its own texture
        d.device()->clear(D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // The viewport spans target pixels 16..47 both ways.
        ASSERT_EQ(d.device()->setViewport({16, 16, 32, 32, 0, 1}), D3D_OK);
        ID3DXSprite* sprite = d.graphics->sprite();
        // The 8-pixel sprite at (20, 24) covers 20..27 by 24..31; the one at (12, 12) keeps only
        // 16..19; the 300 by 4 row at y 40 is cut to x 16..47.
        const D3DXVECTOR2 inside{20, 24}, straddling{12, 12}, row{0, 40};
        sprite->Begin();
        sprite->Draw(green.get(), nullptr, nullptr, nullptr, 0, &inside, 0xFFFFFFFF);
        sprite->Draw(green.get(), nullptr, nullptr, nullptr, 0, &straddling, 0xFFFFFFFF);
        sprite->Draw(big.get(), nullptr, nullptr, nullptr, 0, &row, 0xFFFFFFFF);
        sprite->End();
        d.readBack();
        auto rgb = [&](int x, int y) { return d.pixel(x, y) & 0xFFFFFF; };
        EXPECT_EQ(rgb(20, 24), 0x00FF00u) << plain;
        EXPECT_EQ(rgb(27, 31), 0x00FF00u) << plain;
        EXPECT_EQ(rgb(28, 32), 0u) << plain;
        EXPECT_EQ(rgb(16, 16), 0x00FF00u) << plain;  // the part inside the viewport
        EXPECT_EQ(rgb(15, 15), 0u) << plain;         // clipped
        EXPECT_EQ(rgb(16, 40), 0xFF0000u) << plain;
        EXPECT_EQ(rgb(47, 43), 0xFF0000u) << plain;
        EXPECT_EQ(rgb(48, 40), 0u) << plain;
        EXPECT_EQ(rgb(15, 40), 0u) << plain;
    }
}

// A GL error left behind by some earlier call is logged at present, not taken for a lost
// device (which would keep the game from ever counting a frame as presented).
TEST(RenderDevice, PresentReportsLeftoverErrorsWithoutLosingTheDevice) {
    HeadlessDevice d(64, 64);
    ASSERT_TRUE(d.ok());
    // Leaves GL_INVALID_ENUM pending on the current context for present to find.
    glEnable(0x1234);  // GL_INVALID_ENUM
    // Capture only around present, so the log holds just what present writes.
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.device()->present(), D3D_OK);
    const std::string log = testing::internal::GetCapturedStderr();
    // 0x0500 is the value of GL_INVALID_ENUM.
    EXPECT_NE(log.find("OpenGL error 0x0500"), std::string::npos) << log;
    // A second present still succeeds: the leftover error was reported once and the device was not
    // marked lost.
    EXPECT_EQ(d.device()->present(), D3D_OK);
}
