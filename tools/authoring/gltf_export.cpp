// Writing glTF: the model's meshes, materials, textures (PNG), skin, placements and motions.
#include "tools/authoring/gltf_export.h"

#include <tiny_gltf.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "tools/authoring/space.h"
#include "tools/writers/png_writer.h"

namespace {
constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kUnsignedByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;

// Builds a glTF model whose binary data all goes into buffer 0. Each helper appends one object and
// returns its index, which later objects (accessors, images, primitives, nodes) refer to.
class GltfBuilder {
public:
    tinygltf::Model gltf;

    GltfBuilder() {
        gltf.asset.version = "2.0";
        gltf.asset.generator = "tr2tool export";
        gltf.buffers.emplace_back();
    }

    // Pads buffer 0 with zeros to a multiple of 4 before appending, so each view starts 4-byte
    // aligned as float accessors need. For example, a 6-byte buffer gets 2 zero bytes and the new
    // view starts at offset 8.
    int view(const void* data, size_t size, int target = 0) {
        std::vector<unsigned char>& b = gltf.buffers[0].data;
        while (b.size() % 4) b.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = b.size();
        v.byteLength = size;
        v.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        b.insert(b.end(), p, p + size);
        gltf.bufferViews.push_back(v);
        return static_cast<int>(gltf.bufferViews.size()) - 1;
    }

    // The count is values.size() / components, so a trailing partial group is not counted. With
    // bounds, the min and max of each component are gathered, as glTF needs for POSITION and
    // animation inputs.
    int accessor(const std::vector<float>& values, int type, int components, bool bounds = false) {
        tinygltf::Accessor a;
        a.bufferView = view(values.data(), values.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER);
        a.componentType = kFloat;
        a.type = type;
        a.count = values.size() / components;
        if (bounds) {
            a.minValues.assign(components, 1e300);
            a.maxValues.assign(components, -1e300);
            for (size_t i = 0; i < values.size(); ++i) {
                a.minValues[i % components] = std::min<double>(a.minValues[i % components], values[i]);
                a.maxValues[i % components] = std::max<double>(a.maxValues[i % components], values[i]);
            }
        }
        gltf.accessors.push_back(a);
        return static_cast<int>(gltf.accessors.size()) - 1;
    }

    // Animation inputs and outputs and matrices: no vertex-buffer target.
    int dataAccessor(const std::vector<float>& values, int type, int components, bool bounds = false) {
        const int index = accessor(values, type, components, bounds);
        // Clears the vertex-buffer target that accessor set, since these views hold animation data
        // or matrices.
        gltf.bufferViews[gltf.accessors[index].bufferView].target = 0;
        return index;
    }

    // Four unsigned bytes per element (VEC4); the count is the byte count divided by 4.
    int byteAccessor(const std::vector<uint8_t>& values, bool normalized) {
        tinygltf::Accessor a;
        a.bufferView = view(values.data(), values.size(), TINYGLTF_TARGET_ARRAY_BUFFER);
        a.componentType = kUnsignedByte;
        a.normalized = normalized;
        a.type = TINYGLTF_TYPE_VEC4;
        a.count = values.size() / 4;
        gltf.accessors.push_back(a);
        return static_cast<int>(gltf.accessors.size()) - 1;
    }

    int node(const std::string& name) {
        tinygltf::Node n;
        n.name = name;
        gltf.nodes.push_back(n);
        return static_cast<int>(gltf.nodes.size()) - 1;
    }
};

struct Trs {
    std::array<float, 3> t, s;
    std::array<float, 4> r;
};

// Takes the translation from column 3 and each axis's scale from the length of one of the first
// three columns. The rotation comes from those columns divided by their lengths, and a zero-length
// column becomes zeros. For example, a column (0, 2, 0) gives scale 2 and unit column (0, 1, 0).
Trs toTrs(const Matrix16& m) {
    Trs out;
    out.t = {m[12], m[13], m[14]};
    Matrix16 unscaled = m;
    for (int i = 0; i < 3; ++i) {
        const float l = std::sqrt(m[i * 4] * m[i * 4] + m[i * 4 + 1] * m[i * 4 + 1] + m[i * 4 + 2] * m[i * 4 + 2]);
        out.s[i] = l;
        for (int j = 0; j < 3; ++j) unscaled[i * 4 + j] = l > 0 ? m[i * 4 + j] / l : 0;
    }
    out.r = rotationQuaternion(unscaled);
    return out;
}

void setTrs(tinygltf::Node* n, const Trs& trs) {
    n->translation = {trs.t[0], trs.t[1], trs.t[2]};
    n->rotation = {trs.r[0], trs.r[1], trs.r[2], trs.r[3]};
    n->scale = {trs.s[0], trs.s[1], trs.s[2]};
}

// A name from the list is used while the index is within it. Past its end the name is "bone" plus
// the index padded to three digits, e.g. 7 gives bone007.
std::string jointName(const std::vector<std::string>& names, size_t i) {
    if (i < names.size()) return names[i];
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "bone%03zu", i);
    return buffer;
}

// A joint's parent when it is an earlier joint (so the tree has no cycle), else -1.
int parentOf(const std::vector<int>& parents, size_t i) {
    // With parents {-1, 0, 5}, joint 2 names a later joint and gets -1, so it hangs directly below
    // the skeleton node.
    if (i >= parents.size() || parents[i] < 0 || static_cast<size_t>(parents[i]) >= i) return -1;
    return parents[i];
}

// Encodes the texture as PNG by writing a temporary file named by the process id and reading it
// back into bytes. The pixel list is padded or cut to width x height, and each side is raised to
// at least 1. The temporary file is removed in every case, and the result is false when no bytes
// came back.
bool pngBytes(const TmbTexture& t, std::vector<unsigned char>* bytes, std::string* error) {
    const std::string temp = (std::filesystem::temp_directory_path() /
                              ("tr2tool-export-" + std::to_string(getpid()) + ".png")).string();
    std::vector<uint32_t> pixels = t.argb;
    pixels.resize(static_cast<size_t>(t.width) * t.height);
    if (!writePng(temp, std::max(t.width, 1), std::max(t.height, 1),
                  pixels.empty() ? std::vector<uint32_t>{0}.data() : pixels.data(), error))
        return false;
    FILE* f = std::fopen(temp.c_str(), "rb");
    if (f) {
        unsigned char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->insert(bytes->end(), buffer, buffer + n);
        std::fclose(f);
    }
    std::remove(temp.c_str());
    return !bytes->empty();
}
}  // namespace

bool exportGlb(const std::string& path, const TmbModel& model,
               const std::vector<ExportMotion>& motions, const std::vector<std::string>& jointNames,
               const std::vector<int>& jointParents, std::string* error) {
    // Each motion must carry one matrix per model bone per frame, and names (when given) must be
    // one per bone. A mismatch fails before anything is built.
    const size_t bones = model.boneOffsets.size();
    for (const ExportMotion& m : motions)
        if (static_cast<size_t>(m.data.boneCount) != bones) {
            *error = "motion " + m.name + " has " + std::to_string(m.data.boneCount) +
                     " bones, the model " + std::to_string(bones);
            return false;
        }
    if (!jointNames.empty() && jointNames.size() != bones) {
        *error = "the skeleton names " + std::to_string(jointNames.size()) + " bones, the model has " +
                 std::to_string(bones);
        return false;
    }
    // space converts game coordinates to glTF's; bone offsets, mesh matrices, placements and
    // motion frames all pass through it.
    const SpaceChange space = gltfSpace();
    GltfBuilder b;
    // The root node parents every other top-level node: the skeleton, mesh nodes, placements and
    // new locators.
    const int root = b.node("model");
    tinygltf::Scene scene;
    scene.nodes = {root};
    b.gltf.scenes.push_back(scene);
    b.gltf.defaultScene = 0;

    // Textures and materials.
    b.gltf.samplers.emplace_back();
    // One linear sampler, index 0, shared by every texture.
    b.gltf.samplers[0].magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    b.gltf.samplers[0].minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    std::vector<bool> translucent;
    // Textures keep the model's order, so a material's texture index is also its glTF texture
    // index. translucent records whether any pixel's alpha byte is below 255.
    for (const TmbTexture& t : model.textures) {
        std::vector<unsigned char> png;
        if (!pngBytes(t, &png, error)) return false;
        tinygltf::Image image;
        image.name = t.name;
        image.mimeType = "image/png";
        image.bufferView = b.view(png.data(), png.size());
        b.gltf.images.push_back(image);
        tinygltf::Texture texture;
        texture.source = static_cast<int>(b.gltf.images.size()) - 1;
        texture.sampler = 0;
        b.gltf.textures.push_back(texture);
        bool alpha = false;
        for (uint32_t p : t.argb) alpha = alpha || (p >> 24) != 255;
        translucent.push_back(alpha);
    }
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const TmbMaterial& m = model.materials[i];
        tinygltf::Material out;
        out.name = "material" + std::to_string(i);
        out.pbrMetallicRoughness.baseColorFactor = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]};
        out.pbrMetallicRoughness.baseColorTexture.index = m.texture;
        // Worked cases for the roughness below: power 250 gives 1 - sqrt(0.25) = 0.5, power 0
        // gives 1, and any power at or above 1000 gives 0.
        out.pbrMetallicRoughness.metallicFactor = 0;
        // Specular power p as roughness 1 - sqrt(p / 1000), the reading Assimp applies back.
        out.pbrMetallicRoughness.roughnessFactor =
            1.0 - std::sqrt(std::clamp(static_cast<double>(m.power), 0.0, 1000.0) / 1000.0);
        out.emissiveFactor = {m.emissive[0], m.emissive[1], m.emissive[2]};
        // The specular colour as glTF's specular extension (Blender reads it too).
        tinygltf::Value::Array colour;
        for (int c = 0; c < 3; ++c) colour.emplace_back(static_cast<double>(m.specular[c]));
        tinygltf::Value::Object specular;
        specular["specularColorFactor"] = tinygltf::Value(colour);
        out.extensions["KHR_materials_specular"] = tinygltf::Value(specular);
        // A material becomes double-sided when any mesh that is not one-sided draws a range with
        // it; otherwise it keeps the default.
        for (const TmbMesh& mesh : model.meshes)
            for (const TmbRange& r : mesh.ranges)
                if (r.material == static_cast<int>(i) && !mesh.oneSided) out.doubleSided = true;
        // A material is blended when its diffuse alpha is below 1, or when its texture index is
        // valid and that texture has a pixel with partial alpha.
        const bool alpha = m.diffuse[3] < 1 ||
                           (m.texture >= 0 && static_cast<size_t>(m.texture) < translucent.size() &&
                            translucent[m.texture]);
        out.alphaMode = alpha ? "BLEND" : "OPAQUE";
        b.gltf.materials.push_back(out);
    }
    // Declared once, whether or not any material was written.
    b.gltf.extensionsUsed.push_back("KHR_materials_specular");

    // The skeleton: one joint per bone at its bind pose, under one "skeleton" node.
    int skin = -1;
    std::vector<int> joints;
    // Only a model with bones gets a skeleton node and a skin; otherwise skin stays -1 and mesh
    // nodes carry no skin.
    if (bones) {
        const int skeleton = b.node("skeleton");
        b.gltf.nodes[root].children.push_back(skeleton);
        tinygltf::Skin s;
        s.name = "skin";
        s.skeleton = skeleton;
        std::vector<float> inverseBind;
        std::vector<Matrix16> bind;
        for (size_t i = 0; i < bones; ++i) {
            // The bone offset in glTF space is stored as the inverse bind matrix; its inverse is
            // the joint's bind-pose world matrix.
            const Matrix16 offset = changeSpace(model.boneOffsets[i], space);
            inverseBind.insert(inverseBind.end(), offset.begin(), offset.end());
            bind.push_back(inverse(offset));
            const int j = b.node(jointName(jointNames, i));
            const int parent = parentOf(jointParents, i);
            // A root joint takes its bind world matrix directly, and a child takes it combined
            // with the inverse of its parent's. parentOf only accepts earlier joints, so
            // bind[parent] and joints[parent] already exist.
            setTrs(&b.gltf.nodes[j], toTrs(parent < 0 ? bind[i] : multiply(bind[i], inverse(bind[parent]))));
            b.gltf.nodes[parent < 0 ? skeleton : joints[parent]].children.push_back(j);
            joints.push_back(j);
        }
        s.joints = joints;
        s.inverseBindMatrices = b.dataAccessor(inverseBind, TINYGLTF_TYPE_MAT4, 16);
        b.gltf.skins.push_back(s);
        // The only skin, hence index 0, which each mesh node below takes.
        skin = 0;
    }

    // Meshes: one primitive per draw range; the mesh matrix is applied to the vertices.
    for (const TmbMesh& mesh : model.meshes) {
        tinygltf::Mesh out;
        out.name = mesh.name;
        // The mesh's own matrix, in glTF space, is baked into its vertex positions and normals, so
        // mesh nodes carry no transform.
        const Matrix16 place = changeSpace(mesh.matrix, space);
        for (const TmbRange& range : mesh.ranges) {
            std::vector<float> positions, normals, uvs, weights;
            std::vector<float> colours;
            std::vector<uint8_t> palette;
            const std::array<float, 4> diffuse = range.material >= 0 && static_cast<size_t>(range.material) < model.materials.size()
                                                     ? model.materials[range.material].diffuse
                                                     : std::array<float, 4>{1, 1, 1, 1};
            const size_t first = static_cast<size_t>(range.firstVertex);
            const size_t count = static_cast<size_t>(range.triangleCount) * 3;
            // A range that is empty or runs past the mesh's vertices is skipped, and a mesh left
            // with no primitive gets no node.
            if (first + count > mesh.vertices.size() || count == 0) continue;
            for (size_t i = first; i < first + count; ++i) {
                const TmbVertex& v = mesh.vertices[i];
                // Positions pass through space.toGame and then the mesh matrix; normals pass
                // through the mesh matrix only and are renormalized.
                const Vec3 p = transformPoint(transformPoint(v.position, space.toGame), place);
                const Vec3 n = normalized(transformDirection(v.normal, place));
                positions.insert(positions.end(), p.begin(), p.end());
                normals.insert(normals.end(), n.begin(), n.end());
                uvs.insert(uvs.end(), v.uv.begin(), v.uv.end());
                // The importer multiplies the base colour into the vertex colours; divided out
                // here, the two give the game's vertex colour back.
                for (int c : {16, 8, 0, 24}) {
                    // c is a channel's bit shift in the A8R8G8B8 colour (16 red, 8 green, 0 blue,
                    // 24 alpha), paired with diffuse index 0, 1, 2, 3. For example, a red byte of
                    // 128 with diffuse red 0.5 gives about 1.004. A zero factor leaves the value
                    // undivided.
                    const float factor = diffuse[c == 16 ? 0 : c == 8 ? 1 : c == 0 ? 2 : 3];
                    const float value = ((v.colour >> c) & 255) / 255.0f;
                    colours.push_back(factor > 0 ? value / factor : value);
                }
                if (bones) {
                    // The fourth weight is what the three stored weights leave of 1, e.g. 0.5, 0.3
                    // and 0.1 give 0.1.
                    const float w3 = 1 - v.weights[0] - v.weights[1] - v.weights[2];
                    weights.insert(weights.end(), {v.weights[0], v.weights[1], v.weights[2], w3});
                    // A bone index at or beyond the model's bone count is written as joint 0.
                    for (uint8_t bone : v.bones) palette.push_back(bone < bones ? bone : 0);
                }
            }
            tinygltf::Primitive prim;
            prim.mode = TINYGLTF_MODE_TRIANGLES;
            prim.material = range.material;
            // Only POSITION carries min and max bounds.
            prim.attributes["POSITION"] = b.accessor(positions, TINYGLTF_TYPE_VEC3, 3, true);
            prim.attributes["NORMAL"] = b.accessor(normals, TINYGLTF_TYPE_VEC3, 3);
            prim.attributes["TEXCOORD_0"] = b.accessor(uvs, TINYGLTF_TYPE_VEC2, 2);
            prim.attributes["COLOR_0"] = b.accessor(colours, TINYGLTF_TYPE_VEC4, 4);
            if (bones) {
                prim.attributes["JOINTS_0"] = b.byteAccessor(palette, false);
                prim.attributes["WEIGHTS_0"] = b.accessor(weights, TINYGLTF_TYPE_VEC4, 4);
            }
            out.primitives.push_back(prim);
        }
        if (out.primitives.empty()) continue;
        b.gltf.meshes.push_back(out);
        // Each written mesh gets a root child node of the same name, tied to the skin when there
        // is one.
        const int n = b.node(mesh.name);
        b.gltf.nodes[n].mesh = static_cast<int>(b.gltf.meshes.size()) - 1;
        b.gltf.nodes[n].skin = skin;
        b.gltf.nodes[root].children.push_back(n);
    }

    // Placements and locators: nodes by name.
    std::map<std::string, int> named;
    // Each placement becomes a root child: its position, rotation and scale are composed, moved
    // into glTF space and split again. named lets a motion's locator of the same name animate that
    // node.
    for (const TmbPlacement& p : model.placements) {
        Decomposed d;
        d.position = p.position;
        d.rotation = p.rotation;
        d.scale = p.scale;
        const int n = b.node(p.name);
        setTrs(&b.gltf.nodes[n], toTrs(changeSpace(compose(d), space)));
        b.gltf.nodes[root].children.push_back(n);
        named.emplace(p.name, n);
    }

    // Motions: one animation each, a key per frame at 45 frames per second.
    for (const ExportMotion& motion : motions) {
        const MotionData& m = motion.data;
        tinygltf::Animation anim;
        anim.name = motion.name;
        std::vector<float> times;
        // Key times come from frameSeconds for frames 0 to frameCount - 1. They form one input
        // accessor shared by every channel of this animation.
        for (int k = 0; k < m.frameCount; ++k) times.push_back(static_cast<float>(frameSeconds(0, k)));
        const int input = b.dataAccessor(times, TINYGLTF_TYPE_SCALAR, 1, true);
        // Adds a linear sampler over values with the shared times, and a channel driving one path
        // of one node.
        auto channel = [&](int node, const char* pathName, const std::vector<float>& values, int type, int n) {
            tinygltf::AnimationSampler s;
            s.input = input;
            s.output = b.dataAccessor(values, type, n);
            s.interpolation = "LINEAR";
            anim.samplers.push_back(s);
            tinygltf::AnimationChannel c;
            c.sampler = static_cast<int>(anim.samplers.size()) - 1;
            c.target_node = node;
            c.target_path = pathName;
            anim.channels.push_back(c);
        };
        for (size_t j = 0; j < bones; ++j) {
            std::vector<float> t, r, s;
            // previous starts at the identity, so the first key is flipped when its w is negative.
            std::array<float, 4> previous{0, 0, 0, 1};
            for (int k = 0; k < m.frameCount; ++k) {
                // Matrices are laid out frame by frame, one per bone, so frame k starts at k times
                // the bone count.
                const Matrix16* frame = &m.matrices[static_cast<size_t>(k) * bones];
                const int parent = parentOf(jointParents, j);
                const Matrix16 global = changeSpace(frame[j], space);
                // Frame matrices are taken as world transforms. A child's local transform is found
                // against its parent's matrix in the same frame, as for the bind pose.
                const Trs trs = toTrs(parent < 0 ? global : multiply(global, inverse(changeSpace(frame[parent], space))));
                std::array<float, 4> q = trs.r;
                // Neighbouring keys on the same side of the quaternion sphere.
                if (q[0] * previous[0] + q[1] * previous[1] + q[2] * previous[2] + q[3] * previous[3] < 0)
                    for (float& c : q) c = -c;
                // q and -q are the same rotation; keeping each key's dot product with the previous
                // one non-negative keeps interpolation on the shorter arc.
                previous = q;
                t.insert(t.end(), trs.t.begin(), trs.t.end());
                r.insert(r.end(), q.begin(), q.end());
                s.insert(s.end(), trs.s.begin(), trs.s.end());
            }
            // Each bone gets translation, rotation and scale channels in each animation, even
            // where the values never change.
            channel(joints[j], "translation", t, TINYGLTF_TYPE_VEC3, 3);
            channel(joints[j], "rotation", r, TINYGLTF_TYPE_VEC4, 4);
            channel(joints[j], "scale", s, TINYGLTF_TYPE_VEC3, 3);
        }
        // locatorValues is frame-major too: frame k's entry for locator l sits at k times the
        // locator count plus l.
        const size_t locators = m.locatorNames.size();
        for (size_t l = 0; l < locators; ++l) {
            int node;
            // A locator animates the placement node of the same name, or else a new root child
            // that later motions reuse.
            if (auto it = named.find(m.locatorNames[l]); it != named.end()) {
                node = it->second;
            } else {
                node = b.node(m.locatorNames[l]);
                b.gltf.nodes[root].children.push_back(node);
                named.emplace(m.locatorNames[l], node);
            }
            std::vector<float> t;
            for (int k = 0; k < m.frameCount; ++k) {
                const auto& v = m.locatorValues[static_cast<size_t>(k) * locators + l];
                // Only the first three components are used; they go through space.toGame as vertex
                // positions do.
                const Vec3 p = transformPoint({v[0], v[1], v[2]}, space.toGame);
                t.insert(t.end(), p.begin(), p.end());
            }
            channel(node, "translation", t, TINYGLTF_TYPE_VEC3, 3);
        }
        b.gltf.animations.push_back(anim);
    }

    // Pads the buffer to a multiple of 4 bytes, as a GLB's binary chunk needs.
    b.gltf.buffers[0].data.resize((b.gltf.buffers[0].data.size() + 3) / 4 * 4);
    // Writes a GLB with images and buffers embedded to a temporary file beside path, named by the
    // process id. It is renamed over path only after a successful write, so a failed write leaves
    // path untouched.
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToFile(&b.gltf, temp, true, true, false, true)) {
        std::remove(temp.c_str());
        *error = "cannot be written";
        return false;
    }
    std::error_code ec;
    // If the rename fails, the temporary file is removed and the error's message is returned.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        *error = "cannot be written: " + ec.message();
        return false;
    }
    return true;
}
