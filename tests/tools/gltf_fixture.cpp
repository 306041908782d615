// The tests' glTF scenes and their evaluation straight from the glTF rules.
#include "tests/tools/gltf_fixture.h"

#include <tiny_gltf.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/writers/png_writer.h"

// A two-joint arm: the root upper_arm at (0.1, 1, 0) and forearm, its child, 0.5 above it. Keys
// start at 1/30 s. zRotation(a) is the x,y,z,w quaternion for a turn of a radians about z.
SkinnedFixture armFixture() {
    SkinnedFixture f;
    const float first = 1.0f / 30;
    auto zRotation = [](float a) {
        return std::array<float, 4>{0, 0, std::sin(a / 2), std::cos(a / 2)};
    };
    FixtureJoint upper{"upper_arm", -1, {0.1f, 1.0f, 0}, {}, {}};
    upper.rotations = {{first, zRotation(0)}, {0.5f, zRotation(0.6f)}, {1.0f, zRotation(-0.3f)}};
    // Translation keys carry four floats to share the key type with rotations; the fourth is
    // padding that writeFixture does not write.
    upper.translations = {{first, {0.1f, 1.0f, 0, 0}}, {1.0f, {0.1f, 1.2f, 0.05f, 0}}};
    FixtureJoint lower{"forearm", 0, {0, 0.5f, 0}, {}, {}};
    lower.rotations = {{first, zRotation(0)}, {0.7f, zRotation(1.2f)}, {1.0f, zRotation(0.9f)}};
    f.joints = {upper, lower};
    auto v = [](float x, float y, float z, float w0) {
        // Slots 0 and 1 name joints 0 and 1, weighted w0 and 1 - w0. Slots 4 to 7 stay zero, so
        // writeFixture writes only JOINTS_0 and WEIGHTS_0. Example: v(0.1f, 1.5f, 0.05f, 0.5f)
        // splits evenly between the two joints.
        FixtureVertex vx{{x, y, z}, {0, 1, 0, 0, 0, 0, 0, 0}, {w0, 1 - w0, 0, 0, 0, 0, 0, 0}};
        return vx;
    };
    // Six unindexed vertices form two triangles; vertices 2 and 3 are identical, and the refusal
    // test clears the weights of vertex 3.
    f.vertices = {v(0, 1.0f, 0, 1), v(0.2f, 1.0f, 0, 1), v(0.1f, 1.5f, 0.05f, 0.5f),
                  v(0.1f, 1.5f, 0.05f, 0.5f), v(0.2f, 1.9f, 0, 0), v(0, 1.9f, 0.1f, 0.2f)};
    return f;
}

namespace {
using Quat = std::array<float, 4>;

Mat4 identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Element (row, column) is stored at column * 4 + row, so r[c][row] is the sum over k of a[k][row]
// * b[c][k].
Mat4 mul(const Mat4& a, const Mat4& b) {  // column-major a * b
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}

// Builds translation times rotation for a unit quaternion in x,y,z,w order, column-major: columns
// 0 to 2 hold the rotation and m[12..14] the translation. There is no scale.
Mat4 trMatrix(const std::array<float, 3>& t, const Quat& q) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    Mat4 m = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
              2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
              2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
              t[0],                    t[1],                    t[2],                    1};
    return m;
}

// Clamps times outside the keys to the first or last value and returns rest when there are no
// keys. Between keys it interpolates linearly for translations and by slerp for rotations.
// Example: upper_arm's rotation at t = 0.25 uses keys 0 and 1 with f = (0.25 - 1/30) / (0.5 -
// 1/30), about 0.464.
std::array<float, 4> sample(const std::vector<FixtureKey>& keys, float t, bool rotation,
                            std::array<float, 4> rest) {
    if (keys.empty()) return rest;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 0;
    while (keys[i + 1].time < t) ++i;
    const float f = (t - keys[i].time) / (keys[i + 1].time - keys[i].time);
    std::array<float, 4> a = keys[i].value, b = keys[i + 1].value, r{};
    if (!rotation) {
        for (int c = 0; c < 4; ++c) r[c] = a[c] + (b[c] - a[c]) * f;
        return r;
    }
    // A negative dot product means b is on the far side; negating it gives the same rotation by
    // the shorter arc.
    float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    if (d < 0) {
        d = -d;
        for (float& c : b) c = -c;
    }
    // fmin keeps rounding from pushing the dot product above 1, which acos cannot take.
    const float angle = std::acos(std::fmin(1.0f, d));
    float wa = 1 - f, wb = f;
    // For a near-zero angle, sin(angle) approaches 0, so the plain linear weights set above are
    // kept.
    if (angle > 1e-5f) {
        wa = std::sin((1 - f) * angle) / std::sin(angle);
        wb = std::sin(f * angle) / std::sin(angle);
    }
    for (int c = 0; c < 4; ++c) r[c] = wa * a[c] + wb * b[c];
    return r;
}

// Applies m to the point as (x, y, z, 1), reading the column-major layout.
std::array<float, 3> transformed(const Mat4& m, const std::array<float, 3>& p) {
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
            m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

// Rest worlds use only rest translations with no rotation, chained through parents. out[j.parent]
// must already exist, so every parent has to come before its children.
std::vector<Mat4> bindWorlds(const SkinnedFixture& f) {
    std::vector<Mat4> out;
    for (const FixtureJoint& j : f.joints) {
        const Mat4 local = trMatrix(j.rest, {0, 0, 0, 1});
        out.push_back(j.parent < 0 ? local : mul(out[j.parent], local));
    }
    return out;
}

Mat4 inverseTranslation(const Mat4& m) {  // the bind worlds are pure translations
    Mat4 r = identity();
    r[12] = -m[12];
    r[13] = -m[13];
    r[14] = -m[14];
    return r;
}
}  // namespace

// Built the same way as bindWorlds, but from keys sampled at time t. A joint without translation
// keys keeps its rest offset, and one without rotation keys keeps the identity quaternion.
std::vector<Mat4> fixtureJointWorlds(const SkinnedFixture& f, float t) {
    std::vector<Mat4> out;
    for (const FixtureJoint& j : f.joints) {
        const auto tr = sample(j.translations, t, false, {j.rest[0], j.rest[1], j.rest[2], 0});
        const Quat q = sample(j.rotations, t, true, {0, 0, 0, 1});
        const Mat4 local = trMatrix({tr[0], tr[1], tr[2]}, q);
        out.push_back(j.parent < 0 ? local : mul(out[j.parent], local));
    }
    return out;
}

// Linear blend skinning: the sum over non-zero slots of weight times world(j) times
// inverse-bind(j) times position. Example: vertex 0 on joint 0 at t = 1/30 gets translate(0.1, 1,
// 0) after translate(-0.1, -1, 0), so it stays at (0, 1, 0).
std::array<float, 3> fixtureSkinned(const SkinnedFixture& f, size_t v, float t) {
    const std::vector<Mat4> worlds = fixtureJointWorlds(f, t);
    const std::vector<Mat4> binds = bindWorlds(f);
    std::array<float, 3> out{};
    const FixtureVertex& vx = f.vertices[v];
    for (int k = 0; k < 8; ++k) {
        if (vx.weights[k] == 0) continue;
        const int j = vx.joints[k];
        const auto p = transformed(mul(worlds[j], inverseTranslation(binds[j])), vx.position);
        for (int c = 0; c < 3; ++c) out[c] += vx.weights[k] * p[c];
    }
    return out;
}

// The point 0.1 along x in the last joint's frame, which is where writeFixture places the hand
// locator node.
std::array<float, 3> fixtureLocator(const SkinnedFixture& f, float t) {
    return transformed(fixtureJointWorlds(f, t).back(), {0.1f, 0, 0});
}

// Builds a whole tinygltf model in one buffer: nodes, skin, mesh with an embedded PNG texture,
// material and takes. The result is written as GLB or glTF depending on binary, with the images
// and buffer embedded.
void writeFixture(const SkinnedFixture& f, const std::string& path, bool binary) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.buffers.emplace_back();
    auto view = [&](const void* data, size_t size) {
        auto& b = m.buffers[0].data;
        while (b.size() % 4) b.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = b.size();
        v.byteLength = size;
        const auto* p = static_cast<const unsigned char*>(data);
        b.insert(b.end(), p, p + size);
        m.bufferViews.push_back(v);
        // Returns the index of the new view, so callers can refer to it.
        return static_cast<int>(m.bufferViews.size()) - 1;
    };
    // bytes is the size of one element; the view covers count times bytes.
    auto accessor = [&](const void* data, size_t count, int component, int type, size_t bytes) {
        tinygltf::Accessor a;
        a.bufferView = view(data, count * bytes);
        a.componentType = component;
        a.type = type;
        a.count = count;
        m.accessors.push_back(a);
        return static_cast<int>(m.accessors.size()) - 1;
    };
    constexpr int kF = TINYGLTF_COMPONENT_TYPE_FLOAT;
    const size_t joints = f.joints.size();

    // Nodes: 0 the armature, 1..J the joints, then the mesh and the hand's empty.
    m.nodes.emplace_back();
    m.nodes[0].name = "Armature";
    for (size_t j = 0; j < joints; ++j) {
        tinygltf::Node n;
        n.name = f.joints[j].name;
        n.translation = {f.joints[j].rest[0], f.joints[j].rest[1], f.joints[j].rest[2]};
        m.nodes.push_back(n);
        // Joint j becomes node j + 1; root joints hang under the armature node 0, and the others
        // under their parent's node, parent + 1.
        const int parent = f.joints[j].parent < 0 ? 0 : f.joints[j].parent + 1;
        m.nodes[parent].children.push_back(static_cast<int>(j + 1));
    }
    const int meshNode = static_cast<int>(m.nodes.size());
    m.nodes.emplace_back();
    m.nodes[meshNode].name = "arm_mesh";
    m.nodes[meshNode].mesh = 0;
    m.nodes[meshNode].skin = 0;
    m.nodes[0].children.push_back(meshNode);
    // m.nodes[joints] is the last joint's node, so the locator sits at 0.1 along x under the last
    // joint, as in fixtureLocator.
    if (!f.handLocator.empty()) {
        tinygltf::Node n;
        n.name = f.handLocator;
        n.translation = {0.1, 0, 0};
        m.nodes.push_back(n);
        m.nodes[joints].children.push_back(static_cast<int>(m.nodes.size()) - 1);
    }
    tinygltf::Mesh pinMesh;
    // The pin is a separate unskinned mesh under the last joint. It shares material 0 and takes
    // three corners of three floats each.
    if (f.pin) {
        std::vector<float> corners;
        for (const auto& c : kPinCorners) corners.insert(corners.end(), c, c + 3);
        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        prim.material = 0;
        prim.attributes["POSITION"] = accessor(corners.data(), 3, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 12);
        // glTF requires min and max on POSITION accessors.
        m.accessors.back().minValues = {0, 0, 0};
        m.accessors.back().maxValues = {0.1, 0.1, 0};
        pinMesh.name = "pin";
        pinMesh.primitives.push_back(prim);
        tinygltf::Node n;
        n.name = "pin";
        n.mesh = 1;  // after the arm
        m.nodes.push_back(n);
        m.nodes[joints].children.push_back(static_cast<int>(m.nodes.size()) - 1);
    }
    tinygltf::Scene scene;
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.defaultScene = 0;

    // Skin with inverse bind matrices of the rest pose.
    std::vector<Mat4> binds = bindWorlds(f);
    std::vector<float> ibm;
    tinygltf::Skin skin;
    for (size_t j = 0; j < joints; ++j) {
        const Mat4 inv = inverseTranslation(binds[j]);
        ibm.insert(ibm.end(), inv.begin(), inv.end());
        skin.joints.push_back(static_cast<int>(j + 1));
    }
    skin.inverseBindMatrices = accessor(ibm.data(), joints, kF, TINYGLTF_TYPE_MAT4, 64);
    m.skins.push_back(skin);

    // The mesh, with a texture.
    std::vector<float> pos, uv;
    std::vector<uint8_t> j0, j1;
    std::vector<float> w0, w1;
    bool eight = false;
    // The sentinels of ±1e9 let the first vertex set both bounds.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const FixtureVertex& v : f.vertices) {
        for (int c = 0; c < 3; ++c) {
            pos.push_back(v.position[c]);
            lo[c] = std::fmin(lo[c], v.position[c]);
            hi[c] = std::fmax(hi[c], v.position[c]);
        }
        // u is the x coordinate and v is 1 - y/2. Example: (0.2, 1.9) maps to (0.2, 0.05).
        uv.insert(uv.end(), {v.position[0], 1 - v.position[1] / 2});
        for (int k = 0; k < 8; ++k) {
            (k < 4 ? j0 : j1).push_back(static_cast<uint8_t>(v.joints[k]));
            (k < 4 ? w0 : w1).push_back(v.weights[k]);
            eight = eight || (k >= 4 && v.weights[k] > 0);
        }
    }
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.material = 0;
    prim.attributes["POSITION"] = accessor(pos.data(), f.vertices.size(), kF, TINYGLTF_TYPE_VEC3, 12);
    m.accessors.back().minValues = {lo[0], lo[1], lo[2]};
    m.accessors.back().maxValues = {hi[0], hi[1], hi[2]};
    prim.attributes["TEXCOORD_0"] = accessor(uv.data(), f.vertices.size(), kF, TINYGLTF_TYPE_VEC2, 8);
    // Joint indices are unsigned bytes, four to a vertex.
    prim.attributes["JOINTS_0"] = accessor(j0.data(), f.vertices.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, 4);
    prim.attributes["WEIGHTS_0"] = accessor(w0.data(), f.vertices.size(), kF, TINYGLTF_TYPE_VEC4, 16);
    if (eight) {
        prim.attributes["JOINTS_1"] = accessor(j1.data(), f.vertices.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, 4);
        prim.attributes["WEIGHTS_1"] = accessor(w1.data(), f.vertices.size(), kF, TINYGLTF_TYPE_VEC4, 16);
    }
    tinygltf::Mesh mesh;
    mesh.name = "arm";
    mesh.primitives.push_back(prim);
    m.meshes.push_back(mesh);
    if (f.pin) m.meshes.push_back(pinMesh);

    // writePng writes a file, so the image goes through a temporary file named by process id, is
    // read back into memory and removed. Its bytes then become a buffer view.
    const std::string png = (std::filesystem::temp_directory_path() /
                             ("fixture-" + std::to_string(getpid()) + ".png")).string();
    std::vector<uint32_t> pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                    0x80FF8000, 0xFF000000, 0xFF808080, 0xFF123456};
    // The eight listed pixels come first and the rest take one fill colour; a texture smaller than
    // eight pixels truncates the list.
    pixels.resize(static_cast<size_t>(f.textureWidth) * f.textureHeight, 0xFF204060);
    writePng(png, f.textureWidth, f.textureHeight, pixels.data());
    std::vector<unsigned char> pngBytes;
    // If the file cannot be opened, pngBytes stays empty and the image's view has length 0.
    if (FILE* file = std::fopen(png.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF) pngBytes.push_back(static_cast<unsigned char>(c));
        std::fclose(file);
    }
    std::remove(png.c_str());
    tinygltf::Image image;
    image.name = "skin.png";
    image.mimeType = "image/png";
    image.bufferView = view(pngBytes.data(), pngBytes.size());
    m.images.push_back(image);
    tinygltf::Texture texture;
    texture.source = 0;
    m.textures.push_back(texture);
    tinygltf::Material material;
    material.name = "skin";
    material.pbrMetallicRoughness.baseColorFactor = {0.9, 0.8, 0.7, 1};
    material.pbrMetallicRoughness.baseColorTexture.index = 0;
    material.doubleSided = f.doubleSided;
    m.materials.push_back(material);

    // The takes.
    auto addTake = [&](const std::string& name, bool still) {
        tinygltf::Animation anim;
        anim.name = name;
        for (size_t j = 0; j < joints; ++j) {
            for (int kind = 0; kind < 2; ++kind) {
                std::vector<FixtureKey> keys = kind == 0 ? f.joints[j].rotations : f.joints[j].translations;
                if (keys.empty()) continue;
                if (still) keys = {{0.0f, keys.front().value}, {0.2f, keys.front().value}};
                std::vector<float> times, values;
                for (const FixtureKey& k : keys) {
                    times.push_back(k.time);
                    // Rotations copy four floats; translations copy three and drop the padding.
                    values.insert(values.end(), k.value.begin(), k.value.begin() + (kind == 0 ? 4 : 3));
                }
                tinygltf::AnimationSampler s;
                s.input = accessor(times.data(), times.size(), kF, TINYGLTF_TYPE_SCALAR, 4);
                // glTF requires min and max on animation input accessors.
                m.accessors.back().minValues = {times.front()};
                m.accessors.back().maxValues = {times.back()};
                s.output = accessor(values.data(), keys.size(), kF, kind == 0 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, kind == 0 ? 16 : 12);
                s.interpolation = "LINEAR";
                anim.samplers.push_back(s);
                tinygltf::AnimationChannel c;
                c.sampler = static_cast<int>(anim.samplers.size()) - 1;
                c.target_node = static_cast<int>(j + 1);
                c.target_path = kind == 0 ? "rotation" : "translation";
                anim.channels.push_back(c);
            }
        }
        // A take with no channels is not added.
        if (!anim.channels.empty()) m.animations.push_back(anim);
    };
    addTake(f.takeName, false);
    if (f.secondTake) addTake("rest", true);

    tinygltf::TinyGLTF writer;
    // Arguments after the path: embed images, embed buffers, pretty-print, and binary to choose
    // GLB.
    writer.WriteGltfSceneToFile(&m, path, true, true, true, binary);
}

// Writes one perspective camera node at (0, 1.5, 3) and a take "shot" whose translation moves x
// from 0 to 1 between times 0 and 1. withTarget adds a second root node, "target", whose y moves
// from 1 to 2.
void writeCameraFixture(const std::string& path, bool withTarget) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.buffers.emplace_back();
    // No padding is needed here because every value is a 4-byte float, so each offset stays a
    // multiple of 4. Scalar accessors take min and max from their first and last values.
    auto accessor = [&](const std::vector<float>& values, int type, size_t count) {
        auto& b = m.buffers[0].data;
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = b.size();
        v.byteLength = values.size() * 4;
        const auto* p = reinterpret_cast<const unsigned char*>(values.data());
        b.insert(b.end(), p, p + values.size() * 4);
        m.bufferViews.push_back(v);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.type = type;
        a.count = count;
        if (type == TINYGLTF_TYPE_SCALAR) {
            a.minValues = {values.front()};
            a.maxValues = {values.back()};
        }
        m.accessors.push_back(a);
        return static_cast<int>(m.accessors.size()) - 1;
    };
    tinygltf::Camera camera;
    camera.type = "perspective";
    camera.perspective.yfov = 0.8;
    camera.perspective.znear = 0.1;
    camera.perspective.zfar = 100;
    m.cameras.push_back(camera);
    tinygltf::Node eye;
    eye.name = "Camera";
    eye.camera = 0;
    eye.translation = {0, 1.5, 3};
    m.nodes.push_back(eye);
    tinygltf::Scene scene;
    scene.nodes = {0};
    // One time accessor is shared by every sampler in the take.
    const int times = accessor({0, 1}, TINYGLTF_TYPE_SCALAR, 2);
    tinygltf::Animation anim;
    anim.name = "shot";
    auto animate = [&](int node, std::vector<float> values) {
        tinygltf::AnimationSampler s;
        s.input = times;
        s.output = accessor(values, TINYGLTF_TYPE_VEC3, 2);
        anim.samplers.push_back(s);
        tinygltf::AnimationChannel c;
        c.sampler = static_cast<int>(anim.samplers.size()) - 1;
        c.target_node = node;
        c.target_path = "translation";
        anim.channels.push_back(c);
    };
    animate(0, {0, 1.5f, 3, 1, 1.5f, 3});
    if (withTarget) {
        tinygltf::Node target;
        target.name = "target";
        m.nodes.push_back(target);
        scene.nodes.push_back(1);
        animate(1, {0, 1, 0, 0, 2, 0});
    }
    m.animations.push_back(anim);
    // The scene is stored after the target may have been added, so it lists node 1 too.
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    tinygltf::TinyGLTF writer;
    writer.WriteGltfSceneToFile(&m, path, true, true, true, true);
}
