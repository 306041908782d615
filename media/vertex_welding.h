// Merging the byte-identical vertices of a triangle list into distinct vertices and indices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct WeldedVertices {
    std::vector<uint8_t> vertices;  // each distinct vertex once, in the order of first use
    std::vector<uint32_t> indices;  // one per list vertex, in the list's order
    uint32_t vertexCount = 0;
};

// Welds `count` vertices of `stride` bytes. The triangles keep their order and their vertices'
// bytes, so drawing the indices gives the same pixels as drawing the list.
WeldedVertices weldVertices(const uint8_t* list, size_t count, size_t stride);

// The lowest and highest index of `count` indices from `first`.
struct IndexSpan {
    uint32_t lowest = 0, highest = 0;
};
IndexSpan indexSpan(const std::vector<uint32_t>& indices, size_t first, size_t count);
