// Reading outside 3D files through Assimp, and the node and skeleton helpers of the importers.
#include "tools/authoring/source.h"

#include <assimp/postprocess.h>

#include <filesystem>
#include <set>

bool readSource(const std::string& path, float scale, Source* source, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        *error = "no such file";
        return false;
    }
    source->path = path;
    source->importer = std::make_unique<Assimp::Importer>();
    Assimp::Importer& importer = *source->importer;
    // Points and lines are dropped; the rest is made of triangles, with normals where the
    // file has none. UVs keep the top-left origin that glTF and the game share.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const unsigned flags = aiProcess_Triangulate | aiProcess_SortByPType |
                           aiProcess_GenSmoothNormals | aiProcess_FlipUVs |
                           aiProcess_ValidateDataStructure;
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const aiScene* scene = nullptr;
    if (ext == ".vrm") {
        // A VRM file is a GLB file under another name.
        std::vector<char> bytes;
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            *error = "cannot be read";
            return false;
        }
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
        scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), flags, "glb");
    } else {
        scene = importer.ReadFile(path, flags);
    }
    // Assimp calls a scene without meshes incomplete; a camera path or a motion needs none.
    const bool meshless = scene && scene->mNumMeshes == 0 &&
                          (scene->mNumCameras > 0 || scene->mNumAnimations > 0);
    if (!scene || ((scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) && !meshless) || !scene->mRootNode) {
        const char* why = importer.GetErrorString();
        *error = why && *why ? std::string("not readable: ") + why : "not readable as a 3D scene";
        for (char& c : *error)
            if (c == '\n' || c == '\r') c = ' ';
        return false;
    }
    source->scene = scene;
    source->gltf = ext == ".gltf" || ext == ".glb" || ext == ".vrm";
    source->space = sourceSpace(scene, scale);
    return true;
}

Matrix16 fromAssimp(const aiMatrix4x4& m) {
    return {m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2,
            m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4};
}

std::vector<const aiNode*> nodesInOrder(const aiScene* scene) {
    std::vector<const aiNode*> out;
    std::vector<const aiNode*> stack = {scene->mRootNode};
    while (!stack.empty()) {
        const aiNode* n = stack.back();
        stack.pop_back();
        out.push_back(n);
        for (unsigned i = n->mNumChildren; i-- > 0;) stack.push_back(n->mChildren[i]);
    }
    return out;
}

const aiNode* findNode(const aiScene* scene, const std::string& name) {
    for (const aiNode* n : nodesInOrder(scene))
        if (name == n->mName.C_Str()) return n;
    return nullptr;
}

Matrix16 globalMatrix(const aiNode* node) {
    Matrix16 m = identity16();
    for (const aiNode* n = node; n; n = n->mParent) m = multiply(m, fromAssimp(n->mTransformation));
    return m;
}

std::vector<std::string> skeletonBones(const aiScene* scene) {
    std::set<std::string> named;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* mesh = scene->mMeshes[i];
        for (unsigned b = 0; b < mesh->mNumBones; ++b) named.insert(mesh->mBones[b]->mName.C_Str());
    }
    std::vector<std::string> bones;
    std::set<std::string> placed;
    for (const aiNode* n : nodesInOrder(scene)) {
        const std::string name = n->mName.C_Str();
        if (named.count(name) && placed.insert(name).second) bones.push_back(name);
    }
    // A skin may name a bone that no node carries; it still gets a palette entry.
    for (const std::string& name : named)
        if (!placed.count(name)) bones.push_back(name);
    return bones;
}

bool isLocatorName(const std::string& name) { return name.rfind("loc_", 0) == 0; }
