// Reading TMB models and TSS/TSB motions into the writers' structures.
#include "tools/authoring/tmb_reader.h"

#include <cstdlib>
#include <cstring>

#include "media/motion.h"

namespace {
class Cursor {
public:
    explicit Cursor(const std::vector<uint8_t>& b) : bytes_(b) {}
    bool has(uint64_t n) const { return n <= bytes_.size() - at_; }
    bool i32(int32_t* v) {
        if (!has(4)) return false;
        std::memcpy(v, bytes_.data() + at_, 4);
        at_ += 4;
        return true;
    }
    bool i16(int16_t* v) {
        if (!has(2)) return false;
        std::memcpy(v, bytes_.data() + at_, 2);
        at_ += 2;
        return true;
    }
    bool floats(float* out, size_t n) {
        if (!has(n * 4)) return false;
        std::memcpy(out, bytes_.data() + at_, n * 4);
        at_ += n * 4;
        return true;
    }
    bool raw(void* out, size_t n) {
        if (!has(n)) return false;
        if (n == 0) return true;  // an empty picture has no buffer to copy into
        std::memcpy(out, bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
    bool name(size_t field, std::string* out) {
        if (!has(field)) return false;
        const char* p = reinterpret_cast<const char*>(bytes_.data() + at_);
        *out = std::string(p, strnlen(p, field));
        at_ += field;
        return true;
    }
    bool cstring(std::string* out) {
        const uint8_t* p = bytes_.data() + at_;
        const void* end = std::memchr(p, 0, bytes_.size() - at_);
        if (!end) return false;
        const size_t n = static_cast<const uint8_t*>(end) - p;
        out->assign(reinterpret_cast<const char*>(p), n);
        at_ += n + 1;
        return true;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};
}  // namespace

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
        const size_t n = static_cast<size_t>(w) * h;
        if (!c.has(n * 4)) return bad("a TMB model cut short in its texture pixels");
        t.argb.resize(n);
        c.raw(t.argb.data(), n * 4);
        model->textures.push_back(std::move(t));
    }
    if (!c.i32(&count) || count < 0 || count > 256 || !c.has(static_cast<uint64_t>(count) * 72))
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
    if (!c.i32(&count) || count < 0 || !c.has(static_cast<uint64_t>(count) * 108))
        return bad("a TMB model whose mesh count is broken");
    for (int i = 0; i < count; ++i) {
        TmbMesh mesh;
        int32_t triangles, cull, ranges;
        if (!c.name(32, &mesh.name) || !c.floats(mesh.matrix.data(), 16) || !c.i32(&triangles) ||
            !c.i32(&cull) || !c.i32(&ranges) || triangles < 0 || ranges < 0 ||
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
                for (int rest = r + 1; rest < ranges; ++rest) {
                    int32_t skip[3];
                    c.raw(skip, 12);
                }
                break;
            }
            if (range.material < 0 || range.material >= static_cast<int>(model->materials.size()) ||
                range.triangleCount < 0 ||
                static_cast<int64_t>(range.firstVertex) + 3 * static_cast<int64_t>(range.triangleCount) >
                    3 * static_cast<int64_t>(triangles))
                return bad("a TMB model with a draw range outside its mesh");
            mesh.ranges.push_back(range);
        }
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
    if (!c.i32(&count) || count < 0 || count > 256 || !c.has(static_cast<uint64_t>(count) * 64))
        return bad("a TMB model whose bone count is broken");
    model->boneOffsets.resize(count);
    for (Matrix16& m : model->boneOffsets) c.floats(m.data(), 16);
    if (!c.i32(&count) || count < 0 || !c.has(static_cast<uint64_t>(count) * 41))
        return bad("a TMB model whose placement count is broken");
    model->placements.resize(count);
    for (TmbPlacement& p : model->placements) {
        float reserved;
        c.floats(&reserved, 1);
        c.floats(p.position.data(), 3);
        c.floats(p.rotation.data(), 3);
        c.floats(p.scale.data(), 3);
    }
    for (TmbPlacement& p : model->placements)
        if (!c.cstring(&p.name)) return bad("a TMB model cut short in its placement names");
    for (const TmbMaterial& m : model->materials)
        if (m.texture < 0 || m.texture >= static_cast<int>(model->textures.size()))
            return bad("a TMB model whose material names a missing texture");
    return true;
}

bool readMotionFile(const std::string& path, const std::vector<uint8_t>& bytes, MotionData* out,
                    std::string* error) {
    Motion motion;
    int result;
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".tss") == 0) {
        result = readTss(&motion, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } else {
        char* block = static_cast<char*>(std::malloc(bytes.size() + 1));
        if (!block) {
            *error = "out of memory";
            return false;
        }
        if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
        block[bytes.size()] = 0;
        result = readTsb(&motion, block, bytes.size());
    }
    if (result != 0 || motion.frameCount < 1 || motion.boneCount < 0 || motion.boneCount > 256) {
        *error = "not a well-formed motion";
        return false;
    }
    *out = MotionData{};
    out->boneCount = motion.boneCount;
    out->frameCount = motion.frameCount;
    out->loopStart = motion.loopStart;
    const size_t matrices = static_cast<size_t>(motion.frameCount) * motion.boneCount;
    out->matrices.resize(matrices);
    if (matrices && motion.boneMatrices)
        std::memcpy(out->matrices.data(), motion.boneMatrices, matrices * 64);
    for (int i = 0; i < motion.locatorCount; ++i) out->locatorNames.push_back(motion.locatorNames[i]);
    const size_t values = static_cast<size_t>(motion.frameCount) * motion.locatorCount;
    out->locatorValues.resize(values);
    if (values && motion.locatorValues)
        std::memcpy(out->locatorValues.data(), motion.locatorValues, values * 36);
    return true;
}
