// The two builds of the program: what the later build changes, and which one this is.
#pragma once

#include <cstdint>

struct BuildVariant {
    const char* titleDate;    // the date in the window title's bracket
    uint32_t depthFormat;     // the depth buffer's format (D3DFMT_D24X8 or D3DFMT_D16)
    float cameraTargetLimit;  // how far the camera target may wander from the origin
};

constexpr BuildVariant kFirstBuild{"Jul 31 2008", 77, 80.0f};
constexpr BuildVariant kLaterBuild{"Aug 26 2008", 80, 82.0f};

// TR2_LATER_BUILD (the CMake option of the same name) picks the later build.
#ifndef TR2_LATER_BUILD
#define TR2_LATER_BUILD 0
#endif
constexpr BuildVariant kThisBuild = TR2_LATER_BUILD ? kLaterBuild : kFirstBuild;
