// Textures, vertex and index buffers of the OpenGL render device.
#include "platform/gl/gl_resources.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/buffer_bytes.h"

namespace {
// Binds the buffer `*name` (made on first use) to `target`, uploading `bytes` when they changed.
void bindBytes(GLenum target, GLuint* name, bool* dirty, const std::vector<uint8_t>& bytes) {
    // The GL name is made on the first bind, not at construction, so a buffer that is never drawn
    // never creates a GL object.
    if (!*name) glGenBuffers(1, name);
    glBindBuffer(target, *name);
    if (*dirty) {
        // The whole CPU copy is uploaded again, whatever range was locked. The dirty flag is
        // cleared only after this upload, so the next bind of unchanged bytes only binds.
        glBufferData(target, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_STATIC_DRAW);
        *dirty = false;
    }
}
}  // namespace

GlTexture::GlTexture(int width, int height, D3DFORMAT format, std::shared_ptr<GlBindings> bindings)
    : bindings_(std::move(bindings)),
      width_(width),
      height_(height),
      format_(format),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

GlTexture::~GlTexture() {
    // Clears every texture slot of the device state that still points here, so the device never
    // samples a freed texture. The state is null once the device has gone first.
    if (bindings_ && bindings_->state)
        for (Texture*& bound : bindings_->state->textures)
            if (bound == this) bound = nullptr;
    if (name_) glDeleteTextures(1, &name_);
}

HRESULT GlTexture::lockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect,
                            uint32_t flags) {
    // Only level 0 exists, and a second lock before unlock is refused.
    if (level != 0 || !locked || locked_) return D3DERR_INVALIDCALL;
    RECT r = rect ? *rect : RECT{0, 0, width_, height_};
    if (r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_ || r.left > r.right ||
        r.top > r.bottom)
        return D3DERR_INVALIDCALL;
    // Pitch is in bytes, at 4 per texel, while the pointer below steps in whole texels. For
    // example, width 64 and rect left 2, top 3 give pBits at texel 3*64+2 = 194 and Pitch 256.
    locked->Pitch = width_ * 4;
    locked->pBits = pixels_.data() + static_cast<size_t>(r.top) * width_ + r.left;
    locked_ = true;
    // A read-only or no-dirty-update lock leaves the picture marked unchanged on unlock, so no
    // upload, shelf lookup or solid check follows.
    lockUpdates_ = !(flags & (D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE));
    return D3D_OK;
}

HRESULT GlTexture::unlockRect(uint32_t level) {
    if (level != 0 || !locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    if (lockUpdates_) {
        // Marks the GL copy, the sprite batch's shelf place and the cached solid test as stale
        // together.
        dirty_ = shelfPlace_.changed = true;
        solid_ = -1;
    }
    return D3D_OK;
}

HRESULT GlTexture::addDirtyRect(const RECT*) {
    dirty_ = shelfPlace_.changed = true;
    solid_ = -1;
    return D3D_OK;
}

bool GlTexture::solidBinary(uint32_t* argb) {
    if (solid_ < 0) {
        solidTexel_ = pixels_.empty() ? 0 : pixels_[0];
        bool binary = true;
        // Each of the four bytes must be 0 or 0xFF. For example, 0xFF000000 passes, and 0x80FFFFFF
        // fails without scanning the pixels, because the && short-circuits.
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t channel = (solidTexel_ >> shift) & 0xFF;
            binary = binary && (channel == 0 || channel == 0xFF);
        }
        // The bool stores 0 or 1, and both count as known until the next change.
        solid_ = binary && std::all_of(pixels_.begin(), pixels_.end(),
                                       [&](uint32_t texel) { return texel == solidTexel_; });
    }
    *argb = solidTexel_;
    return solid_ == 1;
}

void GlTexture::bind() {
    if (!name_) {
        glGenTextures(1, &name_);
        glBindTexture(GL_TEXTURE_2D, name_);
        // Storage is allocated empty here; the pixels arrive through the dirty upload below, since
        // dirty_ starts true.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        // With no mipmap levels, limiting the texture to level 0 keeps it complete under the
        // default filters.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    } else {
        glBindTexture(GL_TEXTURE_2D, name_);
    }
    if (dirty_) {
        // Each row is width*4 bytes, so 4-byte alignment always matches.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, pixels_.data());
        dirty_ = false;
        // Recomputed only on upload, so it describes what the GPU holds rather than an unflushed
        // lock.
        uploadedOpaque_ = std::all_of(pixels_.begin(), pixels_.end(),
                                      [](uint32_t argb) { return (argb >> 24) == 0xFF; });
    }
}

GlVertexBuffer::GlVertexBuffer(uint32_t length, uint32_t fvf, std::shared_ptr<GlBindings> bindings)
    : bindings_(std::move(bindings)), bytes_(length, 0), fvf_(fvf) {}

GlVertexBuffer::~GlVertexBuffer() {
    // Drops the device's stream and its stride together when this buffer is the one bound.
    if (bindings_ && bindings_->state && bindings_->state->stream == this) {
        bindings_->state->stream = nullptr;
        bindings_->state->streamStride = 0;
    }
    if (name_) glDeleteBuffers(1, &name_);
}

HRESULT GlVertexBuffer::lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t) {
    if (locked_) return D3DERR_INVALIDCALL;
    const HRESULT hr = lockBytes(bytes_, offset, size, data);
    // locked_ is set only on success, so a failed lock can simply be retried.
    locked_ = hr == D3D_OK;
    return hr;
}

HRESULT GlVertexBuffer::unlock() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    dirty_ = true;
    // Any write may change the palette bytes, so the cached maximum is dropped.
    highestIndex_ = -1;
    return D3D_OK;
}

int GlVertexBuffer::highestPaletteIndex(uint32_t stride, uint32_t offset) {
    // The cache is keyed on both stride and offset, because another layout reads other bytes.
    if (highestIndex_ >= 0 && stride == indexStride_ && offset == indexOffset_)
        return highestIndex_;
    int highest = 0;
    // Stops once 255 is reached, the largest a byte can hold. For example, stride 24, offset 20
    // and 48 bytes read bytes 20–23 and 44–47. A stride of 0 gives 0.
    if (stride > 0)
        for (size_t at = offset; at + 4 <= bytes_.size() && highest < 255; at += stride)
            for (size_t i = 0; i < 4; ++i)
                highest = std::max(highest, static_cast<int>(bytes_[at + i]));
    indexStride_ = stride;
    indexOffset_ = offset;
    highestIndex_ = highest;
    return highest;
}

void GlVertexBuffer::bind() {
    bindBytes(GL_ARRAY_BUFFER, &name_, &dirty_, bytes_);
}

GlIndexBuffer::GlIndexBuffer(uint32_t length, D3DFORMAT format,
                             std::shared_ptr<GlBindings> bindings)
    : bindings_(std::move(bindings)), bytes_(length, 0), format_(format) {}

GlIndexBuffer::~GlIndexBuffer() {
    if (bindings_ && bindings_->state && bindings_->state->indices == this) {
        bindings_->state->indices = nullptr;
        bindings_->state->baseVertexIndex = 0;
    }
    if (name_) glDeleteBuffers(1, &name_);
}

HRESULT GlIndexBuffer::lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t) {
    if (locked_) return D3DERR_INVALIDCALL;
    const HRESULT hr = lockBytes(bytes_, offset, size, data);
    locked_ = hr == D3D_OK;
    return hr;
}

HRESULT GlIndexBuffer::unlock() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    dirty_ = true;
    highest_ = -1;
    return D3D_OK;
}

uint32_t GlIndexBuffer::highestIndex() {
    if (highest_ >= 0) return static_cast<uint32_t>(highest_);
    uint32_t highest = 0;
    // count() rounds down, so trailing bytes shorter than one index are ignored. For example, 7
    // bytes of 16-bit indices give 3.
    const size_t n = count();
    if (format_ == D3DFMT_INDEX32) {
        for (size_t i = 0; i < n; ++i) {
            uint32_t v;
            std::memcpy(&v, bytes_.data() + i * 4, 4);
            highest = std::max(highest, v);
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            uint16_t v;
            std::memcpy(&v, bytes_.data() + i * 2, 2);
            highest = std::max<uint32_t>(highest, v);
        }
    }
    highest_ = highest;
    return highest;
}

void GlIndexBuffer::bind() {
    // Binding an element buffer attaches it to the vertex array bound at that moment, so the
    // vertex array must be bound first.
    bindBytes(GL_ELEMENT_ARRAY_BUFFER, &name_, &dirty_, bytes_);
}
