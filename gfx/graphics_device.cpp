// The render device wrapper: creation with fallbacks, fixed states, camera transforms and frames.
#include "gfx/graphics_device.h"

#include <cmath>
#include <cstdio>

#include "app/settings.h"
#include "app/startup_report.h"
#include "platform/message_box.h"
#include "platform/system.h"
#include "platform/window.h"

// Shown by init in an error message box when no device could be created; the bytes are CP932 text.
const char kDeviceFailureMessage[] =
    "DirectX8 \x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5"
    "\x82\xBD\x81\x42  \n\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81\x42";

namespace {
// The device that graphicsDevice() hands out; only setGraphicsDevice sets it, and the destructor
// clears it when it points at the device being destroyed.
GraphicsDevice* current = nullptr;

struct CreationAttempt {
    D3DDEVTYPE type;
    uint32_t flags;
};
// Tried in this order until one succeeds, hardware first and the reference rasterizer last. The
// 1-based index of the winner is kept: if only the second entry succeeds, creationAttempt_ becomes
// 2.
constexpr CreationAttempt kAttempts[] = {
    {D3DDEVTYPE_HAL, D3DCREATE_PUREDEVICE | D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_REF, D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_REF, D3DCREATE_PUREDEVICE | D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
};
}  // namespace

GraphicsDevice* graphicsDevice() {
    return current;
}
void setGraphicsDevice(GraphicsDevice* device) {
    current = device;
}

GraphicsDevice::~GraphicsDevice() {
    // The glyphs, the sprite and the device go before the factory, as their owner would
    // release them.
    glyphs_.reset();
    sprite_.reset();
    device_.reset();
    direct3d_.reset();
    // Without this, graphicsDevice() would go on returning a destroyed object.
    if (current == this) current = nullptr;
}

// Resets the projection shift and the camera before creating anything. It returns false after the
// error box when the window is null, Direct3D cannot be created, the desktop mode query fails or
// every entry of kAttempts fails; no states, sprite or glyphs are set up then.
bool GraphicsDevice::init(Window* window, bool withText) {
    window_ = window;
    shiftA_ = shiftB_ = 0;
    eye_ = {1, 1, 1};
    target_ = {0, 1, 0};
    up_ = {0, 1, 0};

    bool ok = false;
    direct3d_ = window ? Direct3DCreate8(D3D_SDK_VERSION) : nullptr;
    if (direct3d_) {
        parameters_ = {};
        // The window's pixels: the desktop's mode in full screen, and more pixels than desktop
        // units on a scaled desktop.
        const bool sized = window->pixelWidth() > 0 && window->pixelHeight() > 0;
        parameters_.BackBufferWidth =
            static_cast<uint32_t>(sized ? window->pixelWidth() : screenWidth());
        parameters_.BackBufferHeight =
            static_cast<uint32_t>(sized ? window->pixelHeight() : screenHeight());
        parameters_.BackBufferCount = 1;
        parameters_.MultiSampleType = static_cast<uint32_t>(antiAliasing());
        parameters_.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters_.Windowed = isWindowed() ? 1 : 0;
        parameters_.EnableAutoDepthStencil = 1;
        parameters_.AutoDepthStencilFormat = static_cast<D3DFORMAT>(depthFormat_);
        bool haveFormat = true;
        // A windowed back buffer takes the desktop's current format; if that query fails, no
        // creation is attempted at all.
        if (isWindowed()) {
            D3DDISPLAYMODE mode;
            haveFormat = SUCCEEDED(direct3d_->getAdapterDisplayMode(0, &mode));
            parameters_.BackBufferFormat = mode.Format;
        } else {
            parameters_.BackBufferFormat = D3DFMT_X8R8G8B8;
        }
        for (int i = 0; haveFormat && i < static_cast<int>(std::size(kAttempts)); ++i) {
            // Each attempt gets a fresh copy, because createDevice may lower MultiSampleType in
            // it; parameters_ keeps the requested value so the two can be compared.
            D3DPRESENT_PARAMETERS tried = parameters_;
            if (SUCCEEDED(direct3d_->createDevice(0, kAttempts[i].type, window, kAttempts[i].flags,
                                                  &tried, &device_))) {
                // A device that cannot multisample as asked takes the next lower count.
                if (tried.MultiSampleType != parameters_.MultiSampleType) {
                    if (tried.MultiSampleType)
                        std::fprintf(stderr, "anti-aliasing: %ux is not available, using %ux\n",
                                     parameters_.MultiSampleType, tried.MultiSampleType);
                    else
                        std::fprintf(stderr, "anti-aliasing: %ux is not available, using none\n",
                                     parameters_.MultiSampleType);
                }
                parameters_ = tried;
                creationAttempt_ = i + 1;
                ok = true;
                break;
            }
        }
    }
    if (!ok) {
        messageBox(kDeviceFailureMessage, "TR2WINDOW", MB_ICONERROR);
        return false;
    }

    setFixedStates();
    updateMapping();
    rebuildView();
    // The sprite is made once and kept across device resets.
    if (!sprite_) D3DXCreateSprite(device_.get(), &sprite_);

    // Clears and presents one empty frame straight after creation, before the glyph renderer is
    // built.
    beginFrame(0);
    endFrame();
    noteStartupStage("device");
    // The first content the program asks for: without "font.bin" it ends here.
    if (withText && !glyphs_) glyphs_ = std::make_unique<GlyphRenderer>(device_.get());
    return true;
}

void GraphicsDevice::setFixedStates() {
    device_->setRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device_->setRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device_->setRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    device_->setRenderState(D3DRS_SPECULARENABLE, 1);
    device_->setRenderState(D3DRS_ZENABLE, 1);
}

void GraphicsDevice::updateMapping() {
    const int clientWidth = window_ ? window_->clientWidth() : 0;
    const int clientHeight = window_ ? window_->clientHeight() : 0;
    mapping_ = makeScreenMapping(backBufferWidth(), backBufferHeight(), clientWidth, clientHeight,
                                 !keepsShape());
}

// Only marks the reset; beginFrame performs it. The mode test is true when the two disagree, e.g.
// a Windowed flag of 1 while the window reports full screen.
void GraphicsDevice::clientResized() {
    if (!device_ || !window_) return;
    updateMapping();
    resetPending_ = window_->pixelWidth() != backBufferWidth() ||
                    window_->pixelHeight() != backBufferHeight() ||
                    (parameters_.Windowed != 0) == window_->isFullScreen();
}

// A zero width or height, as with a minimised window, returns false without touching the device.
// parameters_ changes only on success, so a failed reset leaves resetPending_ set and the next
// beginFrame tries again.
bool GraphicsDevice::resetDevice() {
    if (!device_ || !window_) return false;
    const int width = window_->pixelWidth(), height = window_->pixelHeight();
    if (width <= 0 || height <= 0) return false;
    D3DPRESENT_PARAMETERS wanted = parameters_;
    wanted.BackBufferWidth = static_cast<uint32_t>(width);
    wanted.BackBufferHeight = static_cast<uint32_t>(height);
    wanted.Windowed = window_->isFullScreen() ? 0 : 1;
    if (FAILED(device_->reset(&wanted))) return false;
    parameters_ = wanted;
    resetPending_ = false;
    // What the device held is rebuilt; the fixed states and the camera go back on it.
    setFixedStates();
    updateMapping();
    rebuildView();
    return true;
}

// The device's real size once one exists, else the size that was requested.
int GraphicsDevice::backBufferWidth() const {
    return device_ ? device_->backBufferWidth() : static_cast<int>(parameters_.BackBufferWidth);
}

int GraphicsDevice::backBufferHeight() const {
    return device_ ? device_->backBufferHeight() : static_cast<int>(parameters_.BackBufferHeight);
}

// With no window, endFrame never presents and clientResized and resetDevice return early, so
// presented_ is set here. No glyph renderer is made on this path.
void GraphicsDevice::initWithDevice(std::unique_ptr<RenderDevice> device) {
    window_ = nullptr;
    device_ = std::move(device);
    parameters_ = {};
    parameters_.BackBufferWidth = static_cast<uint32_t>(device_->backBufferWidth());
    parameters_.BackBufferHeight = static_cast<uint32_t>(device_->backBufferHeight());
    if (!sprite_) D3DXCreateSprite(device_.get(), &sprite_);
    updateMapping();
    rebuildView();
    presented_ = true;
}

// Rebuilt on every camera or shift change and at each frame start, so the transforms survive a
// device reset.
void GraphicsDevice::rebuildView() {
    D3DXMatrixLookAtRH(&view_, &eye_, &target_, &up_);
    const float dx = eye_.x - target_.x, dy = eye_.y - target_.y, dz = eye_.z - target_.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The near plane tightens for close cameras: the default eye (1,1,1) and target (0,1,0) are
    // about 1.414 apart, giving 0.1.
    const float nearPlane = distance < 2.0f ? 0.1f : 1.0f;
    // The scene fills the whole back buffer with the vertical field of view kept.
    D3DXMatrixPerspectiveFovRH(&projection_, 0.7853982f, mapping_.aspect(), nearPlane, 1000.0f);
    // The shift is a part of the design rectangle's half width.
    const float shift = shiftB_ != 0.0f ? shiftA_ / shiftB_ * distance : shiftA_;
    // Row 4, column 1 of the row-major projection matrix, so the scene shifts sideways on screen.
    projection_._41 += shift * mapping_.shiftScale();
    if (device_) {
        device_->setTransform(D3DTS_VIEW, view_);
        device_->setTransform(D3DTS_PROJECTION, projection_);
    }
}

void GraphicsDevice::setCamera(const D3DXVECTOR3& eye, const D3DXVECTOR3& target,
                               const D3DXVECTOR3* up) {
    eye_ = eye;
    target_ = target;
    // A null up vector means +Y.
    up_ = up ? *up : D3DXVECTOR3(0, 1, 0);
    rebuildView();
}

void GraphicsDevice::setProjectionShift(float a, float b) {
    shiftA_ = a;
    shiftB_ = b;
    rebuildView();
}

void GraphicsDevice::beginFrame(D3DCOLOR clearColour) {
    if (!device_) return;
    // A screenshot is taken only on the frame where Print Screen goes from up to down, so holding
    // the key takes one.
    const bool down = asyncKeyDown(VK_SNAPSHOT);
    if (down && !printScreenWasDown_) takeScreenshot();
    printScreenWasDown_ = down;
    // After the screenshot: it holds the frame as it was shown. The window's size is also
    // compared here, as a size change that comes back to a size seen before is not always
    // reported.
    if (window_ && (window_->pixelWidth() != backBufferWidth() ||
                    window_->pixelHeight() != backBufferHeight()))
        resetPending_ = true;
    if (resetPending_) resetDevice();
    device_->clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColour, 1.0f, 0);
    // Puts the view and projection back after a possible reset in this same call.
    rebuildView();
}

void GraphicsDevice::endFrame() {
    if (!device_ || !window_) return;
    // A failed present leaves presented_ as it was.
    if (device_->present() == D3D_OK) presented_ = true;
}

void GraphicsDevice::drawGlyph(float x, float y, D3DCOLOR colour, uint16_t code, int size) {
    if (!glyphs_ || !sprite_) return;
    // A negative size means the default of 26.
    if (size < 0) size = 26;
    const float sx = mapping_.sx, sy = mapping_.sy;
    Texture* texture = glyphs_->glyphTexture(code);
    // Glyph textures are scaled from 32 pixels: size 26 at a scale of 1 gives 0.8125.
    const D3DXVECTOR2 scale{static_cast<float>(size) * sx / 32, static_cast<float>(size) * sy / 32};
    const D3DXVECTOR2 shadow{mapping_.bufferX(x + 2), mapping_.bufferY(y + 2)};
    // A shadow goes first, 2 design pixels down and right, in black with the text's alpha.
    sprite_->Draw(texture, nullptr, &scale, nullptr, 0, &shadow, colour & 0xFF000000);
    const D3DXVECTOR2 at{mapping_.bufferX(x), mapping_.bufferY(y)};
    sprite_->Draw(texture, nullptr, &scale, nullptr, 0, &at, colour);
}

// Walks CP932 bytes. 0x01 and 0x02 change the colour only on a name line, which starts at 0x5F
// (pen moved back 8) and ends at 0x0A. 0x0D restores the base colour. Every other byte is a lead
// byte paired with the next.
void GraphicsDevice::drawText(float x, float y, D3DCOLOR colour, const char* text, int size,
                              int perLine, int maxGlyphs) {
    // A negative glyph limit draws nothing; a limit of 0 returns at the first glyph.
    if (maxGlyphs < 0 || !text) return;
    // The size minus one, or 25 for the default size; lines step that much plus 4, e.g. 29 pixels
    // at the default size.
    const float advance = static_cast<float>(size - 1 < 0 ? 25 : size - 1);
    D3DCOLOR current = colour;
    bool nameLine = false;
    float penX = x, penY = y;
    int drawn = 0, onLine = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const unsigned char b = *p++;
        switch (b) {
            case 0x01:
                if (nameLine) current = kNameColour1;
                continue;
            case 0x02:
                if (nameLine) current = kNameColour2;
                continue;
            case 0x0D:
                current = colour;
                continue;
            case 0x0A:
                nameLine = false;
                penX = x;
                penY += advance + 4;
                continue;
            case 0x5F:
                penX -= 8;
                nameLine = true;
                continue;
            default:
                break;
        }
        // A lead byte without its trail byte ends the text.
        if (!*p || drawn >= maxGlyphs) return;
        // The glyph code is lead byte then trail byte: 0x82 followed by 0xA0 gives 0x82A0.
        const auto code = static_cast<uint16_t>(b << 8 | *p++);
        drawGlyph(penX, penY, current, code, size);
        ++drawn;
        ++onLine;
        penX += advance;
        if (drawn >= maxGlyphs) return;
        // A full stop at the wrap point stays on the line.
        const bool fullStopNext = p[0] == 0x81 && p[1] == 0x42;
        // After perLine glyphs the pen goes back to x on the next line, unless the next pair is
        // the full stop.
        if (onLine >= perLine && !fullStopNext) {
            onLine = 0;
            penX = x;
            penY += advance + 4;
        }
    }
}
