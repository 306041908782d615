// Reading the body's skeleton for --skeleton: from a 3D source's skin or a TSS motion's bone lines.
#include "tools/authoring/skeleton_ref.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/authoring/source.h"

namespace {
// The extension includes the dot and is lowercased, so "a.TSS" gives ".tss". A path with no dot
// gives an empty string.
std::string lowerExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The bone-name lines of a TSS file: "@TSS100", a heading, the count, one name per line. Lines
// end at CR or LF; empty lines and "#" comments are skipped, as the game's reader does.
bool readTssNames(const std::string& path, SkeletonRef* ref, std::string* error) {
    // Binary mode keeps CR bytes, so both CR and LF can end a line.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot be read";
        return false;
    }
    std::vector<std::string> lines;
    std::string line;
    char c;
    size_t bytes = 0;
    // Only the head of the file is needed: the count, then that many names.
    long wanted = -1;
    // Reads byte by byte, keeping only non-empty lines that do not start with "#". A line is
    // collected only when a CR or LF follows it.
    while (in.get(c)) {
        ++bytes;
        if (c == '\r' || c == '\n') {
            if (!line.empty() && line[0] != '#') lines.push_back(line);
            line.clear();
            // The size reaches exactly 3 only once, so the count is parsed once. The count is
            // rejected if it has no leading digits, is negative or is above kMaxBones.
            if (lines.size() == 3) {
                char* end = nullptr;
                wanted = std::strtol(lines[2].c_str(), &end, 10);
                if (end == lines[2].c_str() || wanted < 0 || wanted > kMaxBones) {
                    *error = "a motion whose bone count is missing or above 256";
                    return false;
                }
            }
            // Stops as soon as the heading lines and all the names are in. A count of 2 stops
            // after five kept lines.
            if (wanted >= 0 && static_cast<long>(lines.size()) >= 3 + wanted) break;
        } else {
            line += c;
        }
    }
    if (lines.empty() || lines[0] != "@TSS100") {
        *error = "not a TSS motion (no \"@TSS100\" line)";
        return false;
    }
    if (wanted < 0 || static_cast<long>(lines.size()) < 3 + wanted) {
        *error = "a TSS motion that ends inside its bone names";
        return false;
    }
    std::vector<std::string> parentNames;
    // The first word on a line is the bone's name and the second is its parent. A line with no
    // second word gives an empty parent, which becomes -1.
    for (long i = 0; i < wanted; ++i) {
        std::istringstream words(lines[3 + i]);
        std::string name, parent;
        words >> name >> parent;
        ref->names.push_back(name);
        parentNames.push_back(parent);
    }
    // Parents are resolved only after all names are read, so a parent listed below its child is
    // still found. An unknown parent name gives -1.
    for (const std::string& parent : parentNames)
        ref->parents.push_back(parent.empty() ? -1 : boneIndex(*ref, parent));
    return true;
}
}  // namespace

// The result is reset first, so a failed read never leaves names from an earlier call behind.
// Non-TSS sources are read at scale 1.
bool readSkeletonRef(const std::string& path, SkeletonRef* ref, std::string* error) {
    *ref = SkeletonRef{};
    ref->path = path;
    if (lowerExtension(path) == ".tss") return readTssNames(path, ref, error);
    Source source;
    if (!readSource(path, 1.0f, &source, error)) return false;
    ref->names = skeletonBones(source.scene);
    if (ref->names.empty()) {
        *error = "has no skinned mesh, so no skeleton";
        return false;
    }
    if (static_cast<int>(ref->names.size()) > kMaxBones) {
        *error = "has more than 256 bones";
        return false;
    }
    for (const std::string& name : ref->names) {
        int parent = -1;
        const aiNode* node = findNode(source.scene, name);
        // Climbs past nodes that are not bones until it reaches one. A bone with no node, or no
        // bone ancestor, gets -1 as a root.
        for (const aiNode* n = node ? node->mParent : nullptr; n && parent < 0; n = n->mParent)
            parent = boneIndex(*ref, n->mName.C_Str());
        ref->parents.push_back(parent);
    }
    // Offsets as `import model` makes them: in the source's world at bind time.
    ref->offsets.assign(ref->names.size(), identity16());
    std::vector<bool> seen(ref->names.size(), false);
    std::map<const aiMesh*, Matrix16> toSkin;
    // Each mesh is keyed to the first node that instances it, because emplace ignores later ones.
    // That node's inverse game-space matrix is used, except for glTF sources, which use the
    // identity.
    for (const aiNode* n : nodesInOrder(source.scene))
        for (unsigned k = 0; k < n->mNumMeshes; ++k)
            toSkin.emplace(source.scene->mMeshes[n->mMeshes[k]],
                           source.gltf ? identity16() : inverse(changeSpace(globalMatrix(n), source.space)));
    for (unsigned i = 0; i < source.scene->mNumMeshes; ++i) {
        const aiMesh* mesh = source.scene->mMeshes[i];
        for (unsigned b = 0; b < mesh->mNumBones; ++b) {
            const int index = boneIndex(*ref, mesh->mBones[b]->mName.C_Str());
            // The first mesh that binds a bone sets its offset, and later meshes binding the same
            // bone are skipped.
            if (index < 0 || seen[index]) continue;
            seen[index] = true;
            const auto it = toSkin.find(mesh);
            // A mesh that no node instances falls back to the identity in place of its node's
            // inverse.
            ref->offsets[index] = multiply(it == toSkin.end() ? identity16() : it->second,
                                           changeSpace(fromAssimp(mesh->mBones[b]->mOffsetMatrix), source.space));
        }
    }
    return true;
}

// A linear search that returns the first match, so for duplicate names the earliest index wins. It
// returns -1 when the name is absent.
int boneIndex(const SkeletonRef& ref, const std::string& name) {
    for (size_t i = 0; i < ref.names.size(); ++i)
        if (ref.names[i] == name) return static_cast<int>(i);
    return -1;
}
