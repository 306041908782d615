// TSB/TSS motions and TCM camera paths from an outside file's animation.
#pragma once

#include <string>
#include <vector>

#include "tools/authoring/skeleton_ref.h"
#include "tools/writers/motion_writer.h"
#include "tools/writers/tcm_writer.h"

struct MotionImportOptions {
    std::string take;                       // the animation's name; empty for the first
    const SkeletonRef* skeleton = nullptr;  // bone order by name instead of the source's skin
    float scale = 1.0f;
    std::vector<std::string>* takes = nullptr;  // filled with the names of the file's takes
};

// One take sampled at 45 frames per second from its first key to its last: every bone's
// model-space matrix and every "loc_" node's position, rotation and scale per frame.
bool importMotion(const std::string& path, const MotionImportOptions& options, MotionData* motion,
                  std::string* error);

// An animated camera's eye and target per frame. The target is the node named "target" when
// there is one, else the point kCameraTargetDistance along the camera's view.
bool importCamera(const std::string& path, const MotionImportOptions& options,
                  CameraPathData* path_, std::string* error);
