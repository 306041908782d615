// Compiled with TR2_LATER_BUILD=1: what the CMake option makes of the build variant.
#include "app/build_variant.h"

const BuildVariant& buildOfTheLaterBuildOption() {
    static constexpr BuildVariant build = kThisBuild;
    return build;
}
