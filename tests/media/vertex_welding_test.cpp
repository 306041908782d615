// Vertex welding: distinct vertices in order of first use, and indices that give the list back.
#include "media/vertex_welding.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// `list` as vertices of `stride` bytes, each named by the byte it is filled with.
std::vector<uint8_t> listOf(const std::vector<uint8_t>& names, size_t stride) {
    std::vector<uint8_t> bytes;
    for (uint8_t n : names) bytes.insert(bytes.end(), stride, n);
    return bytes;
}

void expectListBack(const WeldedVertices& w, const std::vector<uint8_t>& list, size_t stride) {
    ASSERT_EQ(w.indices.size() * stride, list.size());
    ASSERT_EQ(w.vertices.size(), w.vertexCount * stride);
    for (size_t i = 0; i < w.indices.size(); ++i) {
        ASSERT_LT(w.indices[i], w.vertexCount);
        EXPECT_EQ(std::memcmp(w.vertices.data() + w.indices[i] * stride, list.data() + i * stride,
                              stride),
                  0)
            << "vertex " << i;
    }
}
}  // namespace

TEST(VertexWelding, SharedVerticesAreKeptOnceInTheOrderOfFirstUse) {
    struct Case {
        const char* what;
        std::vector<uint8_t> names;
        std::vector<uint32_t> indices;
    };
    const Case cases[] = {
        {"all distinct", {1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5}},
        {"a quad's two triangles", {1, 2, 3, 3, 2, 4}, {0, 1, 2, 2, 1, 3}},
        {"one vertex everywhere", {7, 7, 7, 7, 7, 7}, {0, 0, 0, 0, 0, 0}},
        {"shared far apart", {1, 2, 3, 4, 5, 6, 6, 3, 1}, {0, 1, 2, 3, 4, 5, 5, 2, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> list = listOf(c.names, 52);
        const WeldedVertices w = weldVertices(list.data(), c.names.size(), 52);
        EXPECT_EQ(w.indices, c.indices) << c.what;
        expectListBack(w, list, 52);
    }
}

TEST(VertexWelding, VerticesDifferingInOneByteStayApart) {
    // Every byte position of a vertex counts, including the last and the padding-like ones.
    std::vector<uint8_t> list(52 * 53, 0);
    for (size_t i = 1; i < 53; ++i) list[i * 52 + (i - 1)] = 1;
    const WeldedVertices w = weldVertices(list.data(), 53, 52);
    EXPECT_EQ(w.vertexCount, 53u);
    expectListBack(w, list, 52);
}

TEST(VertexWelding, ManyVerticesWeldInOnePass) {
    // 100,000 list vertices over 70,000 distinct ones: indices past 16 bits, and the table grown.
    const size_t distinct = 70000, count = 100000;
    std::vector<uint8_t> list(count * 52, 0);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t id = static_cast<uint32_t>(i < distinct ? i : (i * 7919) % distinct);
        std::memcpy(list.data() + i * 52 + 20, &id, 4);
    }
    const WeldedVertices w = weldVertices(list.data(), count, 52);
    EXPECT_EQ(w.vertexCount, distinct);
    expectListBack(w, list, 52);
}

TEST(VertexWelding, EmptyInputAndSpans) {
    EXPECT_EQ(weldVertices(nullptr, 3, 52).vertexCount, 0u);
    const std::vector<uint32_t> indices = {5, 2, 9, 4, 4, 1};
    const IndexSpan first = indexSpan(indices, 0, 3), second = indexSpan(indices, 3, 3);
    EXPECT_EQ(first.lowest, 2u);
    EXPECT_EQ(first.highest, 9u);
    EXPECT_EQ(second.lowest, 1u);
    EXPECT_EQ(second.highest, 4u);
    // A span past the end is cut at it; one starting past it is empty.
    EXPECT_EQ(indexSpan(indices, 4, 10).highest, 4u);
    EXPECT_EQ(indexSpan(indices, 6, 1).highest, 0u);
}
