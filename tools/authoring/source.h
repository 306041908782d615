// Outside 3D files (glTF, GLB, VRM, FBX, COLLADA, OBJ) read through Assimp, and what the
// importers share about them: matrices, the node tree, the skeleton's bone order.
#pragma once

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/authoring/space.h"

struct Source {
    std::string path;
    std::unique_ptr<Assimp::Importer> importer;
    const aiScene* scene = nullptr;
    SpaceChange space;
    bool gltf = false;  // glTF, GLB or VRM: skinned meshes ignore their nodes' transforms
};

// Reads `path` (the format by its content and extension; ".vrm" is read as GLB). False with
// the reason in `error` when Assimp cannot read it or it holds no scene.
bool readSource(const std::string& path, float scale, Source* source, std::string* error);

// Assimp's column-vector matrix as the game's row-vector matrix (the same numbers, transposed).
Matrix16 fromAssimp(const aiMatrix4x4& m);

// Every node, parents before children, in the order of the tree (depth first).
std::vector<const aiNode*> nodesInOrder(const aiScene* scene);
// The first node of that name, or null.
const aiNode* findNode(const aiScene* scene, const std::string& name);
// The node's transform to the scene's root space (the source's space).
Matrix16 globalMatrix(const aiNode* node);

// The skeleton's bones: the nodes that some mesh's skin names, in the order of the tree.
// That order is the palette order of an imported model and the bone order of its motions.
std::vector<std::string> skeletonBones(const aiScene* scene);

// Names of nodes that become placements and locators.
bool isLocatorName(const std::string& name);
