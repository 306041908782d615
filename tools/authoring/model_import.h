// A TMB model from an outside 3D file: meshes, skin, textures, materials and placements.
#pragma once

#include <string>
#include <vector>

#include "tools/authoring/skeleton_ref.h"
#include "tools/writers/tmb_writer.h"

struct ModelImportOptions {
    float scale = 1.0f;
    const SkeletonRef* skeleton = nullptr;  // map the bones by name onto this palette order
};

struct ModelImportReport {
    int boneCount = 0;
    int verticesWithDroppedInfluences = 0;  // had more than four, kept the four largest
    std::vector<std::string> notes;         // one line each, for the author
};

// False with the reason in `error` (one line, without the file name) when the source cannot be
// read or breaks a limit.
bool importModel(const std::string& path, const ModelImportOptions& options, TmbModel* model,
                 ModelImportReport* report, std::string* error);
