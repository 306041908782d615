// Importing a model: Assimp's scene turned into the TMB writer's structures.
#include "tools/authoring/model_import.h"

#include <assimp/material.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "tools/authoring/image_decode.h"
#include "tools/authoring/source.h"

namespace {
// Appends the whole file to bytes in 64 KiB reads. False when the file cannot be opened or a read
// error occurred.
bool readBytes(const std::filesystem::path& path, std::vector<uint8_t>* bytes) {
    FILE* f = std::fopen(path.string().c_str(), "rb");
    if (!f) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->insert(bytes->end(), buffer, buffer + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Each channel is clamped to 0-1 and rounded to a byte (e.g. 0.5 gives 128, 1.2 gives 255), then
// packed as A8R8G8B8.
uint32_t argb(const aiColor4D& c) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// glTF's specular colour (KHR_materials_specular), which Assimp does not pass on, by material
// index (Assimp keeps glTF's material order); alpha 0 where a material has none.
std::vector<std::array<float, 4>> gltfSpecularColours(const std::string& path) {
    // The image loader accepts every image without decoding it, since only the materials are
    // wanted here.
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    tinygltf::Model gltf;
    std::string error, warning;
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The file is read as JSON glTF when its extension is .gltf in any letter case, otherwise as
    // GLB. A failed read gives an empty list, so Assimp's specular colours stand.
    const bool read = ext == ".gltf" ? loader.LoadASCIIFromFile(&gltf, &error, &warning, path)
                                     : loader.LoadBinaryFromFile(&gltf, &error, &warning, path);
    std::vector<std::array<float, 4>> out;
    if (!read) return out;
    for (const tinygltf::Material& m : gltf.materials) {
        // Alpha becomes 1 only when a three-element specularColorFactor is found.
        std::array<float, 4> colour{0, 0, 0, 0};
        const auto it = m.extensions.find("KHR_materials_specular");
        if (it != m.extensions.end() && it->second.Has("specularColorFactor")) {
            const tinygltf::Value& v = it->second.Get("specularColorFactor");
            if (v.IsArray() && v.ArrayLen() == 3) {
                for (int c = 0; c < 3; ++c) colour[c] = static_cast<float>(v.Get(c).GetNumberAsDouble());
                colour[3] = 1;
            }
        }
        out.push_back(colour);
    }
    return out;
}

// Fills one cleared TmbModel from an Assimp scene through build. Bones are indexed once up front;
// materials and textures are created on first use and cached. Consecutive parts of one node may
// merge into one mesh, and an optional body skeleton remaps the palette at the end.
class ModelBuilder {
public:
    ModelBuilder(const Source& source, TmbModel* model, ModelImportReport* report)
        : source_(source), scene_(source.scene), model_(model), report_(report) {}

    bool build(const ModelImportOptions& options, std::string* error) {
        // The order of bones_ fixes the palette indices, and boneIndex_ maps each name to its
        // index. Offsets start as identity until a skin names the bone.
        bones_ = skeletonBones(scene_);
        if (static_cast<int>(bones_.size()) > kMaxBones) {
            *error = "has " + std::to_string(bones_.size()) + " bones: a model holds at most " +
                     std::to_string(kMaxBones);
            return false;
        }
        for (size_t i = 0; i < bones_.size(); ++i) boneIndex_[bones_[i]] = static_cast<int>(i);
        model_->boneOffsets.assign(bones_.size(), identity16());
        offsetTaken_.assign(bones_.size(), false);
        if (source_.gltf) gltfSpecular_ = gltfSpecularColours(source_.path);
        // Nodes are visited in nodesInOrder's order, and one node's meshes are added back to back,
        // which addMesh relies on to merge them.
        for (const aiNode* node : nodesInOrder(scene_)) {
            for (unsigned k = 0; k < node->mNumMeshes; ++k)
                if (!addMesh(node, scene_->mMeshes[node->mMeshes[k]], error)) return false;
            if (isLocatorName(node->mName.C_Str())) addPlacement(node);
        }
        // Remapping onto a body skeleton happens last, after every vertex has its palette indices,
        // so the reported bone count is then the skeleton's.
        if (options.skeleton && !mapOntoSkeleton(*options.skeleton, error)) return false;
        report_->boneCount = static_cast<int>(model_->boneOffsets.size());
        return true;
    }

private:
    // The model's space is the source's world at bind time. A glTF skin's vertices are already
    // there (glTF ignores a skinned mesh's node transform); other formats (FBX) place a skin by
    // its node, and Assimp's offsets start from the mesh's own space.
    Matrix16 skinToModel(const aiNode* node) const {
        return source_.gltf ? identity16() : changeSpace(globalMatrix(node), source_.space);
    }

    // Each bone's offset, the inverse of its bind transform, from the first skin that names it.
    void takeOffsets(const aiNode* node, const aiMesh* mesh) {
        // Each Assimp offset, moved into game space, is combined with the inverse of the skin's
        // placement. Later skins naming an already-taken bone leave its offset as it is.
        const Matrix16 toSkin = inverse(skinToModel(node));
        for (unsigned b = 0; b < mesh->mNumBones; ++b) {
            const int index = boneIndex_.at(mesh->mBones[b]->mName.C_Str());
            if (offsetTaken_[index]) continue;
            offsetTaken_[index] = true;
            model_->boneOffsets[index] =
                multiply(toSkin, changeSpace(fromAssimp(mesh->mBones[b]->mOffsetMatrix), source_.space));
        }
    }

    int materialFor(unsigned sourceIndex, std::string* error) {
        // Cached by source index, so each Assimp material becomes at most one TMB material, and
        // the 256 limit counts only distinct ones.
        if (auto it = materials_.find(sourceIndex); it != materials_.end()) return it->second;
        if (model_->materials.size() >= 256) {
            *error = "has more than 256 materials";
            return -1;
        }
        const aiMaterial* m = scene_->mMaterials[sourceIndex];
        TmbMaterial out;
        aiColor4D c;
        // The base colour is preferred over the diffuse colour; without either, the TmbMaterial
        // default stays.
        if (m->Get(AI_MATKEY_BASE_COLOR, c) == AI_SUCCESS ||
            m->Get(AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS) {
            out.diffuse = {c.r, c.g, c.b, c.a};
        }
        float opacity = 1;
        // Opacity only lowers alpha, e.g. diffuse alpha 1 with opacity 0.4 gives 0.4.
        if (m->Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS && opacity < 1)
            out.diffuse[3] = std::min(out.diffuse[3], opacity);
        // glTF has no ambient colour: such materials reflect 0.6 of their base colour, as the
        // demo's own (white) materials reflect 0.6.
        out.ambient = {0.6f * out.diffuse[0], 0.6f * out.diffuse[1], 0.6f * out.diffuse[2], 1};
        // A pure black ambient colour is treated as absent, so the 0.6 default holds.
        if (m->Get(AI_MATKEY_COLOR_AMBIENT, c) == AI_SUCCESS && (c.r > 0 || c.g > 0 || c.b > 0))
            out.ambient = {c.r, c.g, c.b, 1};
        if (m->Get(AI_MATKEY_COLOR_SPECULAR, c) == AI_SUCCESS) out.specular = {c.r, c.g, c.b, c.a};
        // The glTF extension's colour, read with alpha 1, overrides Assimp's specular.
        if (sourceIndex < gltfSpecular_.size() && gltfSpecular_[sourceIndex][3] > 0)
            out.specular = gltfSpecular_[sourceIndex];
        if (m->Get(AI_MATKEY_COLOR_EMISSIVE, c) == AI_SUCCESS) out.emissive = {c.r, c.g, c.b, c.a};
        float power = 0;
        if (m->Get(AI_MATKEY_SHININESS, power) == AI_SUCCESS && power > 0) out.power = power;
        int twoSided = 0;
        // Only set flags are recorded; addMesh treats a source index missing from twoSided_ as
        // one-sided.
        if (m->Get(AI_MATKEY_TWOSIDED, twoSided) == AI_SUCCESS && twoSided) twoSided_.insert({sourceIndex, true});
        const int texture = textureFor(m, error);
        // A texture failure fails the material too, and nothing is cached for it.
        if (texture < 0) return -1;
        out.texture = texture;
        model_->materials.push_back(out);
        const int index = static_cast<int>(model_->materials.size()) - 1;
        materials_[sourceIndex] = index;
        return index;
    }

    // The material's base-colour picture as a texture record; a material without one gets a
    // white pixel, since every material names a texture.
    int textureFor(const aiMaterial* m, std::string* error) {
        aiString path;
        const bool has = m->GetTexture(aiTextureType_BASE_COLOR, 0, &path) == AI_SUCCESS ||
                         m->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS;
        // Textures are cached by path, so materials without a picture share one cache entry and
        // one white pixel.
        const std::string key = has ? path.C_Str() : std::string();
        if (auto it = textures_.find(key); it != textures_.end()) return it->second;
        if (model_->textures.size() >= 256) {
            *error = "has more than 256 textures";
            return -1;
        }
        TmbTexture t;
        if (!has) {
            t.name = "white";
            t.width = t.height = 1;
            t.argb = {0xFFFFFFFFu};
        } else {
            std::vector<uint8_t> bytes;
            std::string name;
            // With mHeight 0, pcData holds a compressed file of mWidth bytes; otherwise it holds
            // mWidth x mHeight raw texels.
            if (const aiTexture* embedded = scene_->GetEmbeddedTexture(key.c_str())) {
                name = embedded->mFilename.length ? embedded->mFilename.C_Str() : "";
                if (embedded->mHeight == 0) {
                    const auto* p = reinterpret_cast<const uint8_t*>(embedded->pcData);
                    bytes.assign(p, p + embedded->mWidth);
                } else {
                    t.width = static_cast<int>(embedded->mWidth);
                    t.height = static_cast<int>(embedded->mHeight);
                    if (t.width > 32767 || t.height > 32767) {
                        *error = "a texture larger than 32767 pixels a side";
                        return -1;
                    }
                    for (size_t i = 0; i < static_cast<size_t>(t.width) * t.height; ++i) {
                        const aiTexel& x = embedded->pcData[i];
                        t.argb.push_back(uint32_t{x.a} << 24 | uint32_t{x.r} << 16 | uint32_t{x.g} << 8 | x.b);
                    }
                }
            } else {
                // Other paths are read relative to the source file's folder.
                std::filesystem::path file = std::filesystem::path(source_.path).parent_path() / key;
                name = key;
                if (!readBytes(file, &bytes)) {
                    *error = "its texture " + key + " cannot be read";
                    return -1;
                }
            }
            // Raw texels need no decoding; only file bytes go through decodePicture, which sets
            // the size and pixels.
            if (!bytes.empty()) {
                std::string why;
                if (!decodePicture(bytes, &t, &why)) {
                    *error = "texture " + (name.empty() ? key : name) + ": " + why;
                    return -1;
                }
            }
            // Only the file-name part is kept, e.g. maps/Skin.png gives Skin.png. Without one, the
            // name is "texture" plus the index the texture is about to get.
            name = std::filesystem::path(name).filename().string();
            t.name = name.empty() ? "texture" + std::to_string(model_->textures.size()) : name;
        }
        // Texture names are compared ignoring case; a repeated name would share one picture.
        t.name = uniqueTextureName(t.name.substr(0, 31));
        model_->textures.push_back(std::move(t));
        const int index = static_cast<int>(model_->textures.size()) - 1;
        textures_[key] = index;
        return index;
    }

    std::string uniqueTextureName(const std::string& base) {
        auto taken = [&](const std::string& n) {
            for (const TmbTexture& t : model_->textures)
                if (t.name.size() == n.size() &&
                    std::equal(n.begin(), n.end(), t.name.begin(), [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) ==
                               std::tolower(static_cast<unsigned char>(b));
                    }))
                    return true;
            return false;
        };
        std::string name = base;
        // A taken name gets ~2, ~3 and so on after at most 27 characters of the base. For example,
        // a second skin.png becomes skin.png~2, and a third SKIN.PNG becomes SKIN.PNG~3.
        for (int i = 2; taken(name); ++i) name = base.substr(0, 27) + "~" + std::to_string(i);
        return name;
    }

    // The bone a rigid mesh follows: its nearest ancestor that is a bone.
    int ancestorBone(const aiNode* node) {
        // The search starts with the node itself, so a mesh on a bone's own node follows that
        // bone.
        for (const aiNode* n = node; n; n = n->mParent)
            if (auto it = boneIndex_.find(n->mName.C_Str()); it != boneIndex_.end()) return it->second;
        return -1;
    }

    bool addMesh(const aiNode* node, const aiMesh* mesh, std::string* error) {
        // Meshes without triangles are skipped without error, and within a mixed mesh only
        // three-index faces are kept.
        if (!mesh->HasFaces() || !(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) return true;
        const int material = materialFor(mesh->mMaterialIndex, error);
        if (material < 0) return false;
        // The node's name is used when it has one, else the mesh's.
        const std::string meshName = node->mName.length ? node->mName.C_Str() : mesh->mName.C_Str();

        // Where the vertices go: a skin into the model's space (see skinToModel), a rigid mesh
        // where its node puts it.
        std::vector<std::array<std::pair<float, int>, kMaxInfluences>> influences;
        int rigidBone = -1;
        if (mesh->HasBones()) {
            takeOffsets(node, mesh);
            if (!gatherInfluences(mesh, meshName, &influences, error)) return false;
        } else if (!bones_.empty()) {
            rigidBone = ancestorBone(node);
            if (rigidBone < 0) {
                rigidBone = 0;
                report_->notes.push_back("mesh " + meshName + " has no skin and hangs below no bone: it follows bone " + bones_[0]);
            }
        }
        // A skin's vertices use its skinToModel placement and a rigid mesh's vertices use its
        // node's global matrix, each combined with space.toGame.
        const Matrix16 vertexMatrix = mesh->HasBones()
                                          ? multiply(source_.space.toGame, skinToModel(node))
                                          : multiply(globalMatrix(node), source_.space.toGame);
        const std::array<float, 4> diffuse = model_->materials[material].diffuse;
        // Assimp splits a mesh by material; the parts of one node that cull alike become one
        // mesh again, with a draw range per material.
        const bool oneSided = !twoSided_.count(mesh->mMaterialIndex);
        // Joining needs the last mesh to come from the same node and cull alike. For example,
        // parts drawn with a one-sided material and then two two-sided ones give two meshes, the
        // second with two ranges.
        const bool joining = !model_->meshes.empty() && lastNode_ == node &&
                             model_->meshes.back().oneSided == oneSided;
        TmbMesh fresh;
        TmbMesh& out = joining ? model_->meshes.back() : fresh;
        // Mesh names are cut to 31 characters.
        out.name = meshName.substr(0, 31);
        out.oneSided = oneSided;
        TmbRange range;
        range.material = material;
        // Vertices are written unindexed, three per triangle, so each range starts where the
        // mesh's vertex list currently ends.
        range.firstVertex = static_cast<int32_t>(out.vertices.size());
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3) continue;
            for (int k = 0; k < 3; ++k) {
                const unsigned v = face.mIndices[k];
                TmbVertex vx;
                const aiVector3D& p = mesh->mVertices[v];
                vx.position = transformPoint({p.x, p.y, p.z}, vertexMatrix);
                Vec3 normal{0, 0, 1};
                if (mesh->HasNormals()) {
                    const aiVector3D& n = mesh->mNormals[v];
                    normal = transformDirection({n.x, n.y, n.z}, vertexMatrix);
                }
                vx.normal = normalized(normal);
                if (mesh->HasTextureCoords(0)) vx.uv = {mesh->mTextureCoords[0][v].x, mesh->mTextureCoords[0][v].y};
                // The game lights vertex colours (the material's diffuse colour is not used
                // where vertices carry one), so the base colour is multiplied into them.
                aiColor4D colour(1, 1, 1, 1);
                if (mesh->HasVertexColors(0)) colour = mesh->mColors[0][v];
                vx.colour = argb(aiColor4D(colour.r * diffuse[0], colour.g * diffuse[1],
                                           colour.b * diffuse[2], colour.a * diffuse[3]));
                if (!influences.empty()) {
                    // Influences are indexed by source vertex; every palette slot is copied, but
                    // only the first three weights are stored.
                    for (int i = 0; i < kMaxInfluences; ++i) vx.bones[i] = static_cast<uint8_t>(influences[v][i].second);
                    for (int i = 0; i < 3; ++i) vx.weights[i] = influences[v][i].first;
                } else if (rigidBone >= 0) {
                    vx.bones = {static_cast<uint8_t>(rigidBone), 0, 0, 0};
                    vx.weights = {1, 0, 0};
                }
                out.vertices.push_back(vx);
            }
            ++range.triangleCount;
        }
        // A part with no triangle adds nothing and leaves lastNode_ as it was.
        if (range.triangleCount == 0) return true;
        out.ranges.push_back(range);
        if (!joining) model_->meshes.push_back(std::move(fresh));
        lastNode_ = node;
        return true;
    }

    bool gatherInfluences(const aiMesh* mesh, const std::string& meshName,
                          std::vector<std::array<std::pair<float, int>, kMaxInfluences>>* out,
                          std::string* error) {
        // Weights are gathered per vertex from every bone; zero weights and out-of-range vertex
        // ids are dropped.
        std::vector<std::vector<std::pair<float, int>>> all(mesh->mNumVertices);
        for (unsigned b = 0; b < mesh->mNumBones; ++b) {
            const aiBone* bone = mesh->mBones[b];
            const int index = boneIndex_.at(bone->mName.C_Str());
            for (unsigned w = 0; w < bone->mNumWeights; ++w) {
                const aiVertexWeight& vw = bone->mWeights[w];
                if (vw.mVertexId < mesh->mNumVertices && vw.mWeight > 0)
                    all[vw.mVertexId].push_back({vw.mWeight, index});
            }
        }
        out->assign(mesh->mNumVertices, {});
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            auto& list = all[v];
            // Sorted heaviest first, stable so equal weights keep the bones' order. Beyond
            // kMaxInfluences the lightest are cut and the vertex is counted in the report.
            std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first > b.first; });
            if (list.size() > kMaxInfluences) {
                ++report_->verticesWithDroppedInfluences;
                list.resize(kMaxInfluences);
            }
            float total = 0;
            for (auto& [w, i] : list) total += w;
            if (total <= 0) {
                *error = "vertex " + std::to_string(v) + " of mesh " + meshName +
                         " is skinned but has no bone weight";
                return false;
            }
            auto& kept = (*out)[v];
            // Kept weights are divided by their sum, e.g. 0.6 and 0.2 become 0.75 and 0.25. Unused
            // slots get weight 0 and the heaviest bone's index.
            for (size_t i = 0; i < kMaxInfluences; ++i)
                kept[i] = i < list.size() ? std::pair<float, int>{list[i].first / total, list[i].second}
                                          : std::pair<float, int>{0.0f, list[0].second};
        }
        return true;
    }

    void addPlacement(const aiNode* node) {
        // A locator keeps its world transform in game space, not its local one.
        const Decomposed d = decompose(changeSpace(globalMatrix(node), source_.space));
        TmbPlacement p;
        p.name = node->mName.C_Str();
        p.position = d.position;
        p.rotation = d.rotation;
        p.scale = d.scale;
        model_->placements.push_back(p);
    }

    // Palette indices and offsets in the body's order. The vertices already stand in the bind
    // pose, which is the body's when the part was rigged to her.
    bool mapOntoSkeleton(const SkeletonRef& ref, std::string* error) {
        if (static_cast<int>(ref.names.size()) > kMaxBones) {
            *error = "the skeleton " + ref.path + " has more than 256 bones";
            return false;
        }
        std::vector<int> map(bones_.size());
        for (size_t i = 0; i < bones_.size(); ++i) {
            // Each source bone must exist in the body's skeleton, and map turns source palette
            // indices into the body's.
            map[i] = boneIndex(ref, bones_[i]);
            if (map[i] < 0) {
                *error = "bone \"" + bones_[i] + "\" is not in the body's skeleton " + ref.path;
                return false;
            }
        }
        std::vector<Matrix16> offsets = ref.offsets;
        // When the skeleton has no offset per name, the imported offsets go to the mapped indices
        // and the rest are identity. Otherwise the skeleton's own offsets replace them.
        if (offsets.size() != ref.names.size()) {
            offsets.assign(ref.names.size(), identity16());
            for (size_t i = 0; i < bones_.size(); ++i) offsets[map[i]] = model_->boneOffsets[i];
        }
        for (TmbMesh& mesh : model_->meshes)
            for (TmbVertex& v : mesh.vertices)
                for (uint8_t& b : v.bones) b = static_cast<uint8_t>(map[b]);
        model_->boneOffsets = offsets;
        return true;
    }

    const Source& source_;
    const aiScene* scene_;
    TmbModel* model_;
    ModelImportReport* report_;
    std::vector<std::string> bones_;
    std::map<std::string, int> boneIndex_;
    std::vector<bool> offsetTaken_;
    std::vector<std::array<float, 4>> gltfSpecular_;  // by material; alpha 0 where none
    std::map<unsigned, int> materials_;
    std::map<unsigned, bool> twoSided_;
    std::map<std::string, int> textures_;
    const aiNode* lastNode_ = nullptr;
};
}  // namespace

bool importModel(const std::string& path, const ModelImportOptions& options, TmbModel* model,
                 ModelImportReport* report, std::string* error) {
    Source source;
    if (!readSource(path, options.scale, &source, error)) return false;
    *model = TmbModel{};
    ModelBuilder builder(source, model, report);
    return builder.build(options, error);
}
