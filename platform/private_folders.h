// Where the programs find the helper programs and modules that only they start.
#pragma once

#include <array>
#include <filesystem>

// Beside the running program in the build tree, then where the install put them relative to
// the program; in that order.
std::array<std::filesystem::path, 2> privateFolders();

// The path of `name` in the first private folder that holds it; empty when neither does.
std::filesystem::path findPrivateFile(const char* name);
