// Reading TMB models and TSS/TSB motions into the writers' structures.
#include "tools/authoring/tmb_reader.h"

#include <cstdlib>
#include <cstring>

#include "archive/byte_cursor.h"
#include "media/motion.h"

namespace {
// The reads readTmb needs, on the project's bounded cursor.
class Cursor {
public:
    // Every read below goes through the bounded cursor and fails instead of passing the end.
    explicit Cursor(const std::vector<uint8_t>& b) : c_(b.data(), b.size()) {}
    bool has(uint64_t n) const { return c_.has(n); }
    // Whether `count` items of `size` bytes remain (the product is never formed).
    bool hasItems(uint64_t count, uint64_t size) const {
        // Comparing with remaining / size avoids forming count × size. For example, 2^31 triangles
        // of 156 bytes are refused without overflowing the product.
        return c_.ok() && (size == 0 || count <= c_.remaining() / size);
    }
    bool i32(int32_t* v) { return c_.get(v); }
    bool i16(int16_t* v) { return c_.get(v); }
    bool floats(float* out, size_t n) { return raw(out, n * 4); }
    // Bytes are copied only after has() succeeds, and the cursor moves only after the copy.
    bool raw(void* out, size_t n) {
        if (!c_.has(n)) return false;
        if (n == 0) return true;  // an empty picture has no buffer to copy into
        std::memcpy(out, c_.here(), n);
        return c_.skip(n);
    }
    // A fixed-width name field: the text runs to the first NUL or the whole field. The cursor
    // always moves by the full width.
    bool name(size_t field, std::string* out) {
        if (!c_.has(field)) return false;
        const char* p = reinterpret_cast<const char*>(c_.here());
        *out = std::string(p, strnlen(p, field));
        return c_.skip(field);
    }
    bool cstring(std::string* out) {
        const char* text = nullptr;
        if (!c_.cString(&text)) return false;
        *out = text;
        return true;
    }

private:
    ByteCursor c_;
};
}  // namespace

// Reads the sections in file order: magic, textures, materials, meshes, bone offsets, placements,
// then placement names. Each count is checked against the remaining bytes, so the unchecked reads
// inside a section cannot fail.
bool readTmb(const std::vector<uint8_t>& bytes, TmbModel* model, std::string* error) {
    *model = TmbModel{};
    Cursor c(bytes);
    char magic[4];
    auto bad = [&](const char* why) {
        *error = why;
        return false;
    };
    if (!c.raw(magic, 4) || std::memcmp(magic, "TMB0", 4) != 0) return bad("not a TMB model (no \"TMB0\")");
    int32_t count;
    if (!c.i32(&count) || count < 0 || count > 256) return bad("a TMB model whose texture count is broken");
    for (int i = 0; i < count; ++i) {
        TmbTexture t;
        int16_t w, h;
        if (!c.name(32, &t.name) || !c.i16(&w) || !c.i16(&h) || w < 0 || h < 0)
            return bad("a TMB model cut short in its textures");
        t.width = w;
        t.height = h;
        // Both sides are non-negative int16 values, so n is at most 32767², and each pixel is 4
        // bytes of ARGB.
        const size_t n = static_cast<size_t>(w) * h;
        if (!c.hasItems(n, 4)) return bad("a TMB model cut short in its texture pixels");
        t.argb.resize(n);
        c.raw(t.argb.data(), n * 4);
        model->textures.push_back(std::move(t));
    }
    // A material is 72 bytes: four colours of four floats (64 bytes), a power float and a texture
    // index.
    if (!c.i32(&count) || count < 0 || count > 256 || !c.hasItems(count, 72))
        return bad("a TMB model whose material count is broken");
    for (int i = 0; i < count; ++i) {
        TmbMaterial m;
        c.floats(m.diffuse.data(), 4);
        c.floats(m.ambient.data(), 4);
        c.floats(m.specular.data(), 4);
        c.floats(m.emissive.data(), 4);
        c.floats(&m.power, 1);
        c.i32(&m.texture);
        model->materials.push_back(m);
    }
    // 108 bytes is the smallest mesh: a 32-byte name, a 64-byte matrix and three int32 counts.
    // This bounds the count before any mesh is read.
    if (!c.i32(&count) || count < 0 || !c.hasItems(count, 108))
        return bad("a TMB model whose mesh count is broken");
    for (int i = 0; i < count; ++i) {
        TmbMesh mesh;
        int32_t triangles, cull, ranges;
        // Each triangle is three 52-byte vertices (156 bytes). The has() check covers the whole
        // range list and all vertices, so the reads below cannot fail.
        if (!c.name(32, &mesh.name) || !c.floats(mesh.matrix.data(), 16) || !c.i32(&triangles) ||
            !c.i32(&cull) || !c.i32(&ranges) || triangles < 0 || ranges < 0 ||
            !c.hasItems(ranges, 12) || !c.hasItems(triangles, 156) ||
            // Both counts are below 2^31 here, so the sum cannot wrap.
            !c.has(static_cast<uint64_t>(ranges) * 12 + static_cast<uint64_t>(triangles) * 156))
            return bad("a TMB model cut short in its meshes");
        mesh.oneSided = cull != 0;
        for (int r = 0; r < ranges; ++r) {
            TmbRange range;
            c.i32(&range.material);
            c.i32(&range.firstVertex);
            c.i32(&range.triangleCount);
            // The writer adds the terminator again.
            if (range.firstVertex < 0) {
                // The ranges after the terminator still take 12 bytes each and are skipped so that
                // the vertices start in the right place.
                for (int rest = r + 1; rest < ranges; ++rest) {
                    int32_t skip[3];
                    c.raw(skip, 12);
                }
                break;
            }
            // Materials are already read, so the index can be checked here. The range must end
            // within 3 × triangles vertices; with 10 triangles (30 vertices), first vertex 27 with
            // one triangle passes and with two triangles (ending at 33) fails. int64 keeps the sum
            // from wrapping.
            if (range.material < 0 || range.material >= static_cast<int>(model->materials.size()) ||
                range.triangleCount < 0 ||
                static_cast<int64_t>(range.firstVertex) + 3 * static_cast<int64_t>(range.triangleCount) >
                    3 * static_cast<int64_t>(triangles))
                return bad("a TMB model with a draw range outside its mesh");
            mesh.ranges.push_back(range);
        }
        // The vertices are unindexed, three per triangle, each 52 bytes.
        mesh.vertices.resize(static_cast<size_t>(triangles) * 3);
        for (TmbVertex& v : mesh.vertices) {
            c.floats(v.position.data(), 3);
            c.floats(v.weights.data(), 3);
            c.raw(v.bones.data(), 4);
            c.floats(v.normal.data(), 3);
            c.raw(&v.colour, 4);
            c.floats(v.uv.data(), 2);
        }
        model->meshes.push_back(std::move(mesh));
    }
    // At most 256 bone offsets of 64 bytes (sixteen floats) each.
    if (!c.i32(&count) || count < 0 || count > 256 || !c.hasItems(count, 64))
        return bad("a TMB model whose bone count is broken");
    model->boneOffsets.resize(count);
    for (Matrix16& m : model->boneOffsets) c.floats(m.data(), 16);
    // 41 bytes per placement: 40 bytes of floats plus at least the NUL of its name, which bounds
    // the uncapped count.
    if (!c.i32(&count) || count < 0 || !c.hasItems(count, 41))
        return bad("a TMB model whose placement count is broken");
    model->placements.resize(count);
    for (TmbPlacement& p : model->placements) {
        // The first float of each record is read and dropped.
        float reserved;
        c.floats(&reserved, 1);
        c.floats(p.position.data(), 3);
        c.floats(p.rotation.data(), 3);
        c.floats(p.scale.data(), 3);
    }
    // The names follow all the records, in the same order as the placements.
    for (TmbPlacement& p : model->placements)
        if (!c.cstring(&p.name)) return bad("a TMB model cut short in its placement names");
    // Checked only once all textures are known: every material must name a texture from 0 to count
    // − 1, so an index of −1 is refused.
    for (const TmbMaterial& m : model->materials)
        if (m.texture < 0 || m.texture >= static_cast<int>(model->textures.size()))
            return bad("a TMB model whose material names a missing texture");
    return true;
}

bool readMotionFile(const std::string& path, const std::vector<uint8_t>& bytes, MotionData* out,
                    std::string* error) {
    Motion motion;
    int result;
    // The choice rests only on a lowercase ".tss" ending; any other name is read as TSB.
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".tss") == 0) {
        result = readTss(&motion, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } else {
        // The TSB bytes go to readTsb in a malloc'd copy with one NUL byte after the data; an
        // empty file still gets a one-byte block.
        char* block = static_cast<char*>(std::malloc(bytes.size() + 1));
        if (!block) {
            *error = "out of memory";
            return false;
        }
        if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
        block[bytes.size()] = 0;
        result = readTsb(&motion, block, bytes.size());
    }
    // A motion must have at least one frame and 0 to 256 bones.
    if (result != 0 || motion.frameCount < 1 || motion.boneCount < 0 || motion.boneCount > 256) {
        *error = "not a well-formed motion";
        return false;
    }
    *out = MotionData{};
    out->boneCount = motion.boneCount;
    out->frameCount = motion.frameCount;
    out->loopStart = motion.loopStart;
    // frameCount × boneCount matrices of 64 bytes each, copied as the reader laid them out.
    const size_t matrices = static_cast<size_t>(motion.frameCount) * motion.boneCount;
    out->matrices.resize(matrices);
    if (matrices && motion.boneMatrices)
        std::memcpy(out->matrices.data(), motion.boneMatrices, matrices * 64);
    for (int i = 0; i < motion.locatorCount; ++i) out->locatorNames.push_back(motion.locatorNames[i]);
    // Each locator has one 36-byte value per frame, copied in the reader's layout.
    const size_t values = static_cast<size_t>(motion.frameCount) * motion.locatorCount;
    out->locatorValues.resize(values);
    if (values && motion.locatorValues)
        std::memcpy(out->locatorValues.data(), motion.locatorValues, values * 36);
    return true;
}
