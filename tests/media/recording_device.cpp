// A render device that only records what it is asked.
#include "tests/media/recording_device.h"

// Forwards to the base device first, so the state array that drawPrimitive reads for cull mode and
// vertex blend holds the new value; then logs "rs <state> <value>", for example "rs 22 2".
HRESULT RecordingDevice::setRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    NullRenderDevice::setRenderState(state, value);
    log.push_back("rs " + std::to_string(state) + " " + std::to_string(value));
    return D3D_OK;
}

// Forwards first so the base device's own handling runs, then logs only world slots.
HRESULT RecordingDevice::setTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) {
    NullRenderDevice::setTransform(state, matrix);
    // Only the kWorldMatrixCount world slots are logged, numbered from D3DTS_WORLD, so "world 2"
    // is D3DTS_WORLD + 2; view and projection leave no log line.
    if (state >= D3DTS_WORLD && state < D3DTS_WORLD + kWorldMatrixCount) {
        log.push_back("world " + std::to_string(state - D3DTS_WORLD));
    }
    return D3D_OK;
}

// Not forwarded: the material is only kept here, so that the next draw can record it.
HRESULT RecordingDevice::setMaterial(const D3DMATERIAL8& m) {
    material_ = m;
    log.push_back("material");
    return D3D_OK;
}

// A single texture is kept whatever the stage, so a draw records the last texture set on any
// stage.
HRESULT RecordingDevice::setTexture(uint32_t stage, Texture* texture) {
    texture_ = texture;
    log.push_back("texture " + std::to_string(stage));
    return D3D_OK;
}

HRESULT RecordingDevice::setTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                              uint32_t value) {
    log.push_back("tss " + std::to_string(stage) + " " + std::to_string(type) + " " +
                  std::to_string(value));
    return D3D_OK;
}

HRESULT RecordingDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels,
                                       uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                       std::unique_ptr<Texture>* texture) {
    // Logged before the failure check, so a refused request still appears in the log.
    log.push_back("create texture " + std::to_string(width) + "x" + std::to_string(height) + " " +
                  std::to_string(levels) + " " + std::to_string(usage) + " " +
                  std::to_string(format) + " " + std::to_string(pool));
    // A failure code set in failTextures is returned and nothing is created.
    if (FAILED(failTextures)) return failTextures;
    return NullRenderDevice::createTexture(width, height, levels, usage, format, pool, texture);
}

HRESULT RecordingDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                            D3DPOOL pool, std::unique_ptr<VertexBuffer>* buffer) {
    log.push_back("create vertices " + std::to_string(length) + " " + std::to_string(usage) + " " +
                  std::to_string(fvf) + " " + std::to_string(pool));
    if (FAILED(failVertexBuffers)) return failVertexBuffers;
    return NullRenderDevice::createVertexBuffer(length, usage, fvf, pool, buffer);
}

HRESULT RecordingDevice::setVertexShader(uint32_t fvf) {
    log.push_back("fvf " + std::to_string(fvf));
    return D3D_OK;
}

HRESULT RecordingDevice::setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) {
    stream_ = buffer;
    log.push_back("stream " + std::to_string(stream) + " " + std::to_string(stride));
    return D3D_OK;
}

HRESULT RecordingDevice::createIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format,
                                           D3DPOOL pool, std::unique_ptr<IndexBuffer>* buffer) {
    log.push_back("create indices " + std::to_string(length) + " " + std::to_string(usage) + " " +
                  std::to_string(format) + " " + std::to_string(pool));
    // Index buffers fail on failVertexBuffers too, so one setting refuses both kinds of buffer.
    if (FAILED(failVertexBuffers)) return failVertexBuffers;
    return NullRenderDevice::createIndexBuffer(length, usage, format, pool, buffer);
}

HRESULT RecordingDevice::drawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t, uint32_t,
                                              uint32_t startIndex, uint32_t count) {
    // minIndex and vertexCount are dropped; the first index stands as the draw's start.
    return drawPrimitive(type, startIndex, count);
}

HRESULT RecordingDevice::drawPrimitive(D3DPRIMITIVETYPE, uint32_t start, uint32_t count) {
    // Snapshots the stream, texture, material, cull mode and vertex blend as they are at the
    // moment of drawing.
    draws.push_back({stream_, start, count, texture_, material_, states[D3DRS_CULLMODE],
                     states[D3DRS_VERTEXBLEND]});
    log.push_back("draw " + std::to_string(start) + " " + std::to_string(count));
    return D3D_OK;
}
