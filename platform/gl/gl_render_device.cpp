// The render device over OpenGL 3.3 core: state recording, clears, present and read-back.
#include "platform/gl/gl_render_device.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gl/gl_resources.h"

// Setup order matters here. The context is made current before any GL call, and the sample count
// is chosen before createTargets reads it. state_ gets its defaults before applyViewport reads the
// viewport. The sprite and fixed-function helpers are created last, once the context and targets
// exist.
GlRenderDevice::GlRenderDevice(SDL_Window* window, SDL_GLContext context,
                               const D3DPRESENT_PARAMETERS& parameters, GLenum colourFormat,
                               GLenum depthFormat)
    : window_(window),
      context_(context),
      width_(static_cast<int>(parameters.BackBufferWidth)),
      height_(static_cast<int>(parameters.BackBufferHeight)),
      format_(parameters.BackBufferFormat),
      hasDepth_(parameters.EnableAutoDepthStencil != 0),
      colourFormat_(colourFormat),
      depthFormat_(depthFormat) {
    makeCurrent();
    // Depth 0..1 in clip space, as the projection matrices produce it.
    if (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"))
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    // present() asks glGetGraphicsResetStatus about a lost context only when this flag is set.
    hasResetStatus_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_KHR_robustness");

    // The nearest count the driver offers at or below the one asked for (2, 4 or 8).
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // For example, MultiSampleType 6 with a driver maximum of 4 skips 8, takes 4 and sets samples_
    // to 4. A request of 0 or 1 matches none, so samples_ stays 0 and no multisampled target is
    // made.
    for (int wanted : {8, 4, 2})
        if (wanted <= static_cast<int>(parameters.MultiSampleType) && wanted <= maxSamples) {
            samples_ = wanted;
            break;
        }
    // This runs after the loop because it builds the multisampled framebuffer only when samples_
    // is above 0.
    createTargets();
    state_.setDefaults(width_, height_, hasDepth_);
    // Resources share bindings_ with the device and reach the recorded state through this pointer.
    // The destructor sets it back to null.
    bindings_->state = &state_;
    applyViewport();
    spritePass_ = std::make_unique<GlSpritePass>();
    // When the variable is set, spriteBatch_ stays null, and every later use of it checks for null
    // first.
    if (!std::getenv("TR2_GL_PLAIN_SPRITES"))
        spriteBatch_ = std::make_unique<GlSpriteBatch>(*spritePass_);
    fixedFunction_ = std::make_unique<GlFixedFunction>();
}

// There are two paths. If the context cannot be made current (SDL returns nonzero), GL objects
// cannot be deleted, so the helpers only drop their names before the context goes. Otherwise
// held-back sprites are drawn and each helper is destroyed while the context is current. The
// targets are deleted last, then the context.
GlRenderDevice::~GlRenderDevice() {
    bindings_->state = nullptr;  // resources that outlive the device have nothing to unbind
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        // Without the context its objects cannot be named; deleting the context frees them.
        if (spriteBatch_) spriteBatch_->forget();
        spritePass_->forget();
        fixedFunction_->forget();
        SDL_GL_DeleteContext(context_);
        return;
    }
    flushSprites();
    spriteBatch_.reset();
    spritePass_.reset();
    fixedFunction_.reset();
    deleteTargets();
    SDL_GL_DeleteContext(context_);
}

void GlRenderDevice::createTargets() {
    // Makes a framebuffer with a colour renderbuffer, plus a depth renderbuffer when the device
    // has depth. A `samples` of 0 gives single-sampled storage. The framebuffer is left bound.
    auto attach = [this](GLuint* framebuffer, GLuint* colour, GLuint* depth, int samples) {
        glGenFramebuffers(1, framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
        glGenRenderbuffers(1, colour);
        glBindRenderbuffer(GL_RENDERBUFFER, *colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colourFormat_, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, *colour);
        // Without depth, *depth stays 0, and deleteTargets skips zero names.
        if (!hasDepth_) return;
        glGenRenderbuffers(1, depth);
        glBindRenderbuffer(GL_RENDERBUFFER, *depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat_, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depth);
    };
    if (samples_ > 0) attach(&sampledFramebuffer_, &sampledColour_, &sampledDepth_, samples_);
    // The plain framebuffer is attached last, so it is the one left bound on GL_FRAMEBUFFER.
    attach(&framebuffer_, &colour_, &depth_, 0);
    // New targets hold no scene, so resolveScene does nothing until a colour clear starts one in
    // the samples.
    sceneInSamples_ = false;
}

void GlRenderDevice::deleteTargets() {
    // Zero names are skipped and freed names are set to 0. A reset followed by destruction
    // therefore never deletes a name twice.
    for (GLuint* buffer : {&depth_, &colour_, &sampledDepth_, &sampledColour_})
        if (*buffer) glDeleteRenderbuffers(1, buffer), *buffer = 0;
    for (GLuint* framebuffer : {&framebuffer_, &sampledFramebuffer_})
        if (*framebuffer) glDeleteFramebuffers(1, framebuffer), *framebuffer = 0;
}

void GlRenderDevice::noteTriangles(uint32_t count) {
    // UINT32_MAX means flushes are off, so nothing is counted.
    if (flushTriangles_ == UINT32_MAX) return;
    pendingTriangles_ += count;
    // For example, with a threshold of 1000, 900 pending and 200 more, the total of 1100 triggers
    // a flush. The count then restarts at 0; the extra 100 are not carried over.
    if (pendingTriangles_ >= flushTriangles_) flushTriangles();
}

void GlRenderDevice::flushTriangles() {
    // The software renderer starts on the pixels of what was sent so far while this thread
    // goes on with the vertices of what follows.
    glFlush();
    pendingTriangles_ = 0;
}

// The flag is cleared first, so a second call before the next colour clear does nothing.
// GL_FRAMEBUFFER is left on the back buffer for both reading and drawing.
void GlRenderDevice::resolveScene() {
    if (!sceneInSamples_) return;
    sceneInSamples_ = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sampledFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // Depth too, so that 3D drawn after the 2D pass still meets the scene.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_,
                      GL_COLOR_BUFFER_BIT | (hasDepth_ ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

// Every check runs before the old targets are touched, so a rejected reset leaves them intact. The
// sample count chosen by the constructor is kept. hasDepth_ and the format are not taken from
// `parameters`.
HRESULT GlRenderDevice::reset(D3DPRESENT_PARAMETERS* parameters) {
    if (!parameters || parameters->BackBufferWidth == 0 || parameters->BackBufferHeight == 0)
        return D3DERR_INVALIDCALL;
    GLint maxSize = 0;
    makeCurrent();
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (parameters->BackBufferWidth > static_cast<uint32_t>(maxSize) ||
        parameters->BackBufferHeight > static_cast<uint32_t>(maxSize))
        return D3DERR_INVALIDCALL;
    // Pending sprites are drawn into the old back buffer before it is deleted.
    flushSprites();
    deleteTargets();
    width_ = static_cast<int>(parameters->BackBufferWidth);
    height_ = static_cast<int>(parameters->BackBufferHeight);
    // This reports the sample count actually in use, which can differ from the one asked for.
    parameters->MultiSampleType = static_cast<uint32_t>(samples_);
    createTargets();
    state_.viewport = {0, 0, parameters->BackBufferWidth, parameters->BackBufferHeight, 0.0f, 1.0f};
    applyViewport();
    return D3D_OK;
}

void GlRenderDevice::makeCurrent() {
    // This skips the switch when the context is already current.
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

void GlRenderDevice::applyViewport() {
    const D3DVIEWPORT8& v = state_.viewport;
    // The framebuffer's rows run bottom-up; the viewport is given from the top.
    glViewport(static_cast<GLint>(v.X),
               height_ - static_cast<GLint>(v.Y) - static_cast<GLint>(v.Height),
               static_cast<GLsizei>(v.Width), static_cast<GLsizei>(v.Height));
    glDepthRange(v.MinZ, v.MaxZ);
}

void GlRenderDevice::flushSprites() {
    if (!spriteBatch_ || !spriteBatch_->pending()) return;
    // The bound framebuffer may be the multisampled scene target, but sprites belong in the back
    // buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    spriteBatch_->flush();
}

HRESULT GlRenderDevice::setRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    // Render states are only recorded here; the fixed-function pass reads them at draw time.
    if (state >= D3DRS_MAX) return D3DERR_INVALIDCALL;
    state_.renderStates[state] = value;
    return D3D_OK;
}

uint32_t GlRenderDevice::renderState(D3DRENDERSTATETYPE state) const {
    return state < D3DRS_MAX ? state_.renderStates[state] : 0;
}

HRESULT GlRenderDevice::setTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) {
    if (state == D3DTS_VIEW) {
        state_.view = matrix;
        // View changes count toward transformGeneration. Projection changes do not.
        ++state_.transformGeneration;
    } else if (state == D3DTS_PROJECTION) {
        state_.projection = matrix;
    } else if (state >= D3DTS_WORLD && state < D3DTS_WORLD + kWorldMatrixCount) {
        D3DMATRIX& world = state_.world[state - D3DTS_WORLD];
        // Costume parts set the palette their body has just set: the one uploaded still holds.
        if (std::memcmp(&world, &matrix, sizeof matrix) != 0) {
            world = matrix;
            ++state_.transformGeneration;
        }
    } else {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// Accepts the same transform range as setTransform and rejects a null destination.
HRESULT GlRenderDevice::getTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const {
    if (!matrix) return D3DERR_INVALIDCALL;
    if (state == D3DTS_VIEW) {
        *matrix = state_.view;
    } else if (state == D3DTS_PROJECTION) {
        *matrix = state_.projection;
    } else if (state >= D3DTS_WORLD && state < D3DTS_WORLD + kWorldMatrixCount) {
        *matrix = state_.world[state - D3DTS_WORLD];
    } else {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// Lights are only recorded; indices run from 0 to kMaxLights - 1.
HRESULT GlRenderDevice::setLight(uint32_t index, const D3DLIGHT8& light) {
    if (index >= kMaxLights) return D3DERR_INVALIDCALL;
    state_.lights[index] = light;
    return D3D_OK;
}

HRESULT GlRenderDevice::lightEnable(uint32_t index, bool enable) {
    if (index >= kMaxLights) return D3DERR_INVALIDCALL;
    state_.lightEnabled[index] = enable;
    return D3D_OK;
}

HRESULT GlRenderDevice::setMaterial(const D3DMATERIAL8& material) {
    state_.material = material;
    return D3D_OK;
}

HRESULT GlRenderDevice::setTexture(uint32_t stage, Texture* texture) {
    if (stage >= kTextureStages) return D3DERR_INVALIDCALL;
    // Only the pointer is kept; the device does not own the texture.
    state_.textures[stage] = texture;
    return D3D_OK;
}

HRESULT GlRenderDevice::setTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                             uint32_t value) {
    if (stage >= kTextureStages || type >= kStageStates) return D3DERR_INVALIDCALL;
    state_.stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT GlRenderDevice::setViewport(const D3DVIEWPORT8& viewport) {
    // The viewport must be non-empty and lie inside the back buffer.
    if (viewport.Width == 0 || viewport.Height == 0 ||
        viewport.X + viewport.Width > static_cast<uint32_t>(width_) ||
        viewport.Y + viewport.Height > static_cast<uint32_t>(height_))
        return D3DERR_INVALIDCALL;
    makeCurrent();
    // Held-back sprites are drawn before the GL viewport changes beneath them.
    flushSprites();
    state_.viewport = viewport;
    applyViewport();
    return D3D_OK;
}

HRESULT GlRenderDevice::getViewport(D3DVIEWPORT8* viewport) const {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = state_.viewport;
    return D3D_OK;
}

// Only one level (0 or 1) of A8R8G8B8 or X8R8G8B8 is accepted. Usage and pool are ignored. A size
// over the GL limit reports out of video memory rather than an invalid call.
HRESULT GlRenderDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t,
                                      D3DFORMAT format, D3DPOOL,
                                      std::unique_ptr<Texture>* texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    // The output is emptied first, so it is null after every failure.
    texture->reset();
    if (width == 0 || height == 0 || levels > 1) return D3DERR_INVALIDCALL;
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
    GLint maxSize = 0;
    makeCurrent();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width > static_cast<uint32_t>(maxSize) || height > static_cast<uint32_t>(maxSize))
        return D3DERR_OUTOFVIDEOMEMORY;
    *texture = std::make_unique<GlTexture>(static_cast<int>(width), static_cast<int>(height),
                                           format, bindings_);
    return D3D_OK;
}

HRESULT GlRenderDevice::createVertexBuffer(uint32_t length, uint32_t, uint32_t fvf, D3DPOOL,
                                           std::unique_ptr<VertexBuffer>* buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    buffer->reset();
    // Only a zero length is rejected; the FVF goes to the buffer.
    if (length == 0) return D3DERR_INVALIDCALL;
    *buffer = std::make_unique<GlVertexBuffer>(length, fvf, bindings_);
    return D3D_OK;
}

HRESULT GlRenderDevice::createIndexBuffer(uint32_t length, uint32_t, D3DFORMAT format, D3DPOOL,
                                          std::unique_ptr<IndexBuffer>* buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    buffer->reset();
    // Only 16- and 32-bit indices are accepted.
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *buffer = std::make_unique<GlIndexBuffer>(length, format, bindings_);
    return D3D_OK;
}

HRESULT GlRenderDevice::setVertexShader(uint32_t fvf) {
    state_.vertexShader = fvf;
    return D3D_OK;
}

HRESULT GlRenderDevice::setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) {
    // Only stream 0 exists. The stride is checked at draw time, not here.
    if (stream != 0) return D3DERR_INVALIDCALL;
    state_.stream = buffer;
    state_.streamStride = stride;
    return D3D_OK;
}

HRESULT GlRenderDevice::drawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex,
                                      uint32_t primitiveCount) {
    if (type != D3DPT_TRIANGLELIST || !state_.stream) return D3DERR_INVALIDCALL;
    auto* buffer = static_cast<GlVertexBuffer*>(state_.stream);
    // The end is computed in 64 bits. For example, start 10, 4 triangles and stride 32 give (10 +
    // 12) × 32 = 704 bytes, which must fit in the buffer.
    const uint64_t end =
        (static_cast<uint64_t>(startVertex) + 3ull * primitiveCount) * state_.streamStride;
    // A zero stride would make the end 0 and pass the size test, so it is rejected on its own.
    if (state_.streamStride == 0 || end > buffer->size()) return D3DERR_INVALIDCALL;
    GlDrawSpan span;
    span.first = startVertex;
    span.count = primitiveCount * 3;
    return drawSpan(*buffer, span);
}

HRESULT GlRenderDevice::drawSpan(GlVertexBuffer& stream, const GlDrawSpan& span) {
    // An empty span returns success without touching GL.
    if (span.count == 0) return D3D_OK;
    makeCurrent();
    // Earlier sprites are drawn first so they come before this 3D draw. The framebuffer is then
    // rebound because the flush leaves the back buffer bound.
    flushSprites();
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
    const HRESULT hr = fixedFunction_->draw(state_, stream, span);
    // Triangles are counted whether or not the draw succeeded.
    noteTriangles(span.count / 3);
    return hr;
}

HRESULT GlRenderDevice::setIndices(IndexBuffer* buffer, uint32_t baseVertexIndex) {
    state_.indices = buffer;
    state_.baseVertexIndex = baseVertexIndex;
    return D3D_OK;
}

HRESULT GlRenderDevice::drawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t minIndex,
                                             uint32_t vertexCount, uint32_t startIndex,
                                             uint32_t primitiveCount) {
    if (type != D3DPT_TRIANGLELIST || !state_.stream || !state_.indices || vertexCount == 0 ||
        state_.streamStride == 0)
        return D3DERR_INVALIDCALL;
    auto* vertices = static_cast<GlVertexBuffer*>(state_.stream);
    auto* indices = static_cast<GlIndexBuffer*>(state_.indices);
    // For example, 1000 bytes at stride 20 give 50 vertices. A base vertex of 10, minIndex 5 and
    // vertexCount 30 reach 45, which is within 50.
    const uint64_t streamVertices = vertices->size() / state_.streamStride;
    if (static_cast<uint64_t>(startIndex) + 3ull * primitiveCount > indices->count() ||
        static_cast<uint64_t>(state_.baseVertexIndex) + minIndex + vertexCount > streamVertices)
        return D3DERR_INVALIDCALL;
    // Every index must name a vertex of the stream, whatever the range the caller gave.
    if (static_cast<uint64_t>(state_.baseVertexIndex) + indices->highestIndex() >= streamVertices)
        return D3DERR_INVALIDCALL;
    GlDrawSpan span;
    span.first = startIndex;
    span.count = primitiveCount * 3;
    span.indices = indices;
    span.baseVertex = state_.baseVertexIndex;
    span.minIndex = minIndex;
    // The upper bound is inclusive: minIndex 5 and vertexCount 30 give 34.
    span.maxIndex = minIndex + vertexCount - 1;
    return drawSpan(*vertices, span);
}

HRESULT GlRenderDevice::drawSpriteQuads(Texture* texture, const SpriteVertex* vertices,
                                        uint32_t quadCount) {
    if (!texture || !vertices) return D3DERR_INVALIDCALL;
    if (quadCount == 0) return D3D_OK;
    makeCurrent();
    // 2D is drawn over the finished 3D picture, so the scene is resolved into the back buffer
    // first. 3D drawn later also goes there until the next colour clear.
    resolveScene();
    // With flushes on, the 3D pass is done: its pixels can be drawn while the 2D pass is put
    // together.
    if (pendingTriangles_ > 0) flushTriangles();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    auto& glTexture = static_cast<GlTexture&>(*texture);
    // If the batch accepts the quads, they are held back. Otherwise the earlier batch is drawn
    // first to keep the order, and these quads are drawn at once.
    if (spriteBatch_ && spriteBatch_->add(glTexture, vertices, quadCount, state_.viewport))
        return D3D_OK;
    flushSprites();
    spritePass_->draw(glTexture, vertices, quadCount, state_.viewport);
    return D3D_OK;
}

HRESULT GlRenderDevice::beginScene() {
    // Scenes only track nesting; no GL work happens here.
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT GlRenderDevice::endScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT GlRenderDevice::clear(uint32_t flags, D3DCOLOR colour, float z, uint32_t) {
    makeCurrent();
    flushSprites();
    // A cleared target starts a new scene: with multisampling it is drawn in the samples.
    if (samples_ > 0 && (flags & D3DCLEAR_TARGET)) {
        sceneInSamples_ = true;
    } else {
        resolveScene();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        // D3DCOLOR is ARGB. For example, 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255
        // ≈ 0.502.
        glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                     (colour & 0xFF) / 255.0f, ((colour >> 24) & 0xFF) / 255.0f);
        // glClear obeys the write masks and the scissor box, so both are opened up before
        // clearing. The stencil value is ignored.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // Depth is cleared only when the back buffer has a depth attachment.
    if ((flags & D3DCLEAR_ZBUFFER) && hasDepth_) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    glDisable(GL_SCISSOR_TEST);
    if (mask) glClear(mask);
    return D3D_OK;
}

HRESULT GlRenderDevice::present() {
    makeCurrent();
    flushSprites();
    resolveScene();
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The back buffer is stretched to the window's drawable. For example, a 640×480 buffer on a
    // 1280×960 drawable is scaled with linear filtering; equal sizes copy with nearest.
    glBlitFramebuffer(
        0, 0, width_, height_, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
        (drawableWidth == width_ && drawableHeight == height_) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window_);
    pacer_.afterSwap(window_);
    // The back buffer is bound again for whatever is drawn next.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Only a context reset loses the device; any other error is a fault to log, not a loss.
    bool lost = false;
    // At most 16 queued errors are read. Each one other than a lost context is logged and drained.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        if (error == GL_CONTEXT_LOST) {
            lost = true;
            break;
        }
        std::fprintf(stderr, "OpenGL error 0x%04X, found at present\n", error);
    }
    // A reset reported here marks the device lost even when the error queue was empty.
    if (hasResetStatus_ && glGetGraphicsResetStatus() != GL_NO_ERROR) lost = true;
    return lost ? D3DERR_DEVICELOST : D3D_OK;
}

// Reads the resolved back buffer top-down, the opposite of GL's bottom-up row order.
HRESULT GlRenderDevice::readBackBuffer(BackBufferImage* image) {
    if (!image) return D3DERR_INVALIDCALL;
    makeCurrent();
    flushSprites();
    resolveScene();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    image->width = width_;
    image->height = height_;
    image->format = format_;
    const bool sixteen = format_ == D3DFMT_R5G6B5;
    const int bytesPerPixel = sixteen ? 2 : 4;
    // Rows are padded to 4 bytes to match GL_PACK_ALIGNMENT, so GL's row stride equals the pitch.
    // For example, a width of 301 at 2 bytes gives 602, rounded up to 604.
    image->pitch = (width_ * bytesPerPixel + 3) & ~3;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(image->pitch) * height_);
    if (sixteen) {
        glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, bottomUp.data());
    } else {
        // This packs each pixel as a 32-bit value with alpha in the top byte, the same layout as
        // D3DCOLOR.
        glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
    }
    image->bytes.resize(bottomUp.size());
    // Row 0 of the image is copied from the last row GL returned.
    for (int row = 0; row < height_; ++row)
        std::memcpy(image->bytes.data() + static_cast<size_t>(row) * image->pitch,
                    bottomUp.data() + static_cast<size_t>(height_ - 1 - row) * image->pitch,
                    static_cast<size_t>(image->pitch));
    // Any queued GL error, not only one from this read, makes the result E_FAIL.
    return glGetError() == GL_NO_ERROR ? D3D_OK : E_FAIL;
}

// Held-back sprites are sent first so the wait also covers them.
void GlRenderDevice::finish() {
    makeCurrent();
    flushSprites();
    glFinish();
}
