// The body's skeleton that a costume part is mapped onto: bone names in palette order, and the
// body's bone offsets when the reference carries them.
#pragma once

#include <string>
#include <vector>

#include "tools/writers/tmb_writer.h"

struct SkeletonRef {
    std::string path;
    std::vector<std::string> names;
    std::vector<Matrix16> offsets;  // empty for a motion's bone-name lines
    std::vector<int> parents;       // each bone's parent bone, -1 for none (or not known)
};

// REF is a 3D source with a skin (glTF, GLB, FBX...; its bones in the order `import model`
// gives them) or a TSS motion whose bone-name lines give the order; a line may name the
// bone's parent after the bone ("elbow_l arm_l"), which the game's reader skips with the
// line. False with the reason.
bool readSkeletonRef(const std::string& path, SkeletonRef* ref, std::string* error);
// The index of `name` in the reference, or -1.
int boneIndex(const SkeletonRef& ref, const std::string& name);
