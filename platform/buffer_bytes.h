// The lock of a buffer held in memory: the range checks every vertex and index buffer makes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d8_types.h"

// Points `*data` at `size` bytes from `offset` (`size` 0: to the end); refuses a range outside.
inline HRESULT lockBytes(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t size,
                         uint8_t** data) {
    if (!data || offset > bytes.size()) return D3DERR_INVALIDCALL;
    if (size != 0 && size > bytes.size() - offset) return D3DERR_INVALIDCALL;
    *data = bytes.data() + offset;
    return D3D_OK;
}
