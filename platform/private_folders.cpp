// The private folders, from the running program's own path.
#include "platform/private_folders.h"

#include <system_error>

std::array<std::filesystem::path, 2> privateFolders() {
    std::error_code error;
    // On failure read_symlink returns an empty path, so both folders become relative to the
    // current directory.
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    return {folder / TR2_PRIVATE_DIR, (folder / TR2_PRIVATE_DIR_FROM_BIN).lexically_normal()};
}

std::filesystem::path findPrivateFile(const char* name) {
    std::error_code error;
    for (const std::filesystem::path& folder : privateFolders())
        if (std::filesystem::exists(folder / name, error)) return folder / name;
    return {};
}
