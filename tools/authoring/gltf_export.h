// glTF 2.0 binaries from TMB models and motions (through tinygltf).
#pragma once

#include <string>
#include <vector>

#include "tools/writers/motion_writer.h"
#include "tools/writers/tmb_writer.h"

struct ExportMotion {
    std::string name;  // the animation's name
    MotionData data;
};

// Writes `model` with `motions` as a .glb at `path` (through a temporary file). Joints are
// named from `jointNames` when given (one per bone), else "bone000", "bone001", ...; they hang
// below the joints `jointParents` names (-1: below the "skeleton" node; none given: all there).
// False with the reason when a motion's bone count differs from the model's or the file
// cannot be written.
bool exportGlb(const std::string& path, const TmbModel& model,
               const std::vector<ExportMotion>& motions, const std::vector<std::string>& jointNames,
               const std::vector<int>& jointParents, std::string* error);
