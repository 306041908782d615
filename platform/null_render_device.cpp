// A render device that draws nothing but keeps its resources and states.
#include "platform/null_render_device.h"

#include "platform/buffer_bytes.h"

// One uint32_t per texel whatever `format` is, so a 4x2 texture holds 8 texels and every lock sees
// 4-byte texels.
NullTexture::NullTexture(int width, int height, D3DFORMAT format)
    : texels(static_cast<size_t>(width) * static_cast<size_t>(height)),
      width_(width), height_(height), format_(format) {}

// Only level 0 exists; the flags are ignored and nothing is held between lock and unlock.
HRESULT NullTexture::lockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t) {
    if (level != 0 || !locked) return D3DERR_INVALIDCALL;
    const RECT r = rect ? *rect : RECT{0, 0, width_, height_};
    if (r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_) return D3DERR_INVALIDCALL;
    // Pitch is a whole texture row, so each row of the rect starts Pitch bytes after the last. For
    // a 16-wide texture and a rect at left 2, top 3, pBits is texel 3*16+2 = 50 and Pitch is 64.
    locked->Pitch = width_ * 4;
    locked->pBits = texels.data() + static_cast<size_t>(r.top) * width_ + r.left;
    return D3D_OK;
}

// Needs no earlier lock; it only checks the level.
HRESULT NullTexture::unlockRect(uint32_t level) { return level == 0 ? D3D_OK : D3DERR_INVALIDCALL; }

// The rect is ignored; every call sets the flag, and this class never clears it.
HRESULT NullTexture::addDirtyRect(const RECT*) {
    markedDirty = true;
    return D3D_OK;
}

HRESULT NullVertexBuffer::lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t) {
    // Vertex and index buffers both lock their byte vectors through lockBytes, so they behave
    // alike.
    return lockBytes(bytes, offset, size, data);
}

HRESULT NullIndexBuffer::lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t) {
    return lockBytes(bytes, offset, size, data);
}

NullRenderDevice::NullRenderDevice(int width, int height) : width_(width), height_(height) {
    // The viewport starts as the whole back buffer with depth 0 to 1; the default 800x600 gives
    // {0, 0, 800, 600, 0, 1}.
    viewport_ = {0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0.0f, 1.0f};
}

HRESULT NullRenderDevice::reset(D3DPRESENT_PARAMETERS* parameters) {
    // Zero sizes are refused before anything changes, so a failed reset keeps the old size and
    // viewport.
    if (!parameters || parameters->BackBufferWidth == 0 || parameters->BackBufferHeight == 0)
        return D3DERR_INVALIDCALL;
    width_ = static_cast<int>(parameters->BackBufferWidth);
    height_ = static_cast<int>(parameters->BackBufferHeight);
    // States, transforms and resources are untouched; only the size and the viewport follow the
    // new buffer.
    viewport_ = {0, 0, parameters->BackBufferWidth, parameters->BackBufferHeight, 0.0f, 1.0f};
    return D3D_OK;
}

HRESULT NullRenderDevice::setRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    // Out-of-range states are refused here and read back as 0 by renderState, so states_ is only
    // indexed below D3DRS_MAX.
    if (state >= D3DRS_MAX) return D3DERR_INVALIDCALL;
    states_[state] = value;
    return D3D_OK;
}

uint32_t NullRenderDevice::renderState(D3DRENDERSTATETYPE state) const {
    return state < D3DRS_MAX ? states_[state] : 0;
}

HRESULT NullRenderDevice::setTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) {
    // World matrices go by offset from D3DTS_WORLD: D3DTS_WORLD + 2 lands in world_[2]; an offset
    // of kWorldMatrixCount or more, or any other state, is refused.
    if (state == D3DTS_VIEW) view_ = matrix;
    else if (state == D3DTS_PROJECTION) projection_ = matrix;
    else if (state >= D3DTS_WORLD && state < D3DTS_WORLD + kWorldMatrixCount) world_[state - D3DTS_WORLD] = matrix;
    else return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT NullRenderDevice::getTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const {
    if (!matrix) return D3DERR_INVALIDCALL;
    if (state == D3DTS_VIEW) *matrix = view_;
    else if (state == D3DTS_PROJECTION) *matrix = projection_;
    else if (state >= D3DTS_WORLD && state < D3DTS_WORLD + kWorldMatrixCount) *matrix = world_[state - D3DTS_WORLD];
    else return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT NullRenderDevice::setViewport(const D3DVIEWPORT8& viewport) {
    // Stored as given, with no comparison against the back buffer size.
    viewport_ = viewport;
    return D3D_OK;
}

HRESULT NullRenderDevice::getViewport(D3DVIEWPORT8* viewport) const {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT NullRenderDevice::createTexture(uint32_t width, uint32_t height, uint32_t, uint32_t,
                                        D3DFORMAT format, D3DPOOL,
                                        std::unique_ptr<Texture>* texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    // The output is cleared first, so every failure leaves it null. refuseResources is tested
    // before the arguments, so even a zero size reports D3DERR_OUTOFVIDEOMEMORY while it is set.
    texture->reset();
    if (refuseResources) return D3DERR_OUTOFVIDEOMEMORY;
    if (width == 0 || height == 0) return D3DERR_INVALIDCALL;
    *texture = std::make_unique<NullTexture>(static_cast<int>(width), static_cast<int>(height), format);
    return D3D_OK;
}

HRESULT NullRenderDevice::createVertexBuffer(uint32_t length, uint32_t, uint32_t fvf, D3DPOOL,
                                             std::unique_ptr<VertexBuffer>* buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    buffer->reset();
    if (refuseResources) return D3DERR_OUTOFVIDEOMEMORY;
    if (length == 0) return D3DERR_INVALIDCALL;
    *buffer = std::make_unique<NullVertexBuffer>(length, fvf);
    return D3D_OK;
}

HRESULT NullRenderDevice::createIndexBuffer(uint32_t length, uint32_t, D3DFORMAT format, D3DPOOL,
                                            std::unique_ptr<IndexBuffer>* buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    buffer->reset();
    // refuseResources fails index buffers as well.
    if (refuseResources) return D3DERR_OUTOFVIDEOMEMORY;
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *buffer = std::make_unique<NullIndexBuffer>(length, format);
    return D3D_OK;
}
