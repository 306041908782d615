// Vertex welding over an open-addressing table of the distinct vertices seen so far.
#include "media/vertex_welding.h"

#include <algorithm>
#include <cstring>

namespace {
// Seeds the hash with the length, folds in eight bytes at a time, then mixes any remaining 0 to 7
// bytes one by one. Equal byte strings always give equal hashes, which the welding below depends
// on.
uint64_t hashBytes(const uint8_t* p, size_t n) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        // memcpy reads a word at any alignment, since vertices sit at arbitrary stride offsets in
        // the list.
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h ^ (h >> 29);
}
}  // namespace

// Each list vertex is looked up by its bytes in a hash table of indices into out.vertices. The
// first occurrence appends the vertex and a new index; later identical ones reuse that index. A
// null list, zero count or zero stride gives an empty result.
WeldedVertices weldVertices(const uint8_t* list, size_t count, size_t stride) {
    WeldedVertices out;
    if (!list || count == 0 || stride == 0) return out;
    out.indices.resize(count);
    out.vertices.reserve(count * stride);
    // At most half full, so that probes stay short.
    size_t slots = 16;
    while (slots < count * 2) slots *= 2;
    // The table size is a power of two of at least twice the count and at least 16, so count 100
    // gives 256 slots. The masks below depend on it being a power of two.
    constexpr uint32_t kEmpty = UINT32_MAX;
    std::vector<uint32_t> table(slots, kEmpty);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* vertex = list + i * stride;
        // Masking with slots - 1 equals taking the hash modulo the power-of-two size.
        size_t slot = hashBytes(vertex, stride) & (slots - 1);
        // Linear probing that wraps at the end. It always ends, because fewer than half the slots
        // are ever filled.
        for (;; slot = (slot + 1) & (slots - 1)) {
            const uint32_t known = table[slot];
            if (known == kEmpty) {
                // The slot stores the vertex's number, which is also its offset in out.vertices
                // divided by stride.
                table[slot] = out.vertexCount;
                out.indices[i] = out.vertexCount++;
                out.vertices.insert(out.vertices.end(), vertex, vertex + stride);
                break;
            }
            // Different vertices can share a slot, so a hit is taken only when all stride bytes
            // are equal.
            if (std::memcmp(out.vertices.data() + static_cast<size_t>(known) * stride, vertex,
                            stride) == 0) {
                out.indices[i] = known;
                break;
            }
        }
    }
    out.vertices.shrink_to_fit();
    return out;
}

// The range is clipped to the vector. Size 10, first 8 and count 5 give end 10, so only indices 8
// and 9 are scanned. A start past the end or a zero count returns lowest 0 and highest 0.
IndexSpan indexSpan(const std::vector<uint32_t>& indices, size_t first, size_t count) {
    IndexSpan span;
    if (first >= indices.size() || count == 0) return span;
    const size_t end = first + std::min(count, indices.size() - first);
    const auto [lowest, highest] =
        std::minmax_element(indices.begin() + static_cast<std::ptrdiff_t>(first),
                            indices.begin() + static_cast<std::ptrdiff_t>(end));
    span.lowest = *lowest;
    span.highest = *highest;
    return span;
}
